// Numbers written as the command-line tool writes them in its tables, so
// that the page and the tool show the same figures.

// Fixed places, as C's "%.*f".
export function fixed(value, places) {
  return value.toFixed(places);
}

// With a sign, "+0.015897"; a dash for a figure the answer leaves out.
export function signedFixed(value, places) {
  if (value === null) return "-";
  return (value >= 0 ? "+" : "") + fixed(value, places);
}

// Significant digits with trailing zeros dropped, as C's "%.*g".
export function significant(value, digits) {
  if (value === 0 || !Number.isFinite(value)) return String(value);
  const exponent = Number(value.toExponential(digits - 1).split("e")[1]);
  if (exponent < -4 || exponent >= digits) {
    const [mantissa, power] = value.toExponential(digits - 1).split("e");
    const sign = power.startsWith("-") ? "-" : "+";
    const magnitude = power.replace(/^[-+]/, "").padStart(2, "0");
    return `${trimZeros(mantissa)}e${sign}${magnitude}`;
  }
  return trimZeros(value.toFixed(Math.max(digits - 1 - exponent, 0)));
}

function trimZeros(text) {
  return text.includes(".") ? text.replace(/\.?0+$/, "") : text;
}

// The shortest text that reads back as the same number ("7.38").
export function shortest(value) {
  return String(value);
}
