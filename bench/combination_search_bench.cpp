// The analysis layer's combination search over the whole table: every
// isotope of the bundled elements file as a target, the plasma's elements
// and those of common matrices as components, threshold 0.01 %, ions of up
// to 4 and of up to 5 atoms.  Each row times the search and the plain
// enumeration of every multiset over the same windows, checks that both
// give the same results bit for bit, and prints the ratio.  The one
// argument is the data folder.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/combinations/combination_search.hpp"
#include "analysis/combinations/reference_combinations.hpp"
#include "analysis/interferences/component_isotopes.hpp"
#include "analysis/names/components.hpp"
#include "median.hpp"

namespace {

using kalvo::analysis::Combination;
using kalvo::analysis::CombinationQuery;

constexpr const char* kComponents = "Ar,O,N,H,C,Cl,S,Na,Ca,P,Mo,Sn,Zr,Ba,La";
constexpr double kThreshold = 1e-4;  // 0.01 %
constexpr double kHalfWidth = 0.2;   // u
constexpr int kSearchPasses = 7;

using Search = std::vector<Combination> (*)(const CombinationQuery&);

struct Pass {
  double Seconds = 0.0;
  std::vector<std::vector<Combination>> Rows;  // per target
};

Pass Run(Search search, CombinationQuery query, const std::vector<double>& targets) {
  Pass pass;
  pass.Rows.reserve(targets.size());
  const auto start = std::chrono::steady_clock::now();
  for (double mass : targets) {
    query.LowMass = mass - kHalfWidth;
    query.HighMass = mass + kHalfWidth;
    pass.Rows.push_back(search(query));
  }
  pass.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return pass;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
    return 2;
  }
  kalvo::Outcome<kalvo::analysis::ElementReading> reading =
      kalvo::analysis::ReadElementsFile(std::string(argv[1]) + "/elements.els");
  if (!reading) {
    std::fprintf(stderr, "%s\n", reading.Failure().Message.c_str());
    return 1;
  }
  const kalvo::analysis::ElementData& data = *reading->Data;
  std::vector<double> targets;
  for (const kalvo::analysis::IsotopeFacts& isotope : data.AllIsotopes()) targets.push_back(isotope.Mass);
  CombinationQuery query;
  query.Elements =
      kalvo::analysis::IsotopesOfComponents(data, kalvo::analysis::ParseComponents(kComponents)->Choices).Elements;
  query.MinAbundance = kThreshold;
  std::size_t isotopes = 0;
  for (const kalvo::analysis::SearchElement& element : query.Elements) isotopes += element.Masses.size();

  std::printf(
      "\nThe layer's combination search, whole table: %zu targets, components %s (%zu isotopes), "
      "threshold 0.01 %%, both charges\n",
      targets.size(), kComponents, isotopes);
  std::printf("%-6s %10s %14s %16s %8s %s\n", "atoms", "rows", "search (s)", "enumeration (s)", "ratio", "rows");
  bool allSame = true;
  for (int atoms : {4, 5}) {
    query.MaxAtoms = atoms;
    std::vector<double> seconds;
    Pass search;
    for (int i = 0; i < kSearchPasses; ++i) {
      search = Run(kalvo::analysis::SearchCombinations, query, targets);
      seconds.push_back(search.Seconds);
    }
    const double searchSeconds = kalvo_bench::Median(seconds);
    const Pass reference = Run(kalvo::analysis::reference::EnumerateCombinations, query, targets);
    bool same = search.Rows.size() == reference.Rows.size();
    std::size_t rows = 0;
    for (std::size_t t = 0; same && t < targets.size(); ++t) {
      same = kalvo::analysis::reference::SameResults(search.Rows[t], reference.Rows[t]);
      rows += search.Rows[t].size();
    }
    allSame = allSame && same;
    std::printf("%-6d %10zu %14.4f %16.3f %7.0fx %s\n", atoms, rows, searchSeconds, reference.Seconds,
                reference.Seconds / searchSeconds, same ? "identical" : "DIFFERENT");
  }
  std::printf("(search: median of %d passes; enumeration: one pass; one thread)\n", kSearchPasses);
  return allSame ? 0 : 1;
}
