// The elements an interference search combines, each with an optional
// minimum abundance of its own, in the order the user gave them: that
// order is the order formulas name them in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/names/element_names.hpp"
#include "analysis/names/plasma_atoms.hpp"
#include "analysis/names/typed_numbers.hpp"
#include "common/outcome.hpp"
#include "settings/library_settings.hpp"

namespace kalvo::analysis {

// The components of a question that names none (and no settings do): the
// plasma's atoms, "Ar,O,N,H,C".
inline constexpr const char* kDefaultComponents = detail::kPlasmaComponents.Characters.data();
// The smallest abundance a question that names none lists, percent.
inline constexpr double kDefaultThresholdPercent = 0.01;

struct ComponentChoice {
  Element Of;
  std::optional<double> MinimumPercent;
  // As the command line writes it: "Ar", "O:0.1".
  std::string Text() const;
};

struct ComponentList {
  std::vector<ComponentChoice> Choices;
  // Elements named more than once (counted once), and the like.
  std::vector<std::string> Warnings;
  // For each warning, the position of the choice it is about among those
  // given.
  std::vector<std::size_t> WarningAt;
};

// A comma-separated list of elements (symbols, atomic numbers or names),
// each optionally with ":" and a minimum abundance in percent from 0 to
// 100: "Ar,O:0.1,nitrogen".  An element named twice is kept once, where it
// was first named, with a warning.
Outcome<ComponentList> ParseComponents(std::string_view text);

// The choices with each element kept once, where it was first named, and
// a warning for each element named more than once.
ComponentList Deduplicated(std::vector<ComponentChoice> choices);

// A component's minimum abundance: a percentage from 0 to 100.  Its
// messages name the component ("components: minimum abundance of O").
const NumberRule& MinimumAbundanceRule();

// A minimum abundance or threshold: a percentage from 0 to 100.
bool IsPercentage(double value);

// The library's component entries for a list.
std::vector<ComponentEntry> EntriesOf(const std::vector<ComponentChoice>& choices);

}  // namespace kalvo::analysis
