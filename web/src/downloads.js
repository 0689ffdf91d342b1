// Saving an answer as a file of the user's: made in the page, handed to the
// browser's download, sent nowhere.

export function saveText(fileName, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

// A number as the tool's JSON library writes it in CSV: integers plainly,
// other numbers in their shortest round-trip digits, with a point or an
// exponent of at least two digits ("24.13", "55.0", "1.5e-05").
export function jsonNumberText(value) {
  if (Number.isInteger(value) && Math.abs(value) < 1e15) return String(value);
  const [mantissa, exponentText] = Math.abs(value).toExponential().split("e");
  const digits = mantissa.replace(".", "");
  const point = Number(exponentText) + 1;
  const sign = value < 0 ? "-" : "";
  if (digits.length <= point && point <= 15) return `${sign}${digits}${"0".repeat(point - digits.length)}.0`;
  if (point > 0 && point <= 15) return `${sign}${digits.slice(0, point)}.${digits.slice(point)}`;
  if (point > -4 && point <= 0) return `${sign}0.${"0".repeat(-point)}${digits}`;
  const exponent = point - 1;
  const magnitude = String(Math.abs(exponent)).padStart(2, "0");
  const lead = digits.length === 1 ? digits : `${digits[0]}.${digits.slice(1)}`;
  return `${sign}${lead}e${exponent < 0 ? "-" : "+"}${magnitude}`;
}

// One CSV field: empty for null, numbers and true/false as JSON writes
// them, text quoted when it holds a comma, a quote or a line end.
function csvField(value) {
  if (value === null || value === undefined) return "";
  if (typeof value === "number") return jsonNumberText(value);
  const text = String(value);
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

export function csvOf(header, rows) {
  return [header, ...rows].map((row) => row.map(csvField).join(",")).join("\n") + "\n";
}
