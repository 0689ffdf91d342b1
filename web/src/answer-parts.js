// The pieces around an answer: its save buttons, its picture, its warnings.

import { documentText } from "./analysis.js";
import { saveText } from "./downloads.js";

function button(id, text, onPress) {
  const element = document.createElement("button");
  element.type = "button";
  element.id = id;
  element.textContent = text;
  element.addEventListener("click", onPress);
  return element;
}

// Buttons that save one answer as the tool writes it: CSV, the JSON
// document, and the picture where there is one.
// `what` names the answer on the buttons ("the interferences"), so that
// each button says by itself what it saves.
export function saveButtons(stem, what, doc, csv, svg) {
  const saves = document.createElement("div");
  saves.className = "saves";
  saves.append(
    button(`${stem}-save-csv`, `Save ${what} as CSV`, () => saveText(`kalvo-${stem}.csv`, csv(doc), "text/csv")),
    button(`${stem}-save-json`, `Save ${what} as JSON`, () =>
      saveText(`kalvo-${stem}.json`, documentText(doc), "application/json")));
  if (svg) {
    saves.append(button(`${stem}-save-svg`, "Save the picture as SVG", () =>
      saveText(`kalvo-${stem}.svg`, svg, "image/svg+xml")));
  }
  return saves;
}

// The library's SVG, shown as an image: whatever a user's file put into
// its texts, nothing in it runs.
export function picture(svg, description) {
  const figure = document.createElement("figure");
  const image = document.createElement("img");
  image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
  image.alt = description;
  const caption = document.createElement("figcaption");
  caption.className = "help";
  caption.textContent = description;
  figure.append(image, caption);
  return figure;
}

export function warningsList(warnings) {
  const list = document.createElement("ul");
  list.className = "warnings";
  for (const warning of warnings) {
    const item = document.createElement("li");
    // The file by its own name, not the place the page keeps it under.
    const file = (warning.file ?? "").split("/").pop();
    item.textContent = typeof warning === "string" ? warning
      : `${file}${warning.line ? `:${warning.line}` : ""}: ${warning.message}`;
    list.append(item);
  }
  return list;
}
