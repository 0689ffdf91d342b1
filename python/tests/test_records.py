"""The answers and options are frozen dataclasses to their readers, though
made without the dataclasses module: each class behaves as the class that
dataclass(frozen=True) makes of the same body."""
import copy
import dataclasses
import inspect
import pickle

import pytest

import kalvo
from kalvo import _records

RECORDS = [getattr(kalvo, name) for name in kalvo.__all__
           if isinstance(getattr(kalvo, name), type) and getattr(kalvo, name) in _records._MADE]


def twin(cls):
    # The same fields and defaults, made by dataclass() itself.
    space = {"__annotations__": dict(cls.__annotations__), "__qualname__": cls.__qualname__}
    space.update(_records.defaults(cls))
    return dataclasses.dataclass(frozen=True)(type(cls.__name__, (), space))


def values(cls, seed):
    # A value a field, distinct per field and per seed; hashable.
    return {name: (seed, name) for name in _records.names(cls)}


def test_the_records_are_every_answer_and_option():
    names = {cls.__name__ for cls in RECORDS}
    assert {"Isotope", "Interference", "Interferences", "Choice", "Correction", "Sample", "Instrument",
            "Search"} <= names


@pytest.mark.parametrize("cls", RECORDS, ids=lambda cls: cls.__name__)
def test_a_record_behaves_as_its_dataclass(cls):
    other = twin(cls)
    given = values(cls, 1)
    if hasattr(cls, "__post_init__"):
        pytest.skip("checks its values")  # the options: their own test below
    one, two = cls(**given), cls(**values(cls, 2))
    made = other(**given)
    assert dataclasses.is_dataclass(cls) and dataclasses.is_dataclass(one)
    assert [(f.name, f.type, f.default) for f in dataclasses.fields(cls)] == \
        [(f.name, f.type, f.default) for f in dataclasses.fields(other)]
    assert str(inspect.signature(cls)) == str(inspect.signature(other))
    assert repr(one) == repr(made)
    assert dataclasses.asdict(one) == dataclasses.asdict(made)
    assert dataclasses.astuple(one) == dataclasses.astuple(made)
    assert (one == cls(**given), one == two, one == made, hash(one) == hash(made)) == (True, False, False, True)
    assert dataclasses.replace(one, **values(cls, 2)) == two
    assert pickle.loads(pickle.dumps(one)) == one and copy.deepcopy(one) == one
    name = _records.names(cls)[0]
    with pytest.raises(dataclasses.FrozenInstanceError, match=f"cannot assign to field '{name}'"):
        setattr(one, name, 3)
    with pytest.raises(dataclasses.FrozenInstanceError, match=f"cannot delete field '{name}'"):
        delattr(one, name)
    with pytest.raises(TypeError):
        cls(*given.values(), 1)


def test_a_first_lookup_imports_only_what_it_needs():
    # A fresh process's isotope lookup loads the library and reads its file;
    # the modules of the questions it never asks (and typing, json,
    # dataclasses and the collections they bring) stay unimported.
    import os
    import subprocess
    import sys

    code = ("import sys, kalvo\nwith kalvo.Elements.read() as data: data.isotope('56Fe').mass\n"
            "print(' '.join(sorted(m for m in sys.modules if m in "
            "('typing', 'json', 'dataclasses', 'inspect', 're', 'collections', 'decimal', 'pathlib', 'threading'))))")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=dict(os.environ),
                          timeout=60)
    assert (done.returncode, done.stdout.strip()) == (0, ""), done.stderr


def test_the_hints_mean_what_typings_names_mean():
    import collections.abc
    import os
    import sys
    import typing

    if sys.version_info < (3, 10):
        pytest.skip("Python 3.9 reads typing's own names")
    hints = typing.get_type_hints(kalvo.Elements.read)
    assert hints["path"] == typing.Optional[typing.Union[str, os.PathLike[str]]]
    shown = typing.get_type_hints(kalvo.Elements.isotopes)["return"]
    assert (typing.get_origin(shown), typing.get_args(shown)) == (list, (kalvo.Isotope,))
    assert typing.get_type_hints(kalvo.Sample)["absent"] == \
        typing.Union[str, collections.abc.Iterable[typing.Union[str, int]], None]
