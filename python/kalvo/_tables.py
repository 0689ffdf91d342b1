"""Answers as rows for analysis tools and as notebook displays.

records() turns interference answers into one flat dict a row, the target
on each, in the package's units (u, fractions of 1); to_dataframe() makes
a pandas DataFrame of the same rows.  The notebook display renders the
table the analysis library defines for people (its column titles and its
cells' texts), so a notebook shows the digits and words the tool prints.
"""
from __future__ import annotations

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Dict, Iterable, List, Optional, Sequence, Tuple
else:
    from ._hints import Any, Dict, Iterable, List, Optional, Sequence, Tuple

from . import _records
from ._results import Interference, Interferences, Prediction

def _escape(text: str) -> str:
    # html is imported for a display alone: a lookup has no need of it.
    import html

    return html.escape(text)


# The Interference fields a record carries as they are; the isotopes become
# one text and a predicted signal its own columns.
_ROW_FIELDS = tuple(name for name in _records.names(Interference) if name not in ("isotopes", "predicted"))
_PREDICTED_FIELDS = _records.names(Prediction)
COLUMNS = ("target", "target_mass") + _ROW_FIELDS + ("isotopes",)
PREDICTED_COLUMNS = tuple("predicted_" + name for name in _PREDICTED_FIELDS)

# A notebook shows no more rows than this of one answer; records() gives all.
DISPLAYED_ROWS = 200


class Picture(str):
    """An SVG document, as text: write it to a file, or let a notebook show
    it (Jupyter draws the picture)."""

    __slots__ = ()

    def _repr_svg_(self) -> str:
        return str(self)


def _predicted(answers: Sequence[Interferences]) -> bool:
    return any(row.predicted is not None for answer in answers for row in answer)


def records(answers: Iterable[Interferences]) -> List[Dict[str, Any]]:
    """The rows of interference answers, one dict a row, each with its
    target ('target': the text asked, 'target_mass': in u) first and the
    Interference fields after it under their own names, in the package's
    units; 'isotopes' is the formula's isotopes as one text ('40Ar 16O').
    Where any row has a predicted signal, each row also has its fields as
    'predicted_cps', 'predicted_share', ... (None where a row has none)."""
    answers = list(answers)
    predicted = _predicted(answers)
    rows: List[Dict[str, Any]] = []
    for answer in answers:
        head = {"target": answer.target, "target_mass": answer.target_mass}
        for row in answer:
            values = vars(row)
            record = dict(head)
            for name in _ROW_FIELDS:
                record[name] = values[name]
            record["isotopes"] = " ".join(f"{n.mass_number}{n.symbol}" for n in row.isotopes)
            if predicted:
                signal = row.predicted
                for column, name in zip(PREDICTED_COLUMNS, _PREDICTED_FIELDS):
                    record[column] = None if signal is None else getattr(signal, name)
            rows.append(record)
    return rows


def to_dataframe(answers: Iterable[Interferences]) -> Any:
    """records() as a pandas DataFrame, a row an interference; its columns
    are records()' keys, present even when no row is."""
    try:
        import pandas  # optional: only this function needs it
    except ImportError:
        raise ImportError("to_dataframe() needs pandas, which is not installed (pip install pandas, or Debian's "
                          "python3-pandas); records() gives the same rows as dicts without it") from None
    answers = list(answers)
    columns = COLUMNS + (PREDICTED_COLUMNS if _predicted(answers) else ())
    return pandas.DataFrame.from_records(records(answers), columns=list(columns))


class ShownTable:
    """One target's rows of the layer's table for people, read from the
    answer's cells when first shown."""

    __slots__ = ("_cells", "_start", "_count")

    def __init__(self, cells: Any, start: int, count: int) -> None:
        self._cells = cells
        self._start = start
        self._count = count

    @property
    def titles(self) -> Tuple[str, ...]:
        return tuple(self._cells.titles)

    @property
    def numeric(self) -> Tuple[bool, ...]:
        return tuple(self._cells.numeric)

    def rows(self, count: int) -> List[Tuple[str, ...]]:
        return self._cells.rows(self._start, min(count, self._count))


def _cells_html(titles: Sequence[str], numeric: Sequence[bool], rows: Iterable[Sequence[str]]) -> List[str]:
    def cell(tag: str, text: str, right: bool) -> str:
        return f"<{tag} style=\"text-align:{'right' if right else 'left'}\">{_escape(text)}</{tag}>"
    out = ["<thead><tr>" + "".join(cell("th", t, n) for t, n in zip(titles, numeric)) + "</tr></thead><tbody>"]
    out += ["<tr>" + "".join(cell("td", c, n) for c, n in zip(cells, numeric)) + "</tr>" for cells in rows]
    out.append("</tbody>")
    return out


def choice_html(choice: Any) -> str:
    """A Choice as a notebook shows it: the verdict, the layer's ranking of
    the isotopes for people, and what the figures leave out."""
    parts = [f"<div class=\"kalvo-choice\"><p><strong>{_escape(choice.verdict)}</strong></p><table>"]
    shown = getattr(choice, "_shown", None)
    if shown is not None and shown.titles:
        parts += _cells_html(shown.titles, shown.numeric, shown.rows(0, len(choice.isotopes)))
    else:
        parts += _cells_html(("isotope", "bias", "precision", "figure"), (False, True, True, True),
                             [(i.isotope, repr(i.bias), repr(i.precision), repr(i.figure)) for i in choice.isotopes])
    parts.append(f"</table><p>{_escape(choice.note)}</p></div>")
    return "\n".join(parts)


def correction_html(correction: Any) -> str:
    """A Correction as a notebook shows it: the equation and each term with
    its equation or the reason there is none."""
    parts = [f"<div class=\"kalvo-correction\"><p><strong>{_escape(correction.equation)}</strong></p><table>"]
    parts += _cells_html(("interference", "class", "share", "subtracted by"), (False, False, True, False),
                         [(t.interference, t.class_, repr(t.share), t.equation if t.made else (t.reason or ""))
                          for t in correction.corrections])
    parts.append(f"</table><p>{_escape(correction.note)}</p></div>")
    return "\n".join(parts)


def _html_rows(answer: Interferences, room: int) -> Tuple[List[str], int]:
    # The rows of one answer's table, at most `room` of them: the layer's
    # texts where the answer kept them, else its fields as the package gives them.
    shown: Optional[ShownTable] = getattr(answer, "_shown", None)
    out: List[str] = []
    if shown is not None:
        titles, numeric, texts = shown.titles, shown.numeric, shown.rows(room)
    else:
        titles = ("formula", "mass (u)", "abundance", "class", "delta (u)", "m/dm", "verdict")
        numeric = (False, True, True, False, True, True, False)
        texts = [(r.formula, repr(r.mass), repr(r.abundance), r.class_, repr(r.delta),
                  "" if r.resolving_power is None else repr(r.resolving_power), r.verdict or "")
                 for r in answer.interferences[:room]]
    out += _cells_html(titles, numeric, texts[:room])
    return out, min(room, len(answer))


def html_of(answers: Sequence[Interferences], skipped: Sequence[Tuple[Any, Exception]] = ()) -> str:
    """The answers as HTML tables, a target each, for a notebook."""
    parts = ["<div class=\"kalvo-interferences\">"]
    room = DISPLAYED_ROWS
    for answer in answers:
        caption = (f"{_escape(answer.target)} ({answer.target_mass!r} u): {len(answer)} within "
                   f"{answer.window!r} u, abundance at least {answer.threshold!r}")
        if answer.resolution is not None:
            caption += f"; R {answer.resolution:g}: {answer.resolved_count} of {len(answer)} resolved"
        parts.append(f"<table><caption style=\"text-align:left\">{caption}</caption>")
        rows, used = _html_rows(answer, room)
        parts += rows
        parts.append("</table>")
        room -= used
        if used < len(answer):
            parts.append(f"<p>{len(answer) - used} more rows not shown: records() or to_dataframe() give every "
                         f"row.</p>")
        if room <= 0:
            break
    for target, error in skipped:
        parts.append(f"<p>skipped {_escape(str(target))}: {_escape(str(error))}</p>")
    parts.append("</div>")
    return "\n".join(parts)


class InterferenceAnswers(List[Interferences]):
    """The answers of interferences_many(), a list with an Interferences a
    target, in the order asked (an element's isotopes in the file's order).

    Attributes:
        skipped: With errors="skip", each target that could not be answered,
            with the kalvo.Error that says why: (target, error) pairs, in the
            order asked; empty otherwise.
    """

    skipped: Tuple[Tuple[Any, Exception], ...]

    def __init__(self, answers: Iterable[Interferences] = (),
                 skipped: Iterable[Tuple[Any, Exception]] = ()) -> None:
        super().__init__(answers)
        self.skipped = tuple(skipped)

    def records(self) -> List[Dict[str, Any]]:
        """Every target's rows, one dict a row with its target: see kalvo.records()."""
        return records(self)

    def to_dataframe(self) -> Any:
        """Every target's rows as one pandas DataFrame: see kalvo.to_dataframe()."""
        return to_dataframe(self)

    def _repr_html_(self) -> str:
        return html_of(self, self.skipped)
