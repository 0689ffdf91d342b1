// The isotope choice as the page shows it: the verdict, then one row per
// isotope of the element with what the resolving power leaves of its
// window; and the same as CSV.

import { csvOf } from "./downloads.js";
import { fixed, shortest, significant } from "./number-text.js";
import { sortableTable } from "./sortable-table.js";

const ABUNDANCE_DIGITS = 4;
const FIGURE_DIGITS = 3;

const needed = (isotope) =>
  isotope.needed_resolving_power === null
    ? (isotope.interference_count === 0 ? "-" : "none separates")
    : fixed(isotope.needed_resolving_power, 0);

const worst = (isotope) =>
  isotope.worst_unresolved ? `${isotope.worst_unresolved.formula} (${isotope.worst_unresolved.class})` : "-";

const COLUMNS = [
  { label: "isotope", text: (row) => row.isotope },
  { label: "abundance (%)", numeric: true, text: (row) => significant(row.abundance_percent, ABUNDANCE_DIGITS),
    value: (row) => row.abundance_percent },
  { label: "interferences", numeric: true, text: (row) => String(row.interference_count),
    value: (row) => row.interference_count },
  { label: "not separated", numeric: true, text: (row) => String(row.unresolved_count),
    value: (row) => row.unresolved_count },
  { label: "needs m/dm", numeric: true, text: needed,
    value: (row) => (row.needed_resolving_power === null && row.interference_count > 0 ? Infinity
      : row.needed_resolving_power) },
  { label: "worst left", text: worst },
  { label: "screening figure", numeric: true, text: (row) => significant(row.screening_figure, FIGURE_DIGITS),
    value: (row) => row.screening_figure },
];

export function chooseSection(document_, doc) {
  const section = document_.createElement("section");
  section.className = "answer choose";
  const heading = document_.createElement("h2");
  heading.textContent = `Which isotope of ${doc.element.name} to measure at resolving power ${shortest(doc.resolution)}`;
  const verdict = document_.createElement("p");
  verdict.className = "recommendation";
  verdict.textContent = doc.verdict;
  const wrap = document_.createElement("div");
  wrap.className = "table-wrap";
  wrap.tabIndex = 0;
  wrap.setAttribute("role", "region");
  wrap.setAttribute("aria-label", `Isotopes of ${doc.element.name}`);
  wrap.append(sortableTable({
    caption: `Isotopes of ${doc.element.name}; press a column's header to sort by it`,
    columns: COLUMNS,
    rows: doc.isotopes,
    rowClass: (row) => (row.isotope === doc.recommended ? "recommended" : row.free ? "" : "unresolved"),
  }));
  const note = document_.createElement("p");
  note.className = "help";
  note.textContent = doc.note;
  section.append(heading, verdict, wrap, note);
  return section;
}

export function chooseCsv(doc) {
  const header = ["element", "isotope", "mass", "abundance_percent", "interference_count", "unresolved_count", "free",
                  "needed_resolving_power", "worst_unresolved", "worst_unresolved_class", "screening_figure",
                  "recommended"];
  const rows = doc.isotopes.map((row) => [
    doc.element.symbol, row.isotope, row.mass, row.abundance_percent, row.interference_count, row.unresolved_count,
    row.free, row.needed_resolving_power, row.worst_unresolved?.formula, row.worst_unresolved?.class,
    row.screening_figure, row.isotope === doc.recommended]);
  return csvOf(header, rows);
}
