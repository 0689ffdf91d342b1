"""Isotope and element queries, on the bundled data."""
import dataclasses

import pytest

import kalvo
from conftest import DATA_DIR as SOURCE_DATA

IRON = [
    (54, 53.9396082, 0.05845),
    (56, 55.93493554, 0.91754),
    (57, 56.93539195, 0.02119),
    (58, 57.9332736, 0.00282),
]


def test_isotopes_of_an_element_in_file_order(data):
    for element in ("Fe", "fe", 26, "26", "iron"):
        iron = data.isotopes(element)
        assert [(i.mass_number, i.mass, i.abundance) for i in iron] == IRON, element
        assert {i.symbol for i in iron} == {"Fe"}
    assert [i.notation for i in data.isotopes("Cl")] == ["35Cl", "37Cl"]


def test_abundances_are_fractions_without_binary_artefacts(data):
    iron = data.isotopes("Fe")
    assert repr(iron[0].abundance) == "0.05845"
    assert sum(i.abundance for i in iron) == pytest.approx(1.0, abs=1e-4)


@pytest.mark.parametrize("name", ["56Fe", "Fe56", "Fe-56", "fe-56", "iron-56"])
def test_isotope_by_mass_number(data, name):
    iron = data.isotope(name)
    assert (iron.symbol, iron.mass_number, iron.mass, iron.abundance, iron.notation) == (
        "Fe", 56, 55.93493554, 0.91754, "56Fe")


def test_main_isotope(data):
    assert data.main_isotope("Cl").notation == "35Cl"
    assert data.main_isotope(17).mass == 34.96885269
    assert data.main_isotope("iron").notation == "56Fe"


def test_every_isotope_of_a_nominal_mass_in_ascending_mass(data):
    forty = data.nominal_mass(40)
    assert [i.notation for i in forty] == ["40Ar", "40Ca", "40K"]
    assert [i.mass for i in forty] == sorted(i.mass for i in forty)
    assert [i.notation for i in data.nominal_mass(39.7)] == ["40Ar", "40Ca", "40K"]


def test_an_empty_list_is_an_answer(data):
    assert data.nominal_mass(5) == []
    assert data.isotopes("Tc") == []


@pytest.mark.parametrize("name", ["Fe", "FE", 26, "26", "iron", "IRON"])
def test_element_by_symbol_number_or_name(name):
    assert kalvo.element(name) == kalvo.Element(symbol="Fe", number=26, name="iron")


@pytest.mark.parametrize("spelling, symbol", [
    ("aluminium", "Al"), ("aluminum", "Al"), ("caesium", "Cs"), ("cesium", "Cs"),
    ("sulfur", "S"), ("sulphur", "S"), ("chlorine", "Cl")])
def test_element_names_as_a_chemist_spells_them(spelling, symbol):
    assert kalvo.element(spelling).symbol == symbol


def test_periodic_table():
    table = kalvo.periodic_table()
    assert [e.number for e in table] == list(range(1, 104))
    assert table[0] == kalvo.Element("H", 1, "hydrogen")
    assert table[-1].symbol == "Lr"


def test_results_are_frozen(data):
    with pytest.raises(dataclasses.FrozenInstanceError):
        data.isotope("56Fe").mass = 56.0


def test_a_file_of_ones_own(tmp_path):
    few = tmp_path / "few.els"
    few.write_text("Fe 55.9 100.0 1.0\r\nCu 62.9295975 69.15 1.0\r\n", newline="")
    with kalvo.Elements.read(few) as mine:
        assert [(i.mass, i.abundance) for i in mine.isotopes("Fe")] == [(55.9, 1.0)]
        assert mine.main_isotope("Cu").mass_number == 63
        assert mine.path == str(few)


def test_a_closed_elements_refuses_queries():
    data = kalvo.Elements.read()
    data.close()
    data.close()
    with pytest.raises(kalvo.Error, match="closed"):
        data.isotopes("Fe")


def test_the_file_is_read_once_whatever_a_query_names(tmp_path):
    mine = tmp_path / "mine.els"
    mine.write_text((SOURCE_DATA / "elements.els").read_text(), newline="")
    with kalvo.Elements.read(mine) as data:
        mine.unlink()
        for components in (("Ar", "O"), ("Ca", "Cl", "H"), None):
            assert data.interferences("56Fe", components=components).elements_file == str(mine)
        assert data.isotope("56Fe").mass == 55.93493554
