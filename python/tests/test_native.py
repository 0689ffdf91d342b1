"""The package's binding checked against the library's own texts: the
prototypes against the export list and the header, the rows against the
layer's table of the same answer."""
import csv
import io
import json
import math
import re
from ctypes import POINTER, byref, c_char_p, c_double, c_int32, c_size_t

import pytest

import kalvo
from kalvo import _native

from conftest import SOURCE_DIR, run_tool

HEADER = SOURCE_DIR / "include" / "kalvo_analysis.h"
EXPORTS = SOURCE_DIR / "src" / "analysis" / "exports.txt"


def exported_names():
    lines = EXPORTS.read_text(encoding="utf-8").splitlines()
    return {line.strip() for line in lines if line.strip() and not line.startswith("#")}


def declarations():
    """name -> (return type, [parameter types]) of every exported function of the header."""
    text = re.sub(r"/\*.*?\*/", " ", HEADER.read_text(encoding="utf-8"), flags=re.S)
    found = {}
    for returned, name, parameters in re.findall(
            r"KALVO_ANALYSIS_EXPORT\s+(.+?)\s*KALVO_ANALYSIS_CALL\s+(\w+)\s*\((.*?)\)\s*;", text, flags=re.S):
        kinds = []
        for parameter in parameters.split(","):
            parameter = " ".join(parameter.split())
            if parameter in ("void", ""):
                continue
            # Drop the parameter's name: the type is what is left.
            kinds.append(re.sub(r"\s*\b\w+$", "", parameter) if not parameter.endswith("*") else parameter)
        found[name] = (" ".join(returned.split()), kinds)
    return found


# What a C type is passed as: the scalars exactly, any pointer as a pointer.
_SCALARS = {"double": c_double, "int32_t": c_int32, "size_t": c_size_t}


def _agrees(c_type, ctype):
    if c_type in _SCALARS:
        return ctype is _SCALARS[c_type]
    if c_type == "const char *":
        return ctype is c_char_p
    if c_type == "KalvoAnalysisWrite":  # a function pointer, passed as none
        return ctype is _native.c_void_p
    pointer = c_type.endswith("*")
    return pointer and (ctype is _native.c_void_p or ctype is c_char_p or issubclass(ctype, POINTER(c_int32).__mro__[1]))


def test_the_prototypes_are_the_headers_and_cover_the_export_list():
    prototypes = {**_native._PROTOTYPES, **_native._OPTIONAL_PROTOTYPES}
    exports = exported_names()
    declared = declarations()
    assert set(declared) == exports, "the header declares what the export list names"
    assert set(prototypes) <= exports, f"prototypes of no export: {set(prototypes) - exports}"
    assert set(prototypes) == exports, f"exports without a prototype: {exports - set(prototypes)}"
    for name, (restype, argtypes) in prototypes.items():
        returned, parameters = declared[name]
        assert len(argtypes) == len(parameters), f"{name}: {len(argtypes)} arguments, the header {len(parameters)}"
        for i, (c_type, ctype) in enumerate(zip(parameters, argtypes)):
            assert _agrees(c_type, ctype), f"{name} argument {i}: {c_type} bound as {ctype}"
        if returned == "void":
            assert restype is None, name
        else:
            assert _agrees(returned, restype), f"{name} returns {returned}, bound as {restype}"


def test_the_record_layouts_are_the_headers():
    # The fields in the header's order, each structure's members.
    text = re.sub(r"/\*.*?\*/", " ", HEADER.read_text(encoding="utf-8"), flags=re.S)
    for structure in (_native.IsotopeRecord, _native.TableColumn, _native.TableCells):
        name = {"IsotopeRecord": "KalvoAnalysisIsotopeRecord"}.get(structure.__name__,
                                                                 "KalvoAnalysis" + structure.__name__)
        body = re.search(r"typedef struct " + name + r"\s*\{(.*?)\}\s*" + name + ";", text, flags=re.S)
        assert body, name
        members = re.findall(r"(\w+)\s*;", body.group(1))
        assert members == [field for field, _ in structure._fields_], name


# Each column key as the package's rows give it, in the CSV's spelling.
def _number(value):
    return "" if value is None else value


_BY_KEY = {
    "target": lambda answer, row: answer.target,
    "target_mass": lambda answer, row: answer.target_mass,
    "formula": lambda answer, row: row.formula,
    "library_formula": lambda answer, row: row.library_formula or "",
    "mass": lambda answer, row: row.mass,
    "mz": lambda answer, row: _number(row.mz),
    "abundance_percent": lambda answer, row: row.abundance * 100,
    "library_abundance_percent": lambda answer, row: _number(
        None if row.library_abundance is None else row.library_abundance * 100),
    "orderings": lambda answer, row: row.orderings,
    "class": lambda answer, row: row.class_,
    "tail": lambda answer, row: row.tail,
    "source": lambda answer, row: row.source,
    "charge": lambda answer, row: row.charge,
    "isotope_list": lambda answer, row: " ".join(f"{i.mass_number}{i.symbol}" for i in row.isotopes),
    "delta_mass": lambda answer, row: row.delta,
    "delta_ppm": lambda answer, row: _number(row.delta_ppm),
    "resolving_power": lambda answer, row: _number(row.resolving_power),
    "needed_resolution": lambda answer, row: _number(row.needed_resolution),
    "resolved": lambda answer, row: "" if row.resolved is None else row.resolved,
    "verdict": lambda answer, row: row.verdict or "",
}


def _same(field, ours):
    if isinstance(ours, bool):
        return field == ("true" if ours else "false")
    if isinstance(ours, (int, float)):
        # Percent from a fraction of 1 and back again: equal to the last bits.
        return math.isclose(float(field), ours, rel_tol=1e-14, abs_tol=1e-300)
    return field == ours


@pytest.mark.parametrize("kwargs", [
    {},
    {"resolution": 3000},
    {"resolution": 10000, "instrument": "quadrupole", "components": ["Ar", "O", "Cl", "Ca"]},
])
def test_the_rows_are_the_layers_table(data, kwargs):
    answers = data.interferences_many(["56Fe", "75As", "80Se", "0.3"], **kwargs)
    context = data._context
    text = c_char_p()
    with context._lock:
        assert context.library.Table(context._handle, 1, byref(text)) == 0
        table = text.value.decode("utf-8")
    lines = list(csv.reader(io.StringIO(table)))
    keys, rows = lines[0], lines[1:]
    ours = [(answer, row) for answer in answers for row in answer]
    assert len(rows) == len(ours) > 0
    known = [key for key in keys if key in _BY_KEY]
    # The table's core is what the package's rows carry; a column added to
    # the layer's table and not yet to the rows is left out here.
    assert {"formula", "mass", "abundance_percent", "class", "delta_mass", "charge", "isotope_list"} <= set(known)
    for fields, (answer, row) in zip(rows, ours):
        by_key = dict(zip(keys, fields))
        for key in known:
            assert _same(by_key[key], _BY_KEY[key](answer, row)), f"{row.formula} {key}: {by_key[key]!r}"
    # The rows behave as the tuple they stand for.
    first = answers[0]
    assert first.interferences == tuple(first)
    assert first[-1] == first.interferences[len(first) - 1]
    assert first[1:3] == tuple(first)[1:3]


def _layer_csv(data):
    context = data._context
    text = c_char_p()
    with context._lock:
        assert context.library.Table(context._handle, 1, byref(text)) == 0
        return text.value.decode("utf-8")


# Each column of the choice's table as the package's Choice gives it.
_CHOICE_BY_KEY = {
    "element": lambda choice, one: choice.element.symbol,
    "resolution": lambda choice, one: choice.resolution,
    "isotope": lambda choice, one: one.isotope,
    "abundance_percent": lambda choice, one: one.abundance * 100,
    "signal_cps": lambda choice, one: one.signal,
    "interference_count": lambda choice, one: one.interference_count,
    "unresolved_count": lambda choice, one: one.unresolved_count,
    "needed_resolution": lambda choice, one: _number(one.needed_resolution),
    "worst": lambda choice, one: one.worst.formula if one.worst else "",
    "bias": lambda choice, one: one.bias,
    "bias_low": lambda choice, one: one.bias_low,
    "bias_high": lambda choice, one: one.bias_high,
    "precision": lambda choice, one: one.precision,
    "figure": lambda choice, one: one.figure,
    "recommended": lambda choice, one: one.isotope == choice.recommended,
}


@pytest.mark.parametrize("element, kwargs, args", [
    ("Fe", {"resolution": 4000, "matrix": {"Cr": 10}, "formation": {"oxide": 0.02}},
     ["--resolution", "4000", "--matrix", "Cr:10", "--formation", "oxide=0.02"]),
    ("Se", {"resolution": 10000}, ["--resolution", "10000"]),
])
def test_the_choice_is_the_layers_table(data, element, kwargs, args):
    choice = data.choose(element, **kwargs)
    table = _layer_csv(data)
    lines = list(csv.reader(io.StringIO(table)))
    keys, rows = lines[0], lines[1:]
    assert keys == list(_CHOICE_BY_KEY), "every column of the layer's choice is one of the package's fields"
    assert len(rows) == len(choice.isotopes) > 1
    for fields, one in zip(rows, choice.isotopes):
        for key, field in zip(keys, fields):
            assert _same(field, _CHOICE_BY_KEY[key](choice, one)), f"{one.isotope} {key}: {field!r}"
    # The tool writes the layer's table as it stands.
    status, out, err = run_tool("choose", element, *args, "--csv")
    assert status == 0, err
    assert out == table


def test_the_correction_steps_are_the_layers_table(data):
    # A sample of chloride and rare earths: argide and doubly charged ions.
    correction = data.correct("75As", components=["Ar", "Cl"], matrix="Cl:1%,Nd:1mg/L,Sm:1mg/L")
    table = _layer_csv(data)
    lines = list(csv.reader(io.StringIO(table)))
    keys, rows = lines[0], lines[1:]
    ours = []

    def walk(term, step, depth):
        ours.append((term, step, depth))
        for inner in step.inside:
            walk(term, inner, depth + 1)

    for term in correction.corrections:
        for step in term.steps:
            walk(term, step, 0)
    assert len(rows) == len(ours) > 3
    by_key = {
        "interference": lambda term, step, depth: term.interference,
        "depth": lambda term, step, depth: depth,
        "ion": lambda term, step, depth: step.ion,
        "family": lambda term, step, depth: step.family,
        "at": lambda term, step, depth: step.at,
        "through": lambda term, step, depth: step.through,
        "coefficient": lambda term, step, depth: step.coefficient,
        "from_abundances": lambda term, step, depth: step.from_abundances,
        "source": lambda term, step, depth: step.source,
        "measured_ratio": lambda term, step, depth: step.measured_ratio or "",
    }
    assert set(by_key) <= set(keys)
    for fields, (term, step, depth) in zip(rows, ours):
        row = dict(zip(keys, fields))
        for key, value in by_key.items():
            assert _same(row[key], value(term, step, depth)), f"{step.ion} {key}: {row[key]!r}"
    status, out, err = run_tool("correct", "75As", "--components", "Ar,Cl", "--matrix", "Cl:1%,Nd:1mg/L,Sm:1mg/L",
                                "--csv")
    assert status == 0, err
    assert out == table


def test_remembered_isotope_answers_stay_the_librarys():
    with kalvo.Elements.read() as elements:
        asked = elements._isotopes
        lib = elements._context.library
        for name in ("56Fe", "Fe56", "Fe-56", "iron-56", "56Fe"):
            assert elements.isotope(name) == asked(lib.Isotope, name.encode())[0]
        for element in ("Fe", 26, "iron", "Fe"):
            listed = elements.isotopes(element)
            assert listed == asked(lib.Isotopes, str(element).encode())
            listed.clear()  # the caller's own list: the next answer is whole
            assert elements.isotopes(element) and elements.main_isotope(element).mass_number == 56
        with pytest.raises(kalvo.NotFoundError):
            elements.isotope("300Fe")
    with pytest.raises(kalvo.Error):
        elements.isotope("56Fe")


def test_rows_from_cells_are_whole_interferences(data):
    import dataclasses
    from kalvo import _answers
    names = {f.name for f in dataclasses.fields(kalvo.Interference)}
    assert set(_answers._FIELD_NAMES) <= names
    # A field the cells do not give must have a default, which the row then keeps.
    assert not [f.name for f in dataclasses.fields(kalvo.Interference)
                if f.name not in _answers._FIELD_NAMES and f.default is dataclasses.MISSING]
    row = data.interferences("80Se", resolution=3000)[0]
    made = dataclasses.asdict(row)
    assert set(made) == names and dataclasses.replace(row) == row and hash(row) == hash(dataclasses.replace(row))


@pytest.mark.parametrize("targets, kwargs", [
    # Every element a component, every combination: a few thousand rows,
    # isotope lists of up to three atoms, library abundances given and not
    # given, templates fitted and not.
    ([250.0], {"components": "every", "atoms": 3, "every_combination": True}),
    # Resolved, verdicts, needed resolutions, tails and file entries, over
    # several targets whose rows share one table.
    (["56Fe", "75As", "80Se", "0.3", "Ba"], {"resolution": 3000}),
])
def test_rows_from_cells_are_the_documents_rows(data, monkeypatch, targets, kwargs):
    # The rows made a column at a time from the table's cells against those
    # made one by one from the answer's document, field for field and type
    # for type, on the same question.
    from kalvo import _answers
    if kwargs.get("components") == "every":
        kwargs = dict(kwargs, components=[e.symbol for e in kalvo.periodic_table() if data.isotopes(e.symbol)])
    context = data._context
    lib = context.library
    asked = []
    write = lib.WriteInterferences
    monkeypatch.setattr(lib, "WriteInterferences", lambda *args: asked.append(args[1:9]) or write(*args))
    answers = data.interferences_many(targets, **kwargs)
    monkeypatch.undo()
    text = c_char_p()
    with context._lock:
        assert lib.InterferenceSearch(context._handle, *asked[0], byref(text)) == 0
        document = json.loads(text.value)
    from_document = [_answers.interferences(document, one) for one in document["targets"]]
    assert sum(len(a) for a in answers) > (3000 if len(targets) == 1 else 25)
    assert any(row.template is None for a in answers for row in a) == (len(targets) == 1)
    for ours, theirs in zip(answers, from_document):
        assert len(ours) == len(theirs)
        for row, other in zip(ours, theirs.interferences):
            assert row == other and vars(row) == vars(other), row.formula
            assert [type(v) for v in vars(row).values()] == [type(v) for v in vars(other).values()], row.formula
        assert ours == theirs and repr(ours) == repr(theirs)


def test_percent_shifted_on_its_text_is_decimals_shift():
    # The shift by two places is done on the number's shortest text,
    # exponent and all; it must give what the exact decimal shift gives.
    from decimal import Decimal
    from kalvo import _units
    values = [5.845, 91.754, 100.0, 0.0, 1e-05, 2.5e-07, 1.5e16, 1e22, 5e-324, 2.2250738585072014e-306,
              1.7976931348623157e308, 0.1 + 0.2, 33.333333333333336]
    for value in values:
        expected = float(Decimal(repr(value)).scaleb(-2))
        assert _units.percent_to_fraction(value) == expected, value
        assert _units.percents_to_fractions([value, None]) == [expected, None]
    assert math.isinf(_units.percent_to_fraction(math.inf)) and math.isnan(_units.percent_to_fraction(math.nan))


def test_a_correction_takes_its_sample_and_chain_for_itself_alone(data):
    # Chloride makes argon chloride on 75As, corrected through m77 and its
    # selenium through m82; a chain of one monitor mass cannot hold that.
    shallow = data.correct("75As", components=["Ar", "Cl"], matrix="Cl:1%", max_chain=1)
    assert not shallow.corrections[0].made
    assert "--max-chain" in shallow.corrections[0].reason
    deep = data.correct("75As", components=["Ar", "Cl"], matrix="Cl:1%")
    assert deep.ascii.startswith("m75 - 3.127 * (m77 - 0.8617 * m82")
    # Neither the sample nor the limit outlives its question.
    assert data.correct("75As", components=["Ar", "Cl"]).ascii == "m75"
    with pytest.raises(kalvo.InvalidArgumentError):
        data.correct("75As", max_chain=13)


@pytest.mark.parametrize("text, serves", [
    ("0.1.0", True), ("0.1.7", True), ("0.4.0", True),  # the version written for, and later minor ones
    ("0.0.9", False),                                   # an older minor version lacks what 0.1 added
    ("1.1.0", False),                                   # another major version may have changed anything
    ("unreleased", False), ("0", False), ("", False),
])
def test_a_library_is_taken_by_its_version(text, serves):
    assert _native.version_serves(text, (0, 1)) is serves


def test_the_loaded_library_is_of_a_version_the_package_serves():
    assert _native.version_serves(kalvo.library_version())
