// The formula calculator: the exact mass and m/z of an ion written as a
// formula, its nominal mass, its most abundant isotopologue and, where
// the formula names elements rather than isotopes, its isotope pattern,
// all from the elements file in use (masses, abundances) and the
// constants file (the electron mass).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/names/formula_text.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

// The most isotopologues a pattern lists; a threshold that lets more
// through is refused.
inline constexpr std::size_t kMostPatternRows = 100000;
// The most atoms an isotopologue's notation writes out one by one.
inline constexpr std::int64_t kMostWrittenOutAtoms = 64;

struct FormulaQuery {
  std::string Typed;  // as given
  WrittenFormula Formula;
  double ThresholdPercent = 0.0;       // the pattern's smallest abundance
  std::optional<double> ElectronMass;  // u; none: no m/z
};

// Atoms of one isotope in an isotopologue.
struct IsotopologueAtoms {
  IsotopeFacts Isotope;
  std::int64_t Count = 0;
};

struct FormulaIsotopologue {
  std::vector<IsotopologueAtoms> Atoms;  // in the notation's order
  int Charge = 1;
  double Mass = 0.0;             // the atoms' masses, u (the whole ion's, not over its charge)
  std::optional<double> Mz;      // (mass - z me) / |z|
  std::int64_t NominalMass = 0;  // the sum of the mass numbers
  // Of a formula of isotopes: the isotopologue's natural abundance among
  // the molecules of its elements (as the interference tables give it);
  // of a formula with elements: its share of the formula's molecules, the
  // atoms given a mass number being of that isotope.
  double AbundancePercent = 0.0;
  // The notation of the tables, each atom written out ("12C12C1H"), for
  // up to kMostWrittenOutAtoms atoms, else counted; and counted
  // ("(12C)6(1H)5").
  std::string Notation() const;
  std::string Counted() const;
  std::int64_t AtomCount() const;
  bool SameAtoms(const FormulaIsotopologue& other) const;
};

struct FormulaAnswer {
  // Each atom of an element as the element's most abundant isotope.
  FormulaIsotopologue Main;
  FormulaIsotopologue MostAbundant;
  // The atoms' mean masses by the elements file's abundances, u.
  double AverageMass = 0.0;
  // Where the formula names an element: its isotopologues of at least the
  // threshold, in ascending mass; empty for a formula of isotopes.
  std::vector<FormulaIsotopologue> Pattern;
  std::optional<std::size_t> MostAbundantRow;  // its place in the pattern
  double PatternPercent = 0.0;                 // the pattern's abundances summed
};

// NOT_FOUND for an isotope the elements file lacks or an element it gives
// no natural abundance; BAD_ARGUMENT for a pattern too long to list.
Outcome<FormulaAnswer> AnswerFormula(const ElementData& data, const FormulaQuery& query);

}  // namespace kalvo::analysis
