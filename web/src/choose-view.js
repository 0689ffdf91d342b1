// The isotope choice as the page shows it, in the tool's words: one row
// per isotope of the element with what the resolving power leaves of its
// window, the verdict, every interference of every window, and what the
// figure is and is not; and the tool's CSV of it.

import { csvOf } from "./downloads.js";
import { fixed, shortest, significant } from "./number-text.js";
import { scrollingTable, sortableTable } from "./sortable-table.js";

const ABUNDANCE_DIGITS = 5;
const FIGURE_DIGITS = 3;

// "3401", or "73805 (isobar)" where an isobar sets it: no instrument
// separates those.
function neededText(isotope) {
  if (isotope.hardest === null) return "-";
  const power = isotope.needed_resolving_power === null ? "none" : fixed(isotope.needed_resolving_power, 0);
  return isotope.hardest.class === "isobar" ? `${power} (isobar)` : power;
}

const interferenceText = (interference) =>
  interference === null ? "-" : `${interference.formula} (${interference.class})`;

const CHOICE_COLUMNS = [
  { label: "isotope", text: (row) => row.isotope },
  { label: "abundance (%)", numeric: true, text: (row) => significant(row.abundance_percent, ABUNDANCE_DIGITS),
    value: (row) => row.abundance_percent },
  { label: "in window", numeric: true, text: (row) => String(row.interference_count),
    value: (row) => row.interference_count },
  { label: "left by R", numeric: true, text: (row) => String(row.unresolved_count), value: (row) => row.unresolved_count },
  // Masses that coincide need more than any resolving power.
  { label: "needs R", numeric: true, text: neededText,
    value: (row) => (row.hardest === null ? null : row.needed_resolving_power ?? Infinity) },
  { label: "set by", text: (row) => interferenceText(row.hardest) },
  { label: "worst left", text: (row) => interferenceText(row.worst_unresolved) },
  { label: "screening figure", numeric: true, text: (row) => row.screening_figure === null ? "-" : significant(row.screening_figure, FIGURE_DIGITS),
    value: (row) => row.screening_figure },
];

const WINDOW_COLUMNS = [
  { label: "isotope", text: (row) => row.isotope },
  { label: "interference", text: (row) => row.formula },
  { label: "class", text: (row) => row.class },
  { label: "abundance (%)", numeric: true, text: (row) => significant(row.abundance_percent, ABUNDANCE_DIGITS),
    value: (row) => row.abundance_percent },
  { label: "counts (%)", numeric: true, text: (row) => significant(row.scaled_abundance_percent, ABUNDANCE_DIGITS),
    value: (row) => row.scaled_abundance_percent },
  { label: "m/dm", numeric: true, text: (row) => (row.resolving_power === null ? "-" : fixed(row.resolving_power, 0)),
    value: (row) => row.resolving_power },
  { label: "separated", text: (row) => (row.resolved ? "yes" : "no") },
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
  heading.textContent = `Which isotope of ${name} to measure at resolving power ${shortest(doc.resolution)}`;
  const choices = sortableTable({
    caption: `Isotopes of ${name}; press a column's header to sort by it`,
    columns: CHOICE_COLUMNS,
    rows: doc.isotopes,
    rowClass: (row) => (row.isotope === doc.recommended ? "recommended" : row.free ? "" : "unresolved"),
  });
  const windows = document.createElement("details");
  const summary = document.createElement("summary");
  summary.textContent = "Every interference in each window (counts: the abundance scaled by the matrix and the " +
                        "formation factors)";
  const rows = doc.isotopes.flatMap((isotope) => isotope.interferences.map((row) => ({ isotope: isotope.isotope, ...row })));
  windows.append(summary, scrollingTable(`Interferences in the windows of ${name}`, sortableTable({
    caption: `Interferences in the windows of ${name}`, columns: WINDOW_COLUMNS, rows })));
  section.append(heading, paragraph("recommendation", doc.verdict),
                 scrollingTable(`Isotopes of ${name}`, choices), windows, paragraph("help", doc.note));
  section.dataset.element = doc.element.symbol;
  return section;
}

// The tool's CSV: a row per isotope, every number as the tool writes it.
export function chooseCsv(doc) {
  const header = ["element", "resolution", "isotope", "abundance_percent", "interference_count", "unresolved_count",
                  "needed_resolving_power", "hardest", "hardest_class", "worst_unresolved", "worst_unresolved_class",
                  "screening_figure", "recommended"];
  const rows = doc.isotopes.map((row) => [
    doc.element.symbol, doc.resolution, row.isotope, row.abundance_percent, row.interference_count,
    row.unresolved_count, row.needed_resolving_power, row.hardest?.formula, row.hardest?.class,
    row.worst_unresolved?.formula, row.worst_unresolved?.class, row.screening_figure, row.isotope === doc.recommended]);
  return csvOf(header, rows);
}
