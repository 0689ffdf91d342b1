"""The package and `kalvo --json` give the same answers: both come from the analysis library."""
import json
from decimal import Decimal

import kalvo

import pytest

from conftest import BAD_INPUT, BAD_INPUT_IDS, DATA_DIR, run_tool, tool_json


def fraction(percent):
    """The double nearest the tool's percentage read as a fraction."""
    return float(Decimal(repr(percent)) / 100)


def same_isotope(mine, theirs):
    assert (mine.notation, mine.symbol, mine.mass_number, mine.mass, mine.rsf, mine.element) == (
        theirs["isotope"], theirs["symbol"], theirs["mass_number"], theirs["mass"], theirs["rsf"], theirs["element"])
    assert mine.abundance == fraction(theirs["abundance_percent"])


@pytest.mark.parametrize("element", ["Fe", "Sn", "iron", "92"])
def test_isotopes(data, element):
    theirs = tool_json("isotopes", element)["isotopes"]
    mine = data.isotopes(element)
    assert len(mine) == len(theirs)
    for a, b in zip(mine, theirs):
        same_isotope(a, b)


def test_one_isotope_main_isotope_and_nominal_mass(data):
    same_isotope(data.isotope("Fe-56"), tool_json("isotope", "Fe-56"))
    same_isotope(data.main_isotope("Cl"), tool_json("main", "Cl"))
    for a, b in zip(data.nominal_mass(40), tool_json("mass", "40")["isotopes"], strict=True):
        same_isotope(a, b)


@pytest.mark.parametrize("target, options, kwargs", [
    ("56Fe", [], {}),
    ("56Fe", ["--resolution", "3000"], {"resolution": 3000}),
    ("87Sr", ["--threshold", "0.5"], {"threshold": 0.005}),
    ("80Se", ["--components", "Ar,O:0.1,H"], {"components": ("Ar", ("O", 0.001), "H")}),
    ("56.0", [], {}),
    ("45Sc", ["--atoms", "5"], {"atoms": 5}),
    ("78Se", ["--atoms", "2", "--threshold", "0.1"], {"atoms": 2, "threshold": 0.001}),
    ("89Y", ["--components", "Ar,O,Ba", "--charges", "2"], {"components": ("Ar", "O", "Ba"), "charges": (2,)}),
    ("77Se", ["--components", "Ba,O", "--charges", "1"], {"components": ("Ba", "O"), "charges": 1}),
    ("63Cu", ["--components", "O,P"], {"components": ("O", "P")}),
    ("78Se", ["--threshold", "0.05"], {"threshold": 0.0005}),
])
def test_interferences(data, target, options, kwargs):
    theirs = tool_json("interferences", target, *options)
    one = theirs["targets"][0]
    mine = data.interferences(target, **kwargs)
    assert (mine.target_mass, mine.resolution, mine.resolved_count) == (
        one["target"]["mass"], theirs["resolution"], one.get("resolved_count"))
    assert (mine.atoms, list(mine.charges)) == (theirs["atoms"], theirs["charges"])
    assert [c.symbol for c in mine.components] == [c["symbol"] for c in theirs["components"]]
    assert len(mine) == len(one["interferences"])
    for a, b in zip(mine, one["interferences"]):
        assert (a.formula, a.library_formula, a.class_, a.source, a.charge, a.mass, a.mz) == (
            b["formula"], b["library_formula"], b["class"], b["source"], b["charge"], b["mass"], b["mz"])
        assert [(n.symbol, n.mass_number) for n in a.isotopes] == [(i["symbol"], i["mass_number"]) for i in b["isotopes"]]
        assert (a.delta, a.delta_ppm, a.resolving_power, a.resolved) == (
            b["delta_mass"], b["delta_ppm"], b["resolving_power"], b.get("resolved"))
        assert a.abundance == fraction(b["abundance_percent"])
        assert a.orderings == b["orderings"]
        assert a.library_abundance == (None if b["library_abundance_percent"] is None
                                       else fraction(b["library_abundance_percent"]))


@pytest.mark.parametrize("ask, error, tool_args", BAD_INPUT, ids=BAD_INPUT_IDS)
def test_bad_input_gets_the_tools_message(data, ask, error, tool_args):
    with pytest.raises(error) as caught:
        ask(data)
    status, out, err = run_tool(*tool_args)
    assert status != 0 and out == ""
    assert err == f"kalvo: {caught.value}\n"


def test_a_settings_file_as_an_argument(tmp_path):
    (tmp_path / "few.els").write_text("Fe 55.9 100.0 1.0\r\nAr 39.962383122 99.6003 1.0\r\nO 15.99491462 99.757 1.0\r\n",
                                      newline="")
    settings = tmp_path / "kalvo.ini"
    settings.write_text(f"[Setup]\nLibrpath={tmp_path}\nKalvorname=few.els\n"
                        "[interference]\n000=Ar\n001=O,0.1\n002=Cl\n003=Zz\n")
    with pytest.warns(kalvo.DataWarning) as said:
        data = kalvo.Elements.read(settings=settings)
    with data:
        found = data.interferences("56Fe")
    # Components in the order of their keys, each with its own minimum.
    assert [(c.symbol, c.minimum_abundance) for c in found.components] == [("Ar", None), ("O", 0.001), ("Cl", None)]
    assert [row.formula for row in found] == ["40Ar16O"]
    status, out, err = run_tool("--settings", str(settings), "interferences", "56Fe", "--json")
    assert status == 0
    assert [str(w.message) for w in said] == [line.removeprefix("kalvo: warning: ") for line in err.splitlines()]
    assert [c["symbol"] for c in json.loads(out)["components"]] == ["Ar", "O", "Cl"]


def test_settings_that_name_no_elements_file_leave_the_bundled_one(tmp_path):
    settings = tmp_path / "kalvo.ini"
    settings.write_text("[interference]\n000=Ar\n001=O\n")
    with kalvo.Elements.read(settings=settings) as data:
        found = data.interferences("56Fe")
        assert data.path == tool_json("--settings", str(settings), "isotopes", "Fe")["elements_file"]
    assert [c.symbol for c in found.components] == ["Ar", "O"]


def test_file_checks(tmp_path):
    settings = tmp_path / "kalvo.ini"
    settings.write_text("[interference]\n000=Ar\n001=Zz\n002=O,lots\n[Bogus]\nx=1\n")
    clean = DATA_DIR / "elements.els"
    checked = kalvo.check(settings, clean)
    assert [(c.kind, bool(c.findings)) for c in checked] == [("settings", True), ("elements", False)]
    status, out, _ = run_tool("check", str(settings), str(clean))
    assert status == 1
    assert [str(f) for f in checked[0].findings] == out.splitlines()[:len(checked[0].findings)]
    assert [f.line for f in checked[0].findings] == [3, 4, 6]


@pytest.mark.parametrize("args, kwargs", [
    (["Fe", "--resolution", "3000"], {"resolution": 3000}),
    (["Se", "--resolution", "4000", "--matrix", "Ca:1000mg/L,Cl", "--formation", "oxide=0.02,doubly-charged=0.03",
      "--analyte", "5ug/L", "--tune", "CeO/Ce=0.01,Ba++/Ba+=0.02", "--instrument", "quadrupole"],
     {"resolution": 4000, "matrix": {"Ca": "1000mg/L", "Cl": 1}, "formation": {"oxide": 0.02, "doubly charged": 0.03},
      "analyte": "5ug/L", "tune": "CeO/Ce=0.01,Ba++/Ba+=0.02", "instrument": "quadrupole"}),
])
def test_choose(data, args, kwargs):
    theirs = tool_json("choose", *args)
    mine = data.choose(args[0], **kwargs)
    assert (mine.recommended, mine.verdict, mine.note) == (theirs["recommended"], theirs["verdict"], theirs["note"])
    assert mine.sample.instrument == theirs["sample"]["instrument"]
    assert [(i.isotope, i.unresolved_count, i.needed_resolution, i.bias, i.precision, i.figure)
            for i in mine.isotopes] == [
        (i["isotope"], i["unresolved_count"], i["needed_resolution"], i["bias"], i["precision"], i["figure"])
        for i in theirs["isotopes"]]


@pytest.mark.parametrize("args, draw", [
    (["interferences", "56Fe", "--resolution", "3000"], lambda d: d.interferences_svg("56Fe", resolution=3000)),
    (["interferences", "56Fe", "87Sr"], lambda d: d.interferences_svg(["56Fe", "87Sr"])),
    (["choose", "Fe", "--resolution", "3000"], lambda d: d.choose_svg("Fe", resolution=3000)),
])
def test_pictures_are_the_tools(data, tmp_path, args, draw):
    plot = tmp_path / "plot.svg"
    status, _, err = run_tool(*args, "--plot", str(plot))
    assert status == 0, err
    assert draw(data) == plot.read_text(encoding="utf-8")


@pytest.mark.parametrize("text, why", [
    ("Fe 55.93493554 91.754 1.0\r\nnot a record\r\nCu 62.9295975 69.15 1.0\r\n", "does not read"),
    ("Fe 55.93493554 91.754 1.0\r\nCu 62.9295975 69.15 1.0", "no line end"),
    ("Fe 55.93493554 91.754 1.0\r\nCu 62.9295975 - 1.0\r\n", "dash"),
])
def test_data_that_end_early_are_said_as_the_tool_says_it(tmp_path, text, why):
    broken = tmp_path / "broken.els"
    broken.write_text(text, newline="")
    with pytest.warns(kalvo.DataWarning) as said:
        with kalvo.Elements.read(broken) as data:
            assert data.isotopes("Cu") == []
            assert [str(w) for w in data.warnings] == [str(w.message) for w in said]
    assert data.warnings[0].line == 2 and why in data.warnings[0].message
    status, _, err = run_tool("isotopes", "Cu", "--elements", str(broken))
    assert status == 0
    assert [f"kalvo: warning: {w.message}" for w in said] == err.splitlines()


@pytest.mark.parametrize("args, kwargs", [
    (["75As", "--components", "Ar,Cl", "--absent", "Kr"], dict(components=["Ar", "Cl"], absent=["Kr"])),
    (["75As", "--components", "Ar,Cl", "--ratio", "40Ar37Cl/40Ar35Cl=0.32", "--resolution", "3000",
      "--counts", "m75=1e4,m77=4e4"],
     dict(components=["Ar", "Cl"], ratios={"40Ar37Cl/40Ar35Cl": 0.32}, resolution=3000,
          counts={"m75": 1e4, "m77": 4e4})),
    (["116Sn", "--components", "H", "--charges", "1,2"], dict(components=["H"], charges=[1, 2])),
])
def test_correct(data, args, kwargs):
    theirs = tool_json("correct", *args)
    mine = data.correct(args[0], **kwargs)
    equation = theirs["equation"]
    assert (mine.equation, mine.ascii, list(mine.added_masses), mine.noise_amplification) == (
        equation["text"], equation["ascii"], equation["added_masses"], equation["noise_amplification"])
    assert [(c.interference, c.made, c.reason, c.equation) for c in mine.corrections] == [
        (c["interference"], c["made"], c["reason"], c["equation"]) for c in theirs["corrections"]]


def test_classes():
    assert [(c.name, c.definition, c.example, c.colour) for c in kalvo.classes()] == [
        (c["name"], c["definition"], c["example"], c["colour"]) for c in tool_json("classes")["classes"]]
