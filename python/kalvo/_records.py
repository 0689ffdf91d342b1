"""Frozen dataclasses made without importing the dataclasses module.

The answers and the options are frozen dataclasses to their readers:
dataclasses.fields(), asdict(), replace() and is_dataclass() take them,
they compare and hash by their fields, show as dataclasses show, and
refuse assignment with dataclasses.FrozenInstanceError.  The dataclasses
module brings in inspect, which costs a process more than everything else
its first isotope lookup needs; so the methods a frozen dataclass has are
written here, as dataclass() writes them, and the dataclasses module's own
description of the class (its fields) is made when first asked for.
"""
from __future__ import annotations

import sys
from operator import attrgetter

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Callable, Dict, Tuple, Type, TypeVar
else:
    from ._hints import Any, Callable, Dict, Tuple, Type, TypeVar

T = TypeVar("T")
_FIELDS = "__dataclass_fields__"
_PARAMS = "__dataclass_params__"
# The field names and defaults of each class made here, by class.
_MADE: Dict[type, Tuple[Tuple[str, ...], Dict[str, Any]]] = {}


def names(cls: type) -> Tuple[str, ...]:
    """The fields of a class made by frozen(), in their order."""
    return _MADE[cls][0]


def defaults(cls: type) -> Dict[str, Any]:
    """The defaults of the fields that have one, by name."""
    return dict(_MADE[cls][1])


class _Described:
    """The class attributes the dataclasses module reads (its fields and
    parameters), made by dataclass() itself on a twin of the class when
    first read, then kept on the class in place of this."""

    def __init__(self, attribute: str) -> None:
        self._attribute = attribute

    def __get__(self, instance: Any, owner: type) -> Any:
        import dataclasses

        fields, given = _MADE[owner]
        space: Dict[str, Any] = {"__annotations__": {name: owner.__annotations__[name] for name in fields},
                                 "__module__": owner.__module__, "__qualname__": owner.__qualname__}
        space.update(given)
        twin = dataclasses.dataclass(frozen=True)(type(owner.__name__, (), space))
        for attribute in (_FIELDS, _PARAMS):
            type.__setattr__(owner, attribute, getattr(twin, attribute))
        return getattr(owner, self._attribute)


def frozen(cls: Type[T]) -> Type[T]:
    """cls as dataclass(frozen=True) makes it: __init__ (which calls
    __post_init__ where the class has one), __repr__, __eq__, __hash__,
    and a __setattr__ and __delattr__ that refuse its fields."""
    annotations = cls.__dict__.get("__annotations__", {})
    fields = tuple(annotations)
    given = {name: cls.__dict__[name] for name in fields if name in cls.__dict__}
    _MADE[cls] = (fields, given)
    # The values of the fields as a tuple, in one built-in call.
    values: Callable[[Any], Tuple[Any, ...]] = (
        attrgetter(*fields) if len(fields) > 1 else lambda self: tuple(getattr(self, n) for n in fields))
    named = frozenset(fields)

    def __repr__(self: Any) -> str:
        shown = ", ".join(f"{name}={value!r}" for name, value in zip(fields, values(self)))
        return f"{self.__class__.__qualname__}({shown})"

    def __eq__(self: Any, other: Any) -> Any:
        if other.__class__ is self.__class__:
            return values(self) == values(other)
        return NotImplemented

    def __hash__(self: Any) -> int:
        return hash(values(self))

    def __setattr__(self: Any, name: str, value: Any) -> None:
        if type(self) is cls or name in named:
            raise _frozen_error(f"cannot assign to field {name!r}")
        super(cls, self).__setattr__(name, value)  # type: ignore[misc]

    def __delattr__(self: Any, name: str) -> None:
        if type(self) is cls or name in named:
            raise _frozen_error(f"cannot delete field {name!r}")
        super(cls, self).__delattr__(name)  # type: ignore[misc]

    # __init__ is written out, so that help() and inspect.signature() show
    # its parameters as a dataclass's.
    space: Dict[str, Any] = {f"_default_{name}": value for name, value in given.items()}
    space["_set"] = object.__setattr__
    parameters = "".join(f", {name}" if name not in given else f", {name}=_default_{name}" for name in fields)
    body = "".join(f"        _set(self, {name!r}, {name})\n" for name in fields) or "        pass\n"
    if "__post_init__" in cls.__dict__:
        body += "        self.__post_init__()\n"
    # Made inside a function of the values it needs, in the module's
    # globals, as dataclass() makes it: typing.get_type_hints() reads its
    # annotations there.
    made_in: Dict[str, Any] = {}
    exec(f"def _make({', '.join(space)}):\n    def __init__(self{parameters}):\n{body}    return __init__\n",
         sys.modules[cls.__module__].__dict__, made_in)
    init = made_in["_make"](**space)
    init.__annotations__ = {**{name: annotations[name] for name in fields}, "return": None}
    made: Dict[str, Any] = {"__init__": init, "__repr__": __repr__, "__eq__": __eq__,
                            "__hash__": __hash__, "__setattr__": __setattr__, "__delattr__": __delattr__}
    for name, method in made.items():
        if name in cls.__dict__ and name not in ("__hash__",):
            continue
        method.__qualname__ = f"{cls.__qualname__}.{name}"
        method.__module__ = cls.__module__
        setattr(cls, name, method)
    if sys.version_info >= (3, 10):
        setattr(cls, "__match_args__", fields)
    for attribute in (_FIELDS, _PARAMS):
        setattr(cls, attribute, _Described(attribute))
    return cls


def _frozen_error(message: str) -> Exception:
    from dataclasses import FrozenInstanceError

    return FrozenInstanceError(message)


def replace(record: T, **changes: Any) -> T:
    """dataclasses.replace() of a record made by frozen(), without the
    dataclasses module: a new record, its __post_init__ run again."""
    given = {name: getattr(record, name) for name in names(type(record))}
    given.update(changes)
    return type(record)(**given)


def changed(record: Any) -> Dict[str, Any]:
    """The fields of a record that differ from their defaults, by name."""
    kept = _MADE[type(record)][1]
    return {name: getattr(record, name) for name in names(type(record))
            if name not in kept or getattr(record, name) is not kept[name] and getattr(record, name) != kept[name]}


def remembered(most: int) -> Callable[[Callable[..., T]], Callable[..., T]]:
    """functools.lru_cache(most) for a function of hashable positional
    arguments, without functools (which imports the collections package):
    the answers are kept until `most` are, then forgotten at once."""

    def remembering(function: Callable[..., T]) -> Callable[..., T]:
        kept: Dict[Any, T] = {}

        def answer(*arguments: Any) -> T:
            try:
                return kept[arguments]
            except KeyError:
                pass
            made = function(*arguments)
            if len(kept) >= most:
                kept.clear()
            kept[arguments] = made
            return made

        answer.__name__ = function.__name__
        answer.__qualname__ = function.__qualname__
        answer.__doc__ = function.__doc__
        answer.__wrapped__ = function  # type: ignore[attr-defined]
        return answer

    return remembering
