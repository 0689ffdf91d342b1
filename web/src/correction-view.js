// The correction equation of an isotope as the page shows it, in the
// tool's words: the equation, what it adds and its noise, a row per
// interference with its monitor, the ones that cannot be made and why,
// and where each coefficient comes from; and the tool's CSV of it.

import { csvOf } from "./downloads.js";
import { significant } from "./number-text.js";
import { scrollingTable, sortableTable } from "./sortable-table.js";

const SHARE_DIGITS = 4;
const NOISE_DIGITS = 3;

const massList = (masses) => (masses.length === 0 ? "none" : masses.join(", "));

const TERM_COLUMNS = [
  { label: "interference", text: (row) => row.interference },
  { label: "class", text: (row) => row.class },
  { label: "share (%)", numeric: true, text: (row) => significant(row.share_percent, SHARE_DIGITS),
    value: (row) => row.share_percent },
  { label: "through", text: (row) => row.steps[0].through },
  { label: "coefficient", numeric: true, text: (row) => significant(row.steps[0].coefficient, 4),
    value: (row) => row.steps[0].coefficient },
  { label: "adds", text: (row) => massList(row.added_masses) },
  { label: "noise", numeric: true, text: (row) => `x${significant(row.noise_amplification, NOISE_DIGITS)}`,
    value: (row) => row.noise_amplification },
];

function paragraph(className, text) {
  const element = document.createElement("p");
  element.className = className;
  element.textContent = text;
  return element;
}

// "75.4795 % at m75 (35Cl40Ar: 35Cl 75.7647 % x 40Ar 99.6035 %)".
function sharesText(shares) {
  const parts = shares.isotopologues.map((isotopologue) => {
    const atoms = isotopologue.isotopes.map((atom) => `${atom.isotope} ${atom.abundance_percent} %`).join(" x ");
    return `${isotopologue.ion}: ${isotopologue.orderings === 1 ? "" : `${isotopologue.orderings} x `}${atoms}`;
  });
  return `${significant(shares.share_percent, 6)} % at ${shares.mass} (${parts.join(" + ")})`;
}

function sourceItems(step, list) {
  const item = document.createElement("li");
  const coefficient = significant(step.coefficient, 6);
  item.textContent = step.measured_ratio === null
    ? `${step.family} at ${step.at} through ${step.through}: ${coefficient} = ${sharesText(step.numerator)} / ` +
      sharesText(step.denominator)
    : `${step.family} at ${step.at} through ${step.through}: ${coefficient} from the measured ratio ` +
      `${step.measured_ratio} (the abundances give ${significant(step.from_abundances, 6)})`;
  if (step.inside.length) {
    const inner = document.createElement("ul");
    for (const nested of step.inside) sourceItems(nested, inner);
    item.append(inner);
  }
  list.append(item);
}

export function correctionSection(doc) {
  const target = doc.target.isotope;
  const section = document.createElement("section");
  section.className = "answer correct";
  const heading = document.createElement("h2");
  heading.textContent = `Correction equation for ${target} ` +
    (doc.resolution === null ? "at unit resolution (nothing separated)" : `at resolving power ${doc.resolution}`);
  const equation = paragraph("equation", `${target} = ${doc.equation.text}`);
  const cost = paragraph("help", `Masses to add: ${massList(doc.equation.added_masses)}; noise ` +
    `x${significant(doc.equation.noise_amplification, NOISE_DIGITS)} that of ${doc.target.at} alone ` +
    `(${doc.signals_measured ? "at the counts given" : "counting statistics, every species at the same amount"}).`);
  section.append(heading, equation, cost);
  const made = doc.corrections.filter((row) => row.made);
  if (made.length) {
    section.append(scrollingTable(`Corrections of ${target}`, sortableTable({
      caption: `The interferences subtracted from ${target}; press a column's header to sort by it`,
      columns: TERM_COLUMNS, rows: made })));
  } else {
    section.append(paragraph("help", "Nothing to correct: no interference that matters is left unseparated."));
  }
  const unmade = doc.corrections.filter((row) => !row.made);
  if (unmade.length) {
    section.append(paragraph("unmade-heading", "Cannot be corrected:"));
    const list = document.createElement("ul");
    list.className = "unmade";
    for (const row of unmade) {
      const item = document.createElement("li");
      item.textContent = `${row.interference} (${significant(row.share_percent, SHARE_DIGITS)} %): ${row.reason}`;
      list.append(item);
    }
    section.append(list);
  }
  if (made.length) {
    const sources = document.createElement("details");
    const summary = document.createElement("summary");
    summary.textContent = "Coefficients and where they come from";
    const list = document.createElement("ul");
    for (const row of made) for (const step of row.steps) sourceItems(step, list);
    sources.append(summary, list);
    section.append(sources);
  }
  section.append(paragraph("help", doc.note));
  section.dataset.target = target;
  return section;
}

function stepRows(correction, step, depth, rows) {
  rows.push([correction.interference, depth, step.ion, step.family, step.at, step.through, step.coefficient,
             step.from_abundances, step.numerator.share_percent, step.denominator.share_percent, step.source,
             step.measured_ratio]);
  for (const inner of step.inside) stepRows(correction, inner, depth + 1, rows);
}

// The tool's CSV: a row a step of every equation.
export function correctionCsv(doc) {
  const header = ["interference", "depth", "ion", "family", "at", "through", "coefficient", "from_abundances",
                  "numerator_percent", "denominator_percent", "source", "measured_ratio"];
  const rows = [];
  for (const correction of doc.corrections) for (const step of correction.steps) stepRows(correction, step, 0, rows);
  return csvOf(header, rows);
}
