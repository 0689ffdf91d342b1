"""Measured intensities: what a measured spectrum or run holds
(kalvo.explain), and an instrument's profile from a blank and a tune
(kalvo.calibrate).

A measurement is a path (a file of the tool's forms: a two-column mass
spectrum, or a table of intensities per isotope), its text, an
(mz, intensity) pair of sequences, or a pandas DataFrame: a spectrum of
columns mz and intensity, or a table whose columns are isotopes ('7Li',
'Li7', ...), its rows samples or time slices (a column or an index named
Time).  The package reads a file and hands the library its text; the
library reads every form alike and says which line it cannot read.
"""
from __future__ import annotations

import os

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Dict, Iterable, List, Optional, Sequence, Tuple, Union
else:
    from ._hints import Any, Dict, Iterable, List, Optional, Sequence, Tuple, Union

from . import _arguments, _native, _options
from ._errors import DataFileError, InvalidArgumentError
from ._records import frozen
from ._tables import Picture

SAMPLE, BLANK, STANDARD, TUNE = 0, 1, 2, 3
_ROLES = {SAMPLE: "sample", BLANK: "blank", STANDARD: "standard", TUNE: "tune"}
Measurement = Any  # a path, a text, an (mz, intensity) pair or a pandas DataFrame


class Rows(tuple):  # type: ignore[type-arg]
    """A tuple of an answer's records with records() and to_dataframe()."""

    def records(self) -> List[Dict[str, Any]]:
        """The records as flat dicts, one a record (lists joined as text)."""
        return [_flat(row) for row in self]

    def to_dataframe(self) -> Any:
        """The records as a pandas DataFrame (pandas must be installed)."""
        try:
            import pandas
        except ImportError:
            raise ImportError("to_dataframe() needs pandas (pip install pandas, or Debian's python3-pandas); "
                              "records() gives the same rows as dicts") from None
        return pandas.DataFrame.from_records(self.records())


def _flat(row: Any) -> Dict[str, Any]:
    from ._records import names

    flat: Dict[str, Any] = {}
    for name in names(type(row)):
        value = getattr(row, name)
        if isinstance(value, tuple):
            value = "; ".join(str(item) for item in value)
        flat[name.rstrip("_")] = value
    return flat


@frozen
class Contributor:
    """One ion of the fit at a mass.

    Attributes:
        ion: The ion, '40Ar16O' or '56Fe'.
        class_: Its class of interference ('isobar', 'oxide', 'plasma', ...).
        source: What it comes from: the element it is an ion of, or the plasma.
        cps: Its fitted signal in counts per second.
        share: Its share of the fitted signal at the mass, a fraction of 1.
    """

    ion: str
    class_: str
    source: Optional[str]
    cps: float
    share: float

    def __str__(self) -> str:
        return f"{self.ion} {self.share:.3g}"


@frozen
class ExplainedElement:
    """An element of the fit, with its amount.

    Attributes:
        symbol: The element's symbol, 'Fe'.
        value: Its amount in `unit` (None where it cannot be quantified).
        unit: The unit of value, low and high: 'ug/g', 'ug/L' or a relative one.
        low: The value less twice its standard uncertainty.
        high: The value plus twice its standard uncertainty.
        isotopes: The masses it rests on, ('57Fe',).
        flags: What limits the value, each a short text.
        basis: What the amount rests on (a standard, an internal standard, the model's sensitivity).
        fitted_ug_per_l: The fitted amount in ug/L of the solution measured.
        fitted_sigma: Its standard uncertainty, in ug/L.
    """

    symbol: str
    value: Optional[float]
    unit: Optional[str]
    low: Optional[float]
    high: Optional[float]
    isotopes: Tuple[str, ...]
    flags: Tuple[str, ...]
    basis: Optional[str] = None
    fitted_ug_per_l: Optional[float] = None
    fitted_sigma: Optional[float] = None


@frozen
class ExplainedMass:
    """A measured mass: what was measured there and what the fit explains.

    Attributes:
        mz: The nominal m/z.
        channel: The measurement's column or peak it was read from.
        measured: The measured intensity, counts per second.
        sigma: Its counting error, counts per second.
        explained: What the fit gives there, counts per second.
        residual: measured less explained.
        contributors: The ions of the fit at the mass, largest first.
        flags: What is wrong at the mass, each a short text.
    """

    mz: float
    channel: Optional[str]
    measured: float
    sigma: Optional[float]
    explained: float
    residual: float
    contributors: Tuple[Contributor, ...]
    flags: Tuple[str, ...]


@frozen
class Flag:
    """Something an explanation warns of.

    Attributes:
        kind: 'unexplained', 'isotope ratio', 'not quantifiable', 'corrected', 'not detected' or
            'no reference value'.
        mz: The mass it is about, or None.
        element: The element it is about, or None.
        message: What it says.
    """

    kind: str
    mz: Optional[float]
    element: Optional[str]
    message: str


@frozen
class Explanation:
    """What a measurement holds: kalvo.explain()'s answer.

    Attributes:
        sample: The name of the sample measurement.
        blank: The name of the blank measurement, or None.
        standard: The name of the standard measurement, or None.
        profile: The instrument profile's name, or None for the bundled estimates.
        signal_time: The signal window (from, to) of a time-resolved run, or None.
        blank_time: The blank windows ((from, to), ...), or None.
        time_unit: The run's unit of time, or None.
        found_windows: Whether the windows were found from the data rather than given.
        unit: The unit of the amounts.
        elements: The elements of the fit (records() and to_dataframe() give them as rows).
        masses: The measured masses, each with what explains it.
        flags: What the explanation warns of.
        note: What the model leaves out.
        warnings: What reading the measurements said.
        document: The library's JSON document of the answer.
    """

    sample: str
    blank: Optional[str]
    standard: Optional[str]
    profile: Optional[str]
    signal_time: Optional[Tuple[float, float]]
    blank_time: Optional[Tuple[Tuple[float, float], ...]]
    time_unit: Optional[str]
    found_windows: bool
    unit: Optional[str]
    elements: Rows
    masses: Rows
    flags: Tuple[Flag, ...]
    note: Optional[str]
    warnings: Tuple[str, ...]
    document: str

    def table(self) -> str:
        """The answer's table as the tool prints it."""
        return str(getattr(self, "_table", ""))

    def picture(self) -> Picture:
        """The measured bars against the fitted stack by contributor, and
        the residual, as a self-contained SVG document."""
        return Picture(getattr(self, "_svg", "") or "")

    def _repr_html_(self) -> str:
        import html

        return f"<pre>{html.escape(self.table())}</pre>"


@frozen
class Profile:
    """An instrument profile, calibrated from a blank and a tune
    (kalvo.calibrate()): give it as profile= (or save() it, and give the
    file) for every later answer to use its figures in place of the
    bundled estimates.

    Attributes:
        text: The profile file's text.
        instrument: The instrument it is of.
        blank_levels: The plasma species' levels: dicts of species, mz, cps, bec_ug_per_l.
        oxide_ratio: CeO+/Ce+, a fraction of 1, or None.
        doubly_charged_ratio: Ba++/Ba+, a fraction of 1, or None.
        sensitivity: The sensitivity by mass: dicts of mz, isotope, cps_per_ug_per_l.
        abundance_sensitivity: {'peak', 'low', 'high'}, or None.
        warnings: What the calibration said.
        name: What answers call the profile.
    """

    text: str
    instrument: Optional[str]
    blank_levels: Rows
    oxide_ratio: Optional[float]
    doubly_charged_ratio: Optional[float]
    sensitivity: Rows
    abundance_sensitivity: Any
    warnings: Tuple[str, ...]
    name: str = "calibrated profile"

    def save(self, path: _arguments.PathLike) -> None:
        """Writes the profile file."""
        with open(path, "w", encoding="utf-8", newline="") as file:
            file.write(self.text)


class _Dicts(Rows):
    # Rows of dicts: records() gives them as they are.
    def records(self) -> List[Dict[str, Any]]:
        return [dict(row) for row in self]


def measurement(value: Measurement, what: str) -> Tuple[bytes, bytes]:
    """(name, text) of a measurement as the library reads it."""
    if value is None:
        raise TypeError(f"{what} must be a measurement, not None")
    if isinstance(value, os.PathLike):
        return _file(value, what)
    if isinstance(value, bytes):
        return what.encode(), value
    if isinstance(value, str):
        # One line is a file's name; a text of lines is the measurement.
        if "\n" in value or "\r" in value:
            return what.encode(), value.encode("utf-8")
        return _file(value, what)
    if hasattr(value, "to_csv") and hasattr(value, "columns"):
        # A DataFrame: a spectrum of two columns, or an isotope table with
        # its index kept where it is named (Time, or the samples' names).
        keep_index = getattr(getattr(value, "index", None), "name", None) is not None
        return f"{what} (DataFrame)".encode(), value.to_csv(index=keep_index).encode("utf-8")
    if isinstance(value, (tuple, list)) or (hasattr(value, "__len__") and hasattr(value, "__getitem__")
                                            and not isinstance(value, dict)):
        # An (mz, intensity) pair: of lists, tuples or arrays, or an array
        # of two rows.
        if len(value) != 2:
            raise InvalidArgumentError(f"{what}: a pair (mz, intensity) holds 2 sequences, not {len(value)}")
        mz, intensity = (list(side) for side in value)
        if len(mz) != len(intensity):
            raise InvalidArgumentError(f"{what}: {len(mz)} m/z and {len(intensity)} intensities; each m/z needs "
                                       "its intensity")
        lines = ["mz,intensity"] + [f"{_arguments.number(float(m))},{_arguments.number(float(i))}"
                                    for m, i in zip(mz, intensity)]
        return f"{what} (arrays)".encode(), ("\n".join(lines) + "\n").encode("ascii")
    raise TypeError(f"{what} must be a path, a text, an (mz, intensity) pair or a pandas DataFrame, not "
                    f"{type(value).__name__}")


def _file(path: Any, what: str) -> Tuple[bytes, bytes]:
    try:
        with open(path, "rb") as file:
            # Named as given, as the tool names it.
            return os.fsencode(os.fspath(path)), file.read()
    except OSError as error:
        raise DataFileError(f"{what}: {os.fspath(path)}: {error.strerror or error}") from None


def _texts(value: Any, what: str) -> Tuple[bytes, bytes]:
    # A CSV of values: a path, or its text.
    if isinstance(value, Profile):
        return value.name.encode("utf-8"), value.text.encode("utf-8")
    return measurement(value, what)


def _reading(lib: Any, role: int, value: Measurement) -> Tuple[Any, Tuple[Any, ...], bool]:
    name, text = measurement(value, _ROLES[role])
    return lib.need("ReadMeasurement"), (role, name, text, len(text)), True


def _forget(lib: Any, role: int) -> Tuple[Any, Tuple[Any, ...]]:
    return lib.need("ReadMeasurement"), (role, None, None, 0)


def profile_steps(lib: Any, profile: Any) -> Tuple[List[Any], List[Any]]:
    """The setup and after steps of a question that uses a profile."""
    if profile is None:
        return [], []
    name, text = _texts(profile, "profile")
    return ([(lib.need("UseProfile"), (name, text, len(text)), False)],
            [(lib.need("UseProfile"), (None, None, 0), False)])


def _times(value: Union[str, Sequence[Any], None], what: str) -> Optional[bytes]:
    # "0:15,130:160", or (0, 15), or ((0, 15), (130, 160)).
    if value is None or isinstance(value, str):
        return None if value is None else _native.text(value, what)
    windows = [value] if value and not isinstance(value[0], (tuple, list)) else list(value)
    return _native.text(",".join(f"{_arguments.number(a)}:{_arguments.number(b)}" for a, b in windows), what)


def _candidates(value: Union[str, Iterable[Any], None]) -> Optional[bytes]:
    if value is None or isinstance(value, str):
        return None if value is None else _native.text(value, "candidates")
    return b",".join(_arguments.element_text(element) for element in value)


def explain(sample: Measurement, *, blank: Optional[Measurement] = None,
            blank_time: Union[str, Sequence[Any], None] = None,
            signal_time: Union[str, Sequence[Any], None] = None, standard: Optional[Measurement] = None,
            standard_values: Optional[Measurement] = None, standard_material: Optional[str] = None,
            internal_standard: Optional[str] = None, candidates: Union[str, Iterable[Any], None] = None,
            profile: Any = None, instrument: Union[_options.Instrument, str, None] = None,
            tune: Union[Dict[str, float], str, None] = None, elements: Any = None) -> Explanation:
    """What a measured spectrum or run holds: Elements.explain() (see
    there for the arguments) on the kalvo.Elements given as `elements`,
    else on the bundled elements file.  Each measurement is a path, its
    text, an (mz, intensity) pair of sequences or a pandas DataFrame."""
    asked = dict(blank=blank, blank_time=blank_time, signal_time=signal_time, standard=standard,
                 standard_values=standard_values, standard_material=standard_material,
                 internal_standard=internal_standard, candidates=candidates, profile=profile,
                 instrument=instrument, tune=tune)
    if elements is not None:
        return elements.explain(sample, **asked)  # type: ignore[no-any-return]
    from ._elements import Elements

    with Elements.read() as data:
        return data.explain(sample, **asked)


def calibrate(blank: Measurement, tune: Measurement, tune_values: Measurement, *,
              instrument: Union[_options.Instrument, str, None] = None, elements: Any = None) -> Profile:
    """An instrument profile from a measured blank, a tune solution and the
    tune's known concentrations: Elements.calibrate() on the kalvo.Elements
    given as `elements`, else on the bundled elements file."""
    if elements is not None:
        return elements.calibrate(blank, tune, tune_values, instrument=instrument)  # type: ignore[no-any-return]
    from ._elements import Elements

    with Elements.read() as data:
        return data.calibrate(blank, tune, tune_values, instrument=instrument)


def explain_on(data: Any, sample: Measurement, *, blank: Optional[Measurement] = None,
            blank_time: Union[str, Sequence[Any], None] = None,
            signal_time: Union[str, Sequence[Any], None] = None, standard: Optional[Measurement] = None,
            standard_values: Optional[Measurement] = None, standard_material: Optional[str] = None,
            internal_standard: Optional[str] = None, candidates: Union[str, Iterable[Any], None] = None,
            profile: Any = None, instrument: Union[_options.Instrument, str, None] = None,
            tune: Union[Dict[str, float], str, None] = None) -> Explanation:
    """Elements.explain(): see there."""
    if standard_material is not None and (standard is None or standard_values is None):
        raise InvalidArgumentError("standard_material needs the standard's measurement (standard=) and the "
                                   "reference values (standard_values=)")
    chosen = _options.Instrument(kind=instrument) if isinstance(instrument, str) else (
        instrument or _options.Instrument())
    if not isinstance(chosen, _options.Instrument):
        raise TypeError(f"instrument must be a kalvo.Instrument or a str, not {type(chosen).__name__}")
    context = data._context
    lib = context.library
    setup: List[Any] = [(lib.need("SetInstrument"), _options.peaks_arguments(chosen), True)]
    after: List[Any] = []
    if tune is not None:
        setup.append((lib.need("SetSample"), (None, None, _arguments.tune_text(tune), None, None), True))
        after.append((lib.need("SetSample"), (None, None, None, None, None)))
    for role, value in ((SAMPLE, sample), (BLANK, blank), (STANDARD, standard)):
        if value is not None:
            setup.append(_reading(lib, role, value))
            after.append(_forget(lib, role))
    if standard_values is not None:
        name, text = _texts(standard_values, "standard values")
        setup.append((lib.need("SetReferenceValues"), (name, text, len(text)), False))
        after.append((lib.need("SetReferenceValues"), (None, None, 0), False))
    using, leaving = profile_steps(lib, profile if profile is not None else chosen.profile)
    setup += using
    after += leaving
    table: List[str] = []
    answer, svg = context.call_with_picture(
        lib.need("Explain"), _candidates(candidates), _times(blank_time, "blank time"),
        _times(signal_time, "signal time"),
        None if standard_material is None else _native.text(standard_material, "standard material"),
        None if internal_standard is None else _native.text(internal_standard, "internal standard"),
        picture=True, setup=setup, after=after, table=table)
    import json

    made = _explanation(answer, json.dumps(answer, ensure_ascii=False))
    object.__setattr__(made, "_table", table[0] if table else "")
    object.__setattr__(made, "_svg", svg)
    return made


def calibrate_on(data: Any, blank: Measurement, tune: Measurement, tune_values: Measurement, *,
              instrument: Union[_options.Instrument, str, None] = None) -> Profile:
    """Elements.calibrate(): see there."""
    chosen = _options.Instrument(kind=instrument) if isinstance(instrument, str) else (
        instrument or _options.Instrument())
    context = data._context
    lib = context.library
    _, values = _texts(tune_values, "tune values")
    setup = [(lib.need("SetInstrument"), _options.peaks_arguments(chosen), True),
             _reading(lib, BLANK, blank), _reading(lib, TUNE, tune)]
    after = [_forget(lib, BLANK), _forget(lib, TUNE)]
    answer, _ = context.call_with_picture(lib.need("Calibrate"), values, len(values), picture=False, setup=setup,
                                          after=after)
    return Profile(text=answer["profile"], instrument=answer.get("instrument"),
                   blank_levels=_Dicts(answer.get("blank_levels") or ()),
                   oxide_ratio=_optional(answer.get("oxide_ratio")),
                   doubly_charged_ratio=_optional(answer.get("doubly_charged_ratio")),
                   sensitivity=_Dicts(answer.get("sensitivity") or ()),
                   abundance_sensitivity=answer.get("abundance_sensitivity"),
                   warnings=tuple(str(w) for w in answer.get("warnings") or ()))


def _optional(value: Any) -> Optional[float]:
    return None if value is None else float(value)


def _texts_of(values: Any) -> Tuple[str, ...]:
    # Flags and warnings: texts, or objects with a message.
    return tuple(v if isinstance(v, str) else str(v.get("message", v)) if isinstance(v, dict) else str(v)
                 for v in values or ())


def _explanation(answer: Any, document: str) -> Explanation:
    signal = answer.get("signal_time")
    blank = answer.get("blank_time")
    return Explanation(
        sample=answer.get("sample"),
        blank=answer.get("blank"),
        standard=answer.get("standard"),
        profile=answer.get("profile"),
        signal_time=None if signal is None else (float(signal[0]), float(signal[1])),
        blank_time=None if blank is None else tuple((float(a), float(b)) for a, b in blank),
        time_unit=answer.get("time_unit"),
        found_windows=bool(answer.get("found_windows")),
        unit=answer.get("unit"),
        elements=Rows(ExplainedElement(
            symbol=e["symbol"], value=_optional(e.get("value")), unit=e.get("unit"), low=_optional(e.get("low")),
            high=_optional(e.get("high")), isotopes=tuple(e.get("isotopes") or ()), flags=_texts_of(e.get("flags")),
            basis=e.get("basis"), fitted_ug_per_l=_optional(e.get("fitted_ug_per_l")),
            fitted_sigma=_optional(e.get("fitted_sigma"))) for e in answer.get("elements") or ()),
        masses=Rows(ExplainedMass(
            mz=float(m["mz"]), channel=m.get("channel"), measured=float(m["measured"]), sigma=_optional(m.get("sigma")),
            explained=float(m["explained"]), residual=float(m["residual"]),
            contributors=tuple(Contributor(ion=c["ion"], class_=c.get("class"), source=c.get("source"),
                                           cps=float(c.get("cps") or 0.0), share=float(c.get("share") or 0.0))
                               for c in m.get("contributors") or ()),
            flags=_texts_of(m.get("flags"))) for m in answer.get("masses") or ()),
        flags=tuple(Flag(kind=f.get("kind"), mz=_optional(f.get("mz")), element=f.get("element"),
                         message=f.get("message")) for f in answer.get("flags") or ()),
        note=answer.get("note"),
        warnings=_texts_of(answer.get("warnings")),
        document=document,
    )
