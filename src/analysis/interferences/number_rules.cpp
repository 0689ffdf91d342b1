#include "analysis/interferences/number_rules.hpp"

#include <array>
#include <limits>
#include <string>

#include "analysis/combinations/combination_search.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/interferences/answer_threads.hpp"
#include "analysis/names/components.hpp"
#include "analysis/names/isotope_names.hpp"
#include "analysis/peaks/peak_data.hpp"

namespace kalvo::analysis {
namespace {

const std::array<NumberRule, 9>& Rules() {
  static const std::array<NumberRule, 9> rules{{
      {"resolution", "above 0, or none", 0.0, std::numeric_limits<double>::infinity(), false, false, false, true},
      {"threshold", "a percentage from 0 to 100", 0.0, 100.0, true, true, false, false},
      {"tolerance", "a percentage above 0 and below 100", 0.0, 100.0, false, false, false, false},
      {"atoms", "a whole number from 1 to " + std::to_string(kMostAtoms), 1.0, static_cast<double>(kMostAtoms), true,
       true, true, false},
      // An abundance as a fraction of 1, for a front end that speaks
      // fractions (the Python package); no question takes it.
      {"fraction", "a fraction from 0 to 1 (0.0001 is 0.01 %)", 0.0, 1.0, true, true, false, false},
      {"abundance sensitivity", "a fraction from 0 to " + ShortestNumber(kMostAbundanceSensitivity), 0.0,
       kMostAbundanceSensitivity, true, true, false, false},
      // The threads a streamed answer of many targets is made on.
      {"threads",
       "a whole number from 0 (one a processor, up to " + std::to_string(kMostProcessorThreads) + ") to " +
           std::to_string(kMostWorkThreads),
       0.0, static_cast<double>(kMostWorkThreads), true, true, true, false},
      // The rows an interference answer may hold; beyond any answer's
      // rows, and a whole number a double holds exactly.
      {"max rows", "a whole number from 1 to 1e15", 1.0, 1e15, true, true, true, false},
      // The most monitor masses of a correction's chain.
      {"max chain", "a whole number from 1 to " + std::to_string(kMostChain), 1.0, static_cast<double>(kMostChain),
       true, true, true, false},
  }};
  return rules;
}

}  // namespace

const NumberRule& ResolutionRule() { return Rules()[0]; }
const NumberRule& ThresholdRule() { return Rules()[1]; }
const NumberRule& ToleranceRule() { return Rules()[2]; }
const NumberRule& AtomsRule() { return Rules()[3]; }
const NumberRule& AbundanceSensitivityRule() { return Rules()[5]; }

const NumberRule* NumberRuleNamed(std::string_view name) {
  for (const NumberRule& rule : Rules()) {
    if (rule.Name == name) return &rule;
  }
  for (const NumberRule* rule : {&MinimumAbundanceRule(), &MassRule()}) {
    if (rule->Name == name) return rule;
  }
  return nullptr;
}

}  // namespace kalvo::analysis
