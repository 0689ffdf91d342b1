// Measures the built page: its size, and the time from opening it in
// headless Chromium to its first answer (the median of several openings,
// each in a fresh tab).  Optionally saves a screenshot of the page.
//
//   KALVO_CHROMIUM=/usr/bin/chromium node web/measure-page.mjs build/wasm/kalvo.html [--screenshot FILE.png]
//
// A benchmark, not a test: it prints figures and asserts nothing.
import { statSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { launchBrowser } from "./tests/support/browser.mjs";

const OPENINGS = 9;
const QUERY = "?target=56Fe&resolution=3000";

const [pagePath, flag, screenshotPath] = process.argv.slice(2);
if (!pagePath || (flag && flag !== "--screenshot")) {
  console.error("usage: node web/measure-page.mjs PAGE.html [--screenshot FILE.png]");
  process.exit(2);
}
const url = `${pathToFileURL(resolve(pagePath)).href}${QUERY}`;
const chromium = await launchBrowser();
try {
  const times = [];
  const ready = [];
  for (let i = 0; i < OPENINGS; ++i) {
    const page = await chromium.browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.firstAnswerMs);
    const marks = await page.evaluate(() => ({ ...document.documentElement.dataset }));
    times.push(Number(marks.firstAnswerMs));
    ready.push(Number(marks.libraryReadyMs));
    if (i === OPENINGS - 1 && screenshotPath) {
      // The first screen of a desktop window: the question beside its answer.
      await page.setViewport({ width: 1400, height: 900 });
      await page.screenshot({ path: screenshotPath });
    }
    await page.close();
  }
  times.sort((a, b) => a - b);
  ready.sort((a, b) => a - b);
  const bytes = statSync(pagePath).size;
  console.log(`page: ${bytes} bytes (${(bytes / 1024 / 1024).toFixed(2)} MiB)`);
  console.log(`first answer of ${QUERY}: median ${times[Math.floor(OPENINGS / 2)]} ms, ` +
              `fastest ${times[0]} ms, slowest ${times[OPENINGS - 1]} ms over ${OPENINGS} openings ` +
              `(the library ready after a median ${ready[Math.floor(OPENINGS / 2)]} ms)`);
} finally {
  await chromium.close();
}
