// The library with the data it answers from, for the page: the module
// instantiated under the page's WASI, the bundled files or a user's in
// their place, and a fresh start after a trap.

import { Analysis, AnalysisError } from "./analysis.js";
import { createWasiHost } from "./wasi-host.js";

export const BUNDLED_ELEMENTS = "/bundled/elements.els";
export const BUNDLED_INTERFERENCES = "/bundled/interfer.ils";
export const BUNDLED_CONSTANTS = "/bundled/constants.ini";

// A user's file lives under a name of its own; separators and length are
// kept within what the library takes as a path.
function userPath(kind, fileName) {
  const safe = fileName.replace(/[\\/\0]/g, "_").slice(-100) || "file";
  return `/user/${kind}/${safe}`;
}

// The library with the data it answers from: the bundled files, or a
// user's in their place.  A trap inside the module (it traps when memory
// runs out) leaves it unusable, so the session is then opened afresh.
const MEBIBYTE = 1024 * 1024;
const MOST_FILE_BYTES = 16 * MEBIBYTE;

export class Session {
  // bundled: { elements, interferences, constants }, the bytes of the
  // bundled files.
  constructor(moduleBytes, bundled) {
    this.moduleBytes = moduleBytes;
    this.files = new Map([[BUNDLED_ELEMENTS, bundled.elements], [BUNDLED_INTERFERENCES, bundled.interferences],
                          [BUNDLED_CONSTANTS, bundled.constants]]);
    this.elements = { path: BUNDLED_ELEMENTS, name: "bundled" };
    this.interferences = { path: BUNDLED_INTERFERENCES, name: "bundled" };
    // What the page keeps of a measured spectrum's question, each
    // { name, bytes } or null: the measurements by role, the reference
    // values, and the instrument profile every question uses.
    this.measured = { sample: null, blank: null, standard: null };
    this.referenceValues = null;
    this.profile = null;
    this.analysis = null;
    this.opening = null;
  }

  async open() {
    const host = createWasiHost({ onOutput: (fd, text) => console.warn(text) });
    const analysis = await Analysis.instantiate(this.moduleBytes, host);
    for (const [path, bytes] of this.files) analysis.module.putFile(path, bytes);
    analysis.readConstants(BUNDLED_CONSTANTS);
    analysis.readElements(this.elements.path);
    // A fresh module after a trap holds again what the user gave.
    for (const [role, file] of Object.entries(this.measured)) {
      if (file) analysis.readMeasurement(role, file.name, file.bytes);
    }
    if (this.referenceValues) analysis.setReferenceValues(this.referenceValues.name, this.referenceValues.bytes);
    if (this.profile) analysis.useProfile(this.profile.name, this.profile.bytes);
    this.analysis = analysis;
    return analysis;
  }

  // The library, opened once however many callers wait for it.
  async ready() {
    if (this.analysis) return this.analysis;
    this.opening ??= this.open().finally(() => {
      this.opening = null;
    });
    return this.opening;
  }

  // Runs `body(analysis)` at once on the ready library (after ready());
  // after a trap the next ready() opens a new module.  Synchronous, so
  // that an answer is shown in the same task that computed it.
  run(body) {
    if (!this.analysis) throw new Error("the library is not ready");
    try {
      return body(this.analysis);
    } catch (error) {
      if (error instanceof WebAssembly.RuntimeError) {
        this.analysis = null;
        throw new Error(`the library stopped (${error.message}); it starts afresh with the next question`);
      }
      throw error;
    }
  }

  // Takes a user's file: the library checks it and says what it is; an
  // elements file is read in place of the current one.  Returns what to
  // tell the user.
  async addFile(file, wanted) {
    // Refused before it is read: no elements or interference file is longer
    // (the library's own limit of both).
    if (file.size > MOST_FILE_BYTES) {
      throw new Error(`longer than ${MOST_FILE_BYTES / MEBIBYTE} MiB, more than an elements or interference file ` +
                      "holds; it is not read");
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    await this.ready();
    return this.run((analysis) => {
      const probe = userPath("probe", file.name);
      analysis.module.putFile(probe, bytes);
      const check = analysis.checkFile(probe, wanted === "elements" ? 1 : wanted === "interference" ? 2 : 0);
      analysis.module.removeFile(probe);
      const kind = check.files[0]?.kind;
      const findings = check.files.flatMap((entry) => entry.findings);
      if (kind !== "elements" && kind !== "interference") {
        return { kind: null, message: `${file.name} is neither an elements file nor an interference file` };
      }
      const path = userPath(kind, file.name);
      analysis.module.putFile(path, bytes);
      this.files.set(path, bytes);
      if (kind === "elements") {
        const read = analysis.readElements(path);
        this.elements = { path, name: file.name };
        return { kind, message: `${file.name}: ${read.isotope_count} isotopes`, findings };
      }
      this.interferences = { path, name: file.name };
      return { kind, message: file.name, findings };
    });
  }

  // A file's bytes for one of the measured spectrum's inputs, refused
  // unread when it is empty or longer than the layer reads.
  async bytesOf(file, what) {
    if (file.size > MOST_FILE_BYTES) {
      throw new Error(`longer than ${MOST_FILE_BYTES / MEBIBYTE} MiB, more than the page reads as ${what}; it is not read`);
    }
    if (file.size === 0) throw new Error(`empty, no ${what}; it is not read`);
    return new Uint8Array(await file.arrayBuffer());
  }

  // Reads a measurement for `role` (sample, blank, standard); returns what
  // the layer read, and keeps it only when the layer read it.
  async addMeasurement(role, file) {
    const bytes = await this.bytesOf(file, "a measurement");
    await this.ready();
    return this.run((analysis) => {
      const read = analysis.readMeasurement(role, file.name, bytes);
      this.measured[role] = { name: file.name, bytes };
      return read;
    });
  }

  async forgetMeasurement(role) {
    this.measured[role] = null;
    await this.ready();
    this.run((analysis) => analysis.readMeasurement(role, null, null));
  }

  async addReferenceValues(file) {
    const bytes = await this.bytesOf(file, "reference values");
    await this.ready();
    this.run((analysis) => analysis.setReferenceValues(file.name, bytes));
    this.referenceValues = { name: file.name, bytes };
  }

  async forgetReferenceValues() {
    this.referenceValues = null;
    await this.ready();
    this.run((analysis) => analysis.setReferenceValues(null, null));
  }

  // Uses an instrument profile for every later answer.  The layer takes a
  // profile only for the instrument of its own; the instrument the
  // profile is of is the one `instruments` (tried in turn) it takes, and
  // is returned, so that the form can say it.
  async addProfile(file, instruments) {
    const bytes = await this.bytesOf(file, "an instrument profile");
    await this.ready();
    return this.run((analysis) => {
      let refusal = null;
      for (const instrument of instruments) {
        try {
          analysis.useProfile(null, null);
          analysis.setInstrument({ instrument });
          analysis.useProfile(file.name, bytes);
          this.profile = { name: file.name, bytes };
          return instrument;
        } catch (error) {
          if (!(error instanceof AnalysisError)) throw error;
          refusal ??= error;
          // A refusal other than the instrument's is the file's own.
          if (!/ instrument;/.test(error.message)) break;
        }
      }
      // The profile in use before stays in use, where its instrument still
      // holds; the next answer sets the form's instrument and says so.
      if (this.profile) {
        try {
          analysis.useProfile(this.profile.name, this.profile.bytes);
        } catch (error) {
          if (!(error instanceof AnalysisError)) throw error;
        }
      }
      throw refusal;
    });
  }

  async forgetProfile() {
    this.profile = null;
    await this.ready();
    this.run((analysis) => analysis.useProfile(null, null));
  }

  async useBundled() {
    this.elements = { path: BUNDLED_ELEMENTS, name: "bundled" };
    this.interferences = { path: BUNDLED_INTERFERENCES, name: "bundled" };
    await this.ready();
    this.run((analysis) => analysis.readElements(BUNDLED_ELEMENTS));
  }
}
