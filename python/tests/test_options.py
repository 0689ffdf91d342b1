"""The options of the questions (kalvo.Sample, kalvo.Instrument,
kalvo.Search): the same answers as the keywords they replace, one check of
each value when an option is made, and a question refuses what it would
ignore."""
import dataclasses

import pytest

import kalvo

SAMPLE = kalvo.Sample(matrix={"Ca": "1000mg/L", "Cl": 1}, analyte=2.0, absent=["Kr"])
QUADRUPOLE = kalvo.Instrument("quadrupole", resolution=300, tolerance=0.02)
PLASMA = kalvo.Search(components=["Ar", "O", "H", "Cl"], threshold=1e-6)

# (question, target, the keywords of old, the same as options)
SAME = [
    ("interferences", "56Fe", dict(resolution=3000, components="Ar,O,N,H", atoms=2),
     dict(instrument=kalvo.Instrument(resolution=3000), search=kalvo.Search(components="Ar,O,N,H", atoms=2))),
    ("interferences", "44Ca",
     dict(instrument="quadrupole", resolution=300, tolerance=0.02, matrix={"Ca": "1000mg/L", "Cl": 1},
          analyte=2.0, absent=["Kr"], components=["Ar", "O", "H", "Cl"], threshold=1e-6),
     dict(sample=SAMPLE, instrument=QUADRUPOLE, search=PLASMA)),
    ("interferences_many", ["75As", "Se"], dict(resolution=4000, every_combination=True, max_rows=10 ** 6),
     dict(instrument=kalvo.Instrument(resolution=4000), search=kalvo.Search(every_combination=True,
                                                                            max_rows=10 ** 6))),
    ("choose", "Se", dict(resolution=300, plasma=["Ar", "O", "H", "Cl"], threshold=1e-6, instrument="quadrupole",
                          tolerance=0.02, matrix={"Ca": "1000mg/L", "Cl": 1}, analyte=2.0, absent=["Kr"]),
     dict(sample=SAMPLE, instrument=QUADRUPOLE, search=PLASMA)),
    ("choose", "Ti", dict(resolution=4000, formation={"oxide": 0.05}, tune="CeO/Ce=0.03"),
     dict(instrument=kalvo.Instrument(resolution=4000), sample=kalvo.Sample(formation={"oxide": 0.05},
                                                                            tune={"CeO/Ce": 0.03}))),
    ("correct", "75As", dict(components=["Ar", "Cl"], resolution=300, matrix="Cl:1%", atoms=2, charges=[1, 2]),
     dict(search=kalvo.Search(components="Ar,Cl", atoms=2, charges=(1, 2)),
          instrument=kalvo.Instrument(resolution=300), sample=kalvo.Sample(matrix="Cl:1%"))),
]


def answer(question):
    # What a person reads of an answer, whatever its kind.
    if isinstance(question, kalvo.Choice):
        return question.recommended, [(i.isotope, i.bias, i.figure) for i in question.isotopes]
    if isinstance(question, kalvo.Correction):
        return question.equation, question.coefficients
    answers = question if isinstance(question, list) else [question]
    return [[(row.formula, row.resolved, row.verdict, row.predicted) for row in one] for one in answers]


@pytest.mark.parametrize("question, target, old, options", SAME, ids=[f"{q} {t}" for q, t, _, _ in SAME])
def test_the_keywords_of_old_give_the_options_answer(data, question, target, old, options):
    ask = getattr(data, question)
    assert answer(ask(target, **old)) == answer(ask(target, **options))
    # A keyword beside an option sets that one field.
    if "instrument" in options:
        other = dataclasses.replace(options["instrument"], resolution=None)
        assert answer(ask(target, **{**options, "instrument": other}, resolution=options["instrument"].resolution)) \
            == answer(ask(target, **options))


def test_an_option_is_a_frozen_dataclass_of_what_it_was_given():
    matrix = {"Ca": "1000mg/L"}
    sample = kalvo.Sample(matrix=matrix, absent=["Kr", "Pd"])
    matrix["Ca"] = "1mg/L"  # the option keeps its own copy
    assert (sample.matrix, sample.absent) == ({"Ca": "1000mg/L"}, ("Kr", "Pd"))
    assert sample == kalvo.Sample(matrix={"Ca": "1000mg/L"}, absent=("Kr", "Pd"))
    assert hash(sample) == hash(kalvo.Sample(matrix={"Ca": "1000mg/L"}, absent=("Kr", "Pd")))
    assert dataclasses.replace(sample, analyte="5ug/L").analyte == "5ug/L"
    with pytest.raises(dataclasses.FrozenInstanceError):
        sample.analyte = 1.0  # type: ignore[misc]
    assert repr(kalvo.Search(atoms=2)) == ("Search(components=None, threshold=None, atoms=2, charges=None, "
                                           "interference_file=kalvo.BUNDLED, every_combination=False, "
                                           "templates=None, max_rows=None)")


@pytest.mark.parametrize("make, error, message", [
    (lambda: kalvo.Sample(analyte=True), TypeError, "analyte must be a number or a str"),
    (lambda: kalvo.Sample(tune=3), TypeError, "tune must be a mapping"),
    (lambda: kalvo.Sample(tune={"CeO/Ce": "x"}), TypeError, "tune must be a number"),
    (lambda: kalvo.Sample(blank=3), TypeError, "blank must be a path"),
    (lambda: kalvo.Sample(matrix="Ca\0"), kalvo.InvalidArgumentError, "null character"),
    (lambda: kalvo.Sample(absent=[1.5]), TypeError, "element must be a str or an int"),
    (lambda: kalvo.Instrument(kind=3), TypeError, "kind must be"),
    (lambda: kalvo.Instrument(tolerance=1.5), kalvo.InvalidArgumentError, "tolerance must be a fraction"),
    (lambda: kalvo.Instrument(abundance_sensitivity="1e-6"), TypeError, "abundance_sensitivity must be"),
    (lambda: kalvo.Instrument(resolution=[300]), TypeError, "resolution must be a number or a str"),
    (lambda: kalvo.Search(atoms=2.5), kalvo.InvalidArgumentError, "atoms: not a whole number"),
    (lambda: kalvo.Search(charges=[1, "2"]), TypeError, "charges must be whole numbers"),
    (lambda: kalvo.Search(max_rows=0), kalvo.InvalidArgumentError, "max rows: must be a whole number of 1"),
    (lambda: kalvo.Search(every_combination=1), TypeError, "every_combination must be True or False"),
    (lambda: kalvo.Search(threshold="1e-4"), TypeError, "threshold must be a number"),
])
def test_an_option_checks_its_values_when_made(make, error, message):
    with pytest.raises(error, match=message):
        make()


@pytest.mark.parametrize("ask, error, message", [
    (lambda d: d.interferences("56Fe", resolutoin=3000), TypeError, "unexpected keyword argument 'resolutoin'"),
    (lambda d: d.interferences("56Fe", formation={"oxide": 1}), TypeError, "unexpected keyword argument"),
    (lambda d: d.choose("Se", resolution=300, atoms=2), TypeError, "unexpected keyword argument 'atoms'"),
    (lambda d: d.choose("Se", resolution=300, plasma="Ar", components="Ar"), TypeError, "components twice"),
    (lambda d: d.choose("Se"), TypeError, "needs the instrument's resolving power"),
    (lambda d: d.choose("Se", instrument=kalvo.Instrument(resolution=300), search=kalvo.Search(atoms=2)),
     kalvo.InvalidArgumentError, "no use for the search's atoms"),
    (lambda d: d.correct("75As", sample=kalvo.Sample(formation={"oxide": 1})),
     kalvo.InvalidArgumentError, "no use for the sample's formation"),
    (lambda d: d.interferences("56Fe", sample={"matrix": "Ca"}), TypeError, "sample must be a kalvo.Sample"),
    (lambda d: d.interferences("56Fe", search=kalvo.Instrument()), TypeError, "search must be a kalvo.Search"),
])
def test_a_question_refuses_what_it_would_ignore(data, ask, error, message):
    with pytest.raises(error, match=message):
        ask(data)


def test_a_correction_reads_one_absent_element_as_that_element(data):
    # One element as a text is that element, not its letters.
    asked = dict(components=["Ar", "Cl"], resolution=300, matrix="Cl:1%")
    assert answer(data.correct("78Se", absent="Kr", **asked)) == answer(data.correct("78Se", absent=["Kr"], **asked))
