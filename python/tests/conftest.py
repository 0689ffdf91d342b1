"""Shared fixtures: the bundled data read once, and the command-line tool.

ctest sets KALVO_LIBRARY (the library of the build), KALVO_TOOL (the tool
of the build), KALVO_BUILD_DIR, KALVO_CMAKE and KALVO_VERSION.
"""
import json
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
