"""The options of the questions, each defined once: the sample, the
instrument and the search, frozen dataclasses that every question takes.

    sample = kalvo.Sample(matrix={"Ca": "1000mg/L"}, analyte="1ug/L", absent="Kr")
    quadrupole = kalvo.Instrument("quadrupole", resolution=300)
    data.interferences("44Ca", sample=sample, instrument=quadrupole)
    data.choose("Ca", sample=sample, instrument=quadrupole, search=kalvo.Search(threshold=1e-6))

A value is checked for its type when the option is made (TypeError, or
InvalidArgumentError for a value out of its range); what a text means
(an element, a unit, a number as a person types it) is read by the
library when a question uses it, with the tool's message.
"""
from __future__ import annotations

import numbers
import os
# collections.abc's, without importing the collections package.
from _collections_abc import Iterable as _Iterable
from _collections_abc import Mapping as _Mapping

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Dict, Iterable, Iterator, Mapping, Optional, Tuple, Union
else:
    from ._hints import Any, Dict, Iterable, Iterator, Mapping, Optional, Tuple, Union

from . import _arguments, _native, _records
from ._arguments import BUNDLED, ComponentArgument, ElementName, PathLike
from ._errors import InvalidArgumentError
from ._records import frozen

Matrix = Union[Mapping[ElementName, Union[float, str]], Iterable[ElementName], str, None]


class Frozen(_Mapping):  # type: ignore[type-arg]
    """A mapping that an option keeps: a copy of the caller's, which
    compares and reads as a dict and, unlike one, hashes and never changes."""

    __slots__ = ("_items",)

    def __init__(self, items: Mapping[Any, Any]) -> None:
        self._items = dict(items)

    def __getitem__(self, key: Any) -> Any:
        return self._items[key]

    def __iter__(self) -> Iterator[Any]:
        return iter(self._items)

    def __len__(self) -> int:
        return len(self._items)

    def __hash__(self) -> int:
        return hash(tuple(self._items.items()))

    def __repr__(self) -> str:
        return repr(self._items)

    def __reduce__(self) -> Any:
        return (Frozen, (self._items,))


def _kept(value: Any) -> Any:
    # What an option keeps of a caller's value: texts and numbers as they
    # are, a mapping as a Frozen copy, any other collection as a tuple.
    if value is None or isinstance(value, (str, bytes, numbers.Number, os.PathLike)):
        return value
    if isinstance(value, _Mapping):
        return Frozen(value)
    if isinstance(value, _Iterable):
        return tuple(value)
    return value


def _set(record: Any, name: str, value: Any) -> None:
    object.__setattr__(record, name, value)


def _path(value: Any, what: str) -> None:
    if value is not None and not isinstance(value, (str, os.PathLike)):
        raise TypeError(f"{what} must be a path (a str or os.PathLike), not {type(value).__name__}: "
                        f"{repr(value)[:60]}")
    if value is not None:
        _native.path(value, what)


def _real(value: Any, what: str, texts: bool = True) -> None:
    if value is None or (texts and isinstance(value, str)):
        return
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        kinds = "a number or a str" if texts else "a number"
        raise TypeError(f"{what} must be {kinds}, not {type(value).__name__}: {repr(value)[:60]}")


@frozen
class Sample:
    """A sample: what it holds and what it lacks, and the tune and blank it
    is measured with.  With any of them given, every interference carries
    its predicted signal (Interference.predicted) and the verdicts weigh
    the rows by it; a choice and a correction always predict, for the
    default sample (1 ug/L of the analyte) where none is given.

    Attributes:
        matrix: The sample's other elements, combined with the plasma's: a
            mapping from element to its concentration with a unit
            ('1000mg/L', '2%', '50ug/L') or a bare number (so many times
            the analyte's concentration), or elements alone (each at 1);
            one text 'Ca,Cl' names each element between its commas.
        analyte: The analyte's concentration, '1ug/L' or a number in ug/L
            (None: 1 ug/L).
        tune: The tune report's ratios, {'CeO/Ce': 0.02, 'Ba++/Ba+': 0.03}
            or that text; an element's own ('Nd++/Nd+') too.  None: the
            bundled signal data's.
        blank: A measured blank file in place of the bundled one.
        signal_data: A folder with the files of data/signal holding your
            own figures, in place of the bundled ones.
        absent: Elements the sample does not hold ('Kr,Pd' or a sequence):
            they form no ion.  An element neither in the matrix nor absent
            is an unknown trace at the analyte's concentration, and its
            predictions say so (Prediction.unknown_trace).
        formation: A factor (0 or more) per interference class in place of
            the model's ratio, {'oxide': 0.02, 'doubly charged': 0.03}; a
            choice weighs it (choose()).
    """

    matrix: Matrix = None
    analyte: Union[float, str, None] = None
    tune: Union[Mapping[str, float], str, None] = None
    blank: Optional[PathLike] = None
    signal_data: Optional[PathLike] = None
    absent: Union[str, Iterable[ElementName], None] = None
    formation: Optional[Mapping[str, float]] = None

    def __post_init__(self) -> None:
        for name in ("matrix", "tune", "absent", "formation"):
            _set(self, name, _kept(getattr(self, name)))
        _real(self.analyte, "analyte")
        if self.tune is not None and not isinstance(self.tune, (str, _Mapping)):
            raise TypeError(f"tune must be a mapping of ratios or a str, not {type(self.tune).__name__}")
        if self.formation is not None and not isinstance(self.formation, _Mapping):
            raise TypeError(f"formation must be a mapping of class to factor, not {type(self.formation).__name__}")
        for given, what in ((self.tune, "tune"), (self.formation, "formation")):
            if isinstance(given, _Mapping):
                for factor in given.values():
                    _real(factor, what, texts=False)
        _path(self.blank, "blank")
        _path(self.signal_data, "signal data")
        # The texts the library reads, made now: a value it cannot be made
        # of says so here rather than at the first question.
        sample_arguments(self)
        absent_text(self)
        if self.formation is not None:
            _arguments.formation_text(self.formation)

    @property
    def predicts(self) -> bool:
        """Whether the sample says anything: a question without one
        predicts no signals."""
        return any(getattr(self, name) is not None for name in _records.names(Sample) if name != "formation")


@frozen
class Instrument:
    """The instrument: its kind, its resolving power and its peaks.

    Attributes:
        kind: 'sector-field' (None, the default: R = m/dm, dm the distance
            of two equal peaks with a 10 % valley; flat-topped peaks) or
            'quadrupole' (dm a peak's full width at 10 % of its height;
            Gaussian peaks): what `resolution` means, and the peaks,
            windows and tails each interference's needed_resolution and
            verdict rest on.
        resolution: The resolving power m/dm, a number or a text as a
            person types it ('3e3'; 'none' or None for none); each
            interference then says whether it is separated from the target.
        tolerance: The share of the target's signal an interference may
            leave in its integration window and count as separated, as a
            fraction of 1, above 0 and below 1 (None: 0.01).
        abundance_sensitivity: The signal one mass unit beside a peak per
            its own, one figure for both sides or (below, above); None: the
            instrument's, from data/peaks.ini.
        peak_file: A file of peak constants in the form of data/peaks.ini
            in place of the bundled one.
        profile: An instrument profile (a kalvo.Profile that calibrate()
            made, its file's path, or its text) whose measured blank levels,
            oxide and doubly charged ratios, sensitivity and abundance
            sensitivity take the place of the bundled estimates; None: the
            estimates.
    """

    kind: Optional[str] = None
    resolution: Union[float, str, None] = None
    tolerance: Optional[float] = None
    abundance_sensitivity: Union[float, Tuple[float, float], None] = None
    peak_file: Optional[PathLike] = None
    profile: Any = None

    def __post_init__(self) -> None:
        _set(self, "abundance_sensitivity", _kept(self.abundance_sensitivity))
        if self.kind is not None and not isinstance(self.kind, str):
            raise TypeError(f"kind must be 'quadrupole' or 'sector-field', not {self.kind!r}")
        _real(self.resolution, "resolution")
        _real(self.tolerance, "tolerance", texts=False)
        _path(self.peak_file, "peak file")
        if self.profile is not None and not isinstance(self.profile, (str, os.PathLike)) and \
                not isinstance(self.profile, _profile_class()):
            raise TypeError(f"profile must be a kalvo.Profile, a path or a text, not {type(self.profile).__name__}")
        peaks_arguments(self)


@frozen
class Search:
    """What an interference question lists: the ions of which elements, up
    to what size and charge, down to what abundance, and from which files.

    Attributes:
        components: The elements combined (the plasma's, for a choice),
            each a symbol, number or name, or a pair (element, minimum
            abundance of each of its isotopes as a fraction of 1), also
            written 'O:0.001'; one text 'Ar,O' names each element between
            its commas; in any order: a formula is spelled one way whatever
            the order.  None: the settings' components, else
            kalvo.DEFAULT_COMPONENTS.
        threshold: The smallest abundance listed, as a fraction of 1; for a
            combination, of its isotopologue (see Interference.abundance).
            None: kalvo.DEFAULT_THRESHOLD.
        atoms: The most atoms of a combination, 1 to 6 (None:
            kalvo.DEFAULT_ATOMS; for a correction, the most atoms of an ion
            that counts, None: 2).
        charges: The charges of the ions listed, 1 and 2 (None:
            kalvo.DEFAULT_CHARGES) or one of them; 2 stands for the doubly
            charged isotopes and the doubly charged polyatomics of an
            element with argon or oxygen (138Ba40Ar++).
        interference_file: A file of entries such as doubly charged ions,
            listed whatever the components; kalvo.BUNDLED (the settings'
            file, else the one that comes with kalvo), or None for no file.
        every_combination: False (the default) lists the ions that form:
            isobars, doubly charged ions, the interference file's entries,
            the plasma species the blank table lists and the sample
            elements' ions that fit a template of data/ion-templates.csv
            (oxide, hydroxide, argide, ...); True lists every combination
            of the components, each Interference.template None where it
            fits no template.
        templates: A file in the form of data/ion-templates.csv in place of
            the bundled one.
        max_rows: The most rows an interference answer may hold over all
            its targets (None: kalvo's default, 1 000 000).  A question
            past it is measured and refused before it runs, with a
            RowBudgetError that says what to ask for instead.
    """

    components: Union[str, Iterable[ComponentArgument], None] = None
    threshold: Optional[float] = None
    atoms: Optional[int] = None
    charges: Union[int, Iterable[int], None] = None
    interference_file: Optional[PathLike] = BUNDLED
    every_combination: bool = False
    templates: Optional[PathLike] = None
    max_rows: Optional[int] = None

    def __post_init__(self) -> None:
        for name in ("components", "charges"):
            _set(self, name, _kept(getattr(self, name)))
        _real(self.threshold, "threshold", texts=False)
        if self.atoms is not None:
            _arguments.atoms_number(self.atoms)
        if self.charges is not None:
            charges = self.charges if isinstance(self.charges, tuple) else (self.charges,)
            for charge in charges:
                if isinstance(charge, bool) or not isinstance(charge, int):
                    raise TypeError(f"charges must be whole numbers, not {type(charge).__name__}: {charge!r}")
        if self.interference_file is not BUNDLED:
            _path(self.interference_file, "interference file")
        if not isinstance(self.every_combination, bool):
            raise TypeError(f"every_combination must be True or False, not {self.every_combination!r}")
        _path(self.templates, "templates")
        _arguments.max_rows_number(self.max_rows)


def _profile_class() -> type:
    from ._measured import Profile  # which imports this module

    return Profile


# Each keyword the questions took before the options, and the option field
# it sets; `instrument` as a text is the instrument's kind.
KEYWORDS: Dict[str, Tuple[str, str]] = {
    **{name: ("sample", name) for name in _records.names(Sample)},
    **{name: ("instrument", name) for name in _records.names(Instrument) if name != "kind"},
    **{name: ("search", name) for name in _records.names(Search)},
    "plasma": ("search", "components"),
}
_CLASSES = {"sample": Sample, "instrument": Instrument, "search": Search}


def gather(question: str, sample: Optional[Sample], instrument: Union[Instrument, str, None],
           search: Optional[Search], keywords: Dict[str, Any],
           unused: Tuple[str, ...] = ()) -> Tuple[Sample, Instrument, Search]:
    """The options of one question: those given, each field that a keyword
    names set to its value.  unused: the "option.field"s the question has
    no use for, which must keep their defaults (a value given there would
    be ignored)."""
    given: Dict[str, Any] = {"sample": sample, "instrument": instrument, "search": search}
    if isinstance(instrument, str):
        given["instrument"] = Instrument(kind=instrument)
    for name, value in given.items():
        if value is not None and not isinstance(value, _CLASSES[name]):
            raise TypeError(f"{question}() {name} must be a kalvo.{_CLASSES[name].__name__}, not "
                            f"{type(value).__name__}: {repr(value)[:60]}")
    changes: Dict[str, Dict[str, Any]] = {name: {} for name in given}
    for keyword, value in keywords.items():
        where = KEYWORDS.get(keyword)
        if where is None or ".".join(where) in unused:
            raise TypeError(f"{question}() got an unexpected keyword argument {keyword!r}")
        option, field = where
        if field in changes[option]:
            raise TypeError(f"{question}() got {field} twice (plasma is the search's components)")
        changes[option][field] = value
    made = []
    for name, cls in _CLASSES.items():
        option = given[name]
        if changes[name]:
            option = cls(**changes[name]) if option is None else _records.replace(option, **changes[name])
        made.append(cls() if option is None else option)
    for option, cls in zip(made, _CLASSES.values()):
        for field, value in _records.changed(option).items():
            if f"{cls.__name__.lower()}.{field}" in unused:
                raise InvalidArgumentError(f"{question}() has no use for the {cls.__name__.lower()}'s {field} "
                                           f"({value!r}): leave it out")
    return made[0], made[1], made[2]


def peaks_arguments(instrument: Instrument) -> Tuple[Any, ...]:
    """The arguments of KalvoAnalysisSetInstrument."""
    return _arguments.peaks_arguments(instrument.kind, instrument.tolerance, instrument.abundance_sensitivity,
                                      instrument.peak_file)


def sample_arguments(sample: Sample) -> Tuple[Any, ...]:
    """KalvoAnalysisSetSample's texts of a sample."""
    return (None if sample.matrix is None else _arguments.matrix_text(sample.matrix),
            None if sample.analyte is None else _arguments.analyte_text(sample.analyte),
            None if sample.tune is None else _arguments.tune_text(sample.tune),
            None if sample.blank is None else _native.path(sample.blank, "blank"),
            None if sample.signal_data is None else _native.path(sample.signal_data, "signal data"))


def absent_text(sample: Sample) -> Optional[bytes]:
    """KalvoAnalysisSetAbsent's text of the elements a sample lacks."""
    absent = sample.absent
    if absent is None:
        return None
    if isinstance(absent, str):
        return _native.text(absent, "absent")
    return b",".join(_arguments.element_text(element) for element in absent)


def listing_arguments(search: Search) -> Tuple[Any, ...]:
    """The arguments of KalvoAnalysisSetIonTemplates."""
    return (None if search.templates is None else _native.path(search.templates, "templates"),
            1 if search.every_combination else 0)
