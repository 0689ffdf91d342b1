// The layer's table documents (kalvo_analysis.h, KALVO_ANALYSIS_FORMAT_TABLE)
// rendered as the page shows them: a section a block, its first line as a
// heading and the rest as a summary, and its rows as a sortable table of
// the columns people see, each cell as the layer wrote it.

import { scrollingTable, sortableTable } from "./sortable-table.js";

// labels: a name a section, for its caption and its data-target.
export function tableSections(table, { className, labels, caption }) {
  const columns = table.columns
    .map((column, index) => ({ ...column, index }))
    .filter((column) => column.for !== "programs")
    .map((column) => ({
      label: column.title,
      numeric: column.numeric,
      text: (row) => row.cells[column.index].text,
      value: (row) => row.cells[column.index].value,
    }));
  return table.sections.map((block, index) => {
    const section = document.createElement("section");
    section.className = className;
    const label = labels[index] ?? "";
    const [heading = "", ...rest] = block.lines;
    const title = document.createElement("h2");
    title.textContent = heading;
    section.append(title);
    const summary = document.createElement("p");
    summary.className = "summary";
    summary.textContent = block.rows.length === 0 ? [...rest, block.when_empty].join("; ") : rest.join("; ");
    section.append(summary);
    if (block.rows.length > 0) {
      section.append(scrollingTable(caption(label), sortableTable({
        caption: caption(label),
        columns,
        rows: block.rows,
        rowClass: (row) => (row.marked ? "unresolved" : ""),
      })));
    }
    section.dataset.target = label;
    return section;
  });
}
