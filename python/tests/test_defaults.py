"""The package's defaults are the library's document, and a resolving power
is read as the library reads a typed one: the table every front end's
tests read gives the same value or the same message here."""
import json
import math

import pytest

import kalvo
from kalvo import _native

from conftest import SOURCE_DIR

CASES = json.loads((SOURCE_DIR / "tests" / "support" / "typed_numbers.json").read_text(encoding="utf-8"))["cases"]


def test_the_published_defaults_are_the_librarys():
    layer = _native.stand_alone("Defaults")
    assert kalvo.DEFAULT_COMPONENTS == tuple(layer["components"].split(","))
    assert kalvo.DEFAULT_THRESHOLD == 0.0001 == layer["threshold_percent"] / 100
    assert kalvo.DEFAULT_ATOMS == layer["atoms"]
    assert kalvo.DEFAULT_CHARGES == tuple(int(c) for c in layer["charges"].split(","))
    from kalvo import DEFAULT_THRESHOLD  # the published name, imported
    assert DEFAULT_THRESHOLD == kalvo.DEFAULT_THRESHOLD
    with pytest.raises(AttributeError):
        kalvo.DEFAULT_NOTHING
    assert {"DEFAULT_COMPONENTS", "DEFAULT_THRESHOLD", "DEFAULT_ATOMS", "DEFAULT_CHARGES"} <= set(dir(kalvo))


def test_a_query_without_values_takes_the_defaults(data):
    answer = data.interferences("56Fe")
    assert tuple(c.symbol for c in answer.components) == kalvo.DEFAULT_COMPONENTS
    assert (answer.threshold, answer.atoms, answer.charges) == \
        (kalvo.DEFAULT_THRESHOLD, kalvo.DEFAULT_ATOMS, kalvo.DEFAULT_CHARGES)


@pytest.mark.parametrize("case", [c for c in CASES if c["name"] == "resolution"], ids=lambda c: repr(c["text"]))
def test_a_typed_resolution_reads_as_the_library_reads_it(data, case):
    if "message" in case:
        with pytest.raises(kalvo.InvalidArgumentError) as caught:
            data.interferences("56Fe", resolution=case["text"])
        assert str(caught.value) == case["message"]
    else:
        assert data.interferences("56Fe", resolution=case["text"]).resolution == case["value"]


@pytest.mark.parametrize("case", [c for c in CASES if c["name"] == "fraction"], ids=lambda c: repr(c["text"]))
def test_a_typed_minimum_abundance_reads_as_the_library_reads_a_fraction(data, case):
    component = "Ar:" + case["text"]
    if "message" in case:
        with pytest.raises(kalvo.InvalidArgumentError) as caught:
            data.interferences("56Fe", components=[component, "O"])
        assert str(caught.value) == "components: minimum abundance of Ar" + case["message"][len("fraction"):]
    else:
        assert data.interferences("56Fe", components=[component, "O"]).components[0].minimum_abundance == case["value"]


def test_a_resolution_given_as_a_number_reads_as_its_text(data):
    assert data.interferences("56Fe", resolution=3e3).resolution == 3000
    for value, message in ((0, "resolution: must be above 0, or none: '0'"),
                           (-2.5, "resolution: must be above 0, or none: '-2.5'"),
                           (math.nan, "resolution: not a number: 'nan'")):
        with pytest.raises(kalvo.InvalidArgumentError) as caught:
            data.interferences("56Fe", resolution=value)
        assert str(caught.value) == message
    with pytest.raises(TypeError):
        data.interferences("56Fe", resolution=True)
    with pytest.raises(kalvo.InvalidArgumentError, match="resolving power"):
        data.choose("Fe", resolution="none")
