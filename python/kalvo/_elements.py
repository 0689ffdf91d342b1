"""Elements: one elements file, read once, and the questions asked of it."""
from __future__ import annotations

import warnings

# Type checkers read typing's names; Python, names of its own (see _hints).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union
else:
    from ._hints import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union

from . import _arguments, _defaults, _formulas, _lookups, _measured, _native, _options
from ._arguments import ElementName, PathLike, Target
from ._data_files import CONSTANTS_FILE, ELEMENTS_FILE, INTERFERENCE_FILE, bundled, not_found, require_bundled
from ._errors import DataWarning, InvalidArgumentError, NotFoundError
from ._formulas import FormulaAnswer
from ._measured import Explanation, Measurement, Profile
from ._options import Instrument, Sample, Search
from ._results import Choice, Correction, Finding, Interferences, Isotope
from ._tables import InterferenceAnswers, Picture



def __getattr__(name: str) -> Any:
    # DEFAULT_COMPONENTS, DEFAULT_THRESHOLD (a fraction of 1), DEFAULT_ATOMS
    # and DEFAULT_CHARGES: the library's own defaults.
    return _defaults.published(__name__, name)


# How many names of isotopes and elements an Elements remembers the answer to.
_REMEMBERED = 4096


class Elements:
    """The isotopes of one elements file, and the questions asked of them.

    Make one with Elements.read().  Use it as a context manager, or call
    close(), to free the library's memory at once.  The file is read once;
    every query reuses it, whatever components the query names.  One
    Elements may be shared by threads (their calls on it take turns);
    separate Elements answer in parallel.
    """

    def __init__(self, context: _native.Context, read: bytes, settings_warnings: Sequence[Finding]) -> None:
        self._context = context
        # The reading's document is parsed when first asked about, or at
        # once where it holds warnings to give: a script that looks up an
        # isotope parses no JSON.
        self._read: Any = read
        self._settings_warnings = tuple(settings_warnings)
        if b'"warnings": []' not in read:
            self._document()
        # The isotope answers by the name asked, kept on this side: the file
        # is read once and never changes, so the library's answer to a name
        # stays its answer.  Only texts (and numbers for elements) are keys,
        # so that no two arguments that compare equal share an entry.
        self._isotope_of: Dict[str, Isotope] = {}
        self._isotopes_of: Dict[Any, Tuple[Isotope, ...]] = {}
        self._main_isotope_of: Dict[Any, Isotope] = {}

    @classmethod
    def read(cls, path: Optional[PathLike] = None, *, settings: Optional[PathLike] = None,
             constants: Optional[PathLike] = None) -> "Elements":
        """Reads an elements file: the one at `path`, else the one the
        settings name, else the one that comes with kalvo (as the tool does).

        settings: an INI settings file of the library (its data folder and
            file names, its components); what it says is used where a query
            gives no value of its own.  The environment variable
            KALVO_SETTINGS is never read.
        constants: a constants file (INI: [Constants] ElectronMass in u)
            instead of the bundled one; the ions' m/z use its electron
            mass.  Without either, Interference.mz is None.

        Where the library's reading ends before the file does, or the
        settings hold entries it ignores, a kalvo.DataWarning says which line
        and why (the same text as the tool's); Elements.warnings keeps them.
        kalvo.DataFileError when the file does not open or holds no isotope.
        """
        context = _native.Context()
        try:
            lib = context.library
            said: Tuple[Finding, ...] = ()
            named: Any = {}
            if settings is not None:
                named = context.call(lib.UseSettingsFile, _native.path(settings, "settings file"))
                said = _lookups.findings(named.get("warnings"))
            interference_file = bundled(INTERFERENCE_FILE)
            if interference_file is not None:
                context.call(lib.SetDefaultInterferenceFile, _native.path(interference_file, "interference file"),
                             answers=False)
            elif not isinstance(named.get("interference_file"), str):
                # Searches would read no interference file: say so once.
                said += (Finding(None, None, not_found(INTERFERENCE_FILE) +
                                 ": searches read no interference file unless given one"),)
            constants_file = constants if constants is not None else bundled(CONSTANTS_FILE)
            if constants_file is not None and lib.ReadConstants is not None:
                context.call(lib.ReadConstants, _native.path(constants_file, "constants file"), parse=False)
            if path is not None:
                chosen: Optional[bytes] = _native.path(path, "elements file")
            elif isinstance(named.get("elements_file"), str):
                chosen = None  # the library reads the file the settings name
            else:
                chosen = _native.path(require_bundled(ELEMENTS_FILE), "elements file")
            elements = cls(context, context.call(lib.ReadElements, chosen, parse=False), said)
        except BaseException:
            context.close()
            raise
        for finding in elements.warnings:
            warnings.warn(str(finding), DataWarning, stacklevel=2)
        return elements

    def _document(self) -> Any:
        read = self._read
        if isinstance(read, bytes):
            read = self._read = _native.parse(read)
        return read

    @property
    def path(self) -> str:
        """The elements file that was read."""
        return str(self._document()["elements_file"])

    @property
    def isotope_count(self) -> int:
        """How many isotopes the library read from it."""
        return int(self._document()["isotope_count"])

    @property
    def warnings(self) -> Tuple[Finding, ...]:
        """What reading the file and the settings said: where and why the data end."""
        if not isinstance(self._read, bytes) or self._settings_warnings:
            return self._settings_warnings + _lookups.findings(self._document().get("warnings"))
        return ()

    def close(self) -> None:
        """Frees the data; later queries raise kalvo.Error.  Closing twice is harmless."""
        self._context.close()
        for kept in (self._isotope_of, self._isotopes_of, self._main_isotope_of):
            kept.clear()

    def __enter__(self) -> "Elements":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __repr__(self) -> str:
        return f"<kalvo.Elements {self.path!r}, {self.isotope_count} isotopes>"

    def isotopes(self, element: ElementName) -> List[Isotope]:
        """Every isotope of an element, in the order of the elements file.

        element: a symbol ('Fe'), an atomic number (26) or a name ('iron').
        An element of which the file holds no isotope gives [].
        """
        kind = element.__class__
        found = self._isotopes_of.get(element) if kind is str or kind is int else None
        if found is None:
            found = tuple(self._isotopes(self._context.library.Isotopes, _arguments.element_text(element)))
            self._remember(self._isotopes_of, element, found)
        return list(found)

    def isotope(self, name: str) -> Isotope:
        """One isotope: '56Fe', 'Fe56', 'Fe-56' or 'iron-56'.

        kalvo.NotFoundError when the file does not hold it.
        """
        found = self._isotope_of.get(name) if name.__class__ is str else None
        if found is None:
            found = self._isotopes(self._context.library.Isotope, _native.text(name, "isotope"))[0]
            self._remember(self._isotope_of, name, found)
        return found

    def main_isotope(self, element: ElementName) -> Isotope:
        """The most abundant isotope of an element (the first of equals).

        kalvo.NotFoundError when the file holds no isotope of it.
        """
        kind = element.__class__
        found = self._main_isotope_of.get(element) if kind is str or kind is int else None
        if found is None:
            found = self._isotopes(self._context.library.MainIsotope, _arguments.element_text(element))[0]
            self._remember(self._main_isotope_of, element, found)
        return found

    def _remember(self, kept: Dict[Any, Any], name: Any, found: Any) -> None:
        # Only while the data are open (a closed Elements answers nothing),
        # and no more than a bound: names come from callers.
        kind = name.__class__
        if (kind is str or kind is int) and len(kept) < _REMEMBERED and self._context._handle is not None:
            kept[name] = found

    def nominal_mass(self, mass: Union[float, str]) -> List[Isotope]:
        """Every isotope of the nominal mass of `mass` (in u, rounded to the
        nearest whole number: 40 or 39.96), in ascending exact mass.  Masses
        from 0 up to, not including, 299.5 u."""
        return self._isotopes(self._context.library.NominalMass, _arguments.number_text(mass, "mass"))

    def _isotopes(self, question: Any, argument: bytes) -> List[Isotope]:
        # The isotope answers come as records, the same as their documents
        # say: many small queries are what a script makes, and reading
        # records costs a fraction of parsing a document.
        return self._context.isotope_records(question, argument, _lookups.isotope_of_record)

    def interferences(self, target: Target, *, sample: Optional[Sample] = None,
                      instrument: Union[Instrument, str, None] = None, search: Optional[Search] = None,
                      **keywords: Any) -> Interferences:
        """What shows up within 0.2 u of a target.

        target: an isotope ('56Fe', 'Fe-56') or a mass in u (56.0).
        search: what is listed (kalvo.Search: the components, threshold,
            atoms, charges, interference file, templates, row budget).
        instrument: the resolving power and peaks the verdicts rest on
            (kalvo.Instrument); with a resolution each interference says
            whether it is separated from the target.
        sample: a sample (kalvo.Sample); with one each interference carries
            its predicted signal (Interference.predicted), and the verdicts
            weigh the rows by it.  Its formation is for choose() alone.

        The keywords of each option's fields are taken too, each setting
        that field (resolution=3000 is instrument=kalvo.Instrument(
        resolution=3000); instrument='quadrupole' the instrument's kind).

        Every isotope of the elements file inside the window is listed as
        an isobar, and every isotope whose doubly charged ion (at M/2) is
        inside it, whatever the components.  For an element, or many
        targets at once, see interferences_many().
        """
        found = self.interferences_many((target,), sample=sample, instrument=instrument, search=search,
                                        **keywords)
        if len(found) != 1:
            raise InvalidArgumentError(
                f"{target!r} names {len(found)} targets; interferences_many() answers for each of them")
        return found[0]

    def interferences_many(self, targets: Union[Target, Iterable[Target], None] = None, *,
                           sample: Optional[Sample] = None, instrument: Union[Instrument, str, None] = None,
                           search: Optional[Search] = None, errors: str = "raise",
                           **keywords: Any) -> InterferenceAnswers:
        """interferences() for many targets at once, one answer a target.

        targets: isotopes, masses and elements ('Fe': each of its isotopes),
            one or a sequence; None for every isotope of the elements file.
        errors: 'raise' (the default): a target that cannot be answered (an
            element of which the file holds no isotope, such as Tc; a
            malformed isotope; a mass out of range) raises its kalvo.Error
            and nothing is answered.  'skip': the other targets are
            answered, and the answer's `skipped` lists each such target
            with its error.  An argument that is not a target (components,
            atoms, ...) raises either way.
        sample, instrument, search (and their fields' keywords): as for
            interferences().

        The answer is a list of Interferences with records() and
        to_dataframe(): every target's rows at once, the target on each.
        """
        sample, instrument, search = _options.gather("interferences_many", sample, instrument, search, keywords,
                                                     unused=_SEARCH_UNUSED)
        if errors not in ("raise", "skip"):
            raise InvalidArgumentError(f"errors must be 'raise' or 'skip', not {errors!r}")
        chosen = _arguments.target_list(targets)
        if chosen is not None and not chosen:
            return InterferenceAnswers()

        from . import _answers  # the questions' answers, imported by the first question

        def ask(asked: Optional[List[Target]]) -> List[Interferences]:
            answer, cells, _ = self._search(asked, sample, instrument, search, picture=False)
            if cells is None:
                return [_answers.interferences(answer, target) for target in answer["targets"]]
            return _answers.interferences_of_cells(answer, cells)

        if errors == "raise" or chosen is None:
            return InterferenceAnswers(ask(chosen))
        try:
            return InterferenceAnswers(ask(chosen))
        except (InvalidArgumentError, NotFoundError):
            pass
        # Each target is first asked alone on the smallest search (one atom
        # of hydrogen, no file): what fails there is the target's own
        # fault; the rest are then asked together as given, and what fails
        # then is the question's, raised.
        kept, skipped = [], []
        smallest = Search(components=("H",), atoms=1, interference_file=None)
        for target in chosen:
            try:
                self._search([target], Sample(), Instrument(), smallest, picture=False)
            except (InvalidArgumentError, NotFoundError) as error:
                skipped.append((target, error))
            else:
                kept.append(target)
        if not kept:
            # No target left to show what is wrong with the question itself:
            # asked about a mass every question can answer, it raises that.
            ask([1.0])
        return InterferenceAnswers(ask(kept) if kept else (), skipped)

    def interferences_svg(self, targets: Union[Target, Iterable[Target], None] = None, *,
                          sample: Optional[Sample] = None, instrument: Union[Instrument, str, None] = None,
                          search: Optional[Search] = None, whole_window: bool = False,
                          **keywords: Any) -> Picture:
        """The picture of interferences(), or of interferences_many() for
        several targets, as a self-contained SVG document: one panel a
        target, the window as a spectrum on a logarithmic abundance axis,
        and with a resolving power each result as the instrument's peak,
        tails included, with their sum, which shows a valley wherever an
        interference is called separated; the mass axis spans the masses
        the peaks occupy, or with whole_window the whole window.
        A str, which a notebook draws: data.interferences_svg("56Fe") alone in
        a cell shows the picture.  sample, instrument, search: as for
        interferences()."""
        sample, instrument, search = _options.gather("interferences_svg", sample, instrument, search, keywords,
                                                     unused=_SEARCH_UNUSED)
        _, _, svg = self._search(_arguments.target_list(targets), sample, instrument, search, picture=True,
                                 whole_window=whole_window)
        return Picture(svg or "")

    def _search(self, targets: Optional[Sequence[Target]], sample: Sample, instrument: Instrument,
                search: Search, picture: bool, whole_window: bool = False) -> Tuple[Any, Any, Optional[str]]:
        texts = [] if targets is None else [_arguments.target_text(t) for t in targets]
        lib = self._context.library
        # The instrument is the context's: set under the same lock as the
        # question, so that no other thread's comes between.
        # Many targets are answered on one thread a processor (up to 8), as
        # the tool answers them: the same rows, in the same order.
        setup = [(lib.need("SetInstrument"), _options.peaks_arguments(instrument), True),
                 (lib.need("SetPictureWindow"), (1 if whole_window else 0,), False),
                 (lib.need("SetThreads"), (0,), False),
                 (lib.need("SetIonTemplates"), _options.listing_arguments(search), True),
                 (lib.need("SetRowBudget"), (_arguments.max_rows_number(search.max_rows),), False)]
        using, after = _profile_steps(lib, instrument)
        setup += using
        # A profile's blank levels and sensitivity predict signals too.
        predicting = sample.predicts or instrument.profile is not None
        if predicting:
            setup.append((lib.need("SetSample"), _options.sample_arguments(sample), True))
            setup.append((lib.need("SetAbsent"), (_options.absent_text(sample),), True))
            after.append((lib.need("SetSample"), (None, None, None, None, None)))
        question = (
            _native.text_array(texts), len(texts),
            None if search.components is None else _arguments.components_text(self._context, search.components),
            _arguments.interference_file_text(search.interference_file),
            _arguments.threshold_percent(self._context, search.threshold),
            _arguments.resolution_number(self._context, instrument.resolution),
            _arguments.atoms_number(search.atoms),
            _arguments.charges_text(search.charges),
        )
        if predicting:
            # A predicted signal carries more than the table's cells (its
            # share, factor and whether it is the analyte's own): those
            # rows come from the document.
            answer, svg = self._context.call_with_picture(lib.need("InterferenceSearch"), *question,
                                                          picture=picture, setup=setup, after=after)
            _warn(answer)
            return answer, None, svg
        # The answer is kept, not written: its rows come as the table's
        # cells, and only its heads as a document.
        answer, cells, svg = self._context.cells_with_picture(
            lib.need("WriteInterferences"), *question,
            0,  # the format: none is written
            _native.KEEP_ANSWER, None, None,
            picture=picture,
            setup=setup,
        )
        _warn(answer)
        return answer, cells, svg

    def choose(self, element: ElementName, *, instrument: Union[Instrument, str, None] = None,
               sample: Optional[Sample] = None, search: Optional[Search] = None, **keywords: Any) -> Choice:
        """Which isotope of an element to measure in a sample on an
        instrument of resolving power instrument.resolution (which must be
        given): the one whose reading the predicted signals of its
        interferences bias least, counting precision included.

        instrument: kalvo.Instrument, its resolution given.
        sample: kalvo.Sample (None: the default sample, 1 ug/L of the
            analyte); its formation, a factor per interference class, takes
            the place of the model's ratio.
        search: kalvo.Search: its components are the plasma's elements
            (plasma= as a keyword), combined with the matrix's; its
            threshold, interference file and listing as for
            interferences(); a choice weighs no other atoms, charges or row
            budget, and a search that sets them is refused.

        The keywords of the options' fields are taken too, as for
        interferences().  The predictions are orders of magnitude (each
        with its range; see Choice.note for what the model leaves out).
        """
        shown: List[Any] = []
        answer, _ = self._choose("choose", element, instrument, sample, search, keywords, picture=False,
                                 shown=shown)
        from . import _answers

        choice = _answers.choice(answer)
        # The layer's ranking for people, which a notebook shows.
        object.__setattr__(choice, "_shown", shown[0] if shown else None)
        return choice

    def choose_svg(self, element: ElementName, *, instrument: Union[Instrument, str, None] = None,
                   sample: Optional[Sample] = None, search: Optional[Search] = None, **keywords: Any) -> Picture:
        """The picture of choose() as a self-contained SVG document: one
        panel per isotope of the element (a str, which a notebook draws)."""
        return Picture(self._choose("choose_svg", element, instrument, sample, search, keywords,
                                    picture=True)[1] or "")

    def _choose(self, question: str, element: ElementName, instrument: Union[Instrument, str, None],
                sample: Optional[Sample], search: Optional[Search], keywords: Dict[str, Any], picture: bool,
                shown: Optional[List[Any]] = None) -> Tuple[Any, Optional[str]]:
        sample, instrument, search = _options.gather(question, sample, instrument, search, keywords,
                                                     unused=_CHOICE_UNUSED)
        if instrument.resolution is None:
            raise TypeError(f"{question}() needs the instrument's resolving power: "
                            "instrument=kalvo.Instrument(resolution=...)")
        lib = self._context.library
        # The instrument and the sample are set for this question alone,
        # under the same lock as the question.
        settings = [
            (lib.need("SetInstrument"), _options.peaks_arguments(instrument), True),
            # Which ions are weighed, whatever an earlier question listed.
            (lib.need("SetIonTemplates"), _options.listing_arguments(search), True),
            (lib.need("SetSample"), (None,) + _options.sample_arguments(sample)[1:], True),
            (lib.need("SetAbsent"), (_options.absent_text(sample),), True),
        ]
        using, leaving = _profile_steps(lib, instrument)
        answer, svg = self._context.call_with_picture(
            lib.need("Choose"),
            _arguments.element_text(element),
            None if search.components is None else _arguments.components_text(self._context, search.components),
            None if sample.matrix is None else _arguments.matrix_text(sample.matrix),
            None if sample.formation is None else _arguments.formation_text(sample.formation),
            _arguments.interference_file_text(search.interference_file),
            _arguments.threshold_percent(self._context, search.threshold),
            _arguments.resolution_number(self._context, instrument.resolution),
            picture=picture,
            setup=settings + using,
            after=[(lib.need("SetSample"), (None, None, None, None, None))] + leaving,
            shown=shown,
        )
        _warn(answer)
        return answer, svg

    def correct(self, target: Target, *, ratios: Optional[Mapping[str, float]] = None,
                monitors: Optional[Iterable[str]] = None, counts: Optional[Mapping[str, float]] = None,
                max_chain: Optional[int] = None, sample: Optional[Sample] = None,
                instrument: Union[Instrument, str, None] = None, search: Optional[Search] = None,
                **keywords: Any) -> Correction:
        """The correction equation of an isotope ('75As'): each interference
        that the resolving power leaves and that matters, subtracted through
        a monitor mass of the same ion, whatever else the monitor carries in
        turn; with each coefficient's source, the masses it adds and its
        counting noise, and the reason where no equation can be made.

        Every ion is weighed by the signal predicted for the sample: an
        interference is corrected where what the resolving power leaves of
        it reaches the tolerance's share of the target's signal.

        ratios: measured ratios in place of coefficients,
            {'40Ar37Cl/40Ar35Cl': 0.32}.
        monitors: the isotopologue to monitor an ion through, ['99Ru'].
        counts: measured signals for the noise, {'m75': 1e5, 'm77': 2e4}.
        max_chain: the most monitor masses one chain may hold, 1 to 12
            (None: the library's default, 4); the windows a question may
            search for monitors grow with it, and one that would search more
            raises InvalidArgumentError.
        sample: kalvo.Sample (None: the default; an element neither in the
            matrix nor absent is a trace at the analyte's concentration);
            the absent elements' isobars and ions are not corrected.
        instrument: kalvo.Instrument; without a resolution nothing is
            separated.
        search: kalvo.Search: the components, threshold, charges,
            interference file and listing as for interferences(); atoms the
            most atoms of an ion that counts (None: 2).

        The keywords of the options' fields are taken too, as for
        interferences().
        """
        sample, instrument, search = _options.gather("correct", sample, instrument, search, keywords,
                                                     unused=_CORRECTION_UNUSED)

        def listed(items: Optional[Iterable[Any]]) -> Optional[bytes]:
            return None if items is None else ",".join(str(i) for i in items).encode()

        def pairs(items: Optional[Mapping[str, float]]) -> Optional[bytes]:
            return None if items is None else ",".join(f"{k}={_arguments.number(v)}" for k, v in items.items()).encode()

        lib = self._context.library
        # The instrument, the sample, the listing and the chain's limit are
        # set for this question alone, under the same lock as the question.
        settings = [
            (lib.need("SetInstrument"), _options.peaks_arguments(instrument), True),
            (lib.need("SetIonTemplates"), _options.listing_arguments(search), True),
            (lib.need("SetSample"), _options.sample_arguments(sample), True),
            (lib.need("SetCorrectionChain"), (0 if max_chain is None else int(max_chain),), False),
        ]
        using, leaving = _profile_steps(lib, instrument)
        answer, _ = self._context.call_with_picture(
            lib.need("Correct"),
            _native.text(str(target), "target"),
            None if search.components is None else _arguments.components_text(self._context, search.components),
            _options.absent_text(sample),
            pairs(ratios),
            listed(monitors),
            pairs(counts),
            _arguments.interference_file_text(search.interference_file),
            _arguments.threshold_percent(self._context, search.threshold),
            _arguments.resolution_number(self._context, instrument.resolution),
            0 if search.atoms is None else _arguments.atoms_number(search.atoms),
            _arguments.charges_text(search.charges),
            picture=False,
            setup=settings + using,
            after=[(lib.need("SetSample"), (None, None, None, None, None)),
                   (lib.need("SetCorrectionChain"), (0,))] + leaving,
        )
        _warn(answer)
        import json

        from . import _answers

        return _answers.correction(answer, json.dumps(answer, ensure_ascii=False))

    def formula(self, text: str, *, threshold: Optional[float] = None) -> FormulaAnswer:
        """The formula calculator, as `kalvo formula`: the exact mass, m/z,
        nominal mass and most abundant isotopologue of an ion written as a
        formula ('40Ar16O', 'Ba++', 'CeO+', 'U16O2+', 'C6H5'), and for a
        formula with elements its isotope pattern: the isotopologues of at
        least `threshold` (a fraction of 1; None: the library's default).
        InvalidArgumentError for a text that is not a formula, NotFoundError
        for an isotope the elements file does not hold."""
        return _formulas.formula(self._context, text, threshold)

    def explain(self, sample: Measurement, *, blank: Optional[Measurement] = None,
                blank_time: Union[str, Sequence[Any], None] = None,
                signal_time: Union[str, Sequence[Any], None] = None, standard: Optional[Measurement] = None,
                standard_values: Optional[Measurement] = None, standard_material: Optional[str] = None,
                internal_standard: Optional[str] = None, candidates: Union[str, Iterable[ElementName], None] = None,
                profile: Any = None, instrument: Union[Instrument, str, None] = None,
                tune: Union[Mapping[str, float], str, None] = None) -> Explanation:
        """What a measured spectrum or run holds, as `kalvo explain` tells:
        a non-negative least-squares fit of its intensities by the natural
        isotope patterns of the candidates and the ions that form from them
        and from the plasma, each element with its amount and range, each
        mass with what explains it.

        sample, blank, standard: measurements, each a path, a text, an
            (mz, intensity) pair of sequences or a pandas DataFrame (a str
            of one line is a path, of more lines the measurement itself).
        blank_time, signal_time: the windows of a time-resolved run in the
            file's unit of time, '0:15,130:160' or ((0, 15), (130, 160));
            None: found from the data, and said (found_windows).
        standard_values: the reference values of materials, a CSV of
            material, element and value_ug_per_g (a path or its text);
            standard_material: the material the standard is, whose values
            calibrate each element's sensitivity.
        internal_standard: '29Si=230460ug/g', the sample's known content
            of one isotope's element.
        candidates: the elements to fit, 'Li,Mg' or a sequence (None: every
            element the data can speak for).
        profile: an instrument profile (a kalvo.Profile, its file or its
            text) in place of the bundled estimates; also the instrument's.
        instrument: kalvo.Instrument or its kind; tune: the tune's ratios
            ({'CeO/Ce': 0.02}) the ions that form are scaled by.
        """
        return _measured.explain_on(self, sample, blank=blank, blank_time=blank_time, signal_time=signal_time,
                                 standard=standard, standard_values=standard_values,
                                 standard_material=standard_material, internal_standard=internal_standard,
                                 candidates=candidates, profile=profile, instrument=instrument, tune=tune)

    def calibrate(self, blank: Measurement, tune: Measurement, tune_values: Measurement, *,
                  instrument: Union[Instrument, str, None] = None) -> Profile:
        """An instrument profile from a measured blank and tune solution
        and the tune's known concentrations (tune_values: a CSV of element,
        value_ug_per_l, a path or its text), as `kalvo calibrate` makes
        it; save() writes its file, and profile= takes it."""
        return _measured.calibrate_on(self, blank, tune, tune_values, instrument=instrument)



def _profile_steps(lib: Any, instrument: Instrument) -> Tuple[List[Any], List[Any]]:
    # The calls that use the instrument's profile for one question, and
    # those that forget it after.
    if instrument.profile is None:
        return [], []
    from ._measured import profile_steps

    return profile_steps(lib, instrument.profile)


# The option fields each kind of question has no use for.
_SEARCH_UNUSED = ("sample.formation",)
_CHOICE_UNUSED = ("search.atoms", "search.charges", "search.max_rows")
_CORRECTION_UNUSED = ("search.max_rows", "sample.formation")


def _warn(answer: Any) -> None:
    for finding in _lookups.findings(answer.get("warnings")):
        warnings.warn(str(finding), DataWarning, stacklevel=4)
