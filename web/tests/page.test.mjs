// The page as a person meets it, in Debian's headless Chromium: opened
// from disk with a question in its address, it shows the tool's rows and
// the picture of the window, asks the network for nothing, follows the
// keyboard, reads a user's file in the page, and fits a phone's width.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, test } from "node:test";

import { raisedFormula } from "../src/formula-text.js";
import { launchBrowser } from "./support/browser.mjs";
import { requiredPath, withFileNames } from "./support/node-host.mjs";

const PAGE = pathToFileURL(requiredPath("KALVO_PAGE")).href;
// Two basalt glasses measured by laser-ablation ICP-MS, and the preferred
// values of both (tests/analysis/data/ablation-runs/README.md).
const SPECTRA = new URL("../../tests/analysis/data/ablation-runs/", import.meta.url);
// Every element of the bundled data, as a list of components.
const EVERY_ELEMENT = [...new Set(readFileSync(new URL("../../data/elements.els", import.meta.url), "ascii")
  .split("\n").map((line) => line.trim().split(/\s+/)[0]).filter((symbol) => symbol))].join(",");

function toolOutput(args, cwd = undefined) {
  const run = spawnSync(requiredPath("KALVO_NATIVE_TOOL"), args, { encoding: "utf8", cwd });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

// What the tool says when it refuses a question, without its name.
function toolRefusal(args) {
  const run = spawnSync(requiredPath("KALVO_NATIVE_TOOL"), args, { encoding: "utf8" });
  assert.notEqual(run.status, 0);
  return run.stderr.trim().replace(/^kalvo: (error: )?/, "");
}

// The tool's table rows, each as the words of its cells; with `raised`,
// the first (the formula) raised as the page (and the tool on a UTF-8
// terminal) shows it.
function toolRows(args, { raised = false } = {}) {
  return toolOutput(args).split("\n").map((line) => line.trim().split(/\s+/))
    .map(([first, ...rest]) => [raised ? raisedFormula(first) : first, ...rest]);
}

let chromium;
let folder;
before(async () => {
  chromium = await launchBrowser();
  folder = mkdtempSync(join(tmpdir(), "kalvo-page-files-"));
});
after(async () => {
  await chromium?.close();
  rmSync(folder, { recursive: true, force: true });
});

// A fresh tab on the page with `query`, once its first answer is shown;
// every request the tab makes beyond the page itself and the data: address
// of its picture is recorded.
async function open(query, viewport = { width: 1200, height: 900 }) {
  const page = await chromium.browser.newPage();
  await page.setViewport(viewport);
  const requests = [];
  const errors = [];
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(PAGE) && !url.startsWith("data:")) requests.push(url);
  });
  // A script error stops the page at once: say so rather than wait.
  const failed = new Promise((resolve, reject) => page.on("pageerror", reject));
  await page.goto(`${PAGE}${query}`);
  await Promise.race([failed, page.waitForFunction(() =>
    document.documentElement.dataset.firstAnswerMs || document.querySelector("#status.error"))]);
  return { page, requests, failed };
}

// Presses a save button and reads the file the browser saved (Chromium
// gives it its name when it is complete), waiting for it up to 20 s.
async function saved(page, button, path) {
  await page.click(button);
  // The browser may create the file before it has written it whole: wait
  // until it is there with a size that holds between two looks.
  let size = -1;
  for (let i = 0; i < 400; ++i) {
    await new Promise((done) => setTimeout(done, 50));
    if (!existsSync(path)) continue;
    const now = statSync(path).size;
    if (now > 0 && now === size) break;
    size = now;
  }
  return readFileSync(path, "utf8");
}

// The colours of ink an image of the page shows, as the browser drew it.
const coloursOf = (page, selector) => page.$eval(selector, async (image) => {
  await image.decode();
  const canvas = document.createElement("canvas");
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const seen = new Set();
  for (let i = 0; i < pixels.length; i += 4) {
    if (pixels[i + 3] > 0) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
  }
  return seen.size;
});

const rowsOf = (page) => page.$$eval(".interferences tbody tr",
  (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));

describe("the page in headless Chromium", () => {
  test("?target=56Fe&resolution=3000 shows 40Ar16O and 112Cd++ with the tool's figures, and the picture", async () => {
    const { page, requests } = await open("?target=56Fe&resolution=3000");
    assert.equal(await page.$eval("#status", (status) => status.classList.contains("error")), false);
    const shown = await rowsOf(page);
    const expected = toolRows(["interferences", "56Fe", "--resolution", "3000"], { raised: true });
    for (const formula of ["⁴⁰Ar¹⁶O", "¹¹²Cd⁺⁺"]) {
      const row = shown.find((cells) => cells[0] === formula);
      assert.ok(row, `${formula} among ${shown.map((cells) => cells[0]).join(", ")}`);
      const toolRow = expected.find((cells) => cells[0] === formula);
      assert.deepEqual(row.join(" ").trim().split(/\s+/), toolRow);
    }
    // The picture is drawn: an image of the window with ink of more than one
    // colour on it.
    const colours = await coloursOf(page, "figure img");
    assert.ok(colours > 2, `the picture shows ${colours} colours`);
    // Only the page itself was loaded: no network, not even a font.
    assert.deepEqual(requests, []);
    await page.close();
  });

  test("at 1400×900 shows the answer's first rows beside the question, which stays put when the answer arrives", async () => {
    const viewport = { width: 1400, height: 900 };
    // Before any answer: the question alone, the library started.
    const page = await chromium.browser.newPage();
    await page.setViewport(viewport);
    await page.goto(PAGE);
    await page.waitForFunction(() => document.querySelector("#status").textContent.startsWith("Type a target"));
    const boxes = () => page.evaluate(() => {
      const box = (element) => {
        const { left, top, right, bottom } = element.getBoundingClientRect();
        return { left, top, right, bottom };
      };
      return {
        question: box(document.querySelector("#question")),
        fields: [...document.querySelectorAll("#question input, #question select, #question summary")]
          .filter((element) => element.checkVisibility()).map(box),
        results: box(document.querySelector("#results")),
        rows: [...document.querySelectorAll(".interferences tbody tr")].slice(0, 3).map(box),
      };
    });
    const empty = await boxes();
    await page.type("#target", "56Fe");
    await page.type("#resolution", "3000");
    await page.waitForFunction(() => document.querySelectorAll(".interferences tbody tr").length >= 3);
    const answered = await boxes();
    // Kept as the build's picture of what a person sees first.
    await page.screenshot({ path: join(dirname(requiredPath("KALVO_PAGE")), "page-1400x900.png") });
    assert.deepEqual(answered.question, empty.question, "the question moved when the answer arrived");
    assert.deepEqual(answered.fields, empty.fields);
    assert.equal(answered.results.top, empty.results.top, "the answer's place moved");
    // The common fields and the summary of every folded group are on the
    // first screen, and so are the answer's first rows, beside them.
    for (const field of answered.fields) assert.ok(field.bottom <= viewport.height, JSON.stringify(field));
    assert.equal(answered.rows.length, 3);
    for (const row of answered.rows) {
      assert.ok(row.top >= 0 && row.bottom <= viewport.height, `a row at ${row.top}-${row.bottom} px`);
      assert.ok(row.left >= answered.question.right && row.right <= viewport.width, `a row at ${row.left}-${row.right} px`);
    }
    await page.close();
  });

  test("folds the rest of the question: a group opens from the keyboard, says what is set in it, and opens to show a refused field", async () => {
    const { page } = await open("?target=56Fe&threshold=0.1&atoms=3");
    assert.equal(await page.$eval("#threshold", (input) => input.checkVisibility()), false);
    assert.equal(await page.$eval("#search-set", (set) => set.textContent), "set: Threshold: 0.1 %; Atoms: 3");
    await page.focus("#search summary");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "threshold");
    // Tab selects the field's text: what is typed replaces it.
    await page.keyboard.type("0.5");
    await page.waitForFunction(() => document.querySelector("#search-set").textContent === "set: Threshold: 0.5 %; Atoms: 3");
    await page.close();

    const refused = await open("?target=56Fe&tolerance=0");
    assert.equal(await refused.page.$eval("#status", (status) => status.classList.contains("error")), true);
    assert.equal(await refused.page.$eval("#tolerance", (input) => input.checkVisibility()), true);
    await refused.page.close();
  });

  test("is used with the keyboard alone, and the address follows the question", async () => {
    const { page } = await open("?target=56Fe");
    await page.focus("#target");
    await page.keyboard.down("Control");
    await page.keyboard.press("a");
    await page.keyboard.up("Control");
    await page.keyboard.type("75As");
    // Tab selects the next field's text; End keeps it and types after it.
    await page.keyboard.press("Tab");
    await page.keyboard.press("End");
    await page.keyboard.type(",Cl");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.querySelector(".interferences")?.dataset.target === "75As");
    assert.equal(await page.evaluate(() => location.search), "?target=75As&components=Ar%2CO%2CN%2CH%2CC%2CCl");
    assert.ok((await rowsOf(page)).some((cells) => cells[0] === raisedFormula("35Cl40Ar")));

    // A column header is a button: Enter sorts by it, and says so.
    await page.focus(".interferences thead th:nth-child(4) button");
    await page.keyboard.press("Enter");
    const sorted = await page.$eval(".interferences thead th:nth-child(4)", (th) => th.getAttribute("aria-sort"));
    assert.equal(sorted, "ascending");
    const abundances = (await rowsOf(page)).map((cells) => Number(cells[3]));
    assert.deepEqual(abundances, [...abundances].sort((a, b) => a - b));
    await page.close();
  });

  test("reads a user's files in the page, chosen or dropped onto it", async () => {
    // Iron of one isotope at a mass of its own: the answer must come from it.
    // Its last record does not read, and the page says so where it shows
    // the file.
    const path = join(folder, "iron.els");
    writeFileSync(path, "Fe 55.9 100 1.0\nAr 39.962383122 99.6003 1.0\nO 15.9949146193 99.757 1.0\nCu x 1 1\n");
    const { page, requests } = await open("?target=56Fe");
    await (await page.$("#elements-file")).uploadFile(path);
    await page.waitForFunction(() => document.querySelector("#elements-file-status").textContent.includes("iron.els"));
    const fileStatus = await page.$eval("#elements-file-status", (status) => status.textContent);
    assert.match(fileStatus, /iron\.els: 3 isotopes/);
    assert.match(fileStatus, /iron\.els:4: the data end here/);
    await page.waitForFunction(() => document.querySelector(".interferences h2")?.textContent.includes("55.9 u"));

    // An interference file dropped anywhere on the page is told apart by its
    // contents and used from then on.
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(["55.95 42.0 112Cd++\n"], "mine.txt"));
      document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(() => document.querySelector("#interference-file-status").textContent.includes("mine.txt"));
    await page.waitForFunction(() => [...document.querySelectorAll(".interferences tbody tr")]
      .some((row) => row.cells[0].textContent === "¹¹²Cd⁺⁺" && row.textContent.includes("55.950000")));

    // A file longer than any elements or interference file is refused
    // unread, with the reason, and the files in use stay in use.
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(16 * 1024 * 1024 + 1)], "huge.els"));
      document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(() => document.querySelector("#elements-file-status").textContent.includes("huge.els"));
    assert.match(await page.$eval("#elements-file-status", (status) => status.textContent),
                 /huge\.els: longer than 16 MiB, more than an elements or interference file holds; it is not read/);
    assert.match(await page.$eval(".interferences h2", (heading) => heading.textContent), /55\.9 u/);
    assert.deepEqual(requests, []);
    await page.close();
  });

  test("uses an instrument profile for every question until it is forgotten, on the profile's own instrument", async () => {
    const profile = join(folder, "quad.profile");
    writeFileSync(profile, "quantity,key,value\ninstrument,,quadrupole\noxide_ratio,CeO+/Ce+,0.05\n" +
                           "sensitivity_cps_per_ug_per_l,7,1e4\nsensitivity_cps_per_ug_per_l,238,1e5\n");
    const broken = join(folder, "broken.profile");
    writeFileSync(broken, "quantity,key,value\noxide_ratio,CeO+/Ce+,0.02\n");
    const { page } = await open("?target=75As&matrix=Cl%3A1%25");
    const summary = () => page.$eval("section.interferences .summary", (p) => p.textContent);
    assert.match(await summary(), /no instrument profile/);
    // A profile the layer refuses is said at its field, and nothing changes.
    await (await page.$("#profile-file")).uploadFile(broken);
    await page.waitForFunction(() => document.querySelector("#profile-file-status").textContent.includes("broken"));
    assert.match(await page.$eval("#profile-file-status", (status) => status.textContent), /no instrument line/);
    // The form follows the profile's instrument, and the answer says what it predicts with.
    await (await page.$("#profile-file")).uploadFile(profile);
    await page.waitForFunction(() => document.querySelector("section.interferences .summary")?.textContent
      .includes("instrument profile quad.profile"));
    assert.equal(await page.$eval("#instrument", (select) => select.value), "quadrupole");
    assert.match(await summary(), /on a quadrupole/);
    assert.match(await page.$eval("#results figure img", (image) => image.alt), /its height the predicted signal in counts\/s/);
    assert.equal(await page.$eval("#instrument-details-set", (set) => set.textContent), "set: profile: quad.profile");
    // Another instrument than the profile's is refused, the field marked.
    await page.select("#instrument", "sector-field");
    await page.waitForFunction(() => document.querySelector("#status.error"));
    assert.match(await page.$eval("#status", (status) => status.textContent), /quad\.profile was measured on a quadrupole/);
    assert.equal(await page.$eval("#instrument", (select) => select.getAttribute("aria-invalid")), "true");
    await page.select("#instrument", "quadrupole");
    await page.waitForFunction(() => !document.querySelector("#status.error") && document.querySelector(".interferences"));
    // Forgotten, the bundled estimates again.
    await page.$eval("#instrument-details", (group) => {
      group.open = true;
    });
    await page.click("#forget-profile");
    await page.waitForFunction(() => document.querySelector("section.interferences .summary")?.textContent
      .includes("no instrument profile"));
    assert.equal(await page.$eval("#profile-file-status", (status) => status.textContent), "none: the bundled estimates");
    await page.close();
  });

  test("explains a measured run dropped onto it: BHVO-2G calibrated on BCR-2G through 29Si, table and picture", async () => {
    const { pathname: spectra } = SPECTRA;
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1400, height: 900 });
    await page.goto(`${PAGE}?standard-material=BCR-2G&internal-standard=29Si%3D230460ug%2Fg`);
    await page.waitForFunction(() => document.querySelector("#status").textContent.startsWith("Type a target"));
    // A file the layer cannot read as a measurement is said at its field,
    // with the line.
    const junk = join(folder, "junk.csv");
    writeFileSync(junk, "m/z,intensity\n7,1200\n24,lots\n");
    await (await page.$("#measured-sample")).uploadFile(junk);
    await page.waitForFunction(() => document.querySelector("#measured-sample-status").textContent.includes("junk"));
    assert.match(await page.$eval("#measured-sample-status", (status) => status.textContent), /junk\.csv.*line 3/);

    await (await page.$("#measured-standard")).uploadFile(join(spectra, "la-icp-ms-BCR-2G.csv"));
    await (await page.$("#reference-values")).uploadFile(join(spectra, "reference-values.csv"));
    await page.waitForFunction(() => document.querySelector("#reference-values-status").textContent.includes("read in"));
    // The sample dropped onto the page at large: neither data file, so the
    // sample's measurement.
    const sample = readFileSync(join(spectra, "la-icp-ms-BHVO-2G.csv"), "utf8");
    await page.evaluate((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], "la-icp-ms-BHVO-2G.csv"));
      document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, sample);
    await page.waitForFunction(() => document.querySelector(".measured tbody tr") || document.querySelector("#status.error"));
    assert.equal(await page.$eval("#status", (status) => status.classList.contains("error")), false,
                 await page.$eval("#status", (status) => status.textContent));
    assert.match(await page.$eval("#measured-sample-status", (status) => status.textContent),
                 /la-icp-ms-BHVO-2G\.csv: isotope table, time-resolved/);

    // Each of the 11 elements besides the internal standard, in ug/g: the
    // usual reduction of this run (Longerich, Jackson and Günther, J. Anal.
    // At. Spectrom. 11 (1996) 899) puts them within 0.93 to 1.18 of the
    // glass's preferred values; a wrong standard, material or internal
    // standard would be off by far more.
    const preferred = new Map(readFileSync(join(spectra, "reference-values.csv"), "utf8").split("\n")
      .map((line) => line.split(",")).filter(([material]) => material === "BHVO-2G")
      .map(([, element, value]) => [element, Number(value)]));
    const shown = await page.$$eval(".measured:first-of-type tbody tr", (rows) =>
      rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
    const elements = ["Li", "Mg", "Al", "Ca", "Fe", "Sr", "Ba", "La", "Ce", "Eu", "Pb"];
    for (const element of elements) {
      const row = shown.find((cells) => cells[0] === element);
      assert.ok(row, `${element} among ${shown.map((cells) => cells[0]).join(", ")}`);
      assert.equal(row[2], "ug/g");
      const ratio = Number(row[1]) / preferred.get(element);
      assert.ok(ratio > 0.9 && ratio < 1.2, `${element}: ${row[1]} ug/g, ${ratio.toFixed(3)} of ${preferred.get(element)}`);
    }
    // The flags in words: what the fit took off a mass, and why.
    const flags = await page.$$eval(".measured p.after", (paragraphs) => paragraphs.map((p) => p.textContent));
    assert.ok(flags.some((text) => /43Ca carries 27Al16O/.test(text)), flags.join("\n"));
    // The picture is drawn, with ink of the contributors' colours.
    const colours = await coloursOf(page, "#results figure img");
    assert.ok(colours > 4, `the picture shows ${colours} colours`);

    // A text the layer refuses: its message, as the tool's, its field marked.
    const retype = (value) => page.$eval("#internal-standard", (input, text) => {
      input.value = text;
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }, value);
    await retype("29Si=abc");
    await page.waitForFunction(() => document.querySelector("#status.error"));
    assert.ok((await page.$eval("#status", (status) => status.textContent)).includes(
      toolRefusal(["explain", join(spectra, "la-icp-ms-BHVO-2G.csv"), "--internal-standard", "29Si=abc"])));
    assert.equal(await page.$eval("#internal-standard", (input) => input.getAttribute("aria-invalid")), "true");
    await retype("29Si=230460ug/g");
    await page.waitForFunction(() => !document.querySelector("#status.error") && document.querySelector(".measured"));

    // Saved as the tool writes it (the files by the same names).
    const downloads = mkdtempSync(join(folder, "downloads-"));
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    assert.equal(await saved(page, "#explain-save-csv", join(downloads, "kalvo-explain.csv")),
                 toolOutput(["explain", "la-icp-ms-BHVO-2G.csv", "--standard", "la-icp-ms-BCR-2G.csv", "--standard-values",
                             "reference-values.csv", "--standard-material", "BCR-2G", "--internal-standard",
                             "29Si=230460ug/g", "--csv"], spectra));

    // Forgotten, the sample's answer goes.
    await page.click('button.forget[data-role="sample"]');
    await page.waitForFunction(() => !document.querySelector(".measured"));
    assert.match(await page.$eval("#status", (status) => status.textContent), /^Type a target/);
    await page.close();
  });

  test("saves the answer as the tool writes it, as CSV and as JSON", async () => {
    const { page } = await open("?target=56Fe+75As&resolution=3000");
    const downloads = mkdtempSync(join(folder, "downloads-"));
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    const args = ["interferences", "56Fe", "75As", "--resolution", "3000"];
    assert.equal(await saved(page, "#interferences-save-csv", join(downloads, "kalvo-interferences.csv")),
                 toolOutput([...args, "--csv"]));
    assert.deepEqual(
      withFileNames(JSON.parse(await saved(page, "#interferences-save-json", join(downloads, "kalvo-interferences.json")))),
      withFileNames(JSON.parse(toolOutput([...args, "--json"]))));
    await page.close();
  });

  test("?atoms=...&charges=... reach the library as the tool's --atoms and --charges", async () => {
    const { page } = await open("?target=89Y&components=Ar,O,Ba&atoms=2&charges=2");
    const downloads = mkdtempSync(join(folder, "downloads-"));
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    const args = ["interferences", "89Y", "--components", "Ar,O,Ba", "--atoms", "2", "--charges", "2"];
    const csv = await saved(page, "#interferences-save-csv", join(downloads, "kalvo-interferences.csv"));
    assert.equal(csv, toolOutput([...args, "--csv"]));
    assert.match(csv, /138Ba|40Ar138Ba|138Ba40Ar/);
    await page.close();
  });

  test("?instrument=...&tolerance=...&sensitivity=... reach the library as the tool's --instrument, --tolerance and --abundance-sensitivity", async () => {
    const { page } = await open("?target=57Fe&resolution=3000&instrument=quadrupole&tolerance=0.01&sensitivity=1e-4");
    const downloads = mkdtempSync(join(folder, "downloads-"));
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    const args = ["interferences", "57Fe", "--resolution", "3000", "--instrument", "quadrupole", "--tolerance", "0.01",
                  "--abundance-sensitivity", "1e-4"];
    const csv = await saved(page, "#interferences-save-csv", join(downloads, "kalvo-interferences.csv"));
    assert.equal(csv, toolOutput([...args, "--csv"]));
    // 40Ar16O one mass unit below 57Fe: a tail, and with these figures too
    // big for any R.
    assert.match(csv, /\n57Fe,[^\n]*,40Ar16O,[^\n]*,true,components,[^\n]*,,false,not separated\n/);
    const summary = await page.$eval("section.interferences .summary", (p) => p.textContent);
    assert.match(summary, /quadrupole/);
    await page.close();
  });

  test("?target=Fe&resolution=4000&matrix=...&formation=... shows the tool's isotope choice and saves it as the tool writes it", async () => {
    const { page } = await open("?target=Fe&resolution=4000&matrix=Cr:10&formation=oxide%3D0.02");
    const args = ["choose", "Fe", "--resolution", "4000", "--matrix", "Cr:10", "--formation", "oxide=0.02"];
    const expected = toolRows(args);
    const shown = await page.$$eval(".choose > .table-wrap tbody tr",
      (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
    assert.deepEqual(shown.map((cells) => cells[0]), ["54Fe", "56Fe", "57Fe", "58Fe"]);
    for (const cells of shown) {
      assert.deepEqual(cells.join(" ").trim().split(/\s+/), expected.find((words) => words[0] === cells[0]));
    }
    // The verdict and the note as the tool says them, and the windows' rows folded away.
    const said = await page.$$eval(".choose p.after", (elements) => elements.map((element) => element.textContent));
    assert.equal(said.length, 3);
    for (const text of said) assert.ok(toolOutput(args).replace(/\s+/g, " ").includes(text), text);
    const windows = await page.$$eval(".choose details tbody tr", (rows) => rows.map((row) => row.cells[0].textContent));
    assert.ok(windows.length > 4 && windows.every((isotope) => /^5[4678]Fe$/.test(isotope)), windows.join(" "));
    assert.equal(await page.$eval(".choose tr.recommended th", (cell) => cell.textContent), "56Fe");
    const downloads = mkdtempSync(join(folder, "downloads-"));
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    assert.equal(await saved(page, "#choose-save-csv", join(downloads, "kalvo-choose.csv")),
                 toolOutput([...args, "--csv"]));
    await page.close();
  });

  test("?target=75As&components=Ar,Cl&matrix=Cl:1% shows the tool's correction equation and saves it as the tool writes it", async () => {
    // A sample of chloride: its argide on 75As is what the equation corrects.
    const { page } = await open("?target=75As&components=Ar%2CCl&matrix=Cl%3A1%25");
    const args = ["correct", "75As", "--components", "Ar,Cl", "--matrix", "Cl:1%"];
    await page.waitForFunction(() => document.querySelector(".correct")?.dataset.target === "75As");
    // The tool's words: the equation, the terms' rows, and the sources folded away.
    const headings = await page.$$eval(".correct h2", (elements) => elements.map((element) => element.textContent));
    assert.ok(headings.includes(`75As = ${JSON.parse(toolOutput([...args, "--json"])).equation.text}`), headings.join("\n"));
    const expected = toolRows(args);
    const terms = await page.$$eval(".correct tbody tr", (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
    assert.ok(terms.length > 0);
    for (const cells of terms) {
      assert.deepEqual(cells.join(" ").trim().split(/\s+/), expected.find((words) => words[0] === cells[0]));
    }
    assert.match(await page.$eval(".correct details pre", (element) => element.textContent), /ClAr at m75 through m77: /);
    const downloads = mkdtempSync(join(folder, "downloads-"));
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    assert.equal(await saved(page, "#correct-save-csv", join(downloads, "kalvo-correct.csv")),
                 toolOutput([...args, "--csv"]));
    await page.close();
  });

  test("says why it refuses a question, and marks the field", async () => {
    const refused = [
      // The library's own message, as the tool prints it.
      { query: "?target=1000", field: null, message: toolRefusal(["interferences", "1000"]) },
      { query: "?target=56Fe&threshold=abc", field: "threshold",
        message: toolRefusal(["interferences", "56Fe", "--threshold", "abc"]) },
      { query: "?target=56Fe&resolution=-5", field: "resolution",
        message: toolRefusal(["interferences", "56Fe", "--resolution=-5"]) },
      { query: "?target=56Fe&atoms=2.5", field: "atoms", message: toolRefusal(["interferences", "56Fe", "--atoms", "2.5"]) },
      // A question past its budget of rows, measured before it runs: the
      // library's message, the field that lifts it marked.
      { query: `?target=200Hg&components=${EVERY_ELEMENT}&atoms=6`, field: "rows",
        message: toolRefusal(["interferences", "200Hg", "--components", EVERY_ELEMENT, "--atoms", "6",
                              "--max-rows", "200000"]).replace(" (--max-rows N)", "") },
      // An instrument the list lacks is refused, not answered for the first one.
      { query: "?target=56Fe&instrument=tof", field: "instrument",
        message: toolRefusal(["interferences", "56Fe", "--instrument", "tof"]) },
      // A long link is refused at once rather than answered for minutes.
      { query: `?target=${Array(2000).fill("Se").join(",")}`, field: "target",
        message: "2000 given, the page answers at most 20 at once" },
    ];
    for (const { query, field, message } of refused) {
      const { page } = await open(query);
      const status = await page.$eval("#status", (element) => ({ error: element.classList.contains("error"),
                                                              text: element.textContent }));
      assert.ok(status.error && status.text.includes(message), `${query}: ${status.text}`);
      if (field) assert.equal(await page.$eval(`#${field}`, (input) => input.getAttribute("aria-invalid")), "true");
      await page.close();
    }
  });

  test("runs its own script alone: the security policy names it by hash, and an injected script does not run", async () => {
    const html = readFileSync(requiredPath("KALVO_PAGE"), "utf8");
    const policy = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html)[1];
    const scriptSource = /script-src ([^;]*)/.exec(policy)[1];
    assert.doesNotMatch(scriptSource, /unsafe-inline/);
    assert.match(scriptSource, /'sha256-[A-Za-z0-9+/]+=*'/);
    const { page, failed } = await open("?target=56Fe");
    await Promise.race([failed, page.waitForSelector(".interferences tbody tr")]);
    const ran = await page.evaluate(() => {
      const script = document.createElement("script");
      script.textContent = "window.injected = true;";
      document.body.append(script);
      const handler = document.createElement("img");
      handler.setAttribute("onerror", "window.injected = true;");
      handler.src = "data:,";
      document.body.append(handler);
      return new Promise((done) => setTimeout(() => done(window.injected === true), 200));
    });
    assert.equal(ran, false);
    await page.close();
  });

  test("names every control and picture for screen readers", async () => {
    const { page } = await open("?target=Fe&resolution=4000");
    const named = [];
    const walk = (node) => {
      if (["textbox", "button", "link", "image", "region"].includes(node.role)) named.push(node);
      for (const child of node.children ?? []) walk(child);
    };
    walk(await page.accessibility.snapshot());
    assert.ok(named.some((node) => node.role === "image"), "the picture is in the accessibility tree");
    for (const node of named) {
      // A name, and none of the sort arrows, which only decorate.
      assert.match(node.name ?? "", /\S/, `a ${node.role} without a name`);
      assert.doesNotMatch(node.name, /[\u2191\u2193\u2195]/, `${node.role} "${node.name}"`);
    }
    const saves = named.filter((node) => node.role === "button" && node.name.startsWith("Save"));
    assert.equal(new Set(saves.map((node) => node.name)).size, saves.length, "each save button says what it saves");
    await page.close();
  });

  test("opens from a static server as well, also in a browser without a base64 decoder of its own", async () => {
    const server = createServer((request, response) => {
      response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
      response.end(readFileSync(requiredPath("KALVO_PAGE")));
    });
    await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
    const address = `http://127.0.0.1:${server.address().port}/kalvo.html`;
    const page = await chromium.browser.newPage();
    try {
      // The page then decodes the module and the data itself.
      await page.evaluateOnNewDocument(() => delete Uint8Array.fromBase64);
      const requests = [];
      page.on("request", (request) => {
        if (!request.url().startsWith("data:")) requests.push(request.url().replace(/\?.*/, ""));
      });
      await page.goto(`${address}?target=56Fe&resolution=3000`);
      await page.waitForFunction(() => document.documentElement.dataset.firstAnswerMs);
      assert.equal(await page.evaluate(() => typeof Uint8Array.fromBase64), "undefined");
      assert.ok((await rowsOf(page)).some((cells) => cells[0] === raisedFormula("40Ar16O")));
      assert.deepEqual([...new Set(requests)], [address]);
    } finally {
      await page.close();
      server.close();
    }
  });

  test("names what its module links, with their notices, in its licences section", async () => {
    const { page } = await open("?target=56Fe");
    await page.click("#licences summary");
    const shown = await page.evaluate(() => {
      const section = document.querySelector("#licences");
      return { open: section.open, headings: [...section.querySelectorAll("h3")].map((h) => h.textContent),
               text: section.innerText };
    });
    assert.ok(shown.open);
    assert.deepEqual(shown.headings, ["kalvo", "wasi-libc", "musl", "cloudlibc", "libc++ and libc++abi"]);
    for (const notice of ["Rich Felker", "Nuxi", "Sun Microsystems", "LLVM-exception", "MIT licence"]) {
      assert.ok(shown.text.includes(notice), `no ${notice} in the licences section`);
    }
    await page.close();
  });

  test("fits a phone's width", async () => {
    const { page } = await open("?target=Fe&resolution=4000", { width: 360, height: 740, isMobile: true });
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 360, `the page is ${width} px wide`);
    await page.close();
  });
});
