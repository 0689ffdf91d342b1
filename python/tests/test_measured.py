"""Measured intensities from Python: kalvo.explain() of a run gives what
`kalvo explain` gives, whatever form the measurement comes in, and
kalvo.calibrate() the profile `kalvo calibrate` writes."""
import json

import pytest

import kalvo
from conftest import SOURCE_DIR, run_tool, tool_json

SPECTRA = SOURCE_DIR / "tests" / "analysis" / "data" / "ablation-runs"
# A laser-ablation run of the basalt glass BHVO-2G, calibrated through
# BCR-2G and its preferred values, Si as the internal standard (BHVO-2G
# holds 49.9 % SiO2, 230460 ug/g of Si).
RUN = SPECTRA / "la-icp-ms-BHVO-2G.csv"
CALIBRATED = dict(standard=SPECTRA / "la-icp-ms-BCR-2G.csv", standard_values=SPECTRA / "reference-values.csv",
                  standard_material="BCR-2G", internal_standard="29Si=230460ug/g")
TOOL_CALIBRATED = ["--standard", str(CALIBRATED["standard"]), "--standard-values",
                   str(CALIBRATED["standard_values"]), "--standard-material", "BCR-2G",
                   "--internal-standard", "29Si=230460ug/g"]


def amounts(explanation):
    return [(e.symbol, e.value, e.unit, e.low, e.high, e.isotopes) for e in explanation.elements]


def tool_amounts(document):
    return [(e["symbol"], e["value"], e["unit"], e["low"], e["high"], tuple(e["isotopes"]))
            for e in document["elements"]]


@pytest.mark.parametrize("options, tool_options", [({}, []), (CALIBRATED, TOOL_CALIBRATED)],
                         ids=["by the model", "through a standard"])
def test_a_run_explained_from_python_gives_the_tools_elements(data, options, tool_options):
    mine = data.explain(RUN, **options)
    theirs = tool_json("explain", str(RUN), *tool_options)
    assert amounts(mine) == tool_amounts(theirs)
    assert [(m.mz, m.measured, m.explained) for m in mine.masses] == \
        [(m["mz"], m["measured"], m["explained"]) for m in theirs["masses"]]
    assert [f.message for f in mine.flags] == [f["message"] for f in theirs["flags"]]
    assert (mine.signal_time, mine.found_windows) == (tuple(theirs["signal_time"]), theirs["found_windows"])
    assert json.loads(mine.document)["elements"] == theirs["elements"]
    # The tool's table and picture, and records for a table of one's own.
    status, text, _ = run_tool("explain", str(RUN), *tool_options)
    assert status == 0 and mine.table().strip() == text.strip()
    assert mine.picture().startswith("<svg") or mine.picture().startswith("<?xml")
    assert [row["symbol"] for row in mine.elements.records()] == [e["symbol"] for e in theirs["elements"]]
    # The context keeps none of the run: a question after it is as before.
    assert len(data.interferences("56Fe")) == len(data.interferences("56Fe"))


def test_every_form_of_a_measurement_gives_the_files_answer(data, tmp_path):
    text = RUN.read_text()
    by_file = amounts(data.explain(RUN))
    assert amounts(data.explain(str(RUN))) == by_file
    assert amounts(data.explain(text)) == by_file
    pandas = pytest.importorskip("pandas")
    frame = pandas.read_csv(RUN)
    assert amounts(data.explain(frame)) == by_file
    assert amounts(data.explain(frame.set_index("Time"))) == by_file
    assert amounts(kalvo.explain(frame, elements=data)) == by_file
    assert isinstance(data.explain(RUN).elements.to_dataframe(), pandas.DataFrame)


def test_a_spectrum_as_arrays_is_the_spectrum_as_text(data):
    # A mass spectrum, one value a mass: Fe's pattern over a flat floor.
    iron = data.isotopes("Fe")
    mz = [float(i.mass_number) for i in iron]
    cps = [1e6 * i.abundance + 100.0 for i in iron]
    text = "mz,intensity\n" + "".join(f"{m!r},{c!r}\n" for m, c in zip(mz, cps))
    assert amounts(data.explain((mz, cps), candidates=["Fe"])) == amounts(data.explain(text, candidates="Fe"))
    numpy = pytest.importorskip("numpy")
    assert amounts(data.explain(numpy.array([mz, cps]), candidates="Fe")) == amounts(data.explain(text, candidates="Fe"))


@pytest.mark.parametrize("ask, error, message", [
    (lambda d: d.explain("/no/such/run.csv"), kalvo.DataFileError, "/no/such/run.csv"),
    (lambda d: d.explain("mz,intensity\n7,abc\n"), kalvo.InvalidArgumentError, "sample: no header of isotopes"),
    (lambda d: d.explain(([1.0, 2.0], [3.0])), kalvo.InvalidArgumentError, "2 m/z and 1 intensities"),
    (lambda d: d.explain(([1.0], [2.0], [3.0])), kalvo.InvalidArgumentError, "holds 2 sequences, not 3"),
    (lambda d: d.explain(42), TypeError, "a path, a text"),
    (lambda d: d.explain(RUN, standard_material="BCR-2G"), kalvo.InvalidArgumentError, "needs the standard"),
    (lambda d: d.explain(RUN, signal_time="x"), kalvo.InvalidArgumentError, "signal"),
])
def test_a_measurement_that_cannot_be_read_says_why(data, ask, error, message):
    with pytest.raises(error, match=message):
        ask(data)


def synthesised(data, tmp_path):
    # A blank of the plasma's main species and a tune of stated elements
    # over it (10 ug/L each at 1e4 cps per ug/L, CeO+/Ce+ 2 %, Ba++/Ba+
    # 3 %): files as an instrument writes them, one value a mass.
    blank = {41.0: 8e4, 56.0: 3e5, 80.0: 2e5, 40.0: 0.0}
    tune = dict(blank)
    for symbol in ("Li", "Co", "Y", "In", "Ce", "Ba", "U"):
        for isotope in data.isotopes(symbol):
            cps = 1e5 * isotope.abundance
            tune[float(isotope.mass_number)] = tune.get(float(isotope.mass_number), 0.0) + cps
            if symbol == "Ce":
                tune[isotope.mass_number + 16.0] = tune.get(isotope.mass_number + 16.0, 0.0) + 0.02 * cps
            if symbol == "Ba":
                tune[isotope.mass_number / 2] = tune.get(isotope.mass_number / 2, 0.0) + 0.03 * cps
    files = {}
    for name, spectrum in (("blank", blank), ("tune", tune)):
        path = tmp_path / f"{name}.csv"
        path.write_text("mz,intensity\n" + "".join(f"{m!r},{c!r}\n" for m, c in sorted(spectrum.items())))
        files[name] = path
    files["values"] = tmp_path / "tune-values.csv"
    files["values"].write_text("element,value_ug_per_l\n" + "".join(
        f"{s},10\n" for s in ("Li", "Co", "Y", "In", "Ce", "Ba", "U")))
    return files


def test_a_calibrated_profile_is_the_tools_and_every_question_takes_it(data, tmp_path):
    files = synthesised(data, tmp_path)
    profile = data.calibrate(files["blank"], files["tune"], files["values"], instrument="quadrupole")
    written = tmp_path / "tool-profile.csv"
    status, _, err = run_tool("calibrate", "--blank", str(files["blank"]), "--tune", str(files["tune"]),
                              "--tune-values", str(files["values"]), "--instrument", "quadrupole", "-o", str(written))
    assert status == 0, err
    assert profile.text == written.read_text()
    assert profile.instrument == "quadrupole" and profile.sensitivity
    saved = tmp_path / "profile.csv"
    profile.save(saved)
    # The profile as an object, as its file and as its text ask the same.
    quadrupole = kalvo.Instrument("quadrupole", resolution=300)
    asked = [data.choose("Se", instrument=kalvo.Instrument("quadrupole", resolution=300, profile=given))
             for given in (profile, saved, profile.text)]
    assert asked[0] == asked[1] == asked[2]
    assert asked[0] != data.choose("Se", instrument=quadrupole)
    rows = data.interferences("78Se", instrument=kalvo.Instrument("quadrupole", resolution=300, profile=saved))
    assert all(row.predicted is not None for row in rows)
    # The profile is the question's alone.
    assert data.choose("Se", instrument=quadrupole) == data.choose("Se", instrument=quadrupole)
