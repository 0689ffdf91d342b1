"""The names the package's annotations use, without importing typing.

The annotations are texts (from __future__ import annotations) that only
typing.get_type_hints() and type checkers read; typing itself, with the
regular expressions and enumerations it imports, costs a process's first
isotope lookup more than the rest of it together.  So, from Python 3.10
on, the names stand for what the language writes without typing:
Optional[X] is X | None, Union[X, Y] is X | Y, List is list, the abstract
collections are collections.abc's, and Any is object (a hint that admits
every value).  Type checkers read typing's names (each module imports
them under TYPE_CHECKING); Python 3.9 gets typing's own.
"""
import sys

if sys.version_info >= (3, 10):
    from _collections_abc import Callable, Iterable, Iterator, Mapping, Sequence

    class _Optional:
        def __getitem__(self, item):
            return item | None

        def __repr__(self):
            return "Optional"

    class _Union:
        def __getitem__(self, items):
            items = items if isinstance(items, tuple) else (items,)
            joined = items[0]
            for item in items[1:]:
                joined = joined | item
            return joined

        def __repr__(self):
            return "Union"

    Optional = _Optional()
    Union = _Union()
    Any = object
    List = list
    Dict = dict
    Tuple = tuple
    Type = type

    def TypeVar(name, *constraints, **options):  # noqa: N802 - typing's name
        return object

    def overload(function):
        return function
else:
    from typing import (Any, Callable, Dict, Iterable, Iterator, List, Mapping, Optional, Sequence, Tuple, Type,
                        TypeVar, Union, overload)

__all__ = ["Any", "Callable", "Dict", "Iterable", "Iterator", "List", "Mapping", "Optional", "Sequence", "Tuple",
           "Type", "TypeVar", "Union", "overload"]
