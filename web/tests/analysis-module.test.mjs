// The analysis layer built as WebAssembly, under node's WASI, asked the
// questions of the tool's end-to-end tests: its documents must be the ones
// the native tool prints with --json, on the bundled data and on a user's
// file.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { Analysis, AnalysisError, versionServes } from "../src/analysis.js";
import { dataFile, nodeWasiHost, requiredPath, withFileNames } from "./support/node-host.mjs";

const ELEMENTS = "/bundled/elements.els";
const INTERFERENCES = "/bundled/interfer.ils";
const CONSTANTS = "/bundled/constants.ini";

// The tool's answer: its exit status, its JSON document where it wrote one
// (check writes one also when it finds problems), its messages.
function tool(args, cwd = undefined) {
  const run = spawnSync(requiredPath("KALVO_NATIVE_TOOL"), [...args, "--json"],
                        { encoding: "utf8", maxBuffer: 1 << 28, cwd });
  assert.ok(run.status !== null, `the tool did not finish: ${run.error ?? run.signal}`);
  return { status: run.status, json: run.stdout.trim() === "" ? null : JSON.parse(run.stdout), stderr: run.stderr };
}

let analysis;

before(async () => {
  analysis = await Analysis.instantiate(readFileSync(requiredPath("KALVO_PAGE_MODULE")), nodeWasiHost());
  analysis.module.putFile(ELEMENTS, dataFile("elements.els"));
  analysis.module.putFile(INTERFERENCES, dataFile("interfer.ils"));
  analysis.module.putFile(CONSTANTS, dataFile("constants.ini"));
  analysis.readConstants(CONSTANTS);
  analysis.readElements(ELEMENTS);
  analysis.setDefaultInterferenceFile(INTERFERENCES);
});

describe("interferences as the tool answers them", () => {
  const questions = [
    { args: ["56Fe", "--resolution", "3000"], ask: { targets: ["56Fe"], resolution: 3000 } },
    { args: ["87Sr"], ask: { targets: ["87Sr"] } },
    { args: ["58Fe", "40Ar", "112Cd"], ask: { targets: ["58Fe", "40Ar", "112Cd"] } },
    { args: ["Fe", "--threshold", "0.001"], ask: { targets: ["Fe"], thresholdPercent: 0.001 } },
    { args: ["56.0", "75As", "--components", "Ar,O:0.1,Cl"], ask: { targets: ["56.0", "75As"], components: "Ar,O:0.1,Cl" } },
    { args: ["63Cu", "23Na", "--components", "O,P"], ask: { targets: ["63Cu", "23Na"], components: "O,P" } },
    // Every isotope of the bundled data with every element as a component:
    // the whole search, native against WebAssembly.
    { args: ["--all", "--components", "H,C,N,O,Na,Mg,Cl,Ar,K,Ca", "--threshold", "0.01"],
      ask: { targets: [], components: "H,C,N,O,Na,Mg,Cl,Ar,K,Ca" } },
  ];
  test("a question past its budget of rows is refused before it runs, with the tool's message", () => {
    const every = [...new Set(dataFile("elements.els").toString("ascii").split("\n")
      .map((line) => line.trim().split(/\s+/)[0]).filter((symbol) => symbol))].join(",");
    const args = ["interferences", "200Hg", "--components", every, "--atoms", "6"];
    const expected = tool(args);
    assert.equal(expected.status, 2);
    const started = performance.now();
    assert.throws(() => analysis.interferences({ targets: ["200Hg"], components: every, atoms: 6, thresholdPercent: 0.01 }),
                  (error) => error instanceof AnalysisError && error.status === 7 &&
                             `kalvo: ${error.message} (--max-rows N)\n` === expected.stderr);
    assert.ok(performance.now() - started < 60000, "refused without answering");
    analysis.setRowBudget(18);
    assert.equal(analysis.interferences({ targets: ["56Fe"], thresholdPercent: 0.01 }).targets[0].interferences.length, 10);
    analysis.setRowBudget(0);
  });
  for (const { args, ask } of questions) {
    test(`interferences ${args.join(" ")}`, () => {
      const expected = tool(["interferences", ...args]);
      assert.equal(expected.status, 0, expected.stderr);
      const got = analysis.interferences({ thresholdPercent: 0.01, ...ask });
      assert.deepEqual(withFileNames(got), withFileNames(expected.json));
    });
  }

  test("the classes", () => {
    assert.deepEqual(analysis.classes(), tool(["classes"]).json.classes);
  });

  const refused = [
    { args: ["1000"], ask: { targets: ["1000"] } },
    { args: ["56Fe", "--components", "Ar,Xx"], ask: { targets: ["56Fe"], components: "Ar,Xx" } },
    { args: ["56Fe", "--threshold", "101"], ask: { targets: ["56Fe"], thresholdPercent: 101 } },
  ];
  for (const { args, ask } of refused) {
    test(`refuses interferences ${args.join(" ")} with the tool's message`, () => {
      const expected = tool(["interferences", ...args]);
      assert.notEqual(expected.status, 0);
      assert.throws(() => analysis.interferences({ thresholdPercent: 0.01, ...ask }), (error) => {
        assert.ok(error instanceof AnalysisError);
        assert.ok(expected.stderr.includes(error.message), `${JSON.stringify(error.message)} in ${expected.stderr}`);
        return true;
      });
    });
  }
});

describe("the isotope choice and the pictures as the tool gives them", () => {
  let folder;
  before(() => {
    folder = mkdtempSync(join(tmpdir(), "kalvo-page-plots-"));
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  const choices = [
    { args: ["Fe", "--resolution", "4000"], ask: { element: "Fe", resolution: 4000 } },
    { args: ["Se", "--resolution", "10000"], ask: { element: "Se", resolution: 10000 } },
    { args: ["As", "--resolution", "12000", "--matrix", "Cl:1000"], ask: { element: "As", resolution: 12000, matrix: "Cl:1000" } },
    { args: ["K", "--resolution", "10000", "--plasma", "Ar,O,H", "--formation", "oxide=0.02"],
      ask: { element: "K", resolution: 10000, plasma: "Ar,O,H", formation: "oxide=0.02" } },
  ];
  for (const { args, ask } of choices) {
    test(`choose ${args.join(" ")}, and its picture`, () => {
      const plot = join(folder, "choice.svg");
      const expected = tool(["choose", ...args, "--plot", plot]);
      assert.equal(expected.status, 0, expected.stderr);
      assert.deepEqual(withFileNames(analysis.choose({ thresholdPercent: 0.01, ...ask })), withFileNames(expected.json));
      assert.equal(analysis.picture(), readFileSync(plot, "utf8"));
    });
  }

  const corrections = [
    { args: ["75As", "--components", "Ar,O,N,H,C,Cl"], ask: { target: "75As", components: "Ar,O,N,H,C,Cl" } },
    { args: ["51V", "--components", "O,Cl", "--resolution", "300", "--ratio", "37Cl16O/35Cl16O=0.33"],
      ask: { target: "51V", components: "O,Cl", resolution: 300, ratios: "37Cl16O/35Cl16O=0.33" } },
  ];
  for (const { args, ask } of corrections) {
    test(`correct ${args.join(" ")}`, () => {
      const expected = tool(["correct", ...args]);
      assert.equal(expected.status, 0, expected.stderr);
      const got = analysis.correct({ thresholdPercent: 0.01, ...ask });
      assert.deepEqual(withFileNames(got), withFileNames(expected.json));
    });
  }

  test("the picture of interferences at several targets", () => {
    const plot = join(folder, "window.svg");
    const expected = tool(["interferences", "56Fe", "80Se", "--resolution", "3000", "--plot", plot]);
    assert.equal(expected.status, 0, expected.stderr);
    analysis.interferences({ targets: ["56Fe", "80Se"], thresholdPercent: 0.01, resolution: 3000 });
    assert.equal(analysis.picture(), readFileSync(plot, "utf8"));
  });
});

describe("typed numbers and defaults, as the tool reads and takes them", () => {
  // The table every front end's tests read: the page gives each the same
  // value, or the same message, as the layer and the tool.
  const table = JSON.parse(readFileSync(new URL("../../tests/support/typed_numbers.json", import.meta.url), "utf8"));
  for (const { name, text, value, message } of table.cases) {
    test(`${name} '${text}'`, () => {
      if (message !== undefined) {
        assert.throws(() => analysis.readNumber(name, text), (error) => error instanceof AnalysisError &&
                      error.message === message);
      } else if (value === null) {
        assert.ok(Number.isNaN(analysis.readNumber(name, text)));
      } else {
        assert.equal(analysis.readNumber(name, text), value);
      }
    });
  }

  test("the defaults are those the tool's answers take", () => {
    const defaults = analysis.defaults();
    const expected = tool(["interferences", "56Fe"]).json;
    assert.equal(defaults.components, expected.components.map((component) => component.symbol).join(","));
    assert.equal(defaults.threshold_percent, expected.threshold_percent);
    assert.equal(defaults.atoms, expected.atoms);
    assert.equal(defaults.charges, expected.charges.join(","));
    assert.equal(defaults.instrument, expected.instrument);
    assert.equal(defaults.tolerance_percent, expected.tolerance_percent);
  });
});

describe("the layer taken by its version", () => {
  test("a layer of the same major version and at least the minor one the page needs serves it", () => {
    for (const [text, serves] of [["0.1.0", true], ["0.3.2", true], ["0.0.9", false], ["1.1.0", false],
                                  ["unreleased", false], ["", false]]) {
      assert.equal(versionServes(text, [0, 1]), serves, text);
    }
    assert.ok(versionServes(analysis.version));
  });
});

describe("a user's elements file", () => {
  let folder;
  before(() => {
    folder = mkdtempSync(join(tmpdir(), "kalvo-page-"));
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  // A record that does not read ends the data at line 3: Cu is lost.
  const broken = "Fe 55.93493554 91.754 1.0\nFe 56.93539195 2.119 1.0\nCu sixty-three 69.15 1.0\nCu 64.9277897 30.85 1.0\n";

  test("is checked as the tool checks it", () => {
    const path = join(folder, "broken.els");
    writeFileSync(path, broken);
    const expected = tool(["check", path]);
    analysis.module.putFile("/user/broken.els", broken);
    assert.deepEqual(withFileNames(analysis.checkFile("/user/broken.els")), withFileNames(expected.json));
  });

  test("is read up to where its data end, in place of the bundled one, with a warning that says so", () => {
    analysis.module.putFile("/user/broken.els", broken);
    const read = analysis.readElements("/user/broken.els");
    assert.equal(read.isotope_count, 2);
    assert.deepEqual(read.warnings.map((warning) => warning.line), [3]);
    assert.throws(() => analysis.interferences({ targets: ["63Cu"], thresholdPercent: 0.01 }), AnalysisError);
    analysis.readElements(ELEMENTS);
  });
});

describe("a measured run, explained as the tool explains it", () => {
  // Laser-ablation runs of two basalt glasses and their preferred values
  // (tests/analysis/data/ablation-runs/README.md), handed over as bytes under
  // the names the tool is given.
  const spectra = new URL("../../tests/analysis/data/ablation-runs/", import.meta.url).pathname;
  const bytes = (name) => new Uint8Array(readFileSync(join(spectra, name)));
  let fresh;
  before(async () => {
    fresh = await Analysis.instantiate(readFileSync(requiredPath("KALVO_PAGE_MODULE")), nodeWasiHost());
    fresh.module.putFile(ELEMENTS, dataFile("elements.els"));
    fresh.module.putFile(CONSTANTS, dataFile("constants.ini"));
    fresh.readConstants(CONSTANTS);
    fresh.readElements(ELEMENTS);
  });
  after(() => fresh.destroy());

  const questions = [
    // Relative, by the elements file's sensitivity factors.
    { args: ["la-icp-ms-BHVO-2G.csv", "--internal-standard", "29Si=230460ug/g"], standard: false,
      ask: { internalStandard: "29Si=230460ug/g" } },
    // Calibrated on the other glass through the internal standard, with the
    // windows given.
    { args: ["la-icp-ms-BHVO-2G.csv", "--standard", "la-icp-ms-BCR-2G.csv", "--standard-values", "reference-values.csv",
             "--standard-material", "BCR-2G", "--internal-standard", "29Si=230460ug/g", "--signal-time", "30:110",
             "--blank-time", "0:12"],
      standard: true,
      ask: { standardMaterial: "BCR-2G", internalStandard: "29Si=230460ug/g", signalTime: "30:110", blankTime: "0:12" } },
  ];
  for (const { args, standard, ask } of questions) {
    test(`explain ${args.join(" ")}`, () => {
      const expected = tool(["explain", ...args], spectra);
      assert.equal(expected.status, 0, expected.stderr);
      const read = fresh.readMeasurement("sample", "la-icp-ms-BHVO-2G.csv", bytes("la-icp-ms-BHVO-2G.csv"));
      assert.equal(read.kind, "isotope table");
      fresh.readMeasurement("standard", standard ? "la-icp-ms-BCR-2G.csv" : null,
                            standard ? bytes("la-icp-ms-BCR-2G.csv") : null);
      fresh.setReferenceValues(standard ? "reference-values.csv" : null, standard ? bytes("reference-values.csv") : null);
      assert.deepEqual(fresh.explain(ask), expected.json);
    });
  }

  test("a measurement forgotten is no longer explained, and one it cannot read is refused with its line", () => {
    fresh.readMeasurement("sample", null, null);
    assert.throws(() => fresh.explain(), AnalysisError);
    assert.throws(() => fresh.readMeasurement("sample", "junk.csv", new TextEncoder().encode("m/z,intensity\n7,1200\n24,lots\n")),
                  (error) => error instanceof AnalysisError && /junk\.csv, line 3/.test(error.message));
  });
});
