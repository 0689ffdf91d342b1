"""The answers, as frozen dataclasses.

Units, the same everywhere in the package: masses and mass differences in u
(unified atomic mass units), abundances and thresholds as fractions of 1
(0.91754 for 56Fe, not 91.754 %), differences also in ppm of the target's
mass, resolving powers as m/dm.
"""
from __future__ import annotations

from dataclasses import dataclass
from typing import Iterator, Optional, Tuple, overload


@dataclass(frozen=True)
class Element:
    """An element of the periodic table."""

    symbol: str
    """Its symbol, 'Fe'."""
    number: int
    """Its atomic number, 26."""
    name: str
    """Its IUPAC name in English, 'iron'."""


@dataclass(frozen=True)
class Isotope:
    """One isotope of an elements file."""

    symbol: str
    """The element's symbol, 'Fe'."""
    mass_number: int
    """The mass number, 56."""
    mass: float
    """The exact mass in u."""
    abundance: float
    """The natural abundance as a fraction of 1 (0.91754)."""
    rsf: float
    """The relative sensitivity factor that the file gives."""
    notation: str
    """The conventional notation, mass number first: '56Fe'."""
    element: str
    """The element's IUPAC name, 'iron'."""


@dataclass(frozen=True)
class Nuclide:
    """One isotope of an interference's formula, by name only."""

    symbol: str
    mass_number: int


@dataclass(frozen=True)
class Interference:
    """Something that shows up near the target's mass."""

    formula: str
    """Conventional notation, isotope by isotope with the mass number first,
    in the order the components were given: '40Ar16O', '112Cd++'."""
    library_formula: str
    """The library's own text of the formula: 'Ar40O16'."""
    mass: float
    """Its mass (or m/z, for a doubly charged ion) in u."""
    abundance: float
    """Its abundance as a fraction of 1: for a combination, that of its
    isotopologue among the molecules of its elements, the product of its
    isotopes' abundances times `orderings` (38Ar40Ar: 2 x 0.996035 x
    0.000629 = 0.001253); an isotope's abundance; the interference file's
    value.  Not how much of the ion a plasma forms."""
    class_: str
    """What kind of interference it is: 'isobar', 'doubly charged', 'argide',
    'argon cluster', 'oxide', 'hydroxide', 'hydride' or 'other polyatomic'."""
    isotopes: Tuple[Nuclide, ...]
    """The isotopes of the formula, in its order (empty for an entry of the
    interference file whose text names none)."""
    charge: int
    """Its charge: 1, or 2 for a doubly charged ion."""
    source: str
    """Where it comes from: 'elements' (an isotope of the elements file),
    'components' (a combination of them) or 'file' (the interference file)."""
    delta: float
    """Its mass minus the target's mass, in u."""
    delta_ppm: Optional[float]
    """The same difference in ppm of the target's mass; None at a target of
    mass 0, where ppm are undefined."""
    resolving_power: Optional[float]
    """The resolving power m/dm needed to separate it from the target; None
    where the two masses coincide."""
    resolved: Optional[bool]
    """Whether what it leaves in the target's integration window at the
    query's resolving power is below the tolerance; None when the query
    gave no resolving power."""
    needed_resolution: Optional[float] = None
    """The resolving power, as the instrument defines it, at which what it
    leaves falls below the tolerance, rounded up; 0 where any does, None
    where none does."""
    tail: bool = False
    """Whether it stands beside the window and reaches the target through
    its peak's tail: an argon ion one mass unit away, or a doubly charged
    ion half a mass unit away."""
    verdict: Optional[str] = None
    """'separated' (below the tolerance, its peak apart with a valley),
    'within tolerance' (below, though its peak does not stand apart) or
    'not separated';
    None when the query gave no resolving power."""
    library_abundance: Optional[float] = None
    """The plain product of its isotopes' abundances that the library's own
    search (KalvoInterferenceAbundance) gives, as a fraction of 1; None
    where that search does not list it (four atoms or more, charge 2, an
    isotope below the threshold)."""
    orderings: int = 1
    """The distinct orderings of its isotopes, element by element: 1 for
    40Ar16O, 2 for 38Ar40Ar, 3 for 16O16O18O."""


@dataclass(frozen=True)
class Component:
    """An element that an interference search combines."""

    symbol: str
    minimum_abundance: Optional[float]
    """The smallest abundance of its isotopes that takes part, as a fraction
    of 1; None where every isotope does (the threshold is on the ion)."""


@dataclass(frozen=True)
class Interferences:
    """The answer for one target: the target, the search as the library ran
    it, and the interferences in ascending mass.  Iterating over it,
    indexing it and len() reach the interferences."""

    target: str
    """The target as given: '56Fe', '56.0'."""
    target_mass: float
    """The mass searched around, in u."""
    target_isotope: Optional[Nuclide]
    """The isotope searched around, when the target is one."""
    window: float
    """Half the width of the window searched, in u (0.2)."""
    threshold: float
    """The smallest abundance listed, as a fraction of 1."""
    atoms: int
    """The most atoms of a combination searched."""
    charges: Tuple[int, ...]
    """The charges of the ions listed: (1, 2), (1,) or (2,)."""
    components: Tuple[Component, ...]
    """The components combined, in the order given."""
    elements_file: str
    interference_file: Optional[str]
    """The interference file read, or None."""
    resolution: Optional[float]
    """The resolving power of the query, or None."""
    resolved_count: Optional[int]
    """How many interferences that resolving power separates, or None."""
    interferences: Tuple[Interference, ...]

    def __iter__(self) -> Iterator[Interference]:
        return iter(self.interferences)

    def __len__(self) -> int:
        return len(self.interferences)

    @overload
    def __getitem__(self, index: int) -> Interference: ...

    @overload
    def __getitem__(self, index: slice) -> Tuple[Interference, ...]: ...

    def __getitem__(self, index):  # type: ignore[no-untyped-def]
        return self.interferences[index]


@dataclass(frozen=True)
class Finding:
    """Something a file's reading or check found: where, and what."""

    file: Optional[str]
    line: Optional[int]
    message: str

    def __str__(self) -> str:
        where = ":".join(str(part) for part in (self.file, self.line) if part is not None)
        return f"{where}: {self.message}" if where else self.message


@dataclass(frozen=True)
class ChoiceInterference:
    """An interference in the window of one candidate isotope."""

    formula: str
    """Conventional notation: '40Ar16O'."""
    class_: str
    mass: float
    """In u."""
    abundance: float
    """As a fraction of 1."""
    scaled_abundance: float
    """The abundance scaled by its matrix elements' concentrations and its
    class's formation factor, as a fraction of 1."""
    resolving_power: Optional[float]
    """The m/dm that separates it from the isotope; None where the masses coincide."""
    resolved: bool
    """Whether the query's resolving power separates it."""


@dataclass(frozen=True)
class IsotopeChoice:
    """How well one isotope of the element can be measured."""

    isotope: str
    """Conventional notation: '56Fe'."""
    mass: float
    abundance: float
    """As a fraction of 1."""
    interference_count: int
    unresolved_count: int
    """How many interferences the resolving power leaves."""
    free: bool
    """Whether the resolving power separates every interference."""
    needed_resolving_power: Optional[float]
    """The m/dm that frees it of all; None without interferences or where masses coincide."""
    hardest: Optional[ChoiceInterference]
    """The interference that needs the highest resolving power."""
    worst_unresolved: Optional[ChoiceInterference]
    """The strongest interference left unresolved."""
    screening_figure: Optional[float]
    """The summed scaled abundance of the interferences left, over the
    isotope's abundance: a ratio, lower is better; None for an isotope of
    abundance 0."""
    interferences: Tuple[ChoiceInterference, ...]


@dataclass(frozen=True)
class Choice:
    """Which isotope of an element to measure at a resolving power.

    Isotope arithmetic over the data, not a model of an instrument: how
    much oxide, hydride or doubly charged ion forms depends on the
    instrument and its tuning (see `note`)."""

    element: Element
    resolution: float
    threshold: float
    """As a fraction of 1."""
    components: Tuple[str, ...]
    """The plasma's and the matrix's elements combined."""
    matrix: Tuple[Tuple[str, float], ...]
    """(element, concentration relative to the analyte)."""
    formation: Tuple[Tuple[str, float], ...]
    """(class, factor)."""
    isotopes: Tuple[IsotopeChoice, ...]
    recommended: str
    """The isotope to measure: '56Fe'."""
    any_free: bool
    """Whether the resolving power frees any isotope of all its interferences."""
    verdict: str
    """The recommendation in words."""
    note: str
    """What the screening figure is and is not."""
    elements_file: str
    interference_file: Optional[str]


@dataclass(frozen=True)
class FileCheck:
    """What checking one file found; no findings for a clean file."""

    file: str
    kind: str
    """What it was read as: 'elements', 'interference' or 'settings'."""
    findings: Tuple[Finding, ...]


@dataclass(frozen=True)
class CorrectionStep:
    """One subtraction of a correction equation: the family's signal at
    `at` estimated from the monitor mass `through` as coefficient x
    (through minus whatever else it carries, each in `inside`)."""

    family: str
    """The ion's elements and charge: 'ClAr', 'Se', 'Nd++'."""
    ion: str
    """Its largest isotopologue at `at`: '35Cl40Ar'."""
    at: str
    """The mass it is subtracted from: 'm75'."""
    through: str
    """The monitor mass: 'm77', 'm71.5'."""
    coefficient: float
    from_abundances: float
    """What the isotopologue abundances give, whatever replaced it."""
    source: str
    """'isotopologue abundances' or 'measured ratio'."""
    measured_ratio: Optional[str]
    inside: Tuple["CorrectionStep", ...]


@dataclass(frozen=True)
class CorrectionTerm:
    """One interference on the target and its subtraction, or the reason
    there is none."""

    interference: str
    family: str
    class_: str
    share: float
    """Of its family at the target's mass, as a fraction of 1."""
    made: bool
    reason: Optional[str]
    equation: str
    """The target's mass minus this term alone."""
    coefficients: Tuple[Tuple[str, float], ...]
    added_masses: Tuple[str, ...]
    noise_amplification: float
    steps: Tuple[CorrectionStep, ...]


@dataclass(frozen=True)
class Correction:
    """The correction equation of an isotope: what subtracts each
    interference the resolving power leaves, and what it costs."""

    target: str
    equation: str
    """'m75 − 3.127 × (m77 − 0.8617 × m82)'."""
    ascii: str
    """The same with - and *."""
    coefficients: Tuple[Tuple[str, float], ...]
    """(mass, coefficient) of each mass to measure, the target's 1."""
    added_masses: Tuple[str, ...]
    noise_amplification: float
    """The counting noise of the equation over that of the target's mass alone."""
    corrections: Tuple[CorrectionTerm, ...]
    note: str
    """What the equations leave out."""
    document: str
    """The library's whole answer as JSON, with every isotopologue abundance behind each coefficient."""
