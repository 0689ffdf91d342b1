"""Where the bundled data files are.

The elements, interference and constants files that come with kalvo are
looked for in the package's own folder (a wheel that carries them), where
`cmake --install` put them (recorded at install), the source tree that
holds this package, the installed tree of the library in use
(<prefix>/share/kalvo beside <prefix>/lib), and the data folders of the
usual prefixes.
"""
from __future__ import annotations

from pathlib import Path
from typing import List, Optional

from ._errors import DataFileError
from . import _library
from ._library import PACKAGE_DIR

ELEMENTS_FILE = "elements.els"
INTERFERENCE_FILE = "interfer.ils"
CONSTANTS_FILE = "constants.ini"


def _folders() -> List[Path]:
    folders = [PACKAGE_DIR / "data"]
    try:
        from . import _installed  # type: ignore[attr-defined]

        folders.append((PACKAGE_DIR / _installed.DATA_DIR).resolve())
    except ImportError:
        pass
    folders.append(PACKAGE_DIR.parent.parent / "data")
    library = Path(_library.loaded_path() or "")
    if library.is_absolute():
        folders.append(library.resolve().parent.parent / "share" / "kalvo")
    folders += [Path("/usr/local/share/kalvo"), Path("/usr/share/kalvo")]
    return folders


def bundled_folder() -> Optional[Path]:
    """The first folder that holds the bundled elements file, or None."""
    return next((f for f in _folders() if (f / ELEMENTS_FILE).is_file()), None)


def bundled(name: str) -> Optional[str]:
    """The path of a bundled data file, or None when there is none."""
    folder = bundled_folder()
    return str(folder / name) if folder is not None and (folder / name).is_file() else None


def not_found(name: str) -> str:
    """What to say when a bundled file is not found."""
    return f"no bundled {name} found (looked in {', '.join(str(f) for f in _folders())})"


def require_bundled(name: str) -> str:
    """The path of a bundled data file; DataFileError when there is none."""
    found = bundled(name)
    if found is None:
        raise DataFileError(not_found(name) + "; give its path")
    return found
