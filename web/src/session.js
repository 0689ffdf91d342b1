// The library with the data it answers from, for the page: the module
// instantiated under the page's WASI, the bundled files or a user's in
// their place, and a fresh start after a trap.

import { Analysis } from "./analysis.js";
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
    this.analysis = null;
    this.opening = null;
  }

  async open() {
    const host = createWasiHost({ onOutput: (fd, text) => console.warn(text) });
    const analysis = await Analysis.instantiate(this.moduleBytes, host);
    for (const [path, bytes] of this.files) analysis.module.putFile(path, bytes);
    analysis.readConstants(BUNDLED_CONSTANTS);
    analysis.readElements(this.elements.path);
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

  async useBundled() {
    this.elements = { path: BUNDLED_ELEMENTS, name: "bundled" };
    this.interferences = { path: BUNDLED_INTERFERENCES, name: "bundled" };
    await this.ready();
    this.run((analysis) => analysis.readElements(BUNDLED_ELEMENTS));
  }
}
