"""The analysis library's defaults, asked of it once (KalvoAnalysisDefaults):
the package shows and uses the library's own values, never copies."""
from __future__ import annotations

from _thread import allocate_lock

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Dict, Optional, Tuple
else:
    from ._hints import Any, Dict, Optional, Tuple

from . import _native
from ._units import percent_to_fraction

_document: Optional[Dict[str, Any]] = None
_lock = allocate_lock()


def document() -> Dict[str, Any]:
    """The library's defaults document, loading the library the first time."""
    global _document
    if _document is None:
        with _lock:
            if _document is None:
                _document = _native.stand_alone("Defaults")
    return _document


def _components() -> Tuple[str, ...]:
    return tuple(document()["components"].split(","))


def _charges() -> Tuple[int, ...]:
    return tuple(int(charge) for charge in document()["charges"].split(","))


# The package's published names of the defaults, each made from the
# library's document when first asked for (the library loads then).
PUBLISHED = {
    "DEFAULT_COMPONENTS": _components,
    "DEFAULT_THRESHOLD": lambda: percent_to_fraction(document()["threshold_percent"]),
    "DEFAULT_ATOMS": lambda: int(document()["atoms"]),
    "DEFAULT_CHARGES": _charges,
}


def published(module: str, name: str) -> Any:
    """A module's __getattr__ for the published names of the defaults."""
    made = PUBLISHED.get(name)
    if made is None:
        raise AttributeError(f"module {module!r} has no attribute {name!r}")
    return made()
