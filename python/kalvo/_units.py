"""Percent at the library's interface, fractions of 1 in Python.

The shift is done on the shortest decimal text of the number, so 5.845 %
becomes exactly the double nearest 0.05845, not 5.845 / 100
(0.058449999999999995).  An elements file holds a few hundred abundances,
so the conversions are remembered.
"""
from __future__ import annotations

from decimal import Decimal
from functools import lru_cache


@lru_cache(maxsize=4096)
def percent_to_fraction(percent: float) -> float:
    return float(Decimal(repr(float(percent))).scaleb(-2))


@lru_cache(maxsize=256)
def fraction_to_percent(fraction: float) -> float:
    return float(Decimal(repr(float(fraction))).scaleb(2))
