// Runs the library's modules under node's own WASI, with the files that
// the build hands the tests through the environment.
import { readFileSync } from "node:fs";
import { basename } from "node:path";
import { WASI } from "node:wasi";

import { KalvoModule } from "../../src/kalvo-module.js";

// A path from the environment that ctest sets; the test cannot run without it.
export function requiredPath(variable) {
  const value = process.env[variable];
  if (!value) throw new Error(`${variable} is not set: run the tests through ctest (cmake --workflow --preset wasm)`);
  return value;
}

export function nodeWasiHost(env = {}) {
  const wasi = new WASI({ version: "preview1", args: [], env, returnOnExit: true });
  return { imports: wasi.getImportObject(), initialize: (instance) => wasi.initialize(instance) };
}

export async function loadModule(variable, env = {}) {
  return KalvoModule.instantiate(readFileSync(requiredPath(variable)), nodeWasiHost(env));
}

export function dataFile(name) {
  return readFileSync(`${requiredPath("KALVO_DATA_DIR")}/${name}`);
}

// Where each side found its files differs (a folder on disk, a name in the
// module's memory); the file names and everything else must agree.
export function withFileNames(value, key = "") {
  if (Array.isArray(value)) return value.map((item) => withFileNames(item));
  if (value !== null && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, withFileNames(v, k)]));
  }
  if (typeof value === "string" && ["elements_file", "interference_file", "file"].includes(key)) return basename(value);
  return value;
}
