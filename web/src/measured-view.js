// A measured spectrum as the page shows it: what the layer read of each
// file, and what the sample holds by the layer's fit (its own table, its
// flags in words among it; the picture is the answer's own).  Every
// figure and word is the layer's; the page only lays them out.

import { tableSections } from "./table-view.js";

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
  const named = (channel) => (channel.reason.startsWith(channel.header) ? channel.reason
    : `${channel.header}: ${channel.reason}`);
  return [...(read.channels ?? []).filter((channel) => !channel.read && channel.reason).map(named),
          ...(read.warnings ?? []).map((warning) => (typeof warning === "string" ? warning : warning.message ?? ""))];
}

// The explanation as the layer's table has it: what the sample holds,
// element by element, with the windows it took, its note and its flags in
// words; then each mass, measured against explained.  A column no row of
// a section fills is left out of that section's table.
export function measuredSections(doc, table) {
  return tableSections(table, {
    className: "answer measured",
    labels: table.sections.map((block) => block.lines?.[0] ?? ""),
    caption: (label) => `${label || `What ${doc.sample ?? "the sample"} holds`}; press a column's header to sort by it`,
    hideEmptyColumns: true,
  });
}
