// The ions a correction reasons about: a family is an ion's elements with
// their counts and its charge (ArCl, MoO, Se, Nd++), and its isotopologues
// are every way its atoms can be isotopes of the elements file, each with
// its share of the family: the product of the isotopes' abundances times
// the number of distinct orderings (35Cl37Cl is twice 35Cl x 37Cl).  A
// coefficient of a correction is a ratio of two such shares.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/names/notation.hpp"

namespace kalvo::analysis {

// A measured m/z in half mass units, so that a doubly charged ion of an
// odd mass number (143Nd++ at 71.5) has a mass of its own: 143.
using HalfMass = int;

// "m75", "m71.5".
std::string MassLabel(HalfMass mass);
// The m/z of a half mass, u.
inline double MassValue(HalfMass mass) { return mass / 2.0; }

struct FamilyPart {
  std::string Symbol;
  int Count = 0;
};

struct Family {
  // Each element once, in the order the notation writes ions in
  // (notation.hpp).
  std::vector<FamilyPart> Parts;
  int Charge = 1;

  // "ArCl", "Cl2H", "Nd++".
  std::string Text() const;
  // The same elements, counts and charge in any order.
  bool SameAs(const Family& other) const;
  bool Has(const std::string& symbol) const;
  int AtomCount() const;
};

// The family of a formula; no parts for a formula that does not read.
Family FamilyOf(const Formula& formula);

// One isotope of an isotopologue and the abundance it contributes.
struct IsotopologueAtom {
  FormulaIsotope Isotope;
  double AbundancePercent = 0.0;  // as the elements file gives it
};

struct Isotopologue {
  std::vector<IsotopologueAtom> Atoms;  // the family's order, isotopes of one element in ascending mass number
  int Orderings = 1;                    // the distinct orderings of its atoms
  double Share = 0.0;                   // of the family, 0 to 1
  double Mass = 0.0;                    // u, the sum of the isotopes' masses over the charge
  HalfMass At = 0;
  int Charge = 1;
  std::string Notation() const;
};

struct FamilyIsotopologues {
  Family Of;
  std::vector<Isotopologue> All;       // in ascending share, largest last
  std::map<HalfMass, double> ShareAt;  // summed over the isotopologues at each mass
  // The isotopologues at a mass, largest share first.
  std::vector<const Isotopologue*> At(HalfMass mass) const;
  double Share(HalfMass mass) const;
};

// Every isotopologue of a family from the elements file.  An element the
// file lacks gives none, and so does a family of more than a million
// isotopologues (only a file of implausibly many isotopes makes one).
FamilyIsotopologues IsotopologuesOf(const Family& family, const ElementData& data);

}  // namespace kalvo::analysis
