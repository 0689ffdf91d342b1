"""Elements: one elements file, read once, and the queries on it."""
from __future__ import annotations

import os
import threading
from typing import Any, Iterable, List, Optional, Tuple, Union

from . import _native
from ._data_files import ELEMENTS_FILE, INTERFERENCE_FILE, bundled
from ._results import Element, Interference, Interferences, Isotope, Nuclide
from ._units import fraction_to_percent, percent_to_fraction

PathLike = Union[str, "os.PathLike[str]"]
ElementName = Union[str, int]
Component = Union[str, Tuple[str, float]]

DEFAULT_COMPONENTS: Tuple[str, ...] = ("Ar", "O", "N", "H", "C")
DEFAULT_THRESHOLD = 0.0001
"""The smallest abundance an interference query lists by default: 0.01 %."""


class _Bundled:
    def __repr__(self) -> str:
        return "BUNDLED"


BUNDLED: Any = _Bundled()
"""Stands for the interference file that comes with kalvo."""


class Elements:
    """The isotopes of one elements file, and the queries on them.

    Read with ``Elements.read()`` (the bundled file) or
    ``Elements.read("my.els")``; use it as a context manager, or call
    ``close()``, to release the library's memory at once.  The file is read
    once; every query reuses it, whatever components it names.  One Elements
    may be shared by threads (its calls take turns); separate Elements
    answer in parallel.
    """

    def __init__(self, context: "_native.Context", path: str) -> None:
        self._context = context
        self._path = path
        self._lock = threading.Lock()

    @classmethod
    def read(cls, path: Optional[PathLike] = None) -> "Elements":
        """Reads an elements file: the bundled one when no path is given."""
        chosen = os.fspath(path) if path is not None else bundled(ELEMENTS_FILE)
        return cls(_native.Context.open(chosen), chosen)

    @property
    def path(self) -> str:
        """The elements file that was read."""
        return self._path

    def close(self) -> None:
        """Releases the data; later queries raise kalvo.Error.  Closing twice is harmless."""
        with self._lock:
            self._context.close()

    def __enter__(self) -> "Elements":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __repr__(self) -> str:
        return f"Elements.read({self._path!r})"

    def _ask(self, question: str, *args: Any) -> Any:
        with self._lock:
            return self._context.ask(question, *args)

    def isotopes(self, element: ElementName) -> List[Isotope]:
        """Every isotope of an element, in the order of the elements file.

        The element is a symbol ('Fe'), an atomic number (26) or a name
        ('iron').  An element the file holds no isotope of gives [].
        """
        return [_isotope(row) for row in self._ask("isotopes", str(element))]

    def isotope(self, name: str) -> Isotope:
        """One isotope by element and mass number: '56Fe', 'Fe56', 'Fe-56', 'iron-56'.

        kalvo.NotFoundError when the file does not hold it.
        """
        return _isotope(self._ask("isotope", name))

    def main_isotope(self, element: ElementName) -> Isotope:
        """The most abundant isotope of an element."""
        return _isotope(self._ask("main_isotope", str(element)))

    def nominal_mass(self, mass: float) -> List[Isotope]:
        """Every isotope of a nominal mass (a mass in u, rounded to the nearest
        whole number), in ascending exact mass."""
        return [_isotope(row) for row in self._ask("nominal_mass", float(mass))]

    def interferences(
        self,
        target: Union[str, float],
        *,
        threshold: float = DEFAULT_THRESHOLD,
        components: Iterable[Component] = DEFAULT_COMPONENTS,
        interference_file: Optional[PathLike] = BUNDLED,
        resolution: Optional[float] = None,
    ) -> Interferences:
        """Everything that lies within the window around a target.

        target: an isotope ('56Fe') or a mass in u (56.0).
        threshold: the smallest abundance listed, as a fraction of 1.
        components: the elements combined, each a symbol, a number or a
            name, or a pair (element, minimum abundance as a fraction of 1);
            formulas name them in this order.
        interference_file: a file of doubly charged ions and other entries;
            kalvo.BUNDLED (the default) for the one that comes with kalvo,
            None for none.
        resolution: the resolving power of the instrument; each
            interference then says whether it separates it.

        Every isotope of the file inside the window is listed too, as an
        isobar, whatever the components.
        """
        file = interference_file
        if file is BUNDLED:
            file = bundled(INTERFERENCE_FILE)
        report = self._ask(
            "interferences",
            target if isinstance(target, str) else float(target),
            fraction_to_percent(threshold),
            [_component(c) for c in components],
            None if file is None else os.fspath(file),
            None if resolution is None else float(resolution),
        )
        return _interferences(report)


def _component(component: Component) -> Tuple[str, Optional[float]]:
    if isinstance(component, (str, int)):
        return (str(component), None)
    element, minimum = component
    return (str(element), fraction_to_percent(minimum))


def _isotope(row: Any) -> Isotope:
    return Isotope(
        symbol=row["symbol"],
        mass_number=row["mass_number"],
        mass=row["mass"],
        abundance=percent_to_fraction(row["abundance_percent"]),
        rsf=row["rsf"],
        notation=row["isotope"],
    )


def _interference(row: Any) -> Interference:
    return Interference(
        formula=row["formula"],
        library_formula=row.get("library_formula", row["formula"]),
        mass=row["mass"],
        abundance=percent_to_fraction(row["abundance_percent"]),
        class_=row.get("class", ""),
        isotopes=tuple(Nuclide(i["symbol"], i["mass_number"]) for i in row.get("isotopes", ())),
        source=row["source"],
        delta=row.get("delta_mass"),
        delta_ppm=row.get("delta_ppm"),
        resolving_power=row.get("resolving_power"),
        resolved=row.get("resolved"),
    )


def _interferences(report: Any) -> Interferences:
    return Interferences(
        target_mass=report["target_mass"],
        target=None,
        window=report["window"],
        threshold=percent_to_fraction(report["threshold_percent"]),
        components=tuple(report["components"]),
        interference_file=report.get("interference_file"),
        resolution=report.get("resolution"),
        interferences=tuple(_interference(row) for row in report["interferences"]),
    )


def element(name: ElementName) -> Element:
    """An element of the periodic table by symbol ('Fe'), atomic number (26)
    or name ('iron', also 'aluminum', 'caesium', 'sulphur')."""
    row = _native.ask_static("element", str(name))
    return Element(symbol=row["symbol"], number=row["number"], name=row["name"])


def periodic_table() -> List[Element]:
    """Every element of the library's periodic table, in order of atomic number."""
    return [Element(symbol=r["symbol"], number=r["number"], name=r["name"]) for r in _native.ask_static("table")]
