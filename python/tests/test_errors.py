"""Bad input: one exception family, the tool's messages."""
import pytest

import kalvo
from conftest import BAD_INPUT, BAD_INPUT_IDS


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


def test_a_resolving_power_of_zero_is_refused(data):
    with pytest.raises(kalvo.InvalidArgumentError, match="resolution"):
        data.interferences("56Fe", resolution=0)
