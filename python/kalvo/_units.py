"""Percent at the library's interface, fractions of 1 in Python.

The shift is done on the shortest decimal text of the number, so 5.845 %
becomes exactly the double nearest 0.05845, not 5.845 / 100
(0.058449999999999995).  An elements file holds a few hundred abundances,
so the conversions are remembered.
"""
from __future__ import annotations

from ._records import remembered

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Dict, List, Optional
else:
    from ._hints import Dict, List, Optional


@remembered(4096)
def percent_to_fraction(percent: float) -> float:
    # The decimal text with its exponent lowered by two, read back: reading
    # a decimal text gives the double nearest it, as Decimal's scaleb and
    # float() do, in a third of the time (an answer converts thousands).
    text = repr(float(percent))
    mantissa, _, exponent = text.partition("e")
    try:
        return float(f"{mantissa}e{int(exponent or 0) - 2}")
    except ValueError:  # inf and nan, which the shift leaves as they are
        return float(percent)


# The conversions of whole columns, looked up in one built-in pass; emptied
# when it grows past a few answers' worth.
_FRACTIONS: Dict[float, float] = {}
_FRACTIONS_KEPT = 1 << 16


def percents_to_fractions(percents: List[Optional[float]]) -> List[Optional[float]]:
    """percent_to_fraction() of each, None left None."""
    fractions: List[Optional[float]] = list(map(_FRACTIONS.get, percents))
    if None in fractions:
        if len(_FRACTIONS) > _FRACTIONS_KEPT:
            _FRACTIONS.clear()
        for at, (percent, fraction) in enumerate(zip(percents, fractions)):
            if fraction is None and percent is not None:
                fractions[at] = _FRACTIONS[percent] = percent_to_fraction(percent)
    return fractions


@remembered(256)
def fraction_to_percent(fraction: float) -> float:
    from decimal import Decimal  # for the arguments of questions, not for lookups

    return float(Decimal(repr(float(fraction))).scaleb(2))
