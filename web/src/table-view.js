// The layer's table documents (kalvo_analysis.h, KALVO_ANALYSIS_FORMAT_TABLE)
// rendered as the page shows them: a section a block, its first line as a
// heading and the rest as a summary, its paragraphs before and after its
// rows, and its rows as a sortable table of the columns people see, each
// cell as the layer wrote it; a folded block (detail most readers pass
// over) opens from its first line.

import { scrollingTable, sortableTable } from "./sortable-table.js";

function columnsOf(columns) {
  return columns
    .map((column, index) => ({ ...column, index }))
    .filter((column) => column.for !== "programs")
    .map((column) => ({
      label: column.title,
      numeric: column.numeric,
      text: (row) => row.cells[column.index].text,
      value: (row) => row.cells[column.index].value,
    }));
}

function paragraph(className, text) {
  const element = document.createElement("p");
  element.className = className;
  element.textContent = text;
  return element;
}

// labels: a name a section, for its caption and its data-target;
// hideEmptyColumns: leave out of a section's table the columns none of its
// rows fills (for a table whose sections share columns of which each
// fills some).
export function tableSections(table, { className, labels, caption, hideEmptyColumns = false }) {
  const shared = columnsOf(table.columns);
  return table.sections.map((block, index) => {
    const section = document.createElement("section");
    section.className = className;
    const label = labels[index] ?? "";
    const [heading = "", ...rest] = block.lines;
    const before = block.before ?? [];
    // A folded block shows its first line (or its paragraph) and opens to
    // the rest, its lines as they are written.
    let inside = section;
    if (block.folded) {
      inside = document.createElement("details");
      const summary = document.createElement("summary");
      summary.textContent = heading !== "" ? heading : before.join(" ");
      inside.append(summary);
      section.append(inside);
      if (rest.length > 0) {
        const lines = document.createElement("pre");
        lines.className = "lines";
        lines.textContent = rest.join("\n");
        inside.append(lines);
      }
    } else {
      if (heading !== "") {
        const title = document.createElement("h2");
        title.textContent = heading;
        section.append(title);
      }
      const said = (block.rows.length === 0 ? [...rest, block.when_empty] : rest).filter((line) => line);
      if (said.length > 0) section.append(paragraph("summary", said.join("; ")));
    }
    if (!(block.folded && heading === "")) inside.append(...before.map((text) => paragraph("before", text)));
    const all = block.columns ? columnsOf(block.columns) : shared;
    const columns = hideEmptyColumns ? all.filter((column) => block.rows.some((row) => column.text(row) !== "")) : all;
    if (block.rows.length === 0) {
      if (block.folded && block.when_empty) inside.append(paragraph("summary", block.when_empty));
    } else if (columns.length > 0) {
      const rows = block.rows.map((row, at) => ({ ...row, chosen: at === block.chosen }));
      inside.append(scrollingTable(caption(label), sortableTable({
        caption: caption(label),
        columns,
        rows,
        rowClass: (row) => (row.chosen ? "recommended" : row.marked ? "unresolved" : ""),
      })));
    }
    section.append(...(block.after ?? []).map((text) => paragraph("after", text)));
    section.dataset.target = label;
    return section;
  });
}
