// The interference answer as the page shows it: the layer's own table, a
// section per target, sortable; its CSV is the layer's too, so the page,
// the tool and the library cannot disagree on a column, a digit or a word.

import { tableSections } from "./table-view.js";

// Sections for every target of an interference answer: `table` is the
// layer's table document of it, `doc` the answer's document.
export function interferenceSections(doc, table) {
  return tableSections(table, {
    className: "answer interferences",
    labels: doc.targets.map((answer) => answer.target.text),
    caption: (label) => `Interferences at ${label}; press a column's header to sort by it`,
  });
}
