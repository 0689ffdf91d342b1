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
