"""How the package finds the library, and what it says when it cannot."""
import os
import shutil
import struct
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import DATA_DIR
from kalvo import _library

PACKAGE = Path(__file__).resolve().parents[1] / "kalvo"
BUILT = Path(os.environ["KALVO_LIBRARY"])


def run_python(code, env_changes, cwd=None):
    """Runs code in a fresh interpreter (the library loads once a process)."""
    environment = {k: v for k, v in os.environ.items() if k not in ("KALVO_LIBRARY", "LD_LIBRARY_PATH")}
    environment.update(env_changes)
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          env=environment, cwd=cwd, timeout=60)
    return done.returncode, done.stdout.strip(), done.stderr


LOAD = "import kalvo; print(kalvo.library_path())"
FAIL = "import kalvo\ntry:\n    kalvo.library_path()\nexcept kalvo.LibraryLoadError as e:\n    print(e)\n"


@pytest.fixture
def package_copy(tmp_path):
    """The package alone in a fresh folder: no library beside it, no install record."""
    shutil.copytree(PACKAGE, tmp_path / "kalvo", ignore=shutil.ignore_patterns("__pycache__", "_installed.py"))
    return tmp_path


def elf(bits):
    return b"\x7fELF" + bytes([1 if bits == 32 else 2]) + bytes(59)


def pe(machine):
    head = bytearray(128)
    head[:2] = b"MZ"
    struct.pack_into("<I", head, 0x3C, 64)
    head[64:70] = b"PE\0\0" + struct.pack("<H", machine)
    return bytes(head)


@pytest.mark.parametrize("content, bits", [
    (elf(32), 32), (elf(64), 64), (pe(0x014C), 32), (pe(0x8664), 64), (b"#!/bin/sh\n", None), (b"", None)])
def test_width_of_a_binary(tmp_path, content, bits):
    path = tmp_path / "binary"
    path.write_bytes(content)
    assert _library.binary_width(path) == bits


def test_kalvo_library_names_the_file_or_its_folder():
    for given in (BUILT, BUILT.parent):
        status, out, err = run_python(LOAD, {"KALVO_LIBRARY": str(given)})
        assert status == 0, err
        assert Path(out).resolve() == BUILT.resolve()


def test_kalvo_library_is_the_only_place_looked_at_when_set(tmp_path):
    missing = tmp_path / "missing.so"
    status, out, err = run_python(FAIL, {"KALVO_LIBRARY": str(missing)})
    assert status == 0, err
    assert f"KALVO_LIBRARY: {missing}: no such file" in out
    assert "beside the package" not in out and "search path" not in out


def test_a_library_of_the_other_width_is_passed_over(tmp_path):
    other = tmp_path / _library.LIBRARY_NAME
    other.write_bytes(elf(32) if struct.calcsize("P") == 8 else elf(64))
    status, out, err = run_python(FAIL, {"KALVO_LIBRARY": str(other)})
    assert status == 0, err
    assert "-bit library, and this Python is" in out


def test_nothing_found_says_every_place_looked_at(package_copy):
    status, out, err = run_python(FAIL, {"PYTHONPATH": str(package_copy)}, cwd=package_copy)
    assert status == 0, err
    lines = out.splitlines()
    assert lines[0].startswith(f"cannot load the kalvo analysis library {_library.LIBRARY_NAME}")
    assert lines[1] == f"  beside the package: {package_copy / 'kalvo' / _library.LIBRARY_NAME}: no such file"
    assert lines[2].startswith(f"  the system's search path: {_library.RUNTIME_NAME}: ")


def test_a_library_beside_the_package_is_found(package_copy):
    beside = package_copy / "kalvo" / _library.LIBRARY_NAME
    shutil.copy(BUILT, beside)
    code = LOAD + "\nwith kalvo.Elements.read(%r) as d: print(d.isotope('56Fe').mass)" % str(DATA_DIR / "elements.els")
    status, out, err = run_python(code, {"PYTHONPATH": str(package_copy)}, cwd=package_copy)
    assert (status, out.splitlines()) == (0, [str(beside), "55.93493554"]), err
    # Without bundled data, reading one's own file says what searches lack.
    if not any(Path(f, "interfer.ils").is_file() for f in ("/usr/local/share/kalvo", "/usr/share/kalvo")):
        assert "DataWarning: no bundled interfer.ils found" in err


def test_the_environments_settings_file_is_never_read(tmp_path):
    settings = tmp_path / "kalvo.ini"
    settings.write_text("[interference]\n000=Xe\n[CONTROL]\nLASTMASS=0\n")
    code = ("import kalvo\nwith kalvo.Elements.read() as d:\n    r = d.interferences('56Fe')\n"
            "    print([c.symbol for c in r.components], r.interference_file is not None, len(r))")
    status, out, err = run_python(code, {"KALVO_LIBRARY": str(BUILT), "KALVO_SETTINGS": str(settings)})
    unset_status, unset_out, unset_err = run_python(code, {"KALVO_LIBRARY": str(BUILT)})
    assert (unset_status, unset_out.startswith("['Ar', 'O', 'N', 'H', 'C'] True ")) == (0, True), unset_err
    assert (status, out) == (0, unset_out), err
