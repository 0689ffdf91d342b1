"""The package installed as a user installs it: by cmake --install and by pip."""
import os
import shutil
import site
import subprocess
import sys
from pathlib import Path

import pytest

PYTHON_DIR = Path(__file__).resolve().parents[1]
QUERY = (
    "import kalvo\n"
    "print(kalvo.library_path())\n"
    "with kalvo.Elements.read(*ARGS) as data:\n"
    "    print(data.path)\n"
    "    print(data.isotope('56Fe').mass)\n"
    "    print(sorted(r.formula for r in data.interferences('87Sr') if r.class_ == 'isobar'))\n"
)


def clean_environment(**changes):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("KALVO_LIBRARY", "LD_LIBRARY_PATH", "PYTHONPATH", "KALVO_SETTINGS")}
    environment.update(changes)
    return environment


def run(*command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, timeout=240, **kwargs)
    assert done.returncode == 0, f"{command}: {done.stdout}\n{done.stderr}"
    return done.stdout


def test_cmake_install_places_package_library_and_data(tmp_path):
    prefix = tmp_path / "prefix"
    run(os.environ["KALVO_CMAKE"], "--install", os.environ["KALVO_BUILD_DIR"], "--prefix", str(prefix))
    packages = [p.parent for p in prefix.glob("lib/python3*/*-packages/kalvo/__init__.py")]
    assert len(packages) == 1, list(prefix.rglob("__init__.py"))
    assert (packages[0] / "py.typed").is_file()
    # Found as the system's Python finds an installed package, with nothing set.
    out = run(sys.executable, "-c", QUERY.replace("*ARGS", ""),
              env=clean_environment(PYTHONPATH=str(packages[0].parent)), cwd=tmp_path)
    library, elements, mass, isobars = out.splitlines()
    assert Path(library).resolve().is_relative_to(prefix.resolve())
    assert Path(elements).resolve() == (prefix / "share/kalvo/elements.els").resolve()
    assert (mass, isobars) == ("55.93493554", "['87Rb']")


def test_the_install_folder_is_one_the_systems_python_reads():
    prefix, folder = os.environ["KALVO_INSTALL_PREFIX"], os.environ["KALVO_INSTALL_PYTHONDIR"]
    if prefix not in ("/usr", "/usr/local") or sys.prefix != "/usr":
        pytest.skip("a prefix or an interpreter of its own: PYTHONPATH names the folder")
    assert Path(prefix, folder) in [Path(p) for p in site.getsitepackages()]


def test_pip_installs_from_the_tree_offline(tmp_path):
    # A copy, so that the build leaves nothing in the source tree.
    source = tmp_path / "source"
    shutil.copytree(PYTHON_DIR, source, ignore=shutil.ignore_patterns("__pycache__", "tests", "build", "*.egg-info"))
    venv = tmp_path / "venv"
    # The package's own build backend builds it with the standard library
    # alone, so nothing comes from an index, not even in an environment of
    # its own.
    run(sys.executable, "-m", "venv", str(venv))
    python = venv / "bin" / "python"
    run(str(python), "-m", "pip", "install", "--no-index", "--quiet", str(source),
        env=clean_environment(PIP_DISABLE_PIP_VERSION_CHECK="1"))
    installed = run(str(python), "-c", "import kalvo, os; print(os.path.dirname(kalvo.__file__))",
                    env=clean_environment(), cwd=tmp_path).strip()
    assert Path(installed).resolve().is_relative_to(venv.resolve())
    assert (Path(installed) / "py.typed").is_file()
    elements = Path(__file__).resolve().parents[2] / "data" / "elements.els"
    out = run(str(python), "-c", QUERY.replace("*ARGS", repr(str(elements))),
              env=clean_environment(KALVO_LIBRARY=os.environ["KALVO_LIBRARY"]), cwd=tmp_path)
    assert out.splitlines()[0] == os.environ["KALVO_LIBRARY"]
    assert out.splitlines()[2:] == ["55.93493554", "['87Rb']"]


def test_versions_agree():
    import kalvo

    version = os.environ["KALVO_VERSION"]
    assert kalvo.__version__ == version
    assert f'version = "{version}"' in (PYTHON_DIR / "pyproject.toml").read_text()
    assert kalvo.library_version() == version
