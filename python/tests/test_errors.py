"""Bad input: one exception family, the tool's messages."""
import os

import pytest

import kalvo
from conftest import BAD_INPUT, BAD_INPUT_IDS, DATA_DIR


@pytest.mark.parametrize("ask, error, tool_args", BAD_INPUT, ids=BAD_INPUT_IDS)
def test_each_bad_input_raises_its_kind_with_one_line(data, ask, error, tool_args):
    with pytest.raises(error) as caught:
        ask(data)
    assert isinstance(caught.value, kalvo.Error)
    message = str(caught.value)
    assert message and "\n" not in message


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


def test_messages_quote_a_long_argument_in_part(data):
    for ask in (lambda: data.isotope("56Fe" + "x" * 10000 + "\0"), lambda: data.isotopes("X" * 10000)):
        with pytest.raises(kalvo.InvalidArgumentError) as caught:
            ask()
        assert len(str(caught.value)) < 200


# (what the package is asked, the exception, what its message quotes)
CARELESS_ARGUMENTS = [
    (lambda d: d.isotope(None), TypeError, "isotope must be a str, not NoneType"),
    (lambda d: d.isotope(56), TypeError, "isotope must be a str, not int: 56"),
    (lambda d: d.isotope(b"56Fe"), TypeError, "not bytes: b'56Fe'"),
    (lambda d: d.isotopes(None), TypeError, "element must be a str or an int, not NoneType"),
    (lambda d: d.choose(b"Fe", resolution=4000), TypeError, "not bytes"),
    # A minimum written in a text is a fraction of 1 as everywhere else.
    (lambda d: d.interferences("56Fe", components=["Ar:50"]), kalvo.InvalidArgumentError,
     "components: minimum abundance of Ar: must be a fraction from 0 to 1 (0.0001 is 0.01 %): '50'"),
    # Read by the library's grammar: no underscores, infinities or digits of other scripts.
    (lambda d: d.interferences("56Fe", components=["Ar:lots"]), kalvo.InvalidArgumentError,
     "components: minimum abundance of Ar: not a number: 'lots'"),
    (lambda d: d.interferences("56Fe", components="Ar,O:0_1"), kalvo.InvalidArgumentError,
     "components: minimum abundance of O: not a number: '0_1'"),
    (lambda d: d.interferences("56Fe", components=["Ar:\u0660.5"]), kalvo.InvalidArgumentError, "not a number"),
    (lambda d: d.interferences("56Fe", components=[("Ar", 2)]), kalvo.InvalidArgumentError, "0 to 1"),
    (lambda d: d.interferences("56Fe", components=[3.5]), TypeError, "not 3.5"),
    # The threshold's message quotes the caller's fraction, not a percentage.
    (lambda d: d.interferences("56Fe", threshold=5), kalvo.InvalidArgumentError,
     "threshold: must be a fraction from 0 to 1 (0.0001 is 0.01 %): '5'"),
    (lambda d: d.interferences("56Fe", threshold=-0.1), kalvo.InvalidArgumentError, ": '-0.1'"),
    (lambda d: d.interferences("56Fe", threshold=float("nan")), kalvo.InvalidArgumentError,
     "threshold: not a number: 'nan'"),
    (lambda d: d.interferences("56Fe", threshold="0.1"), TypeError, "threshold must be a number"),
    (lambda d: d.interferences("56Fe", abundance_sensitivity="1e-6"), TypeError, "abundance_sensitivity must be a number"),
    (lambda d: d.interferences("56Fe", resolution=3000, abundance_sensitivity=(1e-6, 0.5)), kalvo.InvalidArgumentError,
     "abundance sensitivity: must be a fraction from 0 to 0.001: '0.5'"),
    (lambda d: d.choose("Ti", resolution=300, matrix={"Ca": 1e308}), kalvo.InvalidArgumentError, "above 1e+12"),
]


@pytest.mark.parametrize("ask, error, message", CARELESS_ARGUMENTS, ids=[case[2] for case in CARELESS_ARGUMENTS])
def test_careless_arguments_name_the_argument(data, ask, error, message):
    with pytest.raises(error) as caught:
        ask(data)
    assert message in str(caught.value)


# Files that are folders or never end: the reason, and quickly.
FILES_THAT_ARE_NO_FILES = [
    (lambda d: kalvo.Elements.read(DATA_DIR), "is a directory"),
    (lambda d: d.interferences("56Fe", interference_file=DATA_DIR), "is a directory"),
    (lambda d: kalvo.Elements.read(settings=DATA_DIR), "is a directory"),
    (lambda d: kalvo.check(DATA_DIR), "is a directory"),
    (lambda d: kalvo.check(DATA_DIR / "no-such.els"), "no such file or directory"),
]
if os.path.exists("/dev/zero"):
    FILES_THAT_ARE_NO_FILES += [
        (lambda d: kalvo.Elements.read("/dev/zero"), "longer than 16 MiB"),
        (lambda d: d.interferences("56Fe", interference_file="/dev/zero"), "longer than 16 MiB"),
        (lambda d: kalvo.Elements.read(settings="/dev/zero"), "longer than 4 MiB"),
        (lambda d: kalvo.check("/dev/zero"), "longer than 16 MiB"),
    ]


@pytest.mark.parametrize("ask, message", FILES_THAT_ARE_NO_FILES, ids=[case[1] for case in FILES_THAT_ARE_NO_FILES])
def test_a_file_that_is_no_file_says_why(data, ask, message):
    with pytest.raises(kalvo.DataFileError) as caught:
        ask(data)
    assert message in str(caught.value)


def test_one_text_of_components_names_the_elements_between_its_commas(data):
    as_text = data.interferences("56Fe", components="Ar,O")
    assert [row.formula for row in as_text] == [row.formula for row in data.interferences("56Fe", components=("Ar", "O"))]
    assert "40Ar16O" in [row.formula for row in as_text]
    with_minimum = data.interferences("56Fe", components=["Ar", "O:0.5"])
    assert with_minimum == data.interferences("56Fe", components=["Ar", ("O", 0.5)])
    assert data.choose("Fe", resolution=4000, matrix="Ca,Cl").recommended == \
        data.choose("Fe", resolution=4000, matrix=["Ca", "Cl"]).recommended


def test_a_resolving_power_of_zero_is_refused(data):
    with pytest.raises(kalvo.InvalidArgumentError, match="resolution"):
        data.interferences("56Fe", resolution=0)
