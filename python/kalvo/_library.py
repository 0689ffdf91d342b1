"""Finding and loading the analysis library.

The package holds no answers of its own: every answer comes from the shared
library libkalvo_analysis (kalvo_analysis.dll on Windows), which the
command-line tool uses too.  The library is looked for, in this order:

1. the file that the environment variable KALVO_LIBRARY names (or, when it
   names a folder, the library in that folder); when it is set, nothing else
   is tried, so a wrong setting is never hidden by another copy;
2. beside the package: in the package's own folder (a wheel that carries
   the library), then where an installed tree put it (recorded at install);
3. the system's search path (LD_LIBRARY_PATH and ld.so's cache, or PATH on
   Windows).

A candidate of another width than the interpreter (a 32-bit DLL for a
64-bit Python) is passed over.  When nothing loads, LibraryLoadError lists
every place looked at and why each failed.
"""
from __future__ import annotations

import ctypes
import os
import struct
import sys
from _thread import allocate_lock

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import List, Optional, Tuple, Union
else:
    from ._hints import List, Optional, Tuple, Union

from ._errors import LibraryLoadError

LIBRARY_NAME = "kalvo_analysis.dll" if os.name == "nt" else "libkalvo_analysis.so"
# The name an installed library has at run time: its soname.  The
# unversioned link comes with the development files only (Debian's
# libkalvo-dev), so an installed tree and the system are asked for this one.
RUNTIME_NAME = LIBRARY_NAME if os.name == "nt" else LIBRARY_NAME + ".0"
# Paths as texts: pathlib costs a process's first lookup more than the
# lookup itself.
PACKAGE_DIR = os.path.dirname(os.path.realpath(__file__))

_INTERPRETER_BITS = struct.calcsize("P") * 8
_lock = allocate_lock()
_loaded: Optional[Tuple[ctypes.CDLL, str]] = None


def binary_width(path: Union[str, os.PathLike[str]]) -> Optional[int]:
    """The width in bits of an ELF or PE binary, or None when it is neither."""
    try:
        with open(path, "rb") as f:
            head = f.read(64)
            if head[:4] == b"\x7fELF" and len(head) > 4:
                return {1: 32, 2: 64}.get(head[4])
            if head[:2] == b"MZ" and len(head) >= 64:
                (pe_offset,) = struct.unpack_from("<I", head, 0x3C)
                f.seek(pe_offset)
                pe = f.read(6)
                if len(pe) == 6 and pe[:4] == b"PE\0\0":
                    (machine,) = struct.unpack_from("<H", pe, 4)
                    return {0x014C: 32, 0x8664: 64, 0xAA64: 64}.get(machine)
    except OSError:
        return None
    return None


def _installed_library_dir() -> Optional[str]:
    """The library folder that `cmake --install` recorded beside the package."""
    try:
        from . import _installed  # type: ignore[attr-defined]
    except ImportError:
        return None
    return os.path.realpath(os.path.join(PACKAGE_DIR, _installed.LIBRARY_DIR))


def _candidates() -> List[Tuple[str, str]]:
    """(where, what to load) in the order of the search."""
    chosen = os.environ.get("KALVO_LIBRARY", "")
    if chosen:
        path = os.path.abspath(chosen)
        if os.path.isdir(path):
            path = os.path.join(path, LIBRARY_NAME)
        return [("KALVO_LIBRARY", path)]
    found = [("beside the package", os.path.join(PACKAGE_DIR, LIBRARY_NAME))]
    installed = _installed_library_dir()
    if installed is not None:
        found.append(("the installed tree", os.path.join(installed, RUNTIME_NAME)))
    found.append(("the system's search path", _on_system_path()))
    return found


def _on_system_path() -> str:
    # Python loads a DLL named without a folder from the system's folders
    # alone, not from PATH; find_library walks PATH, and a full path lets
    # the width be checked.  Elsewhere the dynamic loader's own search is
    # the system's search path.
    if os.name == "nt":
        import ctypes.util  # on Windows alone: it costs a process's start elsewhere

        return ctypes.util.find_library(LIBRARY_NAME) or LIBRARY_NAME
    return RUNTIME_NAME


def _try_load(what: str) -> Tuple[Optional[ctypes.CDLL], str]:
    """The loaded library, or None and why it did not load."""
    by_path = os.sep in what or (os.altsep is not None and os.altsep in what)
    if by_path:
        if not os.path.isfile(what):
            return None, "no such file"
        width = binary_width(what)
        if width is not None and width != _INTERPRETER_BITS:
            return None, f"a {width}-bit library, and this Python is {_INTERPRETER_BITS}-bit"
    try:
        return ctypes.CDLL(what), ""
    except OSError as error:
        return None, str(error) or type(error).__name__


def loaded_path() -> Optional[str]:
    """What was loaded (a path, or the name the system's search found), if anything yet."""
    return None if _loaded is None else _loaded[1]


def load() -> Tuple[ctypes.CDLL, str]:
    """The analysis library and where it was found, loaded once per process."""
    global _loaded
    with _lock:
        if _loaded is None:
            tried = []
            for where, what in _candidates():
                library, why = _try_load(what)
                if library is not None:
                    _loaded = (library, what)
                    break
                tried.append(f"  {where}: {what}: {why}")
            else:
                raise LibraryLoadError(
                    f"cannot load the kalvo analysis library {LIBRARY_NAME} "
                    f"({sys.implementation.name} {_INTERPRETER_BITS}-bit); looked in:\n"
                    + "\n".join(tried))
        return _loaded
