"""The analysis library's C interface, bound with ctypes.

Every answer is the library's JSON document; this module hands the
arguments over as UTF-8, turns a failing status into the package's
exception with the library's message, and parses the document.  A context
hands out texts that stay valid only until its next call, so every call on
one context and the copying of its answer happen under that context's lock.
"""
from __future__ import annotations

import json
import os
import threading
from array import array
from ctypes import POINTER, Structure, byref, c_char_p, c_double, c_int32, c_size_t, c_uint8, c_void_p, string_at
from typing import Any, Callable, Dict, List, Optional, Sequence, Tuple, Type, TypeVar

from ._errors import DataFileError, Error, InvalidArgumentError, LibraryLoadError, NotFoundError, RowBudgetError
from ._library import load

OK = 0
T = TypeVar("T")
_ERRORS: Dict[int, Type[Error]] = {
    1: InvalidArgumentError,
    2: NotFoundError,
    3: DataFileError,
    7: RowBudgetError,
}
# KALVO_ANALYSIS_OVER_BUDGET: the layer names the budget "max rows", the
# package's argument max_rows.
_OVER_BUDGET = 7
# The features the package offers; a library without them is refused.
REQUIRED_FEATURES = ("isotopes", "interferences", "isobars", "notation", "classes", "settings")



class IsotopeRecord(Structure):
    """KalvoAnalysisIsotopeRecord: an isotope answer without its document."""

    _fields_ = [
        ("Symbol", c_char_p),
        ("MassNumber", c_int32),
        ("AtomicNumber", c_int32),
        ("Mass", c_double),
        ("Abundance", c_double),
        ("RSF", c_double),
        ("Isotope", c_char_p),
        ("Element", c_char_p),
    ]


class TableColumn(Structure):
    """KalvoAnalysisTableColumn: a column of an answer's table."""

    _fields_ = [("Key", c_char_p), ("Title", c_char_p), ("Numeric", c_int32), ("Audience", c_int32)]


class TableCells(Structure):
    """KalvoAnalysisTableCells: an answer's table as arrays, a cell a column a row."""

    _fields_ = [
        ("Columns", POINTER(TableColumn)),
        ("ColumnCount", c_size_t),
        ("SectionRows", POINTER(c_size_t)),
        ("SectionCount", c_size_t),
        ("RowCount", c_size_t),
        ("Kinds", POINTER(c_uint8)),
        ("Numbers", POINTER(c_double)),
        ("Texts", c_void_p),
        ("TextsSize", c_size_t),
        ("Shown", c_void_p),
        ("ShownSize", c_size_t),
    ]


FORMAT_HEADS = 4
KEEP_ANSWER = 1
CELL_NONE, CELL_NUMBER, CELL_INTEGER, CELL_TRUTH, CELL_TEXT = range(5)
AUDIENCE_PROGRAMS = 2


class Cells:
    """A copy of an answer's table cells, the package's own: the column
    keys, and per cell its kind, number and text, row by row; rows are
    read from it when asked for."""

    __slots__ = ("keys", "section_rows", "kinds", "numbers", "width", "_text", "_texts", "shown")

    def __init__(self, view: TableCells) -> None:
        width = view.ColumnCount
        count = view.RowCount * width
        self.width = width
        self.keys = [view.Columns[i].Key.decode() for i in range(width)]
        self.section_rows = [view.SectionRows[i] for i in range(view.SectionCount)]
        self.kinds = string_at(view.Kinds, count) if count else b""
        numbers = array("d")
        if count:
            numbers.frombytes(string_at(view.Numbers, count * 8))
        self.numbers = numbers
        # The texts' bytes are copied now (the context's arrays last until
        # its next call) and split into a text a cell when first read.
        self._text = string_at(view.Texts, view.TextsSize) if count else None
        self._texts: Optional[List[str]] = None
        self.shown = ShownCells(view)

    @property
    def texts(self) -> List[str]:
        """Each cell's text, row by row ('' for a cell without one)."""
        texts = self._texts
        if texts is None:
            # A zero byte ends each cell's text: one split gives a text a cell.
            text = self._text
            texts = self._texts = [] if text is None else text.decode("utf-8").split("\0")
        return texts

    def column(self, at: int) -> List[Any]:
        """The values of one column, row by row, as value() gives each: read
        from the arrays a column at a time (a column of one kind, with or
        without empty cells), cell by cell only where kinds mix further."""
        width = self.width
        kinds = self.kinds[at::width]
        present = set(kinds)
        if len(present) == 1:
            return self._uniform(kinds[0], at, len(kinds))
        if len(present) == 2 and CELL_NONE in present:
            (kind,) = present - {CELL_NONE}
            values = self._uniform(kind, at, len(kinds))
            # The empty cells' places: bytes.find gives each without a loop over the rest.
            empty = bytes((CELL_NONE,))
            where = kinds.find(empty)
            while where >= 0:
                values[where] = None
                where = kinds.find(empty, where + 1)
            return values
        return [self.value(cell) for cell in range(at, len(self.kinds), width)]

    def _uniform(self, kind: int, at: int, count: int) -> List[Any]:
        # Column `at` read as cells of `kind`, whatever kind each has.
        if kind == CELL_TEXT:
            return self.texts[at::self.width]
        if kind == CELL_NONE:
            return [None] * count
        numbers = self.numbers[at::self.width]
        if kind == CELL_NUMBER:
            return numbers.tolist()
        if kind == CELL_INTEGER:
            return list(map(int, numbers))
        if kind == CELL_TRUTH:
            return list(map((1.0).__eq__, numbers))
        return [None] * count

    def value(self, cell: int) -> Any:
        """A cell's value as the table document gives it."""
        kind = self.kinds[cell]
        if kind == CELL_TEXT:
            return self.texts[cell]
        if kind == CELL_NUMBER:
            return self.numbers[cell]
        if kind == CELL_INTEGER:
            return int(self.numbers[cell])
        if kind == CELL_TRUTH:
            return self.numbers[cell] == 1.0
        return None


class ShownCells:
    """The table for people of an answer's cells: the titles of the columns
    people see, whether each is numeric, and each row's texts in them, as
    the library writes them for people.  The texts are copied at once (the
    context's arrays last until its next call) and split when first read."""

    __slots__ = ("titles", "numeric", "_columns", "_width", "_bytes", "_texts")

    def __init__(self, view: TableCells) -> None:
        width = view.ColumnCount
        columns = [i for i in range(width) if view.Columns[i].Audience != AUDIENCE_PROGRAMS]
        self.titles = tuple(view.Columns[i].Title.decode() for i in columns)
        self.numeric = tuple(bool(view.Columns[i].Numeric) for i in columns)
        self._columns = columns
        self._width = width
        self._bytes = string_at(view.Shown, view.ShownSize) if view.RowCount * width else b""
        self._texts: Optional[List[str]] = None

    def rows(self, start: int, count: int) -> List[Tuple[str, ...]]:
        """The texts people read of rows start to start + count."""
        texts = self._texts
        if texts is None:
            texts = self._texts = self._bytes.decode("utf-8").split("\0") if self._bytes else []
        width = self._width
        return [tuple(texts[row * width + i] for i in self._columns) for row in range(start, start + count)]


_TEXT_OUT = (c_void_p, c_char_p, POINTER(c_char_p))
_PROTOTYPES: Dict[str, tuple] = {
    "KalvoAnalysisVersion": (c_char_p, ()),
    "KalvoAnalysisHasFeature": (c_int32, (c_char_p,)),
    "KalvoAnalysisDefaults": (c_int32, (c_void_p, POINTER(c_char_p))),
    "KalvoAnalysisReadNumber": (c_int32, (c_void_p, c_char_p, c_char_p, POINTER(c_double))),
    "KalvoAnalysisCreate": (c_int32, (POINTER(c_void_p),)),
    "KalvoAnalysisDestroy": (None, (c_void_p,)),
    "KalvoAnalysisLastError": (c_char_p, (c_void_p,)),
    "KalvoAnalysisUseSettingsFile": (c_int32, _TEXT_OUT),
    "KalvoAnalysisSetDefaultInterferenceFile": (c_int32, (c_void_p, c_char_p)),
    "KalvoAnalysisSetThreads": (c_int32, (c_void_p, c_int32)),
    "KalvoAnalysisSetRowBudget": (c_int32, (c_void_p, c_size_t)),
    "KalvoAnalysisSetCorrectionChain": (c_int32, (c_void_p, c_int32)),
    "KalvoAnalysisReadElements": (c_int32, _TEXT_OUT),
    "KalvoAnalysisElement": (c_int32, _TEXT_OUT),
    "KalvoAnalysisPeriodicTable": (c_int32, (c_void_p, POINTER(c_char_p))),
    "KalvoAnalysisIsotopes": (c_int32, _TEXT_OUT),
    "KalvoAnalysisIsotope": (c_int32, _TEXT_OUT),
    "KalvoAnalysisMainIsotope": (c_int32, _TEXT_OUT),
    "KalvoAnalysisNominalMass": (c_int32, _TEXT_OUT),
    "KalvoAnalysisInterferences": (
        c_int32,
        (c_void_p, POINTER(c_char_p), c_size_t, c_char_p, c_char_p, c_double, c_double, POINTER(c_char_p)),
    ),
    "KalvoAnalysisCheckFile": (c_int32, (c_void_p, c_char_p, c_int32, POINTER(c_char_p))),
    "KalvoAnalysisIsotopeRecords": (c_int32, (c_void_p, POINTER(POINTER(IsotopeRecord)), POINTER(c_size_t))),
}
# Offered when the library has them.
_OPTIONAL_PROTOTYPES: Dict[str, tuple] = {
    "KalvoAnalysisChoose": (
        c_int32,
        (c_void_p, c_char_p, c_char_p, c_char_p, c_char_p, c_char_p, c_double, c_double, POINTER(c_char_p)),
    ),
    "KalvoAnalysisPicture": (c_int32, (c_void_p, POINTER(c_char_p))),
    "KalvoAnalysisCorrect": (
        c_int32,
        (c_void_p, c_char_p, c_char_p, c_char_p, c_char_p, c_char_p, c_char_p, c_char_p, c_double, c_double, c_int32,
         c_char_p, POINTER(c_char_p)),
    ),
    "KalvoAnalysisSetInstrument": (c_int32, (c_void_p, c_char_p, c_double, c_char_p, c_char_p, POINTER(c_char_p))),
    "KalvoAnalysisSetSample": (c_int32, (c_void_p, c_char_p, c_char_p, c_char_p, c_char_p, c_char_p,
                                         POINTER(c_char_p))),
    "KalvoAnalysisSetAbsent": (c_int32, (c_void_p, c_char_p, POINTER(c_char_p))),
    "KalvoAnalysisSetPictureWindow": (c_int32, (c_void_p, c_int32)),
    "KalvoAnalysisSetIonTemplates": (c_int32, (c_void_p, c_char_p, c_int32, POINTER(c_char_p))),
    "KalvoAnalysisInterferenceSearch": (
        c_int32,
        (c_void_p, POINTER(c_char_p), c_size_t, c_char_p, c_char_p, c_double, c_double, c_int32, c_char_p,
         POINTER(c_char_p)),
    ),
    "KalvoAnalysisCheckFiles": (
        c_int32, (c_void_p, POINTER(c_char_p), c_size_t, c_int32, POINTER(c_char_p))),
    "KalvoAnalysisReadConstants": (c_int32, _TEXT_OUT),
    "KalvoAnalysisClasses": (c_int32, (c_void_p, POINTER(c_char_p))),
    "KalvoAnalysisFormula": (c_int32, (c_void_p, c_char_p, c_double, POINTER(c_char_p))),
    # Measured intensities: a measurement's bytes (c_char_p takes bytes with NULs) and their size.
    "KalvoAnalysisReadMeasurement": (c_int32, (c_void_p, c_int32, c_char_p, c_char_p, c_size_t, POINTER(c_char_p))),
    "KalvoAnalysisSetReferenceValues": (c_int32, (c_void_p, c_char_p, c_char_p, c_size_t)),
    "KalvoAnalysisExplain": (
        c_int32,
        (c_void_p, c_char_p, c_char_p, c_char_p, c_char_p, c_char_p, POINTER(c_char_p)),
    ),
    # The writer is a function pointer; the package passes none, and keeps the answer.
    "KalvoAnalysisWriteInterferences": (
        c_int32,
        (c_void_p, POINTER(c_char_p), c_size_t, c_char_p, c_char_p, c_double, c_double, c_int32, c_char_p, c_int32,
         c_int32, c_void_p, c_void_p),
    ),
    "KalvoAnalysisTable": (c_int32, (c_void_p, c_int32, POINTER(c_char_p))),
    "KalvoAnalysisTableRecords": (c_int32, (c_void_p, POINTER(POINTER(TableCells)))),
    "KalvoAnalysisWarnings": (c_int32, (c_void_p, POINTER(c_char_p))),
    "KalvoAnalysisCalibrate": (c_int32, (c_void_p, c_char_p, c_size_t, POINTER(c_char_p))),
    "KalvoAnalysisUseProfile": (c_int32, (c_void_p, c_char_p, c_char_p, c_size_t)),
}


class _Library:
    """The loaded library with its functions' prototypes set once."""

    def __init__(self) -> None:
        self.handle, self.path = load()
        for name, (restype, argtypes) in _PROTOTYPES.items():
            try:
                function = getattr(self.handle, name)
            except AttributeError:
                raise LibraryLoadError(f"{self.path} is not the kalvo analysis library this package needs: "
                                       f"it lacks {name}") from None
            self._bind(name, function, restype, argtypes)
        for name, (restype, argtypes) in _OPTIONAL_PROTOTYPES.items():
            self._bind(name, getattr(self.handle, name, None), restype, argtypes)
        missing = [f for f in REQUIRED_FEATURES if not self.HasFeature(f.encode())]
        if missing:
            raise LibraryLoadError(f"{self.path} (version {self.version}) lacks the features {', '.join(missing)}")

    def _bind(self, name: str, function: Any, restype: Any, argtypes: tuple) -> None:
        if function is not None:
            function.restype = restype
            function.argtypes = argtypes
        setattr(self, name[len("KalvoAnalysis"):], function)

    def need(self, name: str) -> Callable[..., int]:
        """A function that only newer libraries have, or Error."""
        function = getattr(self, name)
        if function is None:
            raise Error(f"the kalvo analysis library {self.path} (version {self.version}) has no KalvoAnalysis{name}")
        return function

    @property
    def version(self) -> str:
        return self.Version().decode()


_library: Optional[_Library] = None
_library_lock = threading.Lock()


def library() -> _Library:
    global _library
    if _library is None:
        with _library_lock:
            if _library is None:
                _library = _Library()
    return _library


def library_path() -> str:
    """The file of the analysis library in use (loading it if need be)."""
    return library().path


def library_version() -> str:
    """The analysis library's version, '0.1.0'."""
    return library().version


def _quoted(value: str) -> str:
    # Messages quote no more of a bad argument than a line holds.
    return repr(value if len(value) <= 60 else value[:57] + "...")


def text(value: str, what: str) -> bytes:
    """A text argument as the library takes it: UTF-8, no zero byte inside."""
    if not isinstance(value, str):
        raise TypeError(f"{what} must be a str, not {type(value).__name__}: {repr(value)[:60]}")
    try:
        encoded = value.encode("utf-8")
    except UnicodeEncodeError:
        raise InvalidArgumentError(f"{what} is not valid text: {_quoted(value)}") from None
    if b"\0" in encoded:
        raise InvalidArgumentError(f"{what} holds a null character: {_quoted(value)}")
    return encoded


def path(value: "str | os.PathLike[str]", what: str) -> bytes:
    """A path argument: the bytes that name the file (UTF-8 on Windows)."""
    name = os.fspath(value)
    if os.name == "nt":
        return text(name, what)
    encoded = os.fsencode(name)
    if b"\0" in encoded:
        raise InvalidArgumentError(f"{what} holds a null character: {_quoted(name)}")
    return encoded


class Context:
    """One analysis context: an elements file and the questions asked of it."""

    def __init__(self) -> None:
        self.library = library()
        handle = c_void_p()
        status = self.library.Create(byref(handle))
        if status != OK or not handle:
            raise MemoryError("cannot make an analysis context")
        self._handle: Optional[c_void_p] = handle
        self._lock = threading.Lock()
        self._answer = c_char_p()
        self._answer_ref = byref(self._answer)
        self._records = POINTER(IsotopeRecord)()
        self._records_ref = byref(self._records)
        self._count = c_size_t()
        self._count_ref = byref(self._count)

    def close(self) -> None:
        with self._lock:
            if self._handle is not None:
                self.library.Destroy(self._handle)
                self._handle = None

    def __del__(self) -> None:
        handle = getattr(self, "_handle", None)
        if handle is not None:
            self.library.Destroy(handle)

    def call(self, function: Callable[..., int], *args: Any, answers: bool = True) -> Any:
        """Calls function(context, *args[, &answer]) and parses the answer."""
        return self.call_with_picture(function, *args, answers=answers, picture=False)[0]

    def read_number(self, name: str, typed: bytes) -> float:
        """A number as a person types it for the argument `name`, read by the
        library's rule for it (NaN for none); InvalidArgumentError with the
        library's message otherwise."""
        value = c_double()
        with self._lock:
            if self._handle is None:
                raise Error("the elements data are closed")
            self._check(self.library.ReadNumber(self._handle, name.encode("ascii"), typed, byref(value)))
        return value.value

    def isotope_records(self, function: Callable[..., int], argument: bytes,
                        make: Callable[[IsotopeRecord], T]) -> List[T]:
        """Asks an isotope question and makes one value of each of the
        answer's records: the same isotopes as its document, read without
        parsing it.  The records live in the context, so they are read
        under the lock."""
        with self._lock:
            if self._handle is None:
                raise Error("the elements data are closed")
            self._check(function(self._handle, argument, None))
            self._check(self.library.IsotopeRecords(self._handle, self._records_ref, self._count_ref))
            records = self._records
            return [make(records[i]) for i in range(self._count.value)]

    def cells_with_picture(self, function: Callable[..., int], *args: Any, picture: bool,
                           setup: Sequence[Tuple[Callable[..., int], Tuple[Any, ...], bool]] = ()
                           ) -> Tuple[Any, Cells, Optional[str]]:
        """Asks an interference question that keeps its answer and writes
        nothing (`function(context, *args)`), then takes that answer's heads
        (the document without rows), a copy of its table's cells and, with
        `picture`, its SVG, all under the lock."""
        lib = self.library
        with self._lock:
            if self._handle is None:
                raise Error("the elements data are closed")
            self._setup(setup)
            self._check(function(self._handle, *args))
            self._check(lib.Table(self._handle, FORMAT_HEADS, self._answer_ref))
            heads = self._answer.value or b"{}"
            view = POINTER(TableCells)()
            self._check(lib.TableRecords(self._handle, byref(view)))
            cells = Cells(view.contents)
            svg = None
            if picture:
                self._check(lib.need("Picture")(self._handle, self._answer_ref))
                svg = (self._answer.value or b"").decode("utf-8")
        return json.loads(heads), cells, svg

    def _setup(self, setup: Sequence[Tuple[Callable[..., int], Tuple[Any, ...], bool]]) -> None:
        for step, step_args, step_answers in setup:
            if step_answers:
                self._check(step(self._handle, *step_args, self._answer_ref))
            else:
                self._check(step(self._handle, *step_args))

    def call_with_picture(self, function: Callable[..., int], *args: Any, answers: bool = True,
                          picture: bool = True,
                          setup: Sequence[Tuple[Callable[..., int], Tuple[Any, ...], bool]] = (),
                          after: Sequence[Tuple[Callable[..., int], Tuple[Any, ...]]] = (),
                          shown: Optional[List[Any]] = None) -> Tuple[Any, Optional[str]]:
        """As call(), and then the SVG picture of that answer, all under the
        lock, so that no other thread's question comes between; `setup`
        calls (function, arguments, whether it answers) first, and `after`
        the calls that put the settings back, whatever the question gave.
        A list as `shown` receives the answer's table for people (ShownCells)."""
        with self._lock:
            if self._handle is None:
                raise Error("the elements data are closed")
            try:
                self._setup(setup)
                if answers:
                    self._check(function(self._handle, *args, self._answer_ref))
                else:
                    self._check(function(self._handle, *args))
                document = self._answer.value if answers else None
                if shown is not None:
                    view = POINTER(TableCells)()
                    self._check(self.library.need("TableRecords")(self._handle, byref(view)))
                    shown.append(ShownCells(view.contents))
                svg = None
                if picture:
                    self._check(self.library.need("Picture")(self._handle, self._answer_ref))
                    svg = (self._answer.value or b"").decode("utf-8")
            finally:
                for step, step_args in after:
                    step(self._handle, *step_args, None)
        return (json.loads(document) if document else None), svg

    def _check(self, status: int) -> None:
        if status != OK:
            message = (self.library.LastError(self._handle) or b"").decode("utf-8", "replace")
            if status == _OVER_BUDGET:
                message += " (max_rows=N)"
            raise _ERRORS.get(status, Error)(message or f"kalvo analysis status {status}")


def text_array(values: Sequence[bytes]) -> Any:
    """A C array of texts for the interference targets."""
    return (c_char_p * len(values))(*values)


def stand_alone(question: str, *args: Any) -> Any:
    """A question that needs no elements file, on a context of its own."""
    context = Context()
    try:
        return context.call(getattr(context.library, question), *args)
    finally:
        context.close()
