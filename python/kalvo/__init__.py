"""kalvo: element and isotope data, and what interferes at a mass, for mass spectrometry.

    >>> import kalvo
    >>> with kalvo.Elements.read() as data:        # the bundled data; or read("my.els")
    ...     data.isotope("56Fe").abundance
    0.91754

Every answer comes from the shared library libkalvo_analysis, the one the
command-line tool `kalvo` uses, so the two never disagree.

Units, one for each quantity, everywhere in the package:

- masses, mass differences and windows in u (unified atomic mass units);
- abundances, thresholds and components' minimum abundances as fractions
  of 1: 0.91754 for 56Fe, 0.0001 for the default threshold of 0.01 %;
- differences also in ppm of the target's mass; resolving powers as m/dm.

Notation: an isotope is written with its mass number first, '56Fe'; the
queries also take 'Fe56', 'Fe-56' and 'iron-56'.  An element is a symbol
('Fe'), an atomic number (26) or an IUPAC name ('iron'; also 'aluminum',
'caesium', 'sulphur').  Formulas are written isotope by isotope, mass
number first, one way whatever the order of the components: '40Ar16O',
'31P16O16O', '35Cl40Ar', '40Ar14N2H' (2H is deuterium, never a count),
'112Cd++'; each interference also carries the library's own text.

Errors are exceptions of one family, kalvo.Error, with the tool's messages:
InvalidArgumentError (also a ValueError) for an argument that makes no
sense (an unknown element, a malformed isotope, a mass out of range),
NotFoundError (also a KeyError) for a question the data have no answer to
(an isotope the elements file does not hold), DataFileError (also an
OSError) for a file that does not open or holds no data, RowBudgetError
(an InvalidArgumentError) for an interference question whose answer would
hold more rows than its budget, max_rows (refused before it runs), and
LibraryLoadError when the library cannot be loaded.  Where the reading of
a file ends before the file does, or settings hold entries the library
ignores, a kalvo.DataWarning says which line and why.

The library is found through the environment variable KALVO_LIBRARY (a
file, or a folder that holds it) when it is set; else beside the package
(its own folder, or where `cmake --install` put the library); else on the
system's search path.  library_path() tells which file was loaded.
"""
from __future__ import annotations

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any
else:
    from ._hints import Any

from ._errors import (DataFileError, DataWarning, Error, InvalidArgumentError, LibraryLoadError, NotFoundError,
                      RowBudgetError)

__version__ = "0.1.0"

# Each name of the package is imported from its module when first used:
# a script that looks up an isotope loads the library and reads its file,
# and nothing of the interference questions, tables or answers it never
# asks for.
_MODULE_OF = {
    "BUNDLED": "_arguments",
    "check": "_checks",
    "Elements": "_elements",
    "FormulaAnswer": "_formulas", "Isotopologue": "_formulas",
    "classes": "_periodic_table", "element": "_periodic_table", "periodic_table": "_periodic_table",
    "InterferenceAnswers": "_tables", "Picture": "_tables", "records": "_tables", "to_dataframe": "_tables",
    "library_path": "_native", "library_version": "_native",
    "Instrument": "_options", "Sample": "_options", "Search": "_options",
    "Explanation": "_measured", "ExplainedElement": "_measured", "ExplainedMass": "_measured",
    "Contributor": "_measured", "Flag": "_measured", "Profile": "_measured", "explain": "_measured",
    "calibrate": "_measured",
}
_MODULE_OF.update((name, "_results") for name in (
    "Choice", "ChoiceInterference", "Component", "Correction", "CorrectionStep", "CorrectionTerm", "Element",
    "FileCheck", "Finding", "Interference", "InterferenceClass", "Interferences", "Isotope", "IsotopeChoice",
    "Nuclide"))


def __getattr__(name: str) -> Any:
    if name.startswith("_"):
        # A module of the package not imported yet: the import system asks.
        raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
    module = _MODULE_OF.get(name)
    if module is not None:
        value = getattr(__import__(f"{__name__}.{module}", fromlist=(name,)), name)
        globals()[name] = value
        return value
    # DEFAULT_COMPONENTS, DEFAULT_THRESHOLD (0.0001, a fraction of 1),
    # DEFAULT_ATOMS and DEFAULT_CHARGES: the analysis library's own
    # defaults, asked of it when first used.
    from . import _defaults

    return _defaults.published(__name__, name)


def __dir__() -> list:
    from . import _defaults

    return sorted(set(globals()) | set(_MODULE_OF) | set(_defaults.PUBLISHED))


__all__ = [
    "BUNDLED",
    "Contributor",
    "ExplainedElement",
    "ExplainedMass",
    "Explanation",
    "Flag",
    "Profile",
    "calibrate",
    "explain",
    "Choice",
    "Correction",
    "CorrectionStep",
    "CorrectionTerm",
    "ChoiceInterference",
    "IsotopeChoice",
    "Component",
    "DataWarning",
    "FileCheck",
    "FormulaAnswer",
    "Isotopologue",
    "Finding",
    "DEFAULT_ATOMS",
    "DEFAULT_CHARGES",
    "DEFAULT_COMPONENTS",
    "DEFAULT_THRESHOLD",
    "DataFileError",
    "Element",
    "Elements",
    "Error",
    "Interference",
    "InterferenceClass",
    "Interferences",
    "InterferenceAnswers",
    "InvalidArgumentError",
    "Instrument",
    "Isotope",
    "LibraryLoadError",
    "NotFoundError",
    "RowBudgetError",
    "Sample",
    "Search",
    "Nuclide",
    "Picture",
    "check",
    "classes",
    "element",
    "library_path",
    "library_version",
    "periodic_table",
    "records",
    "to_dataframe",
]
