// The core built as WebAssembly, under node's WASI: it reads its files from
// the module's memory, keeps the records' binary layout on a 32-bit target,
// and gives the bundled data's figures.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { dataFile, loadModule } from "./support/node-host.mjs";

const ISOTOPE_RECORD_SIZE = 40;
const INTERFERENCE_RECORD_SIZE = 32;

// Wraps the 29 exports that the tests use, with UTF-16 text in and out.
class Core {
  constructor(module) {
    this.module = module;
    this.x = module.exports;
  }
  withWide(text, body) {
    const units = new Uint16Array(text.length + 1);
    for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
    return this.module.withBytes(new Uint8Array(units.buffer), (address) => body(address));
  }
  wideAt(address) {
    const units = new Uint16Array(this.module.memory.buffer, address);
    return String.fromCharCode(...units.subarray(0, units.indexOf(0)));
  }
  readElements(list, path) {
    return path === null ? this.x.KalvoReadElements(list, 0) : this.withWide(path, (p) => this.x.KalvoReadElements(list, p));
  }
  isotope(list, text) {
    const record = this.x.KalvoCreateIsotope();
    try {
      if (this.withWide(text, (t) => this.x.KalvoFirstIsotope(list, record, t)) !== 1) return null;
      const raw = new DataView(this.module.memory.buffer, record, ISOTOPE_RECORD_SIZE);
      return {
        mass: this.x.KalvoIsotopeMass(record),
        abundance: this.x.KalvoIsotopeAbundance(record),
        raw: { name: raw.getUint16(0, true), mass: raw.getFloat64(8, true), abundance: raw.getFloat64(16, true),
               format: raw.getInt16(32, true) },
        format: this.x.KalvoIsotopeAbundanceFormat(record),
        name: this.x.KalvoIsotopeSymbol(record),
      };
    } finally {
      this.x.KalvoDeleteIsotope(record);
    }
  }
  interferences(list, mass, threshold) {
    const record = this.x.KalvoCreateInterference();
    try {
      const found = [];
      for (let more = this.x.KalvoFirstInterference(list, record, mass, threshold); more === 1;
           more = this.x.KalvoNextInterference(list, record)) {
        const raw = new DataView(this.module.memory.buffer, record, INTERFERENCE_RECORD_SIZE);
        found.push({ formula: this.wideAt(this.x.KalvoInterferenceFormula(record)), mass: raw.getFloat64(8, true),
                     abundance: raw.getFloat64(16, true), isotopes: raw.getInt32(24, true) });
      }
      return found;
    } finally {
      this.x.KalvoDeleteInterference(record);
    }
  }
}

async function coreWith(files, env = {}) {
  const core = new Core(await loadModule("KALVO_CORE_MODULE", env));
  for (const [name, contents] of Object.entries(files)) core.module.putFile(name, contents);
  return core;
}

describe("core module", () => {
  test("reads the bundled elements file from memory by a backslash path", async () => {
    const core = await coreWith({ "/data/elements.els": dataFile("elements.els") });
    const list = core.x.KalvoCreateList();
    assert.equal(core.readElements(list, "\\data\\elements.els"), 1);
    const iron = core.isotope(list, "56Fe");
    assert.equal(iron.mass, 55.93493554);
    assert.equal(iron.abundance, 91.754);
    assert.equal(iron.format, 3);
    // The accessors and the record's bytes agree on the 32-bit layout.
    assert.deepEqual(iron.raw, { name: iron.name, mass: iron.mass, abundance: iron.abundance, format: iron.format });
    core.x.KalvoDeleteList(list);
  });

  test("a name that holds no file reads nothing, and removal is reported", async () => {
    const core = await coreWith({ "/data/elements.els": dataFile("elements.els") });
    const list = core.x.KalvoCreateList();
    assert.equal(core.readElements(list, "/data/other.els"), 0);
    assert.equal(core.module.removeFile("/data/elements.els"), true);
    assert.equal(core.module.removeFile("/data/elements.els"), false);
    assert.equal(core.readElements(list, "/data/elements.els"), 0);
    core.x.KalvoDeleteList(list);
  });

  test("settings named by the environment come from memory and configure the search", async () => {
    const settings = "[Setup]\nLibrpath=/data\nKalvorname=elements.els\nIntfLibrname=interfer.ils\n" +
                     "[interference]\n000=Ar\n001=O\n";
    const core = await coreWith({ "/data/elements.els": dataFile("elements.els"),
                                  "/data/interfer.ils": dataFile("interfer.ils"),
                                  "/settings.ini": settings },
                                { KALVO_SETTINGS: "/settings.ini" });
    const list = core.x.KalvoCreateList();
    assert.equal(core.readElements(list, null), 1);
    const found = core.interferences(list, 56, 0.01);
    // The library's own notation; the order of its parts follows the components.
    const argonOxide = found.find((item) => ["Ar40O16", "O16Ar40"].includes(item.formula));
    assert.ok(argonOxide, `Ar40O16 among ${found.map((item) => item.formula).join(", ")}`);
    assert.equal(argonOxide.mass, 39.962383122 + 15.9949146193);
    assert.equal(argonOxide.isotopes, 2);
    assert.ok(found.some((item) => item.formula === "112Cd++" && item.isotopes === 0));
    core.x.KalvoDeleteList(list);
  });
});
