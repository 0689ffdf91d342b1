// The analysis layer's C interface (include/kalvo_analysis.h) as the page
// and the tests call it: UTF-8 text in, JSON documents out, a failure
// thrown as an AnalysisError with the layer's own message.

import { KalvoModule } from "./kalvo-module.js";

const POINTER_SIZE = 4;

// The roles a measurement is kept under (KALVO_ANALYSIS_MEASURED_*).
export const MEASURED_ROLES = Object.freeze({ sample: 0, blank: 1, standard: 2, tune: 3 });

// The library's own text of each document handed out, so that a saved
// answer is the document the tool prints with --json, byte for byte.
const documentTexts = new WeakMap();

export function documentText(doc) {
  return documentTexts.get(doc);
}

export class AnalysisError extends Error {
  constructor(status, message) {
    super(message || `the analysis library failed (status ${status})`);
    this.status = status;
  }
}

// The version of the layer the page was written for: a layer of the same
// major version and at least this minor one has everything it calls.
export const NEEDED_VERSION = [0, 1];

// Whether a layer of version `text` ("0.1.0") serves a page written for
// `needed`.
export function versionServes(text, needed = NEEDED_VERSION) {
  const [major, minor] = String(text).split(".");
  if (!/^\d+$/.test(major ?? "") || !/^\d+$/.test(minor ?? "")) return false;
  return Number(major) === needed[0] && Number(minor) >= needed[1];
}

export class Analysis {
  static async instantiate(bytes, host) {
    return new Analysis(await KalvoModule.instantiate(bytes, host));
  }

  constructor(module) {
    this.module = module;
    this.x = module.exports;
    if (!versionServes(this.version)) {
      throw new Error(`the analysis library is version ${this.version}; this page needs version ` +
                      `${NEEDED_VERSION.join(".")} or a later one of the same major version`);
    }
    this.context = this.withPointer((out) => {
      this.check(this.x.KalvoAnalysisCreate(out));
    });
  }

  destroy() {
    this.x.KalvoAnalysisDestroy(this.context);
    this.context = 0;
  }

  get version() {
    return this.module.textAt(this.x.KalvoAnalysisVersion());
  }

  // Room for one pointer that a call fills; `body(address)` returns what
  // the caller wants, and the pointer the call left there is read with
  // `pointerAt`.
  withPointer(body) {
    return this.module.withBytes(new Uint8Array(POINTER_SIZE), (address) => {
      body(address);
      return new DataView(this.module.memory.buffer).getUint32(address, true);
    });
  }

  check(status) {
    if (status !== 0) {
      const message = this.context ? this.module.textAt(this.x.KalvoAnalysisLastError(this.context)) : "";
      throw new AnalysisError(status, message);
    }
  }

  // Calls `call(jsonOut)` and parses the document it hands out.
  document(call) {
    const address = this.withPointer((out) => this.check(call(out)));
    const text = this.module.textAt(address);
    // A document longer than a script's text can hold decodes to nothing:
    // said as what it is, never as a parser's complaint.
    if (!text) {
      throw new AnalysisError(6, "the answer is larger than the page can read; lower max rows, or ask for fewer " +
                                 "atoms, components or targets");
    }
    const doc = JSON.parse(text);
    documentTexts.set(doc, text);
    return doc;
  }

  // What a question takes where nothing is typed, as the layer takes it:
  // {components, plasma, threshold_percent, resolution, atoms, most_atoms,
  // correction_atoms, charges, instrument, tolerance_percent, analyte,
  // tune, window, processor_threads}.  Asked once.
  defaults() {
    this.layerDefaults ??= this.document((out) => this.x.KalvoAnalysisDefaults(this.context, out));
    return this.layerDefaults;
  }

  // A number as a person types it for the argument `name` ("resolution",
  // "threshold", "tolerance", "atoms"), read by the layer's rule for it:
  // its value, NaN for "none"; an AnalysisError with the layer's message
  // (the tool's too) otherwise.
  readNumber(name, text) {
    return this.module.withText(name, (n) => this.module.withText(text, (t) =>
      this.module.withBytes(new Uint8Array(Float64Array.BYTES_PER_ELEMENT), (address) => {
        this.check(this.x.KalvoAnalysisReadNumber(this.context, n, t, address));
        return new DataView(this.module.memory.buffer).getFloat64(address, true);
      })));
  }

  // Null stays a null pointer; text is passed zero-terminated.
  withOptionalText(text, body) {
    return text === null || text === undefined ? body(0) : this.module.withText(text, (address) => body(address));
  }

  readElements(path) {
    return this.withOptionalText(path, (p) => this.document((out) => this.x.KalvoAnalysisReadElements(this.context, p, out)));
  }

  // The physical constants answers compute with (the electron mass of the
  // m/z); null forgets them.
  readConstants(path) {
    return this.withOptionalText(path, (p) => this.document((out) => this.x.KalvoAnalysisReadConstants(this.context, p, out)));
  }

  // The classes of interference: [{name, definition, example, colour}], in
  // the order they are tried.
  classes() {
    return this.document((out) => this.x.KalvoAnalysisClasses(this.context, out)).classes;
  }

  // The most rows later interference answers may hold over all their
  // targets (0: the layer's default); a question past it is refused before
  // it runs, with the layer's message.  Beyond what a size_t of the module
  // holds is no budget at all.
  setRowBudget(rows) {
    this.check(this.x.KalvoAnalysisSetRowBudget(this.context, Math.min(rows, 0xFFFFFFFF) >>> 0));
  }

  setDefaultInterferenceFile(path) {
    this.withOptionalText(path, (p) => this.check(this.x.KalvoAnalysisSetDefaultInterferenceFile(this.context, p)));
  }

  // targets: texts ("56Fe", "Fe", "56.0"); components: text or null for the
  // defaults; interferenceFile: a path, null for the default, "" for none;
  // resolution: m/dm, 0 or NaN for none; atoms: the most atoms of a
  // combination (the layer's default when not given); charges: "1,2", "1"
  // or "2", null for both.
  interferences({ targets, components = null, interferenceFile = null, thresholdPercent, resolution = 0,
                  atoms = this.defaults().atoms, charges = null }) {
    return this.withTextArray(targets, (array, count) =>
      this.withOptionalText(components, (c) =>
        this.withOptionalText(interferenceFile, (f) =>
          this.withOptionalText(charges, (z) =>
            this.document((out) =>
              this.x.KalvoAnalysisInterferenceSearch(this.context, array, count, c, f, thresholdPercent, resolution,
                                                     atoms, z, out))))));
  }

  // An element by symbol, number or name; null when the text names none.
  element(text) {
    try {
      return this.module.withText(text, (t) => this.document((out) => this.x.KalvoAnalysisElement(this.context, t, out)));
    } catch (error) {
      if (error instanceof AnalysisError) return null;
      throw error;
    }
  }

  // The instrument later answers are about: "quadrupole" or "sector-field"
  // (null: the default), the tolerance in percent (0: the default), the
  // abundance sensitivity as text ("1e-6" or "1e-6,1e-7"; null: the
  // instrument's); and whether pictures span the whole window.
  setInstrument({ instrument = null, tolerancePercent = 0, abundanceSensitivity = null, wholeWindow = false }) {
    const set = this.withOptionalText(instrument, (i) =>
      this.withOptionalText(abundanceSensitivity, (a) =>
        this.document((out) => this.x.KalvoAnalysisSetInstrument(this.context, i, tolerancePercent, a, 0, out))));
    this.check(this.x.KalvoAnalysisSetPictureWindow(this.context, wholeWindow ? 1 : 0));
    return set;
  }

  // The sample later answers predict signals for (texts as the tool takes
  // them; null each for its default, all null to forget the sample).
  setSample({ matrix = null, analyte = null, tune = null, blankFile = null } = {}) {
    return this.withOptionalText(matrix, (m) =>
      this.withOptionalText(analyte, (a) =>
        this.withOptionalText(tune, (t) =>
          this.withOptionalText(blankFile, (b) =>
            this.document((out) => this.x.KalvoAnalysisSetSample(this.context, m, a, t, b, 0, out))))));
  }

  // The elements the sample does not hold ("Kr,Pd"; null for none), kept
  // with the sample.
  setAbsent(absent = null) {
    return this.withOptionalText(absent, (a) => this.document((out) => this.x.KalvoAnalysisSetAbsent(this.context, a, out)));
  }

  // The isotope choice for an element; texts as interferences() takes them,
  // plasma as its components.
  choose({ element, plasma = null, matrix = null, formation = null, interferenceFile = null, thresholdPercent,
           resolution }) {
    return this.withOptionalText(element, (e) =>
      this.withOptionalText(plasma, (p) =>
        this.withOptionalText(matrix, (m) =>
          this.withOptionalText(formation, (f) =>
            this.withOptionalText(interferenceFile, (i) =>
              this.document((out) =>
                this.x.KalvoAnalysisChoose(this.context, e, p, m, f, i, thresholdPercent, resolution, out)))))));
  }

  // The table of the last interference, choice or correction answer: "csv" or "text" as the tool
  // writes it, or "table", the document a renderer reads.
  table(format) {
    const code = { csv: 1, text: 2, table: 3 }[format];
    const address = this.withPointer((out) => this.check(this.x.KalvoAnalysisTable(this.context, code, out)));
    const text = this.module.textAt(address);
    return format === "table" ? JSON.parse(text) : text;
  }

  // The correction equation of an isotope; texts as interferences() takes
  // them, "" or null for none; atoms 0 for the default; charges "1,2".
  correct({ target, components = null, absent = null, ratios = null, monitors = null, counts = null,
            interferenceFile = null, thresholdPercent, resolution = 0, atoms = 0, charges = null }) {
    return this.withOptionalText(target, (t) =>
      this.withOptionalText(components, (c) =>
        this.withOptionalText(absent, (a) =>
          this.withOptionalText(ratios, (r) =>
            this.withOptionalText(monitors, (m) =>
              this.withOptionalText(counts, (n) =>
                this.withOptionalText(interferenceFile, (f) =>
                  this.withOptionalText(charges, (q) =>
                    this.document((out) =>
                      this.x.KalvoAnalysisCorrect(this.context, t, c, a, r, m, n, f, thresholdPercent, resolution, atoms,
                                                  q, out))))))))));
  }

  // The SVG picture of the last interference or choice answer.
  picture() {
    const address = this.withPointer((out) => this.check(this.x.KalvoAnalysisPicture(this.context, out)));
    return this.module.textAt(address);
  }

  // Whether the module carries an export of the analysis interface (a page
  // built before one was added lacks it, and says so).
  hasExport(name) {
    return typeof this.x[name] === "function";
  }

  // Bytes handed to the layer as a pointer and a size: null stays a null
  // pointer of size 0 (which forgets what the call keeps).
  withOptionalBytes(bytes, body) {
    return bytes === null || bytes === undefined ? body(0, 0) : this.module.withBytes(bytes, (address, size) => body(address, size));
  }

  // A measurement (a mass spectrum, or a table of intensities per isotope)
  // kept in the context under `role` (MEASURED_ROLES), named `name` in what
  // the layer says of it; bytes null forgets it.  The document says what
  // was read: {name, role, kind, time_resolved, rows, channels, points,
  // profile, warnings}; null when forgotten.
  readMeasurement(role, name, bytes) {
    return this.withOptionalText(name, (n) => this.withOptionalBytes(bytes, (b, size) => {
      const address = this.withPointer((out) =>
        this.check(this.x.KalvoAnalysisReadMeasurement(this.context, MEASURED_ROLES[role], n, b, size, out)));
      const text = this.module.textAt(address);
      return text ? JSON.parse(text) : null;
    }));
  }

  // The reference values of materials (CSV material,element,value_ug_per_g);
  // bytes null forgets them.
  setReferenceValues(name, bytes) {
    this.withOptionalText(name, (n) => this.withOptionalBytes(bytes, (b, size) =>
      this.check(this.x.KalvoAnalysisSetReferenceValues(this.context, n, b, size))));
  }

  // What the sample measurement holds, by the layer's fit; texts as the
  // tool's options take them, null each for none (or found from the data).
  explain({ candidates = null, blankTime = null, signalTime = null, standardMaterial = null,
            internalStandard = null } = {}) {
    return this.withOptionalText(candidates, (c) =>
      this.withOptionalText(blankTime, (b) =>
        this.withOptionalText(signalTime, (s) =>
          this.withOptionalText(standardMaterial, (m) =>
            this.withOptionalText(internalStandard, (i) =>
              this.document((out) => this.x.KalvoAnalysisExplain(this.context, c, b, s, m, i, out)))))));
  }

  // An instrument profile (the text a calibration wrote) for every later
  // answer; bytes null forgets it.
  useProfile(name, bytes) {
    this.withOptionalText(name, (n) => this.withOptionalBytes(bytes, (b, size) =>
      this.check(this.x.KalvoAnalysisUseProfile(this.context, n, b, size))));
  }

  checkFile(path, kind = 0) {
    return this.module.withText(path, (p) => this.document((out) => this.x.KalvoAnalysisCheckFile(this.context, p, kind, out)));
  }

  // An array of zero-terminated texts in the module's memory.
  withTextArray(texts, body) {
    const addresses = [];
    try {
      for (const text of texts) {
        const bytes = new TextEncoder().encode(`${text}\0`);
        const address = this.x.malloc(bytes.length);
        if (address === 0) throw new AnalysisError(5, "out of memory");
        addresses.push(address);
        new Uint8Array(this.module.memory.buffer, address, bytes.length).set(bytes);
      }
      const array = new Uint8Array(Math.max(addresses.length, 1) * POINTER_SIZE);
      const view = new DataView(array.buffer);
      addresses.forEach((address, index) => view.setUint32(index * POINTER_SIZE, address, true));
      return this.module.withBytes(array, (arrayAddress) => body(arrayAddress, addresses.length));
    } finally {
      for (const address of addresses) this.x.free(address);
    }
  }
}
