// What each contributor of a fit puts on the measured masses: a candidate
// element's natural isotopes and the ions that form from them in the
// plasma (hydride, oxide, hydroxide, argide, doubly charged), each at the
// signal the predicted-signal model gives for 1 ug/L of the element
// (sensitivity against m/z, ionisation, the tune's formation ratios); or a
// plasma species of the blank with its isotopologues at the blank's level.
// An element's derived ions thus ride on its fitted amount: the fit never
// frees them to explain a mass on their own, since one isotope a mass
// cannot tell an oxide from an element apart.
//
// Left out: ions of the minor isotopes of O, H and Ar on a sample atom (at
// most 0.4 % of the main one's, under the model's own factor of 3 to 10),
// ions of two sample atoms, and doubly charged ions of odd mass numbers
// (their m/z lies half-way between two masses).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/signal/predicted_signal.hpp"

namespace kalvo::analysis {

struct ColumnEntry {
  int Mz = 0;
  std::string Ion;    // "40Ca16O1H", "138Ba++", "40Ar16O"
  std::string Class;  // "isotope", "oxide", "hydroxide", "hydride", "argide", "doubly charged", "plasma"
  double Cps = 0.0;   // at 1 ug/L of the element, or at the blank's level
};

struct IonColumn {
  std::string Source;  // the element's symbol, or the plasma species ("ArO")
  bool Plasma = false;
  std::vector<ColumnEntry> Entries;  // only those on a measured mass
  double BeamCps = 0.0;              // the element's isotopes over all masses, measured or not: its ion beam
};

// What the columns are made with.
struct ColumnSetting {
  const SignalData* Data = nullptr;
  Sample Conditions;  // the tune, the instrument's kind
  const Blank* PlasmaBlank = nullptr;
  std::map<std::string, double> AtomicWeights;
  const ElementData* Elements = nullptr;
};

IonColumn ElementColumn(const ColumnSetting& setting, const Element& element, const std::set<int>& measured);
IonColumn PlasmaColumn(const ColumnSetting& setting, const BlankSpecies& species, const std::set<int>& measured);

}  // namespace kalvo::analysis
