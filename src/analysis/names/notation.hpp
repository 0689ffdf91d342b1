// What an interference is made of, written as chemists write it (isotope
// by isotope, mass number first: "40Ar16O", "40Ar14N2H", "112Cd++"), and
// the class of interference it belongs to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvo::analysis {

struct FormulaIsotope {
  std::string Symbol;  // "Ar"
  int MassNumber = 0;  // 40
};

struct Formula {
  std::vector<FormulaIsotope> Isotopes;  // in the order written
  int Charge = 1;                        // 2 for "++"
  std::string Text() const;
};

// A formula in conventional notation read back ("112Cd++", "40Ar16O");
// empty isotopes when the text is not of that form, as a file entry may be.
Formula ReadFormula(std::string_view text);

// The classes, in the order they are tried.
inline constexpr const char* kIsobar = "isobar";
inline constexpr const char* kDoublyCharged = "doubly charged";
inline constexpr const char* kArgonCluster = "argon cluster";
inline constexpr const char* kArgide = "argide";
inline constexpr const char* kHydroxide = "hydroxide";
inline constexpr const char* kOxide = "oxide";
inline constexpr const char* kHydride = "hydride";
inline constexpr const char* kOtherPolyatomic = "other polyatomic";

// doubly charged: a charge of 2; isobar: one singly charged isotope;
// argon cluster: argon alone, two or three atoms; argide: argon with
// another element; hydroxide: oxygen and hydrogen (with or without a third
// element); oxide: oxygen with another element; hydride: hydrogen with
// another element; other polyatomic: the rest, and what does not read.
std::string ClassOf(const Formula& formula);

}  // namespace kalvo::analysis
