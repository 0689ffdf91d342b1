// A measured spectrum as the page shows it: what the layer read of each
// file, and what the sample holds by the layer's fit (its own table, the
// picture of measured against fitted, and the flags in words).  Every
// figure and word is the layer's; the page only lays them out.

import { tableSections } from "./table-view.js";

function paragraph(className, text) {
  const element = document.createElement("p");
  element.className = className;
  element.textContent = text;
  return element;
}

// What the layer read of a measurement, in a line: its kind, its rows or
// points, the channels it read of those it found.
export function measurementLine(read) {
  const parts = [read.kind ?? "measurement"];
  if (read.time_resolved) parts.push("time-resolved");
  if (read.kind === "spectrum") {
    if (Number.isFinite(read.points)) parts.push(`${read.points} points${read.profile ? ", profile" : ""}`);
  } else if (Number.isFinite(read.rows)) {
    parts.push(`${read.rows} rows`);
  }
  const channels = read.channels ?? [];
  if (channels.length > 0) {
    parts.push(`${channels.filter((channel) => channel.read).length} of ${channels.length} channels read`);
  }
  return `${read.name}: ${parts.join(", ")}`;
}

// What to list under a measurement's line: the channels not read, with
// the layer's reason, and its warnings.
export function measurementFindings(read) {
  return [...(read.channels ?? []).filter((channel) => !channel.read && channel.reason).map((channel) => channel.reason),
          ...(read.warnings ?? []).map((warning) => (typeof warning === "string" ? warning : warning.message ?? ""))];
}

// A window as the answer states it: a text ("20:120"), a pair, or a list
// of pairs.
function windowText(window) {
  if (window === null || window === undefined) return "";
  if (typeof window === "string") return window;
  if (Array.isArray(window)) {
    if (window.length === 2 && window.every((value) => typeof value === "number")) return `${window[0]}:${window[1]}`;
    return window.map(windowText).join(",");
  }
  if (typeof window === "object" && "start" in window) return `${window.start}:${window.end}`;
  return String(window);
}

function flagText(flag) {
  if (typeof flag === "string") return flag;
  const where = flag.element ?? (flag.mz !== undefined && flag.mz !== null ? `m/z ${flag.mz}` : "");
  return `${where ? `${where}: ` : ""}${flag.message ?? flag.kind ?? ""}`;
}

// Every flag of the answer, once: its own, then those of its elements and
// masses that it does not already say.
export function flagsOf(doc) {
  const said = new Set();
  const texts = [];
  const add = (flag, where) => {
    const text = typeof flag === "string" && where ? `${where}: ${flag}` : flagText(flag);
    if (text && !said.has(text)) {
      said.add(text);
      texts.push(text);
    }
  };
  for (const flag of doc.flags ?? []) add(flag, "");
  for (const element of doc.elements ?? []) for (const flag of element.flags ?? []) add(flag, element.symbol);
  for (const mass of doc.masses ?? []) for (const flag of mass.flags ?? []) add(flag, `m/z ${mass.mz}`);
  return texts;
}

// The explanation's sections: the windows it took, its flags, and the
// layer's table of it.
export function measuredSections(doc, table) {
  const head = document.createElement("section");
  head.className = "answer measured-head";
  const title = document.createElement("h2");
  title.textContent = `What ${doc.sample ?? "the sample"} holds`;
  head.append(title);
  const said = [];
  if (doc.standard) said.push(`calibrated by ${doc.standard}`);
  if (doc.blank) said.push(`blank ${doc.blank}`);
  if (doc.signal_time || doc.blank_time) {
    said.push(`signal ${windowText(doc.signal_time) || "all"}, blank ${windowText(doc.blank_time) || "none"}` +
              (doc.found_windows ? " (found from the data)" : ""));
  }
  said.push(doc.profile ? `instrument profile ${doc.profile}` : "the bundled instrument estimates");
  head.append(paragraph("summary", said.join("; ")));
  if (doc.note) head.append(paragraph("summary", doc.note));
  const flags = flagsOf(doc);
  if (flags.length > 0) {
    const list = document.createElement("ul");
    list.className = "flags";
    list.setAttribute("aria-label", "Flags");
    for (const text of flags) {
      const item = document.createElement("li");
      item.textContent = text;
      list.append(item);
    }
    head.append(paragraph("flags-title", `${flags.length} flag${flags.length === 1 ? "" : "s"}:`), list);
  }
  const labels = table.sections.map((block) => block.lines?.[0] ?? "");
  return [head, ...tableSections(table, {
    className: "answer measured",
    labels,
    caption: (label) => `${label || "The measured spectrum"}; press a column's header to sort by it`,
  })];
}
