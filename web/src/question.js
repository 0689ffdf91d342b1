// The question the page answers, as the form holds it and as the address
// carries it (kalvo.html?target=56Fe&resolution=3000), so that a link
// shares an answer.  Values stay the text the user typed: the library
// reads and checks them, as the tool does its arguments.

export const QUESTION_FIELDS = ["target", "components", "threshold", "atoms", "charges", "resolution", "instrument",
                                "tolerance", "sensitivity", "matrix", "absent", "analyte", "tune", "formation", "rows",
                                "candidates", "standard-material", "internal-standard", "blank-time", "signal-time"];

// The page holds an answer whole (its document, table, picture and the
// rows shown), which a browser's tab holds to some 200 000 rows: its
// budget of rows is the layer's, or that where the layer's is larger.
export const PAGE_MOST_ROWS = 200000;

// The form's values where nothing is typed: the layer's own defaults
// (Analysis.defaults()), as the tool takes them.
export function questionDefaults(layer) {
  return Object.freeze({
    target: "",
    components: layer.components,
    threshold: String(layer.threshold_percent),
    atoms: String(layer.atoms),
    charges: layer.charges,
    resolution: "",
    instrument: layer.instrument,
    tolerance: String(layer.tolerance_percent),
    sensitivity: "",
    matrix: "",
    absent: "",
    analyte: "",
    tune: "",
    formation: "",
    rows: String(Math.min(layer.max_rows, PAGE_MOST_ROWS)),
    candidates: "",
    "standard-material": "",
    "internal-standard": "",
    "blank-time": "",
    "signal-time": "",
  });
}

export function questionFromAddress(search, defaults) {
  const parameters = new URLSearchParams(search);
  const question = { ...defaults };
  for (const field of QUESTION_FIELDS) {
    if (parameters.has(field)) question[field] = parameters.get(field).trim();
  }
  return question;
}

// The query part for a question: its fields that differ from the defaults,
// in a fixed order, so that equal questions give equal links.
export function addressOf(question, defaults) {
  const parameters = new URLSearchParams();
  for (const field of QUESTION_FIELDS) {
    const value = (question[field] ?? "").trim();
    if (value !== defaults[field]) parameters.set(field, value);
  }
  const query = parameters.toString();
  return query === "" ? "" : `?${query}`;
}
