// The interference answer as the page shows it: one section per target
// with the tool's columns, notation and classes, sortable; and the whole
// answer as CSV (a row per interference, each with its target, as the
// tool writes it for several targets).

import { csvOf } from "./downloads.js";
import { fixed, shortest, signedFixed, significant } from "./number-text.js";
import { scrollingTable, sortableTable } from "./sortable-table.js";

const MASS_PLACES = 6;
const ABUNDANCE_DIGITS = 4;
const PPM_PLACES = 1;

function targetLabel(target) {
  return target.isotope ? `${target.isotope.mass_number}${target.isotope.symbol}` : `${shortest(target.mass)} u`;
}

// The tool's table: its columns, in its order, with its number forms.
function columnsFor(withResolution) {
  const columns = [
    { label: "formula", text: (row) => row.formula },
    { label: "mass (u)", numeric: true, text: (row) => fixed(row.mass, MASS_PLACES), value: (row) => row.mass },
    { label: "abundance (%)", numeric: true, text: (row) => significant(row.abundance_percent, ABUNDANCE_DIGITS),
      value: (row) => row.abundance_percent },
    { label: "class", text: (row) => row.class },
    { label: "delta (u)", numeric: true, text: (row) => signedFixed(row.delta_mass, MASS_PLACES),
      value: (row) => row.delta_mass },
    { label: "delta (ppm)", numeric: true, text: (row) => signedFixed(row.delta_ppm, PPM_PLACES),
      value: (row) => row.delta_ppm },
    { label: "m/dm", numeric: true, text: (row) => (row.resolving_power === null ? "-" : fixed(row.resolving_power, 0)),
      value: (row) => row.resolving_power },
  ];
  if (withResolution) {
    columns.push({ label: "resolved", text: (row) => (row.resolved ? "yes" : "no") });
  }
  return columns;
}

// Sections for every target of an interference document.
export function interferenceSections(doc) {
  const withResolution = doc.resolution !== null && doc.resolution !== undefined;
  return doc.targets.map((answer) => {
    const section = document.createElement("section");
    section.className = "answer interferences";
    const label = targetLabel(answer.target);
    const heading = document.createElement("h2");
    heading.textContent = answer.target.isotope
      ? `Interferences at ${label} (${shortest(answer.target.mass)} u)`
      : `Interferences at ${label}`;
    section.append(heading);

    const summary = document.createElement("p");
    summary.className = "summary";
    const count = answer.interferences.length;
    let text = `${count === 0 ? "Nothing" : count} within ${shortest(doc.window)} u, abundance at least ` +
               `${shortest(doc.threshold_percent)} %, ions of up to ${doc.atoms} atoms, charge ${doc.charges.join(" and ")}`;
    if (withResolution && answer.resolved_count !== undefined && answer.resolved_count !== null) {
      text += `; at resolving power ${shortest(doc.resolution)}: ${answer.resolved_count} of ${count} resolved`;
    }
    summary.textContent = `${text}.`;
    section.append(summary);

    if (count > 0) {
      section.append(scrollingTable(`Interferences at ${label}`, sortableTable({
        caption: `Interferences at ${label}; press a column's header to sort by it`,
        columns: columnsFor(withResolution),
        rows: answer.interferences,
        rowClass: (row) => (withResolution && !row.resolved ? "unresolved" : ""),
      })));
    }
    section.dataset.target = label;
    return section;
  });
}

// The tool's CSV: a row per interference with its target, every number as
// the tool writes it.
export function interferencesCsv(doc) {
  const withResolution = doc.resolution !== null && doc.resolution !== undefined;
  const header = ["target", "target_mass", "formula", "library_formula", "mass", "abundance_percent",
                  "library_abundance_percent", "orderings", "class", "source", "isotope_count", "delta_mass", "delta_ppm",
                  "resolving_power"];
  if (withResolution) header.push("resolved");
  const rows = [];
  for (const answer of doc.targets) {
    for (const row of answer.interferences) {
      const fields = [answer.target.text, answer.target.mass, row.formula, row.library_formula, row.mass,
                      row.abundance_percent, row.library_abundance_percent, row.orderings, row.class, row.source,
                      row.isotope_count, row.delta_mass, row.delta_ppm, row.resolving_power];
      if (withResolution) fields.push(row.resolved);
      rows.push(fields);
    }
  }
  return csvOf(header, rows);
}
