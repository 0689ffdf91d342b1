// The correction equation of an isotope as the page shows it: the layer's
// own table of it (the equation and what it costs, a row a correction
// made, what cannot be corrected and why, and where each coefficient comes
// from, folded away); its CSV is the layer's too, a row a step of every
// equation, so the page, the tool and the library cannot disagree on a
// column, a digit or a word.

import { tableSections } from "./table-view.js";

// `table` is the layer's table document of the correction, `doc` its
// document.
export function correctionSections(doc, table) {
  const target = doc.target.isotope;
  return tableSections(table, {
    className: "answer correct",
    labels: table.sections.map(() => target),
    caption: (label) => `The interferences subtracted from ${label}; press a column's header to sort by it`,
  });
}
