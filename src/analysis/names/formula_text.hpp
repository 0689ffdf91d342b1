// A chemical formula as a person types it for the formula calculator:
// the notation of the tables ("40Ar16O", "112Cd++"), element formulas
// with counts ("C6H5", "CeO+", "Ba++"), the two mixed ("U16O2+": uranium
// with two 16O atoms), groups in parentheses ("Ca(OH)2", "U(16O)2"), and
// the raised form people are shown ("⁴⁰Ar¹⁶O").  Reading takes the
// notation's rule of symbols: a symbol is written as the periodic table
// writes it, so "CO" is carbon and oxygen and "Co" cobalt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/names/element_names.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

// The most atoms a formula may hold, and the most charges.
inline constexpr std::int64_t kMostFormulaAtoms = 100000;
inline constexpr int kMostFormulaCharges = 9;

// Atoms of one element: of one isotope (its mass number), or as the
// element occurs in nature (mass number 0).
struct FormulaPart {
  Element Of;
  int MassNumber = 0;
  std::int64_t Count = 0;
};

struct WrittenFormula {
  // One part an element and mass number, in the notation's order: the
  // elements other than Ar, N, O and H by atomic number, then Ar, N, O, H;
  // within an element the natural part first, then the isotopes by mass
  // number.
  std::vector<FormulaPart> Parts;
  int Charge = 1;              // with its sign; +1 where no sign is written
  bool ChargeWritten = false;  // whether the text gave one
  // Every atom named by its mass number.
  bool Isotopic() const;
  std::int64_t AtomCount() const;
  // The formula as it was read, in a form that reads back the same: the
  // notation where every atom has its mass number and none repeats
  // ("40Ar16O"), else counts after symbols and isotopes of more than one
  // atom in parentheses ("C6H5", "U(16O)2+", "Ba++").
  std::string Text() const;
};

// The charge written after a formula: "+" "++" "-" (none: "").
std::string ChargeText(int charge);

// Whether the elements file holds an isotope: it decides what a number of
// two or more digits between two atoms is.
using IsotopeKnown = std::function<bool(int atomicNumber, int massNumber)>;

// Reads a formula.  A number before a symbol at the start of the formula
// or of a group is that atom's mass number; a number right after an atom
// or a group is its count, except a number of two or more digits followed
// by a symbol, which is that symbol's mass number when the elements file
// holds the isotope ("U16O2" is U and two 16O; "C16H34" sixteen C and 34
// H, no 16H being known); a text in the tables' notation throughout reads
// as the notation ("40Ar1H", "40Ar14N2H" with 2H deuterium) when the file
// holds every isotope of it.  Charge signs end the formula: "+", "++",
// "-"; none is a charge of +1.  BAD_ARGUMENT, with what is wrong and
// where, for anything else.
Outcome<WrittenFormula> ReadFormulaText(std::string_view text, const IsotopeKnown& known);

}  // namespace kalvo::analysis
