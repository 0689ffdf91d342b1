// The page: the analysis library in WebAssembly with the bundled data,
// a form whose question the address carries, and the answers as the tool
// gives them.  Everything happens in this page; nothing is fetched or sent.

import { Analysis, AnalysisError } from "./analysis.js";
import { saveText } from "./downloads.js";
import { interferenceSections, interferencesCsv } from "./interference-view.js";
import { QUESTION_FIELDS, addressOf, questionFromAddress } from "./question.js";
import { createWasiHost } from "./wasi-host.js";

const BUNDLED_ELEMENTS = "/bundled/elements.els";
const BUNDLED_INTERFERENCES = "/bundled/interfer.ils";
const ANSWER_DELAY_MS = 150;
const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

const byId = (id) => document.getElementById(id);

function inlineBytes(id) {
  const text = atob(byId(id).textContent.trim());
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// A user's file lives under a name of its own; separators and length are
// kept within what the library takes as a path.
function userPath(kind, fileName) {
  const safe = fileName.replace(/[\\/\0]/g, "_").slice(-100) || "file";
  return `/user/${kind}/${safe}`;
}

// The library with the data it answers from: the bundled files, or a
// user's in their place.  A trap inside the module (it traps when memory
// runs out) leaves it unusable, so the session is then opened afresh.
class Session {
  constructor(moduleBytes) {
    this.moduleBytes = moduleBytes;
    this.files = new Map([[BUNDLED_ELEMENTS, inlineBytes("kalvo-elements")],
                          [BUNDLED_INTERFERENCES, inlineBytes("kalvo-interferences")]]);
    this.elements = { path: BUNDLED_ELEMENTS, name: "bundled" };
    this.interferences = { path: BUNDLED_INTERFERENCES, name: "bundled" };
    this.analysis = null;
  }

  async open() {
    const host = createWasiHost({ onOutput: (fd, text) => console.warn(text) });
    this.analysis = await Analysis.instantiate(this.moduleBytes, host);
    for (const [path, bytes] of this.files) this.analysis.module.putFile(path, bytes);
    this.analysis.readElements(this.elements.path);
    return this.analysis;
  }

  async ready() {
    return this.analysis ?? this.open();
  }

  // Runs `body(analysis)`; after a trap the next call opens a new module.
  async run(body) {
    const analysis = await this.ready();
    try {
      return body(analysis);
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
    const bytes = new Uint8Array(await file.arrayBuffer());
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
    await this.run((analysis) => analysis.readElements(BUNDLED_ELEMENTS));
  }
}

function readQuestion() {
  const question = {};
  for (const field of QUESTION_FIELDS) question[field] = byId(field).value.trim();
  return question;
}

function writeQuestion(question) {
  for (const field of QUESTION_FIELDS) byId(field).value = question[field];
}

// The numbers of a question, refused with a message naming the field.
function numberOf(field, text, label) {
  if (!DECIMAL.test(text)) throw new InputError(field, `${label} is not a number: ${text}`);
  return Number(text);
}

class InputError extends Error {
  constructor(field, message) {
    super(message);
    this.field = field;
  }
}

function targetsOf(text) {
  return text.split(/[\s,;]+/).filter((part) => part !== "");
}

function setStatus(text, isError = false) {
  const status = byId("status");
  status.textContent = text;
  status.classList.toggle("error", isError);
}

function saveButtons(doc) {
  const saves = document.createElement("div");
  saves.className = "saves";
  const csv = document.createElement("button");
  csv.type = "button";
  csv.textContent = "Save as CSV";
  csv.addEventListener("click", () => saveText("kalvo-interferences.csv", interferencesCsv(doc), "text/csv"));
  const json = document.createElement("button");
  json.type = "button";
  json.textContent = "Save as JSON";
  json.addEventListener("click", () =>
    saveText("kalvo-interferences.json", `${JSON.stringify(doc, null, 2)}\n`, "application/json"));
  saves.append(csv, json);
  return saves;
}

function warningsList(warnings) {
  const list = document.createElement("ul");
  list.className = "warnings";
  for (const warning of warnings) {
    const item = document.createElement("li");
    item.textContent = typeof warning === "string" ? warning
      : `${warning.file ?? ""}${warning.line ? `:${warning.line}` : ""}: ${warning.message}`;
    list.append(item);
  }
  return list;
}

async function answer(session) {
  const question = readQuestion();
  const address = addressOf(question);
  history.replaceState(null, "", address === "" ? location.pathname : address);
  for (const field of QUESTION_FIELDS) byId(field).removeAttribute("aria-invalid");
  const results = byId("results");
  const targets = targetsOf(question.target);
  if (targets.length === 0) {
    results.replaceChildren();
    setStatus("Type a target: an isotope such as 56Fe, an element such as Fe, or a mass.");
    return;
  }
  try {
    const thresholdPercent = numberOf("threshold", question.threshold || "0.01", "Threshold");
    const resolution = question.resolution === "" ? 0 : numberOf("resolution", question.resolution, "Resolving power");
    const doc = await session.run((analysis) => analysis.interferences({
      targets, components: question.components, interferenceFile: session.interferences.path,
      thresholdPercent, resolution,
    }));
    const parts = [saveButtons(doc)];
    if (doc.warnings?.length) parts.push(warningsList(doc.warnings));
    parts.push(...interferenceSections(document, doc));
    results.replaceChildren(...parts);
    const count = doc.targets.reduce((sum, target) => sum + target.interferences.length, 0);
    setStatus(`${count} interference${count === 1 ? "" : "s"} at ${doc.targets.length} ` +
              `target${doc.targets.length === 1 ? "" : "s"}.`);
    if (!document.documentElement.dataset.firstAnswerMs) {
      document.documentElement.dataset.firstAnswerMs = performance.now().toFixed(1);
    }
  } catch (error) {
    if (error instanceof InputError) byId(error.field).setAttribute("aria-invalid", "true");
    if (!(error instanceof InputError || error instanceof AnalysisError)) console.error(error);
    results.replaceChildren();
    setStatus(error.message, true);
  }
}

function watchFiles(session, schedule) {
  const show = (kind, text, findings = []) => {
    const status = byId(`${kind}-file-status`);
    status.replaceChildren(text);
    if (findings.length) status.append(warningsList(findings));
  };
  const take = async (file, wanted) => {
    try {
      const outcome = await session.addFile(file, wanted);
      if (outcome.kind === null) setStatus(outcome.message, true);
      else show(outcome.kind, `${outcome.message} (read in this page)`, outcome.findings);
      schedule(0);
    } catch (error) {
      show(wanted ?? "elements", `${file.name}: ${error.message}`);
    }
  };
  byId("elements-file").addEventListener("change", (event) => {
    if (event.target.files[0]) take(event.target.files[0], "elements");
  });
  byId("interference-file").addEventListener("change", (event) => {
    if (event.target.files[0]) take(event.target.files[0], "interference");
  });
  const zone = byId("data");
  zone.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
  });
  zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    for (const file of event.dataTransfer.files) take(file, null);
  });
  byId("bundled-data").addEventListener("click", async () => {
    await session.useBundled();
    byId("elements-file").value = "";
    byId("interference-file").value = "";
    show("elements", "bundled");
    show("interference", "bundled");
    schedule(0);
  });
}

async function main() {
  writeQuestion(questionFromAddress(location.search));
  const session = new Session(inlineBytes("kalvo-module"));
  let timer = null;
  const schedule = (delay) => {
    clearTimeout(timer);
    timer = setTimeout(() => answer(session), delay);
  };
  const form = byId("question");
  form.addEventListener("input", (event) => {
    if (event.target.type !== "file") schedule(ANSWER_DELAY_MS);
  });
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    schedule(0);
  });
  watchFiles(session, schedule);
  try {
    const analysis = await session.ready();
    byId("versions").textContent = `kalvo analysis library ${analysis.version}, running as WebAssembly in this page.`;
  } catch (error) {
    setStatus(`The library did not start: ${error.message}`, true);
    return;
  }
  await answer(session);
}

main();
