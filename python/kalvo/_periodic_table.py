"""The periodic table: questions that need no elements file."""
from __future__ import annotations

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import List
else:
    from ._hints import List

from . import _answers, _native
from ._arguments import ElementName
from ._results import Element, InterferenceClass


def element(name: ElementName) -> Element:
    """An element of the periodic table by symbol ('Fe'), atomic number (26)
    or name ('iron'; also 'aluminum', 'cesium', 'sulphur').

    kalvo.InvalidArgumentError or kalvo.NotFoundError when none is named.
    """
    return _answers.element(_native.stand_alone("Element", _native.text(str(name), "element")))


def periodic_table() -> List[Element]:
    """Every element of the library's periodic table, by atomic number."""
    return [_answers.element(row) for row in _native.stand_alone("PeriodicTable")["elements"]]


def classes() -> List[InterferenceClass]:
    """The classes of interference, in the order they are tried: an
    interference's class_ is the first whose definition fits."""
    _native.library().need("Classes")
    return [_answers.interference_class(row) for row in _native.stand_alone("Classes")["classes"]]
