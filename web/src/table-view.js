// The layer's table documents (kalvo_analysis.h, KALVO_ANALYSIS_FORMAT_TABLE)
// rendered as the page shows them: a section a block, its first line as a
// heading and the rest as a summary, its paragraphs before and after its
// rows, and its rows as a sortable table of the columns people see, each
// cell as the layer wrote it.  A block with columns of its own is a table
// for people beside the answer's (a choice's windows): it folds away.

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

// labels: a name a section, for its caption and its data-target.
export function tableSections(table, { className, labels, caption }) {
  const shared = columnsOf(table.columns);
  return table.sections.map((block, index) => {
    const section = document.createElement("section");
    section.className = className;
    const label = labels[index] ?? "";
    const [heading = "", ...rest] = block.lines;
    if (heading !== "") {
      const title = document.createElement("h2");
      title.textContent = heading;
      section.append(title);
    }
    const said = block.rows.length === 0 ? [...rest, block.when_empty] : rest;
    if (said.some((line) => line !== "")) section.append(paragraph("summary", said.join("; ")));
    const before = block.before ?? [];
    if (block.rows.length > 0) {
      const rows = block.rows.map((row, at) => ({ ...row, chosen: at === block.chosen }));
      const shown = scrollingTable(caption(label), sortableTable({
        caption: caption(label),
        columns: block.columns ? columnsOf(block.columns) : shared,
        rows,
        rowClass: (row) => (row.chosen ? "recommended" : row.marked ? "unresolved" : ""),
      }));
      if (block.columns) {
        const folded = document.createElement("details");
        const summary = document.createElement("summary");
        summary.textContent = before.join(" ");
        folded.append(summary, shown);
        section.append(folded);
      } else {
        section.append(...before.map((text) => paragraph("before", text)), shown);
      }
    } else {
      section.append(...before.map((text) => paragraph("before", text)));
    }
    section.append(...(block.after ?? []).map((text) => paragraph("after", text)));
    section.dataset.target = label;
    return section;
  });
}
