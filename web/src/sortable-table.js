// A table whose columns sort when their header is pressed (by mouse or,
// being buttons, by keyboard), with the sort order told to screen readers
// through aria-sort.

// columns: [{ label, numeric, text(row), value(row) }]; value gives what
// the column sorts by (text when absent).  rowClass(row) names a class
// for a row, or nothing.
export function sortableTable({ caption, columns, rows, rowClass = () => "" }) {
  const table = document.createElement("table");
  const captionElement = table.createCaption();
  captionElement.textContent = caption;
  const headerRow = table.createTHead().insertRow();
  const body = table.createTBody();
  let order = rows.map((row, index) => index);
  let sorted = { column: -1, direction: "none" };

  const fill = () => {
    body.replaceChildren();
    for (const index of order) {
      const row = rows[index];
      const tr = body.insertRow();
      const name = rowClass(row);
      if (name) tr.className = name;
      columns.forEach((column, columnIndex) => {
        const cell = document.createElement(columnIndex === 0 ? "th" : "td");
        if (columnIndex === 0) cell.scope = "row";
        if (column.numeric) cell.classList.add("number");
        cell.textContent = column.text(row);
        tr.append(cell);
      });
    }
  };

  const sortBy = (columnIndex) => {
    const column = columns[columnIndex];
    const direction = sorted.column === columnIndex && sorted.direction === "ascending" ? "descending" : "ascending";
    const key = column.value ?? column.text;
    const compare = (a, b) => {
      const x = key(rows[a]);
      const y = key(rows[b]);
      if (x === y) return a - b;
      // Empty values go last whichever way the column sorts.
      if (x === null || x === undefined || x === "") return 1;
      if (y === null || y === undefined || y === "") return -1;
      const less = typeof x === "number" && typeof y === "number" ? x < y : String(x).localeCompare(String(y)) < 0;
      return (less ? -1 : 1) * (direction === "ascending" ? 1 : -1);
    };
    order = rows.map((row, index) => index).sort(compare);
    sorted = { column: columnIndex, direction };
    headerRow.querySelectorAll("th").forEach((th, index) => {
      if (index === columnIndex) th.setAttribute("aria-sort", direction);
      else th.removeAttribute("aria-sort");
    });
    fill();
  };

  columns.forEach((column, columnIndex) => {
    const th = document.createElement("th");
    th.scope = "col";
    if (column.numeric) th.classList.add("number");
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = column.label;
    // The arrow shows the order; aria-sort tells it to screen readers.
    const mark = document.createElement("span");
    mark.className = "sort-mark";
    mark.setAttribute("aria-hidden", "true");
    button.append(mark);
    button.addEventListener("click", () => sortBy(columnIndex));
    th.append(button);
    headerRow.append(th);
  });
  fill();
  return table;
}

// A table in a box of its own that scrolls on a narrow screen, which the
// keyboard reaches too.
export function scrollingTable(label, table) {
  const wrap = document.createElement("div");
  wrap.className = "table-wrap";
  wrap.tabIndex = 0;
  wrap.setAttribute("role", "region");
  wrap.setAttribute("aria-label", label);
  wrap.append(table);
  return wrap;
}
