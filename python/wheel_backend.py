"""Builds the wheels of the Python package kalvo, with nothing but the standard library.

As pip's build backend (pyproject.toml names it) it builds the pure wheel
of the package's code, py3-none-any, which finds the library on the system
or through KALVO_LIBRARY.  It writes only into the folder pip gives it, so
`pip install ./python` works from a read-only checkout and offline: the
build needs no package of its own.

As a program, the release builds the wheels that carry the analysis library
and the bundled data beside the code:

    python3 wheel_backend.py --library FILE --data FOLDER --platform TAG --out FOLDER

FILE is libkalvo_analysis.so (the real file, not a link) or
kalvo_analysis.dll; it goes into the package's folder under the name the
package loads (libkalvo_analysis.so, kalvo_analysis.dll), and FOLDER's
elements.els, interfer.ils, peaks.ini, constants.ini and README.md into kalvo/data/.  TAG is the
wheel's platform: linux_x86_64, win32 or win_amd64.  The wheel's entries
carry the time SOURCE_DATE_EPOCH (else 1 Jan 1980), so one commit gives the
same bytes every time.
"""
from __future__ import annotations

import argparse
import base64
import hashlib
import os
import re
import stat
import sys
import time
import zipfile
from pathlib import Path
from typing import Dict, List, Optional, Tuple

HERE = Path(__file__).resolve().parent
ZIP_EPOCH = 315532800  # 1980-01-01
DATA_FILES = ("elements.els", "interfer.ils", "peaks.ini", "constants.ini", "README.md")
LIBRARY_NAMES = {"linux_x86_64": "libkalvo_analysis.so", "win32": "kalvo_analysis.dll",
                 "win_amd64": "kalvo_analysis.dll"}


def _project() -> Dict[str, object]:
    """The [project] table's plain fields, as pyproject.toml writes them."""
    text = (HERE / "pyproject.toml").read_text(encoding="utf-8")
    table = text.split("[project]", 1)[1].split("\n[", 1)[0]
    fields: Dict[str, object] = {}
    for key in ("name", "version", "description", "requires-python", "readme"):
        found = re.search(rf'^{key}\s*=\s*"([^"]*)"', table, re.M)
        if found:
            fields[key] = found.group(1)
    license_ = re.search(r'^license\s*=\s*\{\s*text\s*=\s*"([^"]*)"', table, re.M)
    fields["license"] = license_.group(1) if license_ else ""
    classifiers = re.search(r"^classifiers\s*=\s*\[(.*?)\]", table, re.M | re.S)
    fields["classifiers"] = re.findall(r'"([^"]+)"', classifiers.group(1)) if classifiers else []
    return fields


def _metadata(project: Dict[str, object]) -> str:
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {project['name']}",
        f"Version: {project['version']}",
        f"Summary: {project.get('description', '')}",
        f"License: {project['license']}",
        f"Requires-Python: {project.get('requires-python', '')}",
    ]
    lines += [f"Classifier: {c}" for c in project["classifiers"]]  # type: ignore[union-attr]
    readme = HERE / str(project.get("readme", "README.md"))
    lines.append("Description-Content-Type: text/markdown")
    return "\n".join(lines) + "\n\n" + (readme.read_text(encoding="utf-8") if readme.is_file() else "")


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode("ascii")
    return f"{name},sha256={digest},{len(data)}"


def _package_files() -> List[Tuple[str, bytes, bool]]:
    """(name in the wheel, contents, executable) of the package's own files."""
    files = []
    for path in sorted((HERE / "kalvo").iterdir()):
        if path.is_file() and (path.suffix == ".py" or path.name == "py.typed"):
            files.append((f"kalvo/{path.name}", path.read_bytes(), False))
    return files


def write_wheel(out: Path, platform: Optional[str] = None, library: Optional[Path] = None,
                data: Optional[Path] = None) -> Path:
    """Writes the wheel into out and returns its path."""
    project = _project()
    name, version = str(project["name"]), str(project["version"])
    tag = f"py3-none-{platform or 'any'}"
    files = _package_files()
    if library is not None:
        files.append((f"kalvo/{LIBRARY_NAMES[platform or '']}", library.read_bytes(), True))
    if data is not None:
        files += [(f"kalvo/data/{f}", (data / f).read_bytes(), False) for f in DATA_FILES]
    info = f"{name}-{version}.dist-info"
    license_file = HERE.parent / "LICENSE"
    if license_file.is_file():
        files.append((f"{info}/LICENSE", license_file.read_bytes(), False))
    files.append((f"{info}/METADATA", _metadata(project).encode("utf-8"), False))
    wheel = (f"Wheel-Version: 1.0\nGenerator: kalvo wheel_backend\n"
             f"Root-Is-Purelib: {'false' if platform else 'true'}\nTag: {tag}\n")
    files.append((f"{info}/WHEEL", wheel.encode("ascii"), False))
    record = "\n".join(_record_line(n, d) for n, d, _ in files) + f"\n{info}/RECORD,,\n"
    files.append((f"{info}/RECORD", record.encode("utf-8"), False))

    stamp = time.gmtime(max(int(os.environ.get("SOURCE_DATE_EPOCH", ZIP_EPOCH)), ZIP_EPOCH))[:6]
    out.mkdir(parents=True, exist_ok=True)
    path = out / f"{name}-{version}-{tag}.whl"
    with zipfile.ZipFile(path, "w") as archive:
        for member, contents, executable in files:
            entry = zipfile.ZipInfo(member, stamp)
            entry.create_system = 3
            entry.external_attr = (stat.S_IFREG | (0o755 if executable else 0o644)) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, contents, compresslevel=9)
    return path


# ---- The build backend's hooks (PEP 517) ----------------------------------

def get_requires_for_build_wheel(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    return write_wheel(Path(wheel_directory)).name


def main(argv: List[str]) -> None:
    parser = argparse.ArgumentParser(description="Builds a wheel of kalvo that carries the library and the data.")
    parser.add_argument("--library", type=Path, required=True)
    parser.add_argument("--data", type=Path, required=True)
    parser.add_argument("--platform", choices=sorted(LIBRARY_NAMES), required=True)
    parser.add_argument("--out", type=Path, required=True)
    arguments = parser.parse_args(argv)
    print(write_wheel(arguments.out, arguments.platform, arguments.library.resolve(), arguments.data))


if __name__ == "__main__":
    main(sys.argv[1:])
