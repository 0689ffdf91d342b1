"""The formula calculator: the exact mass, m/z and isotope pattern of an ion
written as a formula, as `kalvo formula` gives them."""
from __future__ import annotations

from ._records import frozen

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Optional, Tuple
else:
    from ._hints import Any, Optional, Tuple

from . import _arguments, _native
from ._units import percent_to_fraction


@frozen
class Isotopologue:
    """One isotopologue of a formula.

    Attributes:
        formula: In the notation of the interference tables, each atom written out: '40Ar16O'.
        counted: The same counted, for long ones: '(12C)6(1H)5'.
        isotopes: (symbol, mass number, count) of each isotope, in the notation's order.
        charge: The ion's charge, +1 unless the formula says otherwise.
        mass: The atoms' mass in u: the whole ion's, not over its charge.
        mz: (mass - z me) / |z| in u; None without a constants file.
        nominal_mass: The sum of its atoms' mass numbers.
        abundance: A fraction of 1: of a formula of isotopes its natural abundance among the molecules of its
            elements, as the interference answers give it; of a formula with elements its share of the
            formula's molecules, an atom given a mass number being of that isotope.
    """

    formula: str
    counted: str
    isotopes: Tuple[Tuple[str, int, int], ...]
    charge: int
    mass: float
    mz: Optional[float]
    nominal_mass: int
    abundance: float


@frozen
class FormulaAnswer:
    """What the formula calculator says of a formula.

    Attributes:
        text: The formula as given.
        read_as: The formula as read, in a form that reads back the same: 'U(16O)2'.
        charge: The ion's charge, +1 unless the formula says otherwise.
        atoms: How many atoms it holds.
        isotopic: Whether every atom is named by its mass number.
        mass: The exact mass in u, each element's atoms as its most abundant isotope.
        mz: (mass - z me) / |z| in u, the m/z of that ion; None without a constants file.
        nominal_mass: The sum of the mass numbers of that ion's atoms.
        average_mass: The atoms' mean masses by the elements file's abundances, u.
        main: Each element's atoms as its most abundant isotope.
        most_abundant: The isotopologue of the largest abundance.
        pattern: For a formula with elements, the isotopologues of at least the threshold in ascending mass;
            empty for a formula of isotopes.
        threshold: The smallest abundance of the pattern, a fraction of 1.
        json: The library's document.
    """

    text: str
    read_as: str
    charge: int
    atoms: int
    isotopic: bool
    mass: float
    mz: Optional[float]
    nominal_mass: int
    average_mass: float
    main: Isotopologue
    most_abundant: Isotopologue
    pattern: Tuple[Isotopologue, ...]
    threshold: float
    json: str


def _isotopologue(item: Any) -> Isotopologue:
    return Isotopologue(
        formula=item["formula"], counted=item["counted"],
        isotopes=tuple((i["symbol"], i["mass_number"], i["count"]) for i in item["isotopes"]),
        charge=item["charge"], mass=item["mass"], mz=item["mz"], nominal_mass=item["nominal_mass"],
        abundance=percent_to_fraction(item["abundance_percent"]))


def formula(context: _native.Context, text: str, threshold: Optional[float]) -> FormulaAnswer:
    """Asks the library about a formula on an elements file's context."""
    import json

    answer = context.call(context.library.need("Formula"), _native.text(str(text), "formula"),
                          _arguments.threshold_percent(context, threshold))
    written = answer["formula"]
    return FormulaAnswer(
        text=written["text"], read_as=written["read_as"], charge=written["charge"], atoms=written["atoms"],
        isotopic=written["isotopic"], mass=answer["mass"], mz=answer["mz"], nominal_mass=answer["nominal_mass"],
        average_mass=answer["average_mass"], main=_isotopologue(answer["main"]),
        most_abundant=_isotopologue(answer["most_abundant"]),
        pattern=tuple(_isotopologue(item) for item in answer["pattern"] or ()),
        threshold=percent_to_fraction(answer["threshold_percent"]),
        json=json.dumps(answer, ensure_ascii=False))
