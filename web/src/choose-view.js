// The isotope choice as the page shows it: the layer's own table of it, a
// row per isotope with the verdict, then every interference with a
// predicted signal of every window; its CSV is the layer's too, so the
// page, the tool and the library cannot disagree on a column, a digit or a
// word.

import { tableSections } from "./table-view.js";

// `table` is the layer's table document of the choice, `doc` its document.
export function chooseSections(doc, table) {
  const name = `${doc.element.name} (${doc.element.symbol})`;
  return tableSections(table, {
    className: "answer choose",
    labels: [`Isotopes of ${name}`, `Interferences in the windows of ${name}`],
    caption: (label) => `${label}; press a column's header to sort by it`,
  });
}
