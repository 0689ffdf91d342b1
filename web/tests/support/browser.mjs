// Debian's Chromium, headless, driven through puppeteer-core: a fresh
// profile for every run, no background traffic of its own, and the sandbox
// left on except where Chromium refuses it (running as root).
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import puppeteer from "puppeteer-core";

import { requiredPath } from "./node-host.mjs";

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "kalvo-page-profile-"));
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: requiredPath("KALVO_CHROMIUM"),
    headless: true,
    args,
    // puppeteer's own defaults would add flags of its choosing.
    ignoreDefaultArgs: true,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
