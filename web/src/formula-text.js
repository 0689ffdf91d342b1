// A formula as people read it: the library's ASCII text ("40Ar16O",
// "112Cd++") with its mass numbers and charge signs raised ("⁴⁰Ar¹⁶O",
// "¹¹²Cd⁺⁺"), as the tool's tables on a UTF-8 terminal show it.  Text of
// another form (an interference file's own) is left as it is.

const RAISED_DIGITS = "⁰¹²³⁴⁵⁶⁷⁸⁹";

export function raisedFormula(formula) {
  if (!/^(\d+[A-Za-z]+)+\+*$/.test(formula)) return formula;
  return formula.replace(/[0-9+]/g, (c) => (c === "+" ? "⁺" : RAISED_DIGITS[Number(c)]));
}
