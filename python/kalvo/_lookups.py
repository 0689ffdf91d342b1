"""The answers a lookup gives, made without the modules of the other
questions: an isotope of its record, and what a reading found."""
from __future__ import annotations

from ._results import Finding, Isotope
from ._units import percent_to_fraction

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Tuple
else:
    from ._hints import Any, Tuple


def findings(rows: Any) -> Tuple[Finding, ...]:
    return tuple(Finding(file=r.get("file"), line=r.get("line"), message=r["message"]) for r in rows or ())


def isotope_of_record(record: Any) -> Isotope:
    return Isotope(record.Symbol.decode(), record.MassNumber, record.Mass, percent_to_fraction(record.Abundance),
                   record.RSF, record.Isotope.decode(), record.Element.decode())
