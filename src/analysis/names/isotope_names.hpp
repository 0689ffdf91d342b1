// Isotopes and interference targets as people write them: "56Fe", "Fe56",
// "Fe-56", "iron-56"; a target is also a mass ("56.0") or a whole element
// ("Fe", "iron").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/names/element_names.hpp"
#include "analysis/names/typed_numbers.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

struct IsotopeName {
  int MassNumber = 0;
  Element Of;
  // The form the library's isotope lookup and people read: "56Fe".
  std::string Label() const { return std::to_string(MassNumber) + Of.Symbol; }
};

// Empty when the text has not the form of an isotope; an error when it has
// the form but names no element.
std::optional<Outcome<IsotopeName>> ParseIsotopeName(std::string_view text);
// As above, with an error for a text of any other form.
Outcome<IsotopeName> RequireIsotopeName(std::string_view text);

// The masses an elements file can hold: the nominal masses 0 to 299, so
// from 0 up to (not including) 299.5 u.
inline constexpr double kLowestMass = 0.0;
inline constexpr double kMassLimit = 299.5;
// A mass in u in that range.
const NumberRule& MassRule();
// A mass argument, read by that rule; `what` names it in messages
// ("mass", "target mass").
Outcome<double> RequireMass(std::string_view text, std::string_view what);

// What an interference search is asked about.
struct TargetName {
  std::string Text;                     // as given, without white space at either end
  std::optional<double> Mass;           // a mass in u
  std::optional<IsotopeName> Isotope;   // one isotope
  std::optional<Element> WholeElement;  // every isotope of an element
};
// White space around the target is no part of it.
Outcome<TargetName> ParseTarget(std::string_view text);

}  // namespace kalvo::analysis
