// The page: the analysis library in WebAssembly with the bundled data,
// a form whose question the address carries, and the answers as the tool
// gives them.  Everything happens in this page; nothing is fetched or sent.

import { AnalysisError } from "./analysis.js";
import { picture, saveButtons, warningsList } from "./answer-parts.js";
import { chooseSections } from "./choose-view.js";
import { correctionSections } from "./correction-view.js";
import { interferenceSections } from "./interference-view.js";
import { showMissingExports, watchMeasuredFiles } from "./measured-files.js";
import { measuredSections } from "./measured-view.js";
import { QUESTION_FIELDS, addressOf, questionDefaults, questionFromAddress } from "./question.js";
import { Session } from "./session.js";

const ANSWER_DELAY_MS = 150;

const byId = (id) => document.getElementById(id);

function inlineBytes(id) {
  const base64 = byId(id).textContent.trim();
  // The browser's own decoder where it has one: several times faster.
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

function readQuestion() {
  const question = {};
  for (const field of QUESTION_FIELDS) question[field] = byId(field).value.trim();
  return question;
}

function writeQuestion(question) {
  for (const field of QUESTION_FIELDS) {
    const input = byId(field);
    const value = question[field];
    // A choice the list lacks (an address's instrument=tof) stays as it was
    // written, so that the library refuses it, rather than the list taking
    // its first option and the page answering another question.
    if (input.tagName === "SELECT" && value !== "" && ![...input.options].some((option) => option.value === value)) {
      input.append(new Option(value, value));
    }
    input.value = value;
  }
}

// The page answers as one types: a question of at most 20 targets (each
// element its isotopes, up to ten) is answered in about a second; the tool
// answers any number.
const MOST_TARGETS = 20;

// A number of the question as the layer reads a typed one (the tool's
// options too), or the field's default when nothing is typed; refused with
// the layer's message, the field marked.
function numberOf(analysis, name, text, otherwise, field = name) {
  if (text === "") return otherwise;
  try {
    return analysis.readNumber(name, text);
  } catch (error) {
    if (error instanceof AnalysisError) throw new InputError(field, error.message);
    throw error;
  }
}

// KALVO_ANALYSIS_OVER_BUDGET: a question past its budget of rows.
const OVER_BUDGET = 7;

class InputError extends Error {
  constructor(field, message) {
    super(message);
    this.field = field;
  }
}

function targetsOf(text) {
  return text.split(/[\s,;]+/).filter((part) => part !== "");
}

// What is set in each folded group of the form, on its summary, so that a
// folded field still shows what the question holds: each field that
// differs from its default, by its label.
function showGroups(defaults, session) {
  for (const group of document.querySelectorAll("#question details.group")) {
    const set = [];
    for (const input of group.querySelectorAll("input, select")) {
      if (input.type === "file") continue;
      const value = input.value.trim();
      if (defaults && QUESTION_FIELDS.includes(input.id) && value === defaults[input.id]) continue;
      if (!defaults && value === "") continue;
      const label = group.querySelector(`label[for="${input.id}"]`)?.textContent ?? input.id;
      set.push(`${label.replace(/,? *\(?%\)?$/, "")}: ${value === "" ? "none" : value}${/%\)?$/.test(label) ? " %" : ""}`);
    }
    if (group.id === "data" && session) {
      if (session.elements.name !== "bundled") set.push(`elements: ${session.elements.name}`);
      if (session.interferences.name !== "bundled") set.push(`interferences: ${session.interferences.name}`);
    }
    if (group.id === "instrument-details" && session?.profile) set.push(`profile: ${session.profile.name}`);
    if (group.id === "measured" && session) {
      const files = Object.entries(session.measured).filter(([, file]) => file).map(([role, file]) => `${role}: ${file.name}`);
      set.unshift(...files);
      if (session.referenceValues) set.push(`reference values: ${session.referenceValues.name}`);
    }
    const shown = byId(`${group.id}-set`);
    if (shown) shown.textContent = set.length ? `set: ${set.join("; ")}` : "";
  }
}

// A field the page marks as refused is shown, its group opened.
function markInvalid(field) {
  const input = byId(field);
  input.setAttribute("aria-invalid", "true");
  const group = input.closest("details");
  if (group) group.open = true;
}

function setStatus(text, isError = false) {
  const status = byId("status");
  status.textContent = text;
  status.classList.toggle("error", isError);
}

// The answers to a question: the interferences of every target with their
// picture, and for an element the choice of the isotope to measure.
function answerQuestion(analysis, session, question, targets) {
  const defaults = analysis.defaults();
  const thresholdPercent = numberOf(analysis, "threshold", question.threshold, defaults.threshold_percent);
  // NaN ("none") and 0 (nothing typed) ask no separation.
  const typedResolution = numberOf(analysis, "resolution", question.resolution, 0);
  const resolution = Number.isNaN(typedResolution) ? 0 : typedResolution;
  // The sample holds for this question's answers, as the instrument below.
  const text = (value) => (value === "" ? null : value);
  analysis.setSample({ matrix: text(question.matrix), analyte: text(question.analyte), tune: text(question.tune),
                       blankFile: session.blank?.path ?? null });
  analysis.setAbsent(text(question.absent ?? ""));

  const atoms = numberOf(analysis, "atoms", question.atoms, defaults.atoms);
  const tolerancePercent = numberOf(analysis, "tolerance", question.tolerance, defaults.tolerance_percent);
  try {
    analysis.setInstrument({ instrument: question.instrument || null, tolerancePercent,
                             abundanceSensitivity: question.sensitivity || null });
  } catch (error) {
    // The field of the refusal marked, as a number's is.
    if (!(error instanceof AnalysisError)) throw error;
    const field = /abundance sensitivity/.test(error.message) ? "sensitivity"
      : /tolerance/.test(error.message) ? "tolerance" : "instrument";
    throw new InputError(field, error.message);
  }
  // The budget is read by the layer's rule, as the tool's --max-rows; a
  // question past it is refused before it runs, and the field that lifts
  // it marked.
  const rows = numberOf(analysis, "max rows", question.rows, Number(questionDefaults(defaults).rows), "rows");
  analysis.setRowBudget(rows);
  // A measured spectrum is answered first, its table and picture taken
  // before the target's answers take their place.
  const measured = session.measured.sample ? explainAnswer(analysis, session, question) : null;
  if (targets.length === 0) return measured;
  let doc;
  try {
    doc = analysis.interferences({
      targets, components: question.components, interferenceFile: session.interferences.path, thresholdPercent,
      resolution, atoms, charges: question.charges || null,
    });
  } catch (error) {
    if (error instanceof AnalysisError && error.status === OVER_BUDGET) throw new InputError("rows", error.message);
    throw instrumentRefusal(error);
  }
  // The answer's picture and tables are taken first: a question answered
  // below (a choice, a correction) takes their place.
  const drawn = analysis.picture();
  const table = analysis.table("table");
  const csv = analysis.table("csv");
  // What the layer read a lone target as: a word it answered as isotopes
  // of other names may be an element, which also asks which of them to
  // measure (with a resolving power that answer's picture shows the
  // windows, so the interferences need none of their own); an isotope also
  // asks how to correct what the resolving power leaves on it.
  const read = targets.length === 1 ? doc.targets : [];
  const element = read.length > 0 && read.every((target) => target.target.text !== targets[0])
    ? analysis.element(targets[0]) : null;
  const isotope = !element && read.length === 1 && read[0].target.isotope !== null;
  const svg = element && resolution ? null : drawn;
  const parts = [saveButtons("interferences", "the interferences", doc, () => csv, svg)];
  if (doc.warnings?.length) parts.push(warningsList(doc.warnings));
  if (svg) {
    // With a sample or a profile the picture's heights are predicted signals.
    const height = doc.sample || doc.profile ? "the predicted signal in counts/s" : "the abundance";
    parts.push(picture(svg, `The window around ${targets.join(", ")} as a spectrum: each interference at its mass, ` +
      `its height ${height} on a logarithmic axis${resolution ? `, drawn as peaks at resolving power ${resolution}` : ""}.`));
  }
  parts.push(...interferenceSections(doc, table));
  let status = `${doc.targets.reduce((sum, target) => sum + target.interferences.length, 0)} interferences at ` +
               `${doc.targets.length} target${doc.targets.length === 1 ? "" : "s"}.`;

  if (isotope) {
    const equation = correctionOf(analysis, session, question, targets[0], thresholdPercent, resolution);
    if (equation) {
      const equationCsv = analysis.table("csv");
      parts.push(...correctionSections(equation, analysis.table("table")),
                 saveButtons("correct", "the correction equation", equation, () => equationCsv, null));
    }
  }

  if (element && !resolution) {
    const hint = document.createElement("p");
    hint.className = "help";
    hint.textContent = `Give a resolving power to see which isotope of ${element.name} to measure.`;
    parts.unshift(hint);
  } else if (element) {
    const choice = analysis.choose({
      element: targets[0], plasma: question.components, matrix: null, formation: question.formation,
      interferenceFile: session.interferences.path, thresholdPercent, resolution,
    });
    const choiceSvg = analysis.picture();
    const choiceCsv = analysis.table("csv");
    const block = [...chooseSections(choice, analysis.table("table")),
                   saveButtons("choose", "the isotope choice", choice, () => choiceCsv, choiceSvg)];
    if (choiceSvg) {
      block.push(picture(choiceSvg, `The window of each isotope of ${element.name} at resolving power ${resolution}.`));
    }
    parts.unshift(...block);
    status = `${choice.verdict} ${status}`;
  }
  if (measured) {
    parts.unshift(...measured.parts);
    status = `${measured.status} ${status}`;
  }
  return { parts, status };
}

// A profile of another instrument than the form's is refused by the
// layer: the instrument field is the one to change.
function instrumentRefusal(error) {
  if (error instanceof AnalysisError && / instrument; the (question|context)/.test(error.message)) {
    return new InputError("instrument", error.message);
  }
  return error;
}

// The measured spectrum's fields, by what the layer's refusal names.
const MEASURED_REFUSALS = [[/internal standard/i, "internal-standard"], [/material/i, "standard-material"],
                           [/signal[ _-](time|window)/i, "signal-time"], [/blank[ _-](time|window)/i, "blank-time"],
                           [/candidate/i, "candidates"]];

// What the sample measurement holds: the layer's explanation of it with
// the question's texts (null where nothing is typed).
function explainAnswer(analysis, session, question) {
  if (!analysis.hasExport("KalvoAnalysisExplain")) {
    throw new Error("This page's library cannot explain a measured spectrum: build the page again from a tree " +
                    "whose analysis layer has KalvoAnalysisExplain");
  }
  const text = (value) => (value === "" ? null : value);
  let doc;
  try {
    doc = analysis.explain({
      candidates: text(question.candidates), blankTime: text(question["blank-time"]),
      signalTime: text(question["signal-time"]), standardMaterial: text(question["standard-material"]),
      internalStandard: text(question["internal-standard"]),
    });
  } catch (error) {
    if (!(error instanceof AnalysisError)) throw error;
    const field = MEASURED_REFUSALS.find(([pattern]) => pattern.test(error.message))?.[1];
    if (field && question[field] !== "") throw new InputError(field, error.message);
    throw instrumentRefusal(error);
  }
  const svg = analysis.picture();
  const table = analysis.table("table");
  const csv = analysis.table("csv");
  const parts = [saveButtons("explain", "the explanation", doc, () => csv, svg)];
  if (doc.warnings?.length) parts.push(warningsList(doc.warnings));
  if (svg) {
    parts.push(picture(svg, `The measured intensity of ${doc.sample ?? "the sample"} at each mass against the fit, ` +
                            "stacked by contributor, and what the fit leaves."));
  }
  parts.push(...measuredSections(doc, table));
  const count = doc.elements?.length ?? 0;
  return { parts, status: `${count} element${count === 1 ? "" : "s"} in ${doc.sample ?? "the sample"}.` };
}

// The correction equation of a target the layer takes as an isotope; none
// for another target, whose interferences answer alone.
function correctionOf(analysis, session, question, target, thresholdPercent, resolution) {
  try {
    return analysis.correct({
      target, components: question.components, interferenceFile: session.interferences.path, thresholdPercent,
      resolution, charges: question.charges || null,
    });
  } catch (error) {
    if (error instanceof AnalysisError) return null;
    throw error;
  }
}

async function answer(session, defaults) {
  const question = readQuestion();
  showGroups(defaults, session);
  const address = addressOf(question, defaults);
  history.replaceState(null, "", address === "" ? location.pathname : address);
  for (const field of QUESTION_FIELDS) byId(field).removeAttribute("aria-invalid");
  const results = byId("results");
  const targets = targetsOf(question.target);
  if (targets.length === 0 && !session.measured.sample) {
    results.replaceChildren();
    setStatus("Type a target: an isotope such as 56Fe, an element such as Fe, or a mass.");
    return;
  }
  try {
    if (targets.length > MOST_TARGETS) {
      throw new InputError("target", `Targets: ${targets.length} given, the page answers at most ${MOST_TARGETS} ` +
                                     "at once (the command-line tool any number, with --targets-file)");
    }
    await session.ready();
    const { parts, status } = session.run((analysis) => answerQuestion(analysis, session, question, targets));
    results.replaceChildren(...parts);
    setStatus(status);
    if (!document.documentElement.dataset.firstAnswerMs) {
      document.documentElement.dataset.firstAnswerMs = performance.now().toFixed(1);
    }
  } catch (error) {
    if (error instanceof InputError) markInvalid(error.field);
    if (!(error instanceof InputError || error instanceof AnalysisError)) console.error(error);
    results.replaceChildren();
    setStatus(error.message, true);
  }
}

function watchFiles(session, schedule, takeMeasurement) {
  const show = (kind, text, findings = []) => {
    const status = byId(`${kind}-file-status`);
    status.replaceChildren(text);
    if (findings.length) status.append(warningsList(findings));
  };
  // A file dropped onto the page at large that is neither data file, or
  // one the layer took for an elements file but could not read as one, is
  // offered as the sample's measurement.
  const measurable = async () => (await session.ready()).hasExport("KalvoAnalysisReadMeasurement");
  const take = async (file, wanted) => {
    try {
      const outcome = await session.addFile(file, wanted);
      if (outcome.kind === null && wanted === null && (await measurable())) {
        if (!(await takeMeasurement("sample", file))) {
          setStatus(`${outcome.message}, and not a measurement the page reads (see Measured spectrum)`, true);
        }
        return;
      }
      if (outcome.kind === null) setStatus(outcome.message, true);
      else show(outcome.kind, `${outcome.message} (read in this page)`, outcome.findings);
      schedule(0);
    } catch (error) {
      if (wanted === null && (await measurable()) && (await takeMeasurement("sample", file, { quiet: true }))) return;
      show(wanted ?? "elements", `${file.name}: ${error.message}`);
    }
  };
  byId("elements-file").addEventListener("change", (event) => {
    if (event.target.files[0]) take(event.target.files[0], "elements");
  });
  byId("interference-file").addEventListener("change", (event) => {
    if (event.target.files[0]) take(event.target.files[0], "interference");
  });
  // A file dropped anywhere on the page is taken (a browser would
  // otherwise leave the page to show the file); the question shows where.
  const zone = byId("question");
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
  });
  document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) zone.classList.remove("dragging");
  });
  document.addEventListener("drop", (event) => {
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
  const session = new Session(inlineBytes("kalvo-module"),
    { elements: inlineBytes("kalvo-elements"), interferences: inlineBytes("kalvo-interferences"),
      constants: inlineBytes("kalvo-constants") });
  // The form's defaults are the library's: the form is written, and
  // answers, once the library has started.
  let defaults = null;
  let timer = null;
  const schedule = (delay) => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      if (defaults) answer(session, defaults);
    }, delay);
  };
  const form = byId("question");
  form.addEventListener("input", (event) => {
    if (event.target.type !== "file") schedule(ANSWER_DELAY_MS);
  });
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    schedule(0);
  });
  const takeMeasurement = watchMeasuredFiles(session, schedule, {
    // A profile sets the instrument the form asks about to its own.
    onInstrument: (instrument) => {
      byId("instrument").value = instrument;
    },
  });
  watchFiles(session, schedule, takeMeasurement);
  try {
    const analysis = await session.ready();
    document.documentElement.dataset.libraryReadyMs = performance.now().toFixed(1);
    byId("versions").textContent = `kalvo analysis library ${analysis.version}, running as WebAssembly in this page.`;
    defaults = questionDefaults(analysis.defaults());
    showMissingExports(analysis);
  } catch (error) {
    writeQuestion(questionFromAddress(location.search, Object.fromEntries(QUESTION_FIELDS.map((f) => [f, ""]))));
    setStatus(`The library did not start: ${error.message}`, true);
    return;
  }
  writeQuestion(questionFromAddress(location.search, defaults));
  await answer(session, defaults);
}

main();
