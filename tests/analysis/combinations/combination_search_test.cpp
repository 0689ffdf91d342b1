// The layer's combination search: the isotopologue abundance of a
// combination, and results identical, bit for bit, to enumerating every
// multiset, on the bundled data and on inputs no elements file holds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "analysis/combinations/combination_search.hpp"
#include "analysis/combinations/reference_combinations.hpp"
#include "analysis/interferences/component_isotopes.hpp"
#include "analysis/names/components.hpp"

namespace kalvo::analysis {
namespace {

// The isotopes of a few plasma elements with the bundled abundances, by
// position: Ar 36, 38, 40; O 16, 17, 18; N 14, 15; C 12, 13; H 1, 2.
CombinationQuery PlasmaQuery() {
  CombinationQuery query;
  query.Elements = {
      {{35.967545106, 37.9627321, 39.962383122}, {0.003336, 0.000629, 0.996035}, false, true},
      {{15.9949146193, 16.9991317, 17.999161}, {0.99757, 0.00038, 0.00205}, false, true},
      {{14.0030740052, 15.0001088984}, {0.99636, 0.00364}, false, false},
      {{12.0, 13.0033548378}, {0.9893, 0.0107}, false, false},
      {{1.0078250319, 2.01410177784}, {0.99984426, 0.00015574}, false, false},
  };
  return query;
}

constexpr std::uint32_t kAr = 0, kO = 1, kN = 2, kC = 3, kH = 4;

struct OrderingCase {
  const char* Ion;
  std::vector<Atom> Atoms;  // ascending
  double Orderings;
};

// An isotopologue's share of the molecules of its elements is the
// multinomial probability of its isotopes, element by element (the rule
// any isotope-pattern calculation rests on): n!/(c1! c2! ...) times the
// product of the abundances.
TEST(CombinationFigures, AnIsotopologueCountsEveryDistinctOrderingOfItsIsotopes) {
  const OrderingCase cases[] = {
      {"40Ar", {{kAr, 2}}, 1},
      {"40Ar40Ar", {{kAr, 2}, {kAr, 2}}, 1},
      {"38Ar40Ar (AB)", {{kAr, 1}, {kAr, 2}}, 2},
      {"16O16O18O (AAB)", {{kO, 0}, {kO, 0}, {kO, 2}}, 3},
      {"16O17O18O (ABC)", {{kO, 0}, {kO, 1}, {kO, 2}}, 6},
      {"16O16O17O17O", {{kO, 0}, {kO, 0}, {kO, 1}, {kO, 1}}, 6},
      {"40Ar16O (mixed)", {{kAr, 2}, {kO, 0}}, 1},
      {"14N12C13C (mixed)", {{kN, 0}, {kC, 0}, {kC, 1}}, 2},
      {"16O16O17O1H2H (mixed)", {{kO, 0}, {kO, 0}, {kO, 1}, {kH, 0}, {kH, 1}}, 6},
      {"16O17O18O14N15N1H", {{kO, 0}, {kO, 1}, {kO, 2}, {kN, 0}, {kN, 1}, {kH, 0}}, 12},
  };
  const CombinationQuery query = PlasmaQuery();
  for (const OrderingCase& c : cases) {
    const Combination combination = Evaluate(query, c.Atoms, 1);
    EXPECT_EQ(combination.Orderings, c.Orderings) << c.Ion;
    EXPECT_EQ(combination.Abundance, combination.Product * c.Orderings) << c.Ion;
  }
  // 2 x 0.996035 x 0.000629 = 0.1253 %, twice the plain product.
  const Combination argon = Evaluate(query, std::vector<Atom>{{kAr, 1}, {kAr, 2}}, 1);
  EXPECT_NEAR(argon.Abundance * 100.0, 0.1253, 5e-5);
  EXPECT_NEAR(argon.Product * 100.0, 0.06265, 5e-6);
}

TEST(CombinationSearch, TheThresholdAppliesToTheIsotopologue) {
  CombinationQuery query = PlasmaQuery();
  query.LowMass = 77.917 - 0.2;
  query.HighMass = 77.917 + 0.2;
  query.MinAbundance = 0.001;  // 0.1 %: 38Ar alone (0.0629 %) does not reach it, 38Ar40Ar does
  const std::vector<Combination> found = SearchCombinations(query);
  const auto argon = std::find_if(found.begin(), found.end(), [](const Combination& c) {
    return c.AtomCount == 2 && c.Atoms[0].Element == kAr && c.Atoms[0].Isotope == 1 && c.Atoms[1].Isotope == 2;
  });
  ASSERT_NE(argon, found.end());
  EXPECT_EQ(argon->Orderings, 2.0);
}

TEST(CombinationSearch, AtomsAndChargesLimitWhatIsFound) {
  CombinationQuery query = PlasmaQuery();
  query.Elements.push_back({{137.905247}, {0.71698}, true, false});  // 138Ba
  query.LowMass = 88.9058 - 0.2;
  query.HighMass = 88.9058 + 0.2;
  query.MinAbundance = 0.0001;
  const auto has = [](const std::vector<Combination>& found, int atoms, int charge) {
    return std::any_of(found.begin(), found.end(),
                       [&](const Combination& c) { return c.AtomCount == atoms && c.Charge == charge; });
  };
  std::vector<Combination> found = SearchCombinations(query);
  EXPECT_TRUE(has(found, 2, 2)) << "138Ba40Ar++";
  EXPECT_TRUE(has(found, 4, 1));
  query.MaxAtoms = 3;
  found = SearchCombinations(query);
  EXPECT_TRUE(std::all_of(found.begin(), found.end(), [](const Combination& c) { return c.AtomCount <= 3; }));
  EXPECT_TRUE(has(found, 2, 2));
  query.DoublyCharged = false;
  EXPECT_FALSE(has(SearchCombinations(query), 2, 2));
  query.DoublyCharged = true;
  query.SinglyCharged = false;
  found = SearchCombinations(query);
  EXPECT_TRUE(std::all_of(found.begin(), found.end(), [](const Combination& c) { return c.Charge == 2; }));
  EXPECT_FALSE(found.empty());
  query.MaxAtoms = 1;
  EXPECT_TRUE(SearchCombinations(query).empty()) << "a doubly charged polyatomic has two atoms";
}

void ExpectSame(const CombinationQuery& query, const std::string& what) {
  const std::vector<Combination> expected = reference::EnumerateCombinations(query);
  const std::vector<Combination> found = SearchCombinations(query);
  EXPECT_TRUE(reference::SameResults(found, expected))
      << what << ": " << found.size() << " found, " << expected.size() << " expected";
  // Counted without keeping them, the same number; a count with a most
  // below it stops one past that most.
  EXPECT_EQ(CountCombinations(query, expected.size()), expected.size()) << what;
  if (!expected.empty()) {
    EXPECT_EQ(CountCombinations(query, expected.size() / 2), expected.size() / 2 + 1) << what;
  }
}

// The bundled elements, a few component sets, masses across the table and
// four and five atoms.
TEST(CombinationSearch, FindsExactlyWhatEveryMultisetGivesOnTheBundledData) {
  Outcome<ElementReading> reading = ReadElementsFile(KALVO_SOURCE_DATA_DIR "/elements.els");
  ASSERT_TRUE(reading);
  const ElementData& data = *reading->Data;
  struct Case {
    const char* Components;
    int Atoms;
    double Threshold;  // fraction
  };
  const Case cases[] = {
      {"Ar,O,N,H,C", 4, 1e-4},
      {"Ar,O,N,H,C", 5, 1e-4},
      {"Ar,O,N,H,C", 6, 1e-3},
      {"Ar,O,N,H,C,Cl,S,Na,Ca,P", 4, 1e-4},
      {"Ar,O,N,H,C,Cl,S,Na,Ca,P", 5, 1e-3},
      {"Ar:1,O,N,H,Mo,Sn,Zr,Ba,La", 4, 1e-4},
      {"O,P,S,H", 5, 0.0},
      {"Ba,Ar,O", 3, 1e-6},
  };
  const double masses[] = {24.0, 45.0, 56.0, 64.0, 78.0, 89.0, 123.0, 140.0};
  for (const Case& c : cases) {
    Outcome<ComponentList> components = ParseComponents(c.Components);
    ASSERT_TRUE(components);
    CombinationQuery query;
    query.Elements = IsotopesOfComponents(data, components->Choices).Elements;
    query.MaxAtoms = c.Atoms;
    query.MinAbundance = c.Threshold;
    for (double mass : masses) {
      query.LowMass = mass - 0.2;
      query.HighMass = mass + 0.2;
      ExpectSame(query,
                 std::string(c.Components) + " at " + std::to_string(mass) + ", " + std::to_string(c.Atoms) + " atoms");
    }
  }
}

// Elements no file holds: masses that coincide or are repeated, fractions
// of 0 and 1 and sums above 1, values that take part in nothing, windows
// and thresholds of every kind.
TEST(CombinationSearch, FindsExactlyWhatEveryMultisetGivesOnArbitraryInputs) {
  std::mt19937_64 random(20);
  const double odd[] = {
      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0, 1.5, 0.0, 1.0};
  for (int round = 0; round < 400; ++round) {
    CombinationQuery query;
    const int elements = std::uniform_int_distribution<int>(0, 5)(random);
    for (int e = 0; e < elements; ++e) {
      SearchElement element;
      const int isotopes = std::uniform_int_distribution<int>(0, 4)(random);
      for (int i = 0; i < isotopes; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        double mass = std::uniform_int_distribution<int>(1, 12)(random) * 0.5;
        double fraction = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        if (kind == 0) mass = odd[std::uniform_int_distribution<int>(0, 5)(random)];
        if (kind == 1) fraction = odd[std::uniform_int_distribution<int>(0, 5)(random)];
        if (kind == 2 && i > 0) mass = element.Masses.back();
        element.Masses.push_back(mass);
        element.Fractions.push_back(fraction);
      }
      element.FormsDoublyCharged = (random() & 1) != 0;
      element.DoublyChargedPartner = (random() & 3) == 0;
      query.Elements.push_back(std::move(element));
    }
    const double centre = std::uniform_int_distribution<int>(0, 40)(random) * 0.5;
    const double half = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    query.LowMass = centre - half;
    query.HighMass = centre + half;
    const double thresholds[] = {0.0, 1e-6, 1e-3, 0.02, 0.3, 1.0};
    query.MinAbundance = thresholds[std::uniform_int_distribution<int>(0, 5)(random)];
    query.MaxAtoms = std::uniform_int_distribution<int>(-1, 7)(random);
    query.SinglyCharged = (random() % 5) != 0;
    query.DoublyCharged = (random() % 3) != 0;
    ExpectSame(query, "round " + std::to_string(round));
  }
  CombinationQuery query = PlasmaQuery();
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    query.LowMass = -bad;
    query.HighMass = bad;
    query.MinAbundance = 1e-3;
    ExpectSame(query, "a window to " + std::to_string(bad));
    query.LowMass = 30.0;
    query.HighMass = 40.0;
    query.MinAbundance = bad;
    ExpectSame(query, "a threshold of " + std::to_string(bad));
  }
}

}  // namespace
}  // namespace kalvo::analysis
