"""Choosing the isotope to measure, and the pictures of the windows."""
import xml.etree.ElementTree as ElementTree

import pytest

import kalvo

SVG = "{http://www.w3.org/2000/svg}svg"


@pytest.mark.parametrize("resolution, free", [
    (3000, [False, False, False, False]),
    (4000, [False, True, True, False]),   # 56Fe needs 3401 (112Cd++), 54Fe and 58Fe have isobars
    (100000, [True, True, True, True]),
])
def test_choose_ranks_each_isotope_at_a_resolving_power(data, resolution, free):
    choice = data.choose("iron", resolution=resolution)
    assert choice.element == kalvo.element("Fe")
    assert [i.isotope for i in choice.isotopes] == ["54Fe", "56Fe", "57Fe", "58Fe"]
    assert [i.free for i in choice.isotopes] == free
    assert choice.any_free is any(free)
    assert choice.recommended == "56Fe" and "56Fe" in choice.verdict
    iron56 = choice.isotopes[1]
    assert iron56.abundance == data.isotope("56Fe").abundance
    assert iron56.hardest.formula == "112Cd++"
    assert iron56.needed_resolving_power == iron56.hardest.resolving_power


def test_choose_takes_matrix_and_formation(data):
    choice = data.choose("Se", resolution=3000, matrix={"Ca": 1000, "Cl": 1}, formation={"doubly charged": 0.03})
    assert choice.matrix == (("Ca", 1000.0), ("Cl", 1.0))
    assert choice.formation == (("doubly charged", 0.03),)
    assert {"Ca", "Cl"} <= set(choice.components)
    plain = data.choose("Se", resolution=3000, matrix=["Ca", "Cl"])
    assert plain.matrix == (("Ca", 1.0), ("Cl", 1.0))


@pytest.mark.parametrize("ask", [
    lambda d: d.choose("Fe", resolution=0),
    lambda d: d.choose("Fe", resolution=3000, formation={"bogus": 1}),
    lambda d: d.choose("Xx", resolution=3000),
])
def test_choose_refuses_what_cannot_be_right(data, ask):
    with pytest.raises(kalvo.InvalidArgumentError):
        ask(data)


@pytest.mark.parametrize("draw, panels", [
    (lambda d: d.interferences_svg("56Fe", resolution=3000), ["56Fe"]),
    (lambda d: d.interferences_svg(["56Fe", "87Sr"]), ["56Fe", "87Sr"]),
    (lambda d: d.choose_svg("Fe", resolution=3000), ["54Fe", "56Fe", "57Fe", "58Fe"]),
])
def test_pictures_are_svg_documents_with_a_panel_each(data, draw, panels):
    svg = draw(data)
    root = ElementTree.fromstring(svg.encode("utf-8"))
    assert root.tag == SVG
    text = " ".join(t for t in root.itertext())
    assert all(panel in text for panel in panels)
