"""Bad input: one exception family, the tool's messages."""
import math

import pytest

import kalvo
from conftest import run_tool

NO_FILE = "/no/such/file.els"

# (what the package is asked, the exception, the same question to the tool)
CASES = [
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
    (lambda d: d.interferences("56Fe", interference_file="/no/such.ils"), kalvo.DataFileError,
     ["interferences", "56Fe", "--interference-file", "/no/such.ils"]),
]


@pytest.mark.parametrize("ask, error, tool_args", CASES, ids=[" ".join(c[2]) for c in CASES])
def test_the_exception_carries_the_tools_message(data, ask, error, tool_args):
    with pytest.raises(error) as caught:
        ask(data)
    assert isinstance(caught.value, kalvo.Error)
    message = str(caught.value)
    assert message and "\n" not in message
    status, out, err = run_tool(*tool_args)
    assert status != 0 and out == ""
    assert err.startswith("kalvo: ") and message in err


@pytest.mark.parametrize("error, base", [
    (kalvo.NotFoundError, KeyError), (kalvo.InvalidArgumentError, ValueError),
    (kalvo.DataFileError, OSError), (kalvo.LibraryLoadError, OSError)])
def test_each_kind_is_also_the_builtin_a_caller_expects(error, base):
    assert issubclass(error, kalvo.Error) and issubclass(error, base)
    assert str(error("no isotope 99Fe")) == "no isotope 99Fe"  # not quoted as a KeyError's key


@pytest.mark.parametrize("ask", [
    lambda d: d.isotope("56Fe\0junk"),
    lambda d: d.isotopes("Fe\0"),
    lambda d: kalvo.Elements.read("elements.els\0.txt"),
    lambda d: d.interferences("56Fe", components=("Ar\0O",)),
])
def test_text_with_a_null_character_is_refused_not_cut(data, ask):
    with pytest.raises(kalvo.InvalidArgumentError, match="null character"):
        ask(data)


def test_a_resolving_power_of_zero_is_refused(data):
    with pytest.raises(kalvo.InvalidArgumentError, match="resolution"):
        data.interferences("56Fe", resolution=0)


def test_data_that_end_early_are_said(tmp_path):
    broken = tmp_path / "broken.els"
    broken.write_text("Fe 55.93493554 91.754 1.0\r\nnot a record\r\nCu 62.9295975 69.15 1.0\r\n", newline="")
    with pytest.warns(kalvo.DataWarning, match=r"broken\.els:2: ") as said:
        with kalvo.Elements.read(broken) as data:
            assert data.isotopes("Cu") == []
            assert [str(w) for w in data.warnings] == [str(w.message) for w in said]
    status, _, err = run_tool("isotopes", "Cu", "--elements", str(broken))
    assert str(said[0].message) in err
