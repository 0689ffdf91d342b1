// The question the page answers, as the form holds it and as the address
// carries it (kalvo.html?target=56Fe&resolution=3000), so that a link
// shares an answer.  Values stay the text the user typed: the library
// reads and checks them, as the tool does its arguments.

export const QUESTION_FIELDS = ["target", "components", "threshold", "atoms", "charges", "resolution", "instrument",
                                "tolerance", "sensitivity", "matrix", "analyte", "tune", "formation"];

// The tool's defaults.
export const DEFAULT_QUESTION = Object.freeze({
  target: "",
  components: "Ar,O,N,H,C",
  threshold: "0.01",
  atoms: "4",
  charges: "1,2",
  resolution: "",
  instrument: "sector-field",
  tolerance: "1",
  sensitivity: "",
  matrix: "",
  analyte: "",
  tune: "",
  formation: "",
});

export function questionFromAddress(search) {
  const parameters = new URLSearchParams(search);
  const question = { ...DEFAULT_QUESTION };
  for (const field of QUESTION_FIELDS) {
    if (parameters.has(field)) question[field] = parameters.get(field).trim();
  }
  return question;
}

// The query part for a question: its fields that differ from the defaults,
// in a fixed order, so that equal questions give equal links.
export function addressOf(question) {
  const parameters = new URLSearchParams();
  for (const field of QUESTION_FIELDS) {
    const value = (question[field] ?? "").trim();
    if (value !== DEFAULT_QUESTION[field]) parameters.set(field, value);
  }
  const query = parameters.toString();
  return query === "" ? "" : `?${query}`;
}
