"""Checks of data and settings files, as `kalvo check` makes them."""
from __future__ import annotations

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import List, Optional
else:
    from ._hints import List, Optional

from . import _answers, _native
from ._arguments import PathLike
from ._errors import InvalidArgumentError
from ._results import FileCheck

_FILE_KINDS = {None: 0, "elements": 1, "interference": 2, "settings": 3}


def check(*paths: PathLike, kind: Optional[str] = None) -> List[FileCheck]:
    """Checks elements, interference and settings files, as `kalvo check` does.

    kind: 'elements', 'interference' or 'settings' to read every file as
    that; None to tell each by its name, else by its first line.  Each
    FileCheck lists the findings, str() of each being the tool's line
    ('file:line: what'): where and why an elements file's data end, records
    above 299 u, symbols of no element, abundances that do not add up to
    100 %, isotopes listed twice, interference lines out of order or too
    long, settings keys the library ignores.  kalvo.DataFileError when a
    file does not open.
    """
    if kind not in _FILE_KINDS:
        raise InvalidArgumentError(f"kind must be one of elements, interference, settings or None, not {kind!r}")
    names = [_native.path(p, "file") for p in paths]
    context = _native.Context()
    try:
        answer = context.call(context.library.need("CheckFiles"), _native.text_array(names), len(names),
                              _FILE_KINDS[kind])
    finally:
        context.close()
    return [FileCheck(file=f["file"], kind=f["kind"], findings=_answers.findings(f["findings"]))
            for f in answer["files"]]
