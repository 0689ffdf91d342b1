"""The README's Python example and the package's own example print what they show."""
import os
import re
import subprocess
import sys

from conftest import SOURCE_DIR


def test_the_example_runs_as_shown(tmp_path):
    readme = (SOURCE_DIR / "README.md").read_text(encoding="utf-8")
    section = readme[readme.index("## Using kalvo from Python"):]
    code, shown = re.search(r"```python\n(.*?)```\n\nprints\n\n```\n(.*?)```", section, re.S).groups()
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, cwd=tmp_path,
                          env={k: v for k, v in os.environ.items() if k != "KALVO_SETTINGS"}, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout == shown


def test_the_package_docstring_example_runs():
    import doctest

    import kalvo

    result = doctest.testmod(kalvo)
    assert result.attempted > 0 and result.failed == 0
