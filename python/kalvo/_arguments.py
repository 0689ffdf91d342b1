"""The package's arguments as the analysis library takes them: texts in
UTF-8, abundances in percent, a resolving power and the fractions of 1
(thresholds, minimum abundances) read as the library reads a typed one."""
from __future__ import annotations

import ctypes

import numbers
import os
from _collections_abc import Mapping  # collections.abc's, without the collections package

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Iterable, List, Optional, Tuple, Union
else:
    from ._hints import Any, Iterable, List, Optional, Tuple, Union

from . import _defaults, _native
from ._errors import InvalidArgumentError
from ._units import fraction_to_percent

# Evaluated here, not left as a text: typing.get_type_hints() reads these
# aliases in the modules that use them, which need not import os.
PathLike = Union[str, os.PathLike[str]]
ElementName = Union[str, int]
ComponentArgument = Union[ElementName, Tuple[ElementName, float]]
Target = Union[str, float]


class _Bundled:
    def __repr__(self) -> str:
        return "kalvo.BUNDLED"


BUNDLED: Any = _Bundled()
"""The interference file that comes with kalvo (or that a settings file names)."""


def resolution_number(context: _native.Context, resolution: Union[float, str, None]) -> float:
    # A number or a text ('3e3', 'none') read as the library reads a typed
    # one, with its message; None: none, which the library takes as 0.
    if resolution is None:
        return 0.0
    if isinstance(resolution, str):
        typed = resolution
    elif isinstance(resolution, numbers.Real) and not isinstance(resolution, bool):
        typed = number(resolution)
    else:
        raise TypeError(f"resolution must be a number or a str, not {type(resolution).__name__}: "
                        f"{repr(resolution)[:60]}")
    return context.read_number("resolution", _native.text(typed, "resolution"))


def peaks_arguments(instrument: Optional[str], tolerance: Optional[float],
                    abundance_sensitivity: Union[float, Tuple[float, float], None],
                    peak_file: Optional[Any] = None) -> Tuple[Any, ...]:
    """The arguments of KalvoAnalysisSetInstrument: the instrument's name,
    the tolerance in percent (0: the default), the abundance sensitivity
    as text (None: the instrument's) and the peak file (None: the
    bundled)."""
    if instrument is not None and not isinstance(instrument, str):
        raise InvalidArgumentError(f"instrument must be 'quadrupole' or 'sector-field', not {instrument!r}")
    percent = 0.0
    if tolerance is not None:
        if not 0 < tolerance < 1:
            raise InvalidArgumentError(f"tolerance must be a fraction above 0 and below 1, not {tolerance!r}")
        percent = float(tolerance) * 100.0
    sensitivity = None
    if abundance_sensitivity is not None:
        sides = abundance_sensitivity if isinstance(abundance_sensitivity, tuple) else (abundance_sensitivity,)
        for side in sides:
            # Numbers only: a text would be read by Python's float(), not
            # by the library's grammar.
            if isinstance(side, bool) or not isinstance(side, numbers.Real):
                raise TypeError(f"abundance_sensitivity must be a number or a pair of numbers, not "
                                f"{type(side).__name__}: {repr(side)[:60]}")
        sensitivity = ",".join(number(side) for side in sides).encode("ascii")
    file = None if peak_file is None else os.fsencode(os.fspath(peak_file))
    return (None if instrument is None else instrument.encode("utf-8"), percent, sensitivity, file)


def atoms_number(atoms: Optional[int]) -> int:
    # A whole number; the library says which.  None: the library's default.
    if atoms is None:
        return int(_defaults.document()["atoms"])
    if isinstance(atoms, bool) or not isinstance(atoms, int):
        raise InvalidArgumentError(f"atoms: not a whole number: {atoms!r}")
    return max(-(1 << 31), min(atoms, (1 << 31) - 1))


def max_rows_number(max_rows: Optional[int]) -> int:
    # A whole number of rows, 1 or more; None: the library's default (0).
    if max_rows is None:
        return 0
    if isinstance(max_rows, bool) or not isinstance(max_rows, int):
        raise InvalidArgumentError(f"max rows: not a whole number: {max_rows!r}")
    if max_rows < 1:
        raise InvalidArgumentError(f"max rows: must be a whole number of 1 or more: {max_rows!r}")
    # Past what a size_t holds is no budget at all.
    return min(max_rows, (1 << (8 * ctypes.sizeof(ctypes.c_size_t))) - 1)


def charges_text(charges: Optional[Iterable[int]]) -> Optional[bytes]:
    # "1,2" as the library reads it; None for the library's default.
    if charges is None:
        return None
    if isinstance(charges, int) and not isinstance(charges, bool):
        charges = (charges,)
    return _native.text(",".join(str(c) for c in charges), "charges")


def interference_file_text(interference_file: Optional[PathLike]) -> Optional[bytes]:
    # Null for the bundled (or the settings') file, empty for none.
    if interference_file is BUNDLED:
        return None
    if interference_file is None:
        return b""
    return _native.path(interference_file, "interference file")


def matrix_text(matrix: Union[Mapping[ElementName, Union[float, str]], Iterable[ElementName], str]) -> bytes:
    # A concentration with its unit ('1000mg/L') as written; a bare number
    # is so many times the analyte's concentration.
    if isinstance(matrix, Mapping):
        parts = [f"{element}:{c if isinstance(c, str) else number(c)}" for element, c in matrix.items()]
    elif isinstance(matrix, str):
        # One text names its elements separated by commas: "Ca,Cl" is two.
        parts = [matrix]
    else:
        parts = [str(element) for element in matrix]
    return _native.text(",".join(parts), "matrix")


def analyte_text(analyte: Union[float, str]) -> bytes:
    # A bare number is in ug/L.
    return _native.text(analyte if isinstance(analyte, str) else number(analyte) + "ug/L", "analyte")


def tune_text(tune: Union[Mapping[str, float], str]) -> bytes:
    if isinstance(tune, str):
        return _native.text(tune, "tune")
    return _native.text(",".join(f"{ratio}={number(value)}" for ratio, value in tune.items()), "tune")


def formation_text(formation: Mapping[str, float]) -> bytes:
    parts = [f"{kind.replace(' ', '-')}={number(factor)}" for kind, factor in formation.items()]
    return _native.text(",".join(parts), "formation")


def element_text(element: ElementName) -> bytes:
    # A symbol, a name or an atomic number; nothing else stands for one.
    if isinstance(element, bool) or not isinstance(element, (str, int)):
        raise TypeError(f"element must be a str or an int, not {type(element).__name__}: {repr(element)[:60]}")
    return _native.text(str(element), "element")


def number(value: float) -> str:
    # A whole number as written, any other the shortest text that reads
    # back as the same double.
    return str(value) if isinstance(value, int) and not isinstance(value, bool) else repr(float(value))


def target_list(targets: Union[Target, Iterable[Target], None]) -> Optional[List[Target]]:
    # One target given alone is one target, not the letters of its name.
    if targets is None:
        return None
    if isinstance(targets, (str, int, float)):
        return [targets]
    return list(targets)


def number_text(value: Union[float, str], what: str) -> bytes:
    return _native.text(value if isinstance(value, str) else number(value), what)


def target_text(target: Target) -> bytes:
    return number_text(target, "target") if not isinstance(target, str) else _native.text(target, "target")


def threshold_percent(context: _native.Context, threshold: Optional[float]) -> float:
    # Read here, so that the message quotes the caller's fraction, not the
    # percentage the library is handed.  None: the library's default.
    if threshold is None:
        return float(_defaults.document()["threshold_percent"])
    if isinstance(threshold, bool) or not isinstance(threshold, numbers.Real):
        raise TypeError(f"threshold must be a number, a fraction of 1, not {type(threshold).__name__}: {threshold!r}")
    return fraction_to_percent(fraction(context, threshold, "threshold"))


def fraction(context: _native.Context, value: Union[float, str], what: str) -> float:
    # A fraction of 1, a number or a text as a person types it, read by the
    # library's rule for one; its message names `what` in the words the
    # library's messages take ("threshold: must be a fraction from 0 to 1
    # ...: '5'").
    if isinstance(value, str):
        typed = value
    elif isinstance(value, numbers.Real) and not isinstance(value, bool):
        typed = number(value)
    else:
        raise TypeError(f"{what} must be a number, a fraction of 1, not {type(value).__name__}: {value!r}")
    try:
        return context.read_number("fraction", _native.text(typed, what))
    except InvalidArgumentError as error:
        # The library's message starts with the name it was asked for.
        raise InvalidArgumentError(what + str(error)[len("fraction"):]) from None


def _component(component: Any) -> Tuple[ElementName, Union[float, str, None]]:
    # 'Ar', 26, ('O', 0.001), or 'O:0.001' with its minimum as a fraction of
    # 1 like every abundance of the package.
    if isinstance(component, str):
        element, colon, minimum = component.partition(":")
        return (element, minimum) if colon else (component, None)
    if isinstance(component, int) and not isinstance(component, bool):
        return component, None
    if isinstance(component, tuple) and len(component) == 2:
        return component[0], component[1]
    raise TypeError(f"a component is an element or (element, minimum abundance), not {component!r}")


def components_text(context: _native.Context, components: Union[str, Iterable[ComponentArgument]]) -> bytes:
    # One text names its elements separated by commas: "Ar,O" is two.
    chosen = components.split(",") if isinstance(components, str) else components
    parts = []
    for component in chosen:
        element, minimum = _component(component)
        part = str(element).strip()
        if minimum is not None:
            minimum_fraction = fraction(context, minimum, f"components: minimum abundance of {part}")
            part += ":" + number(fraction_to_percent(minimum_fraction))
        parts.append(part)
    return _native.text(",".join(parts), "components")
