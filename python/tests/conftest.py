"""Shared fixtures: the bundled data read once, and the command-line tool.

ctest sets KALVO_LIBRARY (the library of the build), KALVO_TOOL (the tool
of the build), KALVO_BUILD_DIR, KALVO_CMAKE and KALVO_VERSION.
"""
import json
import math
import os
import subprocess
from pathlib import Path

import pytest

import kalvo

SOURCE_DIR = Path(__file__).resolve().parents[2]
DATA_DIR = SOURCE_DIR / "data"


@pytest.fixture(scope="session")
def data():
    with kalvo.Elements.read() as elements:
        yield elements


def run_tool(*args):
    """Runs the tool without a settings file; returns (status, stdout, stderr)."""
    tool = os.environ.get("KALVO_TOOL")
    if not tool:
        pytest.skip("no command-line tool in this build")
    environment = {k: v for k, v in os.environ.items() if k != "KALVO_SETTINGS"}
    done = subprocess.run([tool, *args], capture_output=True, text=True, env=environment, timeout=120)
    return done.returncode, done.stdout, done.stderr


def tool_json(*args):
    status, out, err = run_tool(*args, "--json")
    assert status == 0, f"kalvo {' '.join(args)} --json: status {status}: {err}"
    return json.loads(out)


def by_formula(interferences):
    return {row.formula: row for row in interferences}


NO_FILE = "/no/such/file.els"

# (what the package is asked, the exception, the same question to the tool)
BAD_INPUT = [
    (lambda d: d.isotopes("Xx"), kalvo.InvalidArgumentError, ["isotopes", "Xx"]),
    (lambda d: d.main_isotope("Qq"), kalvo.InvalidArgumentError, ["main", "Qq"]),
    (lambda d: d.isotope("Fe"), kalvo.InvalidArgumentError, ["isotope", "Fe"]),
    (lambda d: d.isotope("99Fe"), kalvo.NotFoundError, ["isotope", "99Fe"]),
    (lambda d: d.main_isotope("Tc"), kalvo.NotFoundError, ["main", "Tc"]),
    (lambda d: d.nominal_mass(300), kalvo.InvalidArgumentError, ["mass", "300"]),
    (lambda d: d.nominal_mass(math.nan), kalvo.InvalidArgumentError, ["mass", "nan"]),
    (lambda d: d.nominal_mass("abc"), kalvo.InvalidArgumentError, ["mass", "abc"]),
    (lambda d: kalvo.element("unobtainium"), kalvo.InvalidArgumentError, ["element", "unobtainium"]),
    (lambda d: kalvo.element(104), kalvo.InvalidArgumentError, ["element", "104"]),
    (lambda d: d.interferences("56Xx"), kalvo.InvalidArgumentError, ["interferences", "56Xx"]),
    (lambda d: d.interferences(1000), kalvo.InvalidArgumentError, ["interferences", "1000"]),
    (lambda d: d.interferences("56Fe", components=("Ar", "Zz")), kalvo.InvalidArgumentError,
     ["interferences", "56Fe", "--components", "Ar,Zz"]),
    (lambda d: kalvo.Elements.read(NO_FILE), kalvo.DataFileError, ["isotopes", "Fe", "--elements", NO_FILE]),
    (lambda d: d.interferences("56Fe", atoms=7), kalvo.InvalidArgumentError, ["interferences", "56Fe", "--atoms", "7"]),
    (lambda d: d.interferences("56Fe", charges=(1, 3)), kalvo.InvalidArgumentError,
     ["interferences", "56Fe", "--charges", "1,3"]),
    (lambda d: d.interferences("56Fe", interference_file="/no/such.ils"), kalvo.DataFileError,
     ["interferences", "56Fe", "--interference-file", "/no/such.ils"]),
]
BAD_INPUT_IDS = [" ".join(case[2]) for case in BAD_INPUT]
