// The library's interference search against the straightforward reference
// search, on seeded random component sets drawn from the bundled elements
// file: the same results in the same order, with the same formulas, the
// same isotope counts and masses and abundances equal to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "elements/element_list.hpp"
#include "interference/fast_search.hpp"
#include "interference/reference_search.hpp"
#include "support/test_support.hpp"

namespace {

using kalvo::InterferenceComponent;
using kalvo::InterferenceItem;
using kalvo::SearchWindow;
using kalvo::SymbolCode;

// The isotopes of the bundled elements file, grouped by element in the
// file's order.
const std::vector<std::vector<InterferenceComponent>>& BundledElements() {
  static const std::vector<std::vector<InterferenceComponent>> elements = [] {
    kalvo::ElementList list;
    const auto path = kalvo_test::PathText(std::filesystem::path(KALVO_SOURCE_DATA_DIR) / "elements.els");
    std::map<SymbolCode, std::vector<InterferenceComponent>> bySymbol;
    if (list.ReadElements(path.c_str()) == 1) {
      for (int slot = 0; slot < kalvo::ElementList::kSlotCount; ++slot) {
        for (const kalvo::IsotopeNode* n = list.SlotHead(slot); n != nullptr; n = n->MassLink) {
          bySymbol[n->Record.Name].push_back({n->Record.Name, n->Record.Mass, n->Record.Abundance, 1.0});
        }
      }
    }
    std::vector<std::vector<InterferenceComponent>> grouped;
    for (auto& [symbol, isotopes] : bySymbol) grouped.push_back(std::move(isotopes));
    return grouped;
  }();
  return elements;
}

std::string Hex(double value) {
  char text[64];
  if (std::isnan(value)) {
    std::snprintf(text, sizeof text, "nan:%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  } else {
    std::snprintf(text, sizeof text, "%a", value);
  }
  return text;
}

// Printable ASCII as it is, every other unit as \x{...}.
std::string Narrow(kalvo::WStringView text) {
  std::string out;
  for (auto c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\x{%x}", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  return out;
}

std::vector<std::string> Describe(const std::vector<InterferenceItem>& items) {
  std::vector<std::string> lines;
  for (const InterferenceItem& item : items) {
    std::string line = Narrow(item.Formula) + " " + Hex(item.Mass) + " " + Hex(item.Abundance) + " " +
                       std::to_string(item.IsotopeCount);
    // What the result is made of, in its formula's order.
    for (int k = 0; k < item.IsotopeCount && k < kalvo::kMaxDepth; ++k) {
      const InterferenceComponent& component = *item.Components[static_cast<std::size_t>(k)];
      line += " [" + std::to_string(component.Name) + " " + Hex(component.Mass) + " " + Hex(component.Abundance) + "]";
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Describe(const kalvo::InterferenceResults& results) { return Describe(results.Items); }

struct Case {
  std::vector<InterferenceComponent> Components;
  SearchWindow Window;
};

std::string Describe(const Case& c) {
  std::string text = "window " + Hex(c.Window.LowMass) + " .. " + Hex(c.Window.HighMass) + ", minimum " +
                     Hex(c.Window.MinAbundance) + "\n";
  for (const InterferenceComponent& component : c.Components) {
    const kalvo::WString name{static_cast<kalvo::WChar>(component.Name >> 8),
                              static_cast<kalvo::WChar>(component.Name & 0xFF)};
    text += "  " + Narrow(name) + " " + Hex(component.Mass) + " " + Hex(component.Abundance) + "\n";
  }
  return text;
}

// The mass and abundance of one ordering of a combination, in its own
// floating-point steps.
struct Ordering {
  double Mass;
  double Abundance;
};

bool ByMass(const Ordering& a, const Ordering& b) { return a.Mass < b.Mass; }
bool ByAbundance(const Ordering& a, const Ordering& b) { return a.Abundance < b.Abundance; }

// Every ordering of the components at `picks` (ascending), from the
// ascending one to the descending one.
std::vector<Ordering> OrderingsOf(const std::vector<InterferenceComponent>& components,
                                  std::array<std::size_t, kalvo::kMaxDepth> picks, std::size_t depth) {
  std::vector<Ordering> orderings;
  const auto end = picks.begin() + static_cast<std::ptrdiff_t>(depth);
  do {
    InterferenceItem candidate;
    for (std::size_t k = 0; k < depth; ++k) kalvo::AddToCandidate(candidate, components[picks[k]]);
    orderings.push_back({candidate.Mass, candidate.Abundance});
  } while (std::next_permutation(picks.begin(), end));
  return orderings;
}

// Which bound of the window a case puts exactly on a candidate.
enum class ExactBound { kNone, kMass, kAbundance, kBoth };

// Random cases: component sets of 1 to 60 isotopes as settings entries
// produce them (whole elements, the same element twice, letter-case
// variants) and loose isotopes, some repeated, some with the abundance of
// another record of the same isotope; windows either at random or with a
// bound lying exactly on one ordering of a random combination.
class CaseGenerator {
 public:
  explicit CaseGenerator(std::uint64_t seed) : Random_(seed) {}

  Case Next(ExactBound exact) {
    Case c;
    c.Components = Components();
    switch (exact) {
      case ExactBound::kNone:
        c.Window = RandomWindow(c.Components);
        break;
      case ExactBound::kMass:
        c.Window = ExactMassWindow(Target(c.Components), RandomMinimum());
        break;
      case ExactBound::kAbundance:
        c.Window = ExactAbundanceWindow(Target(c.Components));
        break;
      case ExactBound::kBoth: {
        const std::vector<Ordering> target = Target(c.Components);
        c.Window = ExactMassWindow(target, Pick(target).Abundance);
        break;
      }
    }
    return c;
  }

 private:
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(Random_); }
  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(Random_); }
  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

  // Most sets are small, so that the reference's n^3 trials keep the suite
  // quick (also under the sanitizers); some reach 30 and a few 60.
  std::size_t SetSize() {
    const double tier = Uniform(0.0, 1.0);
    if (tier < 0.01) return 31 + Below(30);
    if (tier < 0.07) return 13 + Below(18);
    return 1 + Below(12);
  }

  SymbolCode CaseVariant(SymbolCode name) {
    unsigned code = name;
    if (Chance(0.3) && (code >> 8) != 0) code ^= 0x2000u;
    if (Chance(0.3) && (code & 0xFFu) != 0) code ^= 0x0020u;
    return static_cast<SymbolCode>(code);
  }

  std::vector<InterferenceComponent> Components() {
    const auto& elements = BundledElements();
    const std::size_t size = SetSize();
    std::vector<InterferenceComponent> components;
    while (components.size() < size) {
      const double roll = Uniform(0.0, 1.0);
      if (roll < 0.4 || components.empty()) {
        // A settings entry: the isotopes of one element that reach a
        // minimum abundance, under the entry's letters.
        const auto& isotopes = elements[Below(elements.size())];
        const SymbolCode name = CaseVariant(isotopes.front().Name);
        const double minimum = Chance(0.5) ? 0.0 : std::pow(10.0, Uniform(-3.0, 1.0));
        for (InterferenceComponent isotope : isotopes) {
          if (isotope.Abundance < minimum) continue;
          isotope.Name = name;
          components.push_back(isotope);
        }
      } else if (roll < 0.7) {
        const auto& isotopes = elements[Below(elements.size())];
        InterferenceComponent isotope = isotopes[Below(isotopes.size())];
        isotope.Name = CaseVariant(isotope.Name);
        components.push_back(isotope);
      } else if (roll < 0.85) {
        // An entry repeated, maybe in other letters.
        const std::size_t first = Below(components.size());
        const std::size_t count = 1 + Below(std::min<std::size_t>(4, components.size() - first));
        for (std::size_t i = first; i < first + count; ++i) {
          InterferenceComponent again = components[i];
          again.Name = CaseVariant(again.Name);
          components.push_back(again);
        }
      } else if (roll < 0.95) {
        InterferenceComponent again = components[Below(components.size())];
        components.push_back(again);
      } else {
        // The same isotope recorded twice with different abundances.
        InterferenceComponent other = components[Below(components.size())];
        other.Abundance = Chance(0.2) ? 0.0 : other.Abundance * Uniform(0.01, 2.0);
        components.push_back(other);
      }
    }
    components.resize(size);
    return components;
  }

  // A random combination of the components, with the mass and abundance
  // of each of its orderings in that ordering's own steps.
  std::vector<Ordering> Target(const std::vector<InterferenceComponent>& components) {
    const std::size_t depth = 1 + Below(kalvo::kMaxDepth);
    std::array<std::size_t, kalvo::kMaxDepth> picks{};
    for (std::size_t k = 0; k < depth; ++k) picks[k] = Below(components.size());
    // Sorted by insertion: std::sort over part of the array makes GCC 12
    // warn of bounds that cannot be reached.
    for (std::size_t i = 1; i < depth; ++i) {
      for (std::size_t j = i; j > 0 && picks[j] < picks[j - 1]; --j) std::swap(picks[j], picks[j - 1]);
    }
    return OrderingsOf(components, picks, depth);
  }

  // The ordering with the lowest or highest mass, or any: a bound on the
  // extreme one lets only some orderings of the combination pass.
  Ordering Pick(const std::vector<Ordering>& orderings) {
    switch (Below(3)) {
      case 0:
        return *std::min_element(orderings.begin(), orderings.end(), ByMass);
      case 1:
        return *std::max_element(orderings.begin(), orderings.end(), ByMass);
      default:
        return orderings[Below(orderings.size())];
    }
  }

  Ordering PickByAbundance(const std::vector<Ordering>& orderings) {
    return Chance(0.5) ? *std::max_element(orderings.begin(), orderings.end(), ByAbundance)
                       : orderings[Below(orderings.size())];
  }

  double RandomMinimum() {
    switch (Below(3)) {
      case 0:
        return 0.0;
      case 1:
        return std::pow(10.0, Uniform(-9.0, -1.0));
      default:
        return std::pow(10.0, Uniform(-5.0, -3.0));
    }
  }

  SearchWindow AroundQuery(double mass, double minimum) { return {mass - kHalfWidth, mass + kHalfWidth, minimum}; }

  // A query at any mass up to the heaviest triple, or near a combination.
  SearchWindow RandomWindow(const std::vector<InterferenceComponent>& components) {
    if (Chance(0.5)) return AroundQuery(Pick(Target(components)).Mass + Uniform(-0.4, 0.4), RandomMinimum());
    double heaviest = 0.0;
    for (const InterferenceComponent& component : components) heaviest = std::max(heaviest, component.Mass);
    return AroundQuery(Uniform(0.0, kalvo::kMaxDepth * heaviest + 1.0), RandomMinimum());
  }

  // A window whose low or high bound is exactly one ordering's mass:
  // where possible through a query mass whose window, computed as a query
  // computes it, lands on that mass, else directly.
  SearchWindow ExactMassWindow(const std::vector<Ordering>& target, double minimum) {
    const double mass = Pick(target).Mass;
    const bool lowBound = Chance(0.5);
    if (Chance(0.5)) {
      double query = lowBound ? mass + kHalfWidth : mass - kHalfWidth;
      for (int step = 0; step < 8; ++step) {
        const SearchWindow window = AroundQuery(query, minimum);
        if ((lowBound ? window.LowMass : window.HighMass) == mass) return window;
        query = std::nextafter(query, (lowBound ? window.LowMass : window.HighMass) < mass ? INFINITY : -INFINITY);
      }
    }
    return lowBound ? SearchWindow{mass, mass + 2 * kHalfWidth, minimum}
                    : SearchWindow{mass - 2 * kHalfWidth, mass, minimum};
  }

  SearchWindow ExactAbundanceWindow(const std::vector<Ordering>& target) {
    const Ordering ordering = PickByAbundance(target);
    return AroundQuery(ordering.Mass + Uniform(-0.19, 0.19), ordering.Abundance);
  }

  static constexpr double kHalfWidth = kalvo::kWindowHalfWidth;
  std::mt19937_64 Random_;
};

void ExpectSameResults(ExactBound exact, std::uint64_t seed, int cases) {
  CaseGenerator generator(seed);
  for (int i = 0; i < cases; ++i) {
    const Case c = generator.Next(exact);
    const kalvo::InterferenceResults expected = kalvo::ReferenceCombinations(c.Components, c.Window);
    const kalvo::InterferenceResults actual = kalvo::SearchCombinations(c.Components, c.Window);
    ASSERT_EQ(Describe(actual), Describe(expected)) << "case " << i << " of seed " << seed << ": " << Describe(c);
  }
}

TEST(FastSearchAgainstReference, RandomWindows) { ExpectSameResults(ExactBound::kNone, 1, 800); }

TEST(FastSearchAgainstReference, MassBoundOnACandidate) { ExpectSameResults(ExactBound::kMass, 2, 800); }

TEST(FastSearchAgainstReference, AbundanceBoundOnACandidate) { ExpectSameResults(ExactBound::kAbundance, 3, 800); }

TEST(FastSearchAgainstReference, BothBoundsOnACandidate) { ExpectSameResults(ExactBound::kBoth, 4, 800); }

// Three isotopes whose orderings round apart, with a bound that only some
// orderings meet: the ordering retained is then not the first one tried,
// and the result carries that ordering's own mass and abundance.
TEST(FastSearchAgainstReference, OrderingsThatRoundApart) {
  std::vector<InterferenceComponent> isotopes;
  for (const auto& element : BundledElements()) isotopes.insert(isotopes.end(), element.begin(), element.end());
  isotopes.resize(std::min<std::size_t>(isotopes.size(), 40));
  int massCases = 0;
  int abundanceCases = 0;
  auto check = [](const std::vector<InterferenceComponent>& components, const SearchWindow& window, double mass,
                  double abundance) {
    const kalvo::InterferenceResults reference = kalvo::ReferenceCombinations(components, window);
    const std::vector<InterferenceItem>& expected = reference.Items;
    ASSERT_EQ(Describe(kalvo::SearchCombinations(components, window)), Describe(expected))
        << Describe(Case{components, window});
    kalvo::InterferenceItem all;
    for (const InterferenceComponent& component : components) kalvo::AddToCandidate(all, component);
    const auto triple = std::find_if(expected.begin(), expected.end(), [&all](const InterferenceItem& item) {
      return kalvo::KeyOf(item) == kalvo::KeyOf(all);
    });
    ASSERT_NE(triple, expected.end());
    EXPECT_EQ(triple->Mass, mass);
    EXPECT_EQ(triple->Abundance, abundance);
  };
  for (std::size_t i = 0; i < isotopes.size(); ++i) {
    for (std::size_t j = i + 1; j < isotopes.size(); ++j) {
      for (std::size_t k = j + 1; k < isotopes.size() && (massCases < 3 || abundanceCases < 3); ++k) {
        const std::vector<InterferenceComponent> components{isotopes[i], isotopes[j], isotopes[k]};
        const std::vector<Ordering> orderings = OrderingsOf(components, {0, 1, 2}, 3);
        // The first ordering tried lists the components from the last to the first.
        const Ordering first = orderings.back();
        const Ordering lightest = *std::min_element(orderings.begin(), orderings.end(), ByMass);
        const Ordering richest = *std::max_element(orderings.begin(), orderings.end(), ByAbundance);
        if (massCases < 3 && lightest.Mass < first.Mass) {
          ++massCases;
          check(components, {lightest.Mass - 0.4, lightest.Mass, 0.0}, lightest.Mass, lightest.Abundance);
        }
        if (abundanceCases < 3 && richest.Abundance > first.Abundance) {
          ++abundanceCases;
          check(components, {first.Mass - 0.2, first.Mass + 0.2, richest.Abundance}, richest.Mass, richest.Abundance);
        }
      }
    }
  }
  EXPECT_EQ(massCases, 3);
  EXPECT_EQ(abundanceCases, 3);
}

// Numbers that no element list holds but the search must take as the
// reference does: signed zeros, subnormal, huge and non-finite masses and
// abundances, negative abundances, and windows with such bounds.  Each set
// switches off some of the bounds that let the search skip combinations.
TEST(FastSearchAgainstReference, UnusualNumbers) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr SymbolCode kAr = 0x4172, kar = 0x6172, kO = 0x4F00;
  const std::vector<std::vector<InterferenceComponent>> sets{
      {{kAr, 0.0, 50.0, 1}, {kar, -0.0, 50.0, 1}, {kO, 1e-310, 100.0, 1}, {kO, 2.0, 0.0, 1}},
      {{kAr, 1.0, -50.0, 1}, {kO, 2.0, 80.0, 1}, {kar, 1.0, 20.0, 1}, {kO, 3.0, -0.0, 1}},
      {{kAr, 1e301, 50.0, 1}, {kO, -1e301, 50.0, 1}, {kO, 1.0, 50.0, 1}},
      {{kAr, kNaN, 50.0, 1}, {kO, 1.0, kNaN, 1}, {kO, 2.0, 1e308, 1}, {kAr, 2.0, 1e-320, 1}},
      {{kAr, kInf, 50.0, 1}, {kO, -kInf, 50.0, 1}, {kO, 1.0, 50.0, 1}, {kar, 1.0, 50.0, 1}},
  };
  const std::vector<SearchWindow> windows{
      {-kInf, kInf, 0.0},  {0.0, 0.0, 0.0},   {-0.0, 4.0, -1.0},   {kNaN, kNaN, kNaN}, {2.0, 3.0, kNaN},
      {-kInf, -kInf, 0.0}, {kInf, kInf, 0.0}, {1e301, 3e301, 0.0}, {1.5, 4.5, 0.1},    {0.0, 6.0, kInf},
  };
  for (const auto& components : sets) {
    for (const SearchWindow& window : windows) {
      const Case c{components, window};
      ASSERT_EQ(Describe(kalvo::SearchCombinations(components, window)),
                Describe(kalvo::ReferenceCombinations(components, window)))
          << Describe(c);
    }
  }
}

}  // namespace
