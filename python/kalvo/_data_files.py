"""Where the bundled data files are.

The elements, interference and constants files that come with kalvo are
looked for in the package's own folder (a wheel that carries them), where
`cmake --install` put them (recorded at install), the source tree that
holds this package, the installed tree of the library in use
(<prefix>/share/kalvo beside <prefix>/lib), and the data folders of the
usual prefixes.
"""
from __future__ import annotations

import os

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import List, Optional
else:
    from ._hints import List, Optional

from ._errors import DataFileError
from . import _library
from ._library import PACKAGE_DIR

ELEMENTS_FILE = "elements.els"
INTERFERENCE_FILE = "interfer.ils"
CONSTANTS_FILE = "constants.ini"


def _folders() -> List[str]:
    # Texts, not pathlib's paths: the lookup of a fresh process comes here.
    folders = [os.path.join(PACKAGE_DIR, "data")]
    try:
        from . import _installed  # type: ignore[attr-defined]

        folders.append(os.path.realpath(os.path.join(PACKAGE_DIR, _installed.DATA_DIR)))
    except ImportError:
        pass
    folders.append(os.path.join(os.path.dirname(os.path.dirname(PACKAGE_DIR)), "data"))
    library = _library.loaded_path() or ""
    if os.path.isabs(library):
        folders.append(os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(library))), "share", "kalvo"))
    folders += ["/usr/local/share/kalvo", "/usr/share/kalvo"]
    return folders


def bundled_folder() -> Optional[str]:
    """The first folder that holds the bundled elements file, or None."""
    return next((f for f in _folders() if os.path.isfile(os.path.join(f, ELEMENTS_FILE))), None)


def bundled(name: str) -> Optional[str]:
    """The path of a bundled data file, or None when there is none."""
    folder = bundled_folder()
    if folder is None:
        return None
    path = os.path.join(folder, name)
    return path if os.path.isfile(path) else None


def not_found(name: str) -> str:
    """What to say when a bundled file is not found."""
    return f"no bundled {name} found (looked in {', '.join(_folders())})"


def require_bundled(name: str) -> str:
    """The path of a bundled data file; DataFileError when there is none."""
    found = bundled(name)
    if found is None:
        raise DataFileError(not_found(name) + "; give its path")
    return found
