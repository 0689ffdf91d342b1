"""The answers, as frozen dataclasses.

Units, the same everywhere in the package: masses and mass differences in u
(unified atomic mass units), abundances and thresholds as fractions of 1
(0.91754 for 56Fe, not 91.754 %), differences also in ppm of the target's
mass, resolving powers as m/dm.
"""
from __future__ import annotations

from ._records import frozen

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Dict, Iterator, List, Optional, Tuple, overload
else:
    from ._hints import Any, Dict, Iterator, List, Optional, Tuple, overload


@frozen
class Element:
    """An element of the periodic table.

    Attributes:
        symbol: Its symbol, 'Fe'.
        number: Its atomic number, 26.
        name: Its IUPAC name in English, 'iron'.
    """

    symbol: str
    number: int
    name: str


@frozen
class Isotope:
    """One isotope of an elements file.

    Attributes:
        symbol: The element's symbol, 'Fe'.
        mass_number: The mass number, 56.
        mass: The exact mass in u.
        abundance: The natural abundance as a fraction of 1 (0.91754).
        rsf: The relative sensitivity factor that the file gives.
        notation: The conventional notation, mass number first: '56Fe'.
        element: The element's IUPAC name, 'iron'.
    """

    symbol: str
    mass_number: int
    mass: float
    abundance: float
    rsf: float
    notation: str
    element: str


@frozen
class Nuclide:
    """One isotope of an interference's formula, by name only.

    Attributes:
        symbol: The element's symbol, 'Ar'.
        mass_number: The mass number, 40.
    """

    symbol: str
    mass_number: int


@frozen
class Interference:
    """Something that shows up near the target's mass.

    Attributes:
        formula: The one spelling of the ion, whatever the order of the components: isotope by isotope, mass
            number first; elements other than Ar, N, O, H first by atomic number, then Ar, N, O, H; an element's
            isotopes by mass number; a repeated atom written again: '40Ar16O', '31P16O16O', '38Ar40Ar',
            '40Ar14N2H' (2H is deuterium), '112Cd++'. An interference file's entry of another form is as the
            file writes it.
        library_formula: The library's own text of the formula: 'Ar40O16'; None for an isotope the search does
            not combine.
        mass: In u, on the neutral-atom scale: the atoms' masses over the charge (a doubly charged ion at M/2).
            delta and resolving_power use it.
        mz: The ion's m/z in u, (M - z me)/z: the mass less one electron mass, with the electron mass of the
            constants file; None without one.
        abundance: Its abundance as a fraction of 1: for a combination, that of its isotopologue among the
            molecules of its elements, the product of its isotopes' abundances times `orderings` (38Ar40Ar: 2 x
            0.996035 x 0.000629 = 0.001253); of an isotope or its doubly charged ion, the isotope's; of a file
            entry, the file's. Not how much of the ion a plasma forms.
        class_: What kind of interference it is: a name of kalvo.classes(), such as 'isobar', 'doubly charged',
            'plasma', 'argide', 'oxide', 'hydroxide'.
        isotopes: The isotopes of the formula, in its order (empty for an entry of the interference file whose
            text names none).
        charge: Its charge: 1, or 2 for a doubly charged ion.
        source: Where it comes from: 'elements' (an isotope of the elements file, singly or doubly charged),
            'components' (a combination of them) or 'file' (the interference file).
        delta: Its mass minus the target's mass, in u.
        delta_ppm: The same difference in ppm of the target's mass; None at a target of mass 0, where ppm are
            undefined.
        resolving_power: The resolving power m/dm needed to separate it from the target; None where the two
            masses coincide.
        resolved: Whether what it leaves in the target's integration window at the query's resolving power is
            below the tolerance; None when the query gave no resolving power.
        needed_resolution: The least whole resolving power, as the instrument defines it, from which what it
            leaves stays below the tolerance at every higher one; 0 where any does, None where none does.
        tail: Whether it stands beside the window and reaches the target through its peak's tail: an argon ion
            one mass unit away, or a doubly charged ion half a mass unit away.
        verdict: 'separated' (below the tolerance, its peak apart with a valley), 'within tolerance' (below,
            though its peak does not stand apart) or 'not separated'; None when the query gave no resolving
            power.
        library_abundance: The plain product of its isotopes' abundances that the library's own search
            (KalvoInterferenceAbundance) gives, as a fraction of 1; None where that search does not list it
            (four atoms or more, charge 2, an isotope below the threshold).
        template: The template of the ions that form that it fits (data/ion-templates.csv): 'plasma species',
            'oxide', 'hydroxide', 'doubly charged', ...; None where it fits none (listed only with
            every_combination=True, or as an entry of the interference file).
        orderings: The distinct orderings of its isotopes, element by element: 1 for 40Ar16O, 2 for 38Ar40Ar, 3
            for 16O16O18O.
        predicted: Its predicted signal in the sample, when the query gave one.
    """

    formula: str
    library_formula: Optional[str]
    mass: float
    mz: Optional[float]
    abundance: float
    class_: str
    isotopes: Tuple[Nuclide, ...]
    charge: int
    source: str
    delta: float
    delta_ppm: Optional[float]
    resolving_power: Optional[float]
    resolved: Optional[bool]
    needed_resolution: Optional[float] = None
    tail: bool = False
    verdict: Optional[str] = None
    library_abundance: Optional[float] = None
    orderings: int = 1
    template: Optional[str] = None
    predicted: Optional[Prediction] = None


@frozen
class InterferenceClass:
    """A class of interference as the library defines it.

    Attributes:
        name: 'oxide'.
        definition: What puts an ion in it, of what the classes before it leave.
        example: '48Ca16O at 64Zn'.
        colour: The colour pictures draw it in, '#RRGGBB'.
    """

    name: str
    definition: str
    example: str
    colour: str


@frozen
class Component:
    """An element that an interference search combines.

    Attributes:
        symbol: The element's symbol, 'O'.
        minimum_abundance: The smallest abundance of its isotopes that takes part, as a fraction of 1; None
            where every isotope does (the threshold is on the ion).
    """

    symbol: str
    minimum_abundance: Optional[float]


@frozen
class Interferences:
    """The answer for one target: the target, the search as the library ran
    it, and the interferences in ascending mass.  Iterating over it,
    indexing it and len() reach the interferences.

    Attributes:
        target: The target as given: '56Fe', '56.0'.
        target_mass: The mass searched around, in u.
        target_mz: The m/z of the target's own singly charged ion (its mass less one electron mass), when the
            constants give the electron mass.
        target_isotope: The isotope searched around, when the target is one.
        window: Half the width of the window searched, in u (0.2).
        threshold: The smallest abundance listed, as a fraction of 1.
        atoms: The most atoms of a combination searched.
        charges: The charges of the ions listed: (1, 2), (1,) or (2,).
        components: The components combined, in the order given.
        elements_file: The elements file the answer comes from.
        interference_file: The interference file read, or None.
        resolution: The resolving power of the query, or None.
        resolved_count: How many interferences that resolving power separates, or None.
        interferences: The Interference rows, in ascending mass.
    """

    target: str
    target_mass: float
    target_isotope: Optional[Nuclide]
    window: float
    threshold: float
    atoms: int
    charges: Tuple[int, ...]
    components: Tuple[Component, ...]
    elements_file: str
    interference_file: Optional[str]
    resolution: Optional[float]
    resolved_count: Optional[int]
    interferences: Tuple[Interference, ...]
    target_mz: Optional[float] = None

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

    def records(self) -> List[Dict[str, Any]]:
        """The rows as dicts, one a row, each with the target first: see kalvo.records()."""
        from ._tables import records
        return records((self,))

    def to_dataframe(self) -> Any:
        """The rows as a pandas DataFrame (pandas must be installed): see kalvo.to_dataframe()."""
        from ._tables import to_dataframe
        return to_dataframe((self,))

    def _repr_html_(self) -> str:
        from ._tables import html_of
        return html_of((self,))


@frozen
class Finding:
    """Something a file's reading or check found: where, and what.

    Attributes:
        file: The file it is about, or None.
        line: The line of that file, from 1, or None.
        message: What was found, as the tool says it.
    """

    file: Optional[str]
    line: Optional[int]
    message: str

    def __str__(self) -> str:
        where = ":".join(str(part) for part in (self.file, self.line) if part is not None)
        return f"{where}: {self.message}" if where else self.message


@frozen
class Prediction:
    """The predicted signal of an interference in a sample: orders of
    magnitude from a model, with the factor it may be off by either way.

    Attributes:
        cps: Counts per second.
        share: Of the target isotope's own signal; None without one.
        apparent: The analyte's concentration it alone reads as, ug/L.
        low: The apparent concentration divided by the factor, ug/L.
        high: The apparent concentration times the factor, ug/L.
        factor: How far either way the model may be off: the true figure lies between `low` and `high`.
        basis: What it rests on: 'plasma blank', 'isobar', 'doubly charged', 'oxide', ...
        of_analyte: Made of the analyte's own element with plasma atoms: calibrated with it.
        unknown_trace: Rests on an element the sample neither names nor is said to lack, taken as a trace at the
            analyte's concentration.
    """

    cps: float
    share: Optional[float]
    apparent: Optional[float]
    low: Optional[float]
    high: Optional[float]
    factor: float
    basis: str
    of_analyte: bool
    unknown_trace: bool = False


@frozen
class SampleUsed:
    """The sample and instrument predictions are made for.

    Attributes:
        instrument: 'quadrupole' or 'sector-field'.
        analyte: The analyte's concentration, ug/L.
        matrix: (element, ug/L).
        ceo_ce: The tune's CeO+/Ce+ ratio, as a fraction of 1: the oxides' formation.
        ba2_ba: The tune's Ba++/Ba+ ratio, as a fraction of 1: the doubly charged ions' formation.
        blank_file: A measured blank in place of the bundled one; None for the bundled.
        absent: The elements the sample lacks; every other element it does not name is an unknown trace at the
            analyte's concentration.
    """

    instrument: str
    analyte: float
    matrix: Tuple[Tuple[str, float], ...]
    ceo_ce: float
    ba2_ba: float
    blank_file: Optional[str]
    absent: Tuple[str, ...] = ()


# The name it had: answers pickled then still load.
Sample = SampleUsed


@frozen
class ChoiceInterference:
    """An interference in the window of one candidate isotope.

    Attributes:
        formula: Conventional notation: '40Ar16O'.
        class_: Its class, a name of kalvo.classes().
        mass: In u.
        abundance: As a fraction of 1.
        resolving_power: The m/dm that separates two equal peaks; None where the masses coincide.
        needed_resolution: The R that brings it below the tolerance; 0 where none is needed, None where none is
            enough.
        resolved: Whether what it leaves is below the tolerance at the resolving power.
        verdict: 'separated', 'within tolerance' or 'not separated'.
        remaining: What the resolving power leaves of it, over the isotope's signal.
        predicted: Its predicted signal in the sample, a Prediction.
    """

    formula: str
    class_: str
    mass: float
    abundance: float
    resolving_power: Optional[float]
    needed_resolution: Optional[float]
    resolved: bool
    verdict: Optional[str]
    remaining: float
    predicted: Optional[Prediction]


@frozen
class IsotopeChoice:
    """How well one isotope of the element can be measured in the sample.

    Attributes:
        isotope: Conventional notation: '56Fe'.
        mass: In u.
        abundance: As a fraction of 1.
        signal: Its own signal at the analyte's concentration, counts per second.
        interference_count: How many interferences its window holds.
        unresolved_count: How many interferences the resolving power does not separate.
        needed_resolution: The R that brings every interference below the tolerance; None where none does.
        hardest: The interference that needs the highest resolving power.
        worst: The interference that adds most to the bias.
        bias: What the resolving power leaves of the interferences, over the isotope's signal.
        bias_low: The bias with every prediction at the low end of its range.
        bias_high: The bias with every prediction at the high end of its range.
        precision: The relative standard deviation its counts allow.
        figure: Bias and precision in quadrature: the lowest is recommended.
        interferences: The ChoiceInterference rows of its window.
    """

    isotope: str
    mass: float
    abundance: float
    signal: float
    interference_count: int
    unresolved_count: int
    needed_resolution: Optional[float]
    hardest: Optional[ChoiceInterference]
    worst: Optional[ChoiceInterference]
    bias: float
    bias_low: float
    bias_high: float
    precision: float
    figure: float
    interferences: Tuple[ChoiceInterference, ...]


@frozen
class Choice:
    """Which isotope of an element to measure in a sample at a resolving
    power, ranked by the bias the predicted signals leave and the
    precision of counting (see `note` for what the model leaves out).

    Attributes:
        element: The element asked about, an Element.
        resolution: The resolving power asked about, m/dm.
        threshold: As a fraction of 1.
        components: The plasma's and the matrix's elements combined.
        sample: The sample and instrument the predictions are made for.
        formation: (class, factor).
        isotopes: An IsotopeChoice for each isotope of the element, best first.
        recommended: The isotope to measure: '56Fe'.
        rivals: The isotopes the model's ranges cannot tell from the recommended one, best first: each one's
            figure with its biases at the low ends of their ranges is below the recommended one's at the high
            ends.
        verdict: The recommendation and its reason in one line.
        note: What the figures are and what the model leaves out.
        elements_file: The elements file the answer comes from.
        interference_file: The interference file read, or None.
    """

    element: Element
    resolution: float
    threshold: float
    components: Tuple[str, ...]
    sample: SampleUsed
    formation: Tuple[Tuple[str, float], ...]
    isotopes: Tuple[IsotopeChoice, ...]
    recommended: str
    rivals: Tuple[str, ...]
    verdict: str
    note: str
    elements_file: str
    interference_file: Optional[str]

    def _repr_html_(self) -> str:
        from ._tables import choice_html
        return choice_html(self)


@frozen
class FileCheck:
    """What checking one file found; no findings for a clean file.

    Attributes:
        file: The file checked.
        kind: What it was read as: 'elements', 'interference' or 'settings'.
        findings: What the check found, each a Finding.
    """

    file: str
    kind: str
    findings: Tuple[Finding, ...]


@frozen
class CorrectionStep:
    """One subtraction of a correction equation: the family's signal at
    `at` estimated from the monitor mass `through` as coefficient x
    (through minus whatever else it carries, each in `inside`).

    Attributes:
        family: The ion's elements and charge: 'ClAr', 'Se', 'Nd++'.
        ion: Its largest isotopologue at `at`: '35Cl40Ar'.
        at: The mass it is subtracted from: 'm75'.
        through: The monitor mass: 'm77', 'm71.5'.
        coefficient: What the monitor's signal is multiplied by.
        from_abundances: What the isotopologue abundances give, whatever replaced it.
        source: 'isotopologue abundances' or 'measured ratio'.
        measured_ratio: The measured ratio that replaced it, as given ('40Ar37Cl/40Ar35Cl'), or None.
        inside: The steps that first clear the monitor mass of what else it carries.
    """

    family: str
    ion: str
    at: str
    through: str
    coefficient: float
    from_abundances: float
    source: str
    measured_ratio: Optional[str]
    inside: Tuple[CorrectionStep, ...]


@frozen
class CorrectionTerm:
    """One interference on the target and its subtraction, or the reason
    there is none.

    Attributes:
        interference: The interference's formula: '35Cl40Ar'.
        family: Its ion family: its elements and charge, 'ClAr'.
        class_: Its class, a name of kalvo.classes().
        share: Of its family at the target's mass, as a fraction of 1.
        made: Whether a subtraction could be made.
        reason: Why none could, or None.
        equation: The target's mass minus this term alone.
        coefficients: (mass, coefficient) of each mass this term measures.
        added_masses: The masses it adds to the target's.
        noise_amplification: Its counting noise over that of the target's mass alone.
        steps: Its subtractions, each a CorrectionStep.
    """

    interference: str
    family: str
    class_: str
    share: float
    made: bool
    reason: Optional[str]
    equation: str
    coefficients: Tuple[Tuple[str, float], ...]
    added_masses: Tuple[str, ...]
    noise_amplification: float
    steps: Tuple[CorrectionStep, ...]


@frozen
class Correction:
    """The correction equation of an isotope: what subtracts each
    interference the resolving power leaves, and what it costs.

    Attributes:
        target: The isotope corrected: '75As'.
        equation: 'm75 − 3.127 × (m77 − 0.8617 × m82)'.
        ascii: The same with - and *.
        coefficients: (mass, coefficient) of each mass to measure, the target's 1.
        added_masses: The masses it measures besides the target's.
        noise_amplification: The counting noise of the equation over that of the target's mass alone.
        corrections: A CorrectionTerm for each interference on the target.
        note: What the equations leave out.
        document: The library's whole answer as JSON, with every isotopologue abundance behind each coefficient.
    """

    target: str
    equation: str
    ascii: str
    coefficients: Tuple[Tuple[str, float], ...]
    added_masses: Tuple[str, ...]
    noise_amplification: float
    corrections: Tuple[CorrectionTerm, ...]
    note: str
    document: str

    def _repr_html_(self) -> str:
        from ._tables import correction_html
        return correction_html(self)
