"""The analysis library's answers as the package's dataclasses: abundances
turned into fractions of 1, numbers that JSON wrote whole made floats."""
from __future__ import annotations

from collections import deque
from collections.abc import Sequence
from functools import lru_cache
from itertools import repeat

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Callable, Iterator, List, Optional, Tuple
else:
    from ._hints import Any, Callable, Iterator, List, Optional, Tuple

from . import _records
from ._lookups import findings, isotope_of_record  # noqa: F401 - the package's other modules take them here
from ._results import (Choice, ChoiceInterference, Component, Correction, CorrectionStep, CorrectionTerm, Element,
                       Finding, Interference, InterferenceClass, Interferences, Isotope, IsotopeChoice, Nuclide, Prediction,
                       SampleUsed)
from ._tables import ShownTable
from ._units import percent_to_fraction, percents_to_fractions


def optional_float(value: Any) -> Optional[float]:
    # JSON writes a whole number without a point; the fields are floats.
    return None if value is None else float(value)


@lru_cache(maxsize=1024)
def nuclide(symbol: str, mass_number: int) -> Nuclide:
    # A few hundred isotopes make up every formula; each is made once.
    return Nuclide(symbol, mass_number)


def interference(row: Any) -> Interference:
    return Interference(
        formula=row["formula"],
        library_formula=row["library_formula"],
        mass=float(row["mass"]),
        mz=optional_float(row["mz"]),
        abundance=percent_to_fraction(row["abundance_percent"]),
        class_=row["class"],
        isotopes=tuple(nuclide(i["symbol"], i["mass_number"]) for i in row["isotopes"]),
        charge=row["charge"],
        source=row["source"],
        delta=float(row["delta_mass"]),
        delta_ppm=optional_float(row["delta_ppm"]),
        resolving_power=optional_float(row["resolving_power"]),
        resolved=row.get("resolved"),
        needed_resolution=optional_float(row.get("needed_resolution")),
        tail=bool(row.get("tail", False)),
        verdict=row.get("verdict"),
        library_abundance=None if row["library_abundance_percent"] is None
        else percent_to_fraction(row["library_abundance_percent"]),
        orderings=row["orderings"],
        template=row.get("template"),
        predicted=prediction(row.get("predicted")),
    )


@lru_cache(maxsize=1024)
def nuclide_of_text(text: str) -> Nuclide:
    # "40Ar": the mass number, then the symbol.
    digits = len(text) - len(text.lstrip("0123456789"))
    return nuclide(text[digits:], int(text[:digits]))


@lru_cache(maxsize=8192)
def _isotopes_of_list(text: Optional[str]) -> Tuple[Nuclide, ...]:
    # "40Ar 16O", one text a formula: the same formula gives the same tuple.
    return tuple(nuclide_of_text(t) for t in text.split(" ")) if text else ()


class InterferenceRows(Sequence):  # type: ignore[type-arg]
    """One target's interferences, made from the table's cells, all at
    once, when the first is reached: a tuple to its reader (indexing,
    slicing, len(), iteration, equality with a tuple of the same rows)."""

    __slots__ = ("_table", "_start", "_count", "_made")

    def __init__(self, table: "InterferenceTable", start: int, count: int) -> None:
        self._table = table
        self._start = start
        self._count = count
        self._made: Optional[Tuple[Interference, ...]] = None

    def _rows(self) -> Tuple[Interference, ...]:
        made = self._made
        if made is None:
            made = self._made = self._table.rows(self._start, self._count)
        return made

    def __len__(self) -> int:
        return self._count

    def __getitem__(self, at: Any) -> Any:
        if isinstance(at, slice):
            return self._rows()[at]
        at = at.__index__()
        if not -self._count <= at < self._count:
            raise IndexError("interference index out of range")
        return self._rows()[at]

    def __iter__(self) -> Iterator[Interference]:
        return iter(self._rows())

    def __eq__(self, other: object) -> bool:
        if isinstance(other, (tuple, InterferenceRows)):
            return tuple(self) == tuple(other)
        return NotImplemented

    def __hash__(self) -> int:
        return hash(self._rows())

    def __repr__(self) -> str:
        return repr(self._rows())

    def __reduce__(self) -> Any:
        return (tuple, (self._rows(),))


# The Interference fields read from the table, by column key, in the
# dataclass's order, each with what turns the column's values into the
# field's; the fields the table does not give keep their defaults.
_CELL_FIELDS: Tuple[Tuple[str, str, Optional[Callable[[List[Any]], List[Any]]]], ...] = (
    ("formula", "formula", None), ("library_formula", "library_formula", None), ("mass", "mass", None),
    ("mz", "mz", None), ("abundance", "abundance_percent", percents_to_fractions), ("class_", "class", None),
    ("isotopes", "isotope_list", lambda texts: list(map(_isotopes_of_list, texts))), ("charge", "charge", None),
    ("source", "source", None), ("delta", "delta_mass", None), ("delta_ppm", "delta_ppm", None),
    ("resolving_power", "resolving_power", None), ("resolved", "resolved", None),
    ("needed_resolution", "needed_resolution", None), ("tail", "tail", lambda values: list(map(bool, values))),
    ("verdict", "verdict", None), ("library_abundance", "library_abundance_percent", percents_to_fractions),
    ("orderings", "orderings", None), ("template", "template", lambda values: [v or None for v in values]),
)
_FIELD_NAMES = tuple(name for name, _, _ in _CELL_FIELDS)
_DEFAULTED = tuple((name, default) for name, default in _records.defaults(Interference).items()
                   if name not in _FIELD_NAMES)
_ROW_NAMES = _FIELD_NAMES + tuple(name for name, _ in _DEFAULTED)
_new_interference = object.__new__


class InterferenceTable:
    """The Interference fields of every row of an answer's table cells,
    read a column at a time when a row is first reached.  Rows are made as
    the dataclass's own __init__ would make them, their fields set at once
    rather than one by one through the frozen class's guarded setattr, and
    a target's rows in one pass of built-in calls: a few thousand rows are
    an ordinary answer."""

    __slots__ = ("_cells", "_columns")

    def __init__(self, cells: Any) -> None:
        self._cells: Optional[Any] = cells
        self._columns: Optional[List[List[Any]]] = None

    def rows(self, start: int, count: int) -> Tuple[Interference, ...]:
        """The interferences of rows start to start + count."""
        columns = self._columns
        if columns is None:
            # The columns are set before the cells go, so a thread that
            # finds no cells finds the columns another thread read.
            cells = self._cells
            columns = self._columns = self._columns if cells is None else _read_columns(cells)
            self._cells = None  # each value is in the columns now
        end = start + count
        made = list(map(_new_interference, repeat(Interference, count)))
        if start or end < len(columns[0]):
            columns = [column[start:end] for column in columns]
        fields = map(zip, repeat(_ROW_NAMES), zip(*columns))
        deque(map(dict.update, map(vars, made), fields), maxlen=0)
        return tuple(made)


def _read_columns(cells: Any) -> List[List[Any]]:
    # The value of each field of each row, a list a field in _ROW_NAMES's order.
    count = len(cells.kinds) // cells.width if cells.width else 0
    index = {key: i for i, key in enumerate(cells.keys)}
    columns = []
    for _, key, convert in _CELL_FIELDS:
        at = index.get(key, -1)
        values = [None] * count if at < 0 else cells.column(at)
        columns.append(values if convert is None else convert(values))
    columns.extend([default] * count for _, default in _DEFAULTED)
    return columns


def interferences_of_cells(heads: Any, cells: Any) -> List[Interferences]:
    """The answers of an interference question: each target's heads from
    the document without rows, its rows from the table's cells."""
    table = InterferenceTable(cells)
    found = []
    start = 0
    for one, count in zip(heads["targets"], cells.section_rows):
        answer = interferences(heads, one, InterferenceRows(table, start, count))
        # The layer's texts for people, which a notebook shows; kept beside
        # the dataclass's fields, not among them.
        object.__setattr__(answer, "_shown", ShownTable(cells.shown, start, count))
        found.append(answer)
        start += count
    return found


def interferences(answer: Any, one: Any, rows: Any = None) -> Interferences:
    target = one["target"]
    isotope = target["isotope"]
    return Interferences(
        target=target["text"],
        target_mass=float(target["mass"]),
        target_mz=None if target.get("mz") is None else float(target["mz"]),
        target_isotope=None if isotope is None else nuclide(isotope["symbol"], isotope["mass_number"]),
        window=float(answer["window"]),
        threshold=percent_to_fraction(answer["threshold_percent"]),
        atoms=answer["atoms"],
        charges=tuple(answer["charges"]),
        components=tuple(
            Component(c["symbol"], None if c["minimum_abundance_percent"] is None
                      else percent_to_fraction(c["minimum_abundance_percent"]))
            for c in answer["components"]),
        elements_file=answer["elements_file"],
        interference_file=answer["interference_file"],
        resolution=optional_float(answer["resolution"]),
        resolved_count=one.get("resolved_count"),
        interferences=tuple(interference(row) for row in one["interferences"]) if rows is None else rows,
    )


def interference_class(row: Any) -> InterferenceClass:
    return InterferenceClass(name=row["name"], definition=row["definition"], example=row["example"],
                             colour=row["colour"])


def element(row: Any) -> Element:
    return Element(symbol=row["symbol"], number=row["number"], name=row["name"])


def prediction(row: Any) -> Optional[Prediction]:
    if row is None:
        return None
    return Prediction(
        cps=float(row["cps"]),
        share=optional_float(row["share"]),
        apparent=optional_float(row["apparent_ug_per_l"]),
        low=optional_float(row["low_ug_per_l"]),
        high=optional_float(row["high_ug_per_l"]),
        factor=float(row["factor"]),
        basis=row["basis"],
        of_analyte=row["of_analyte"],
        unknown_trace=bool(row.get("unknown_trace", False)),
    )


def sample(row: Any) -> SampleUsed:
    return SampleUsed(
        instrument=row["instrument"],
        analyte=float(row["analyte_ug_per_l"]),
        matrix=tuple((m["symbol"], float(m["ug_per_l"])) for m in row["matrix"]),
        ceo_ce=float(row["tune"]["ceo_ce"]),
        ba2_ba=float(row["tune"]["ba2_ba"]),
        blank_file=row["blank_file"],
        absent=tuple(row.get("absent", ())),
    )


def choice_interference(row: Any) -> Optional[ChoiceInterference]:
    if row is None:
        return None
    return ChoiceInterference(
        formula=row["formula"],
        class_=row["class"],
        mass=float(row["mass"]),
        abundance=percent_to_fraction(row["abundance_percent"]),
        resolving_power=optional_float(row["resolving_power"]),
        needed_resolution=optional_float(row["needed_resolution"]),
        resolved=row["resolved"],
        verdict=row["verdict"],
        remaining=float(row["remaining"]),
        predicted=prediction(row["predicted"]),
    )


def _figure(value: Any) -> float:
    # The library writes a figure it cannot give (no signal at all) as null.
    return float("inf") if value is None else float(value)


def choice(answer: Any) -> Choice:
    return Choice(
        element=element(answer["element"]),
        resolution=float(answer["resolution"]),
        threshold=percent_to_fraction(answer["threshold_percent"]),
        components=tuple(answer["components"]),
        sample=sample(answer["sample"]),
        formation=tuple((f["class"], float(f["factor"])) for f in answer["formation"]),
        isotopes=tuple(
            IsotopeChoice(
                isotope=i["isotope"],
                mass=float(i["mass"]),
                abundance=percent_to_fraction(i["abundance_percent"]),
                signal=float(i["signal_cps"]),
                interference_count=i["interference_count"],
                unresolved_count=i["unresolved_count"],
                needed_resolution=optional_float(i["needed_resolution"]),
                hardest=choice_interference(i["hardest"]),
                worst=choice_interference(i["worst"]),
                bias=_figure(i["bias"]),
                bias_low=_figure(i["bias_low"]),
                bias_high=_figure(i["bias_high"]),
                precision=_figure(i["precision"]),
                figure=_figure(i["figure"]),
                interferences=tuple(choice_interference(r) for r in i["interferences"]),  # type: ignore[misc]
            )
            for i in answer["isotopes"]),
        recommended=answer["recommended"],
        rivals=tuple(answer["rivals"]),
        verdict=answer["verdict"],
        note=answer["note"],
        elements_file=answer["elements_file"],
        interference_file=answer["interference_file"],
    )


def _coefficients(rows: Any) -> Tuple[Tuple[str, float], ...]:
    return tuple((r["mass"], float(r["coefficient"])) for r in rows)


def correction_step(step: Any) -> CorrectionStep:
    return CorrectionStep(
        family=step["family"],
        ion=step["ion"],
        at=step["at"],
        through=step["through"],
        coefficient=float(step["coefficient"]),
        from_abundances=float(step["from_abundances"]),
        source=step["source"],
        measured_ratio=step["measured_ratio"],
        inside=tuple(correction_step(s) for s in step["inside"]),
    )


def correction(answer: Any, document: str) -> Correction:
    equation = answer["equation"]
    return Correction(
        target=answer["target"]["isotope"],
        equation=equation["text"],
        ascii=equation["ascii"],
        coefficients=_coefficients(equation["coefficients"]),
        added_masses=tuple(equation["added_masses"]),
        noise_amplification=float(equation["noise_amplification"]),
        corrections=tuple(
            CorrectionTerm(
                interference=c["interference"],
                family=c["family"],
                class_=c["class"],
                share=percent_to_fraction(c["share_percent"]),
                made=c["made"],
                reason=c["reason"],
                equation=c["equation"],
                coefficients=_coefficients(c["coefficients"]),
                added_masses=tuple(c["added_masses"]),
                noise_amplification=float(c["noise_amplification"]),
                steps=tuple(correction_step(s) for s in c["steps"]),
            )
            for c in answer["corrections"]),
        note=answer["note"],
        document=document,
    )
