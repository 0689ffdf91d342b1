// The isotope choice as the page shows it, in the tool's words: one row
// per isotope of the element with what the resolving power leaves of its
// window, the verdict, every interference of every window, and what the
// figure is and is not; and the tool's CSV of it.

import { csvOf } from "./downloads.js";
import { fixed, shortest, significant } from "./number-text.js";
import { scrollingTable, sortableTable } from "./sortable-table.js";

const ABUNDANCE_DIGITS = 5;
const FIGURE_DIGITS = 2;

// "2500", "any" where no R is needed, "none" where no R is enough.
const neededText = (needed) => (needed === null ? "none" : needed === 0 ? "any" : fixed(needed, 0));

const interferenceText = (interference) =>
  interference === null ? "-" : `${interference.formula}${interference.predicted ? ` (${interference.predicted.basis})` : ""}`;

// "0.27 (0.09-0.8)": a prediction's apparent concentration and its range.
function apparentText(predicted) {
  if (!predicted || predicted.apparent_ug_per_l === null) return "-";
  return `${significant(predicted.apparent_ug_per_l, FIGURE_DIGITS)} (${significant(predicted.low_ug_per_l, FIGURE_DIGITS)}-` +
         `${significant(predicted.high_ug_per_l, FIGURE_DIGITS)})`;
}

// A share as a percentage with two figures.
const percentText = (share) => (share === null ? "-" : significant(share * 100, FIGURE_DIGITS));

const CHOICE_COLUMNS = [
  { label: "isotope", text: (row) => row.isotope },
  { label: "abundance (%)", numeric: true, text: (row) => significant(row.abundance_percent, ABUNDANCE_DIGITS),
    value: (row) => row.abundance_percent },
  { label: "signal (counts/s)", numeric: true, text: (row) => significant(row.signal_cps, FIGURE_DIGITS),
    value: (row) => row.signal_cps },
  { label: "in window", numeric: true, text: (row) => String(row.interference_count),
    value: (row) => row.interference_count },
  { label: "left by R", numeric: true, text: (row) => String(row.unresolved_count), value: (row) => row.unresolved_count },
  { label: "needs R", numeric: true, text: (row) => neededText(row.needed_resolution),
    value: (row) => row.needed_resolution ?? Infinity },
  { label: "most of the bias", text: (row) => interferenceText(row.worst) },
  { label: "bias (%)", numeric: true,
    text: (row) => `${percentText(row.bias)} (${percentText(row.bias_low)}-${percentText(row.bias_high)})`,
    value: (row) => row.bias },
  { label: "precision (%)", numeric: true, text: (row) => percentText(row.precision), value: (row) => row.precision },
  { label: "figure (%)", numeric: true, text: (row) => percentText(row.figure), value: (row) => row.figure },
];

const WINDOW_COLUMNS = [
  { label: "isotope", text: (row) => row.isotope },
  { label: "interference", text: (row) => row.formula },
  { label: "class", text: (row) => row.class },
  { label: "predicted from", text: (row) => `${row.predicted.basis}${row.predicted.of_analyte ? ", the analyte's own" : ""}` },
  { label: "reads as (ug/L)", numeric: true, text: (row) => apparentText(row.predicted),
    value: (row) => row.predicted.apparent_ug_per_l },
  { label: "needs R", numeric: true, text: (row) => neededText(row.needed_resolution),
    value: (row) => row.needed_resolution ?? Infinity },
  { label: "verdict", text: (row) => row.verdict ?? "-" },
  { label: "left (%)", numeric: true, text: (row) => percentText(row.remaining), value: (row) => row.remaining },
];

function paragraph(className, text) {
  const element = document.createElement("p");
  element.className = className;
  element.textContent = text;
  return element;
}

export function chooseSection(doc) {
  const name = `${doc.element.name} (${doc.element.symbol})`;
  const section = document.createElement("section");
  section.className = "answer choose";
  const heading = document.createElement("h2");
  heading.textContent = `Which isotope of ${name} to measure at resolving power ${shortest(doc.resolution)}, ` +
                        `${shortest(doc.sample.analyte_ug_per_l)} ug/L on a ${doc.sample.instrument}`;
  const choices = sortableTable({
    caption: `Isotopes of ${name}; press a column's header to sort by it`,
    columns: CHOICE_COLUMNS,
    rows: doc.isotopes,
    rowClass: (row) => (row.isotope === doc.recommended ? "recommended" : row.unresolved_count === 0 ? "" : "unresolved"),
  });
  const windows = document.createElement("details");
  const summary = document.createElement("summary");
  summary.textContent = "The interferences with a predicted signal in each window (reads as: the analyte's " +
                        "concentration it alone would read as; left: what R leaves of it, over the isotope's signal)";
  const rows = doc.isotopes.flatMap((isotope) => isotope.interferences
    .filter((row) => row.predicted && row.predicted.cps > 0)
    .map((row) => ({ isotope: isotope.isotope, ...row })));
  windows.append(summary, scrollingTable(`Interferences in the windows of ${name}`, sortableTable({
    caption: `Interferences in the windows of ${name}`, columns: WINDOW_COLUMNS, rows })));
  section.append(heading, paragraph("recommendation", doc.verdict),
                 scrollingTable(`Isotopes of ${name}`, choices), windows, paragraph("help", doc.note));
  section.dataset.element = doc.element.symbol;
  return section;
}

// The tool's CSV: a row per isotope, every number as the tool writes it.
export function chooseCsv(doc) {
  const header = ["element", "resolution", "isotope", "abundance_percent", "signal_cps", "interference_count",
                  "unresolved_count", "needed_resolution", "worst", "bias", "bias_low", "bias_high", "precision", "figure",
                  "recommended"];
  const rows = doc.isotopes.map((row) => [
    doc.element.symbol, doc.resolution, row.isotope, row.abundance_percent, row.signal_cps, row.interference_count,
    row.unresolved_count, row.needed_resolution, row.worst?.formula, row.bias, row.bias_low, row.bias_high,
    row.precision, row.figure, row.isotope === doc.recommended]);
  return csvOf(header, rows);
}
