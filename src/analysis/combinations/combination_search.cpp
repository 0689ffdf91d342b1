// The search, in three steps.
//
// 1. Groups.  Each element with usable isotopes becomes a group, its
//    isotopes in ascending mass; the groups are walked heaviest first, so
//    that what may still be added only gets lighter.
// 2. Compositions.  For each group and atom count n, the multisets of n of
//    its isotopes that can lie below the window's top and whose abundance
//    among n atoms of the element, P = n!/(c1! c2! ...) * p1^c1 * p2^c2 ...,
//    can still reach the threshold.  They are built as non-decreasing
//    sequences of isotopes, cut where the lightest completion is too heavy
//    and where the bound P(whole) <= P(part) * C(n, k) * max(1, s)^(n-k)
//    (s the sum of the element's fractions; for fractions that sum to 1 the
//    bound says that a random n-atom molecule whose first k atoms have
//    their composition cannot be likelier than the part times the number
//    of ways to pick those k) cannot reach the threshold.  Each group keeps
//    its compositions by mass and by abundance.
// 3. The walk.  An ion is a sequence of groups in walking order, each with
//    a composition; its abundance is the product of their P.  The walk
//    takes a group's compositions by descending P and stops where the
//    product times the most the later groups can give falls below the
//    threshold; a composition that ends an ion is looked up by mass, so
//    only those inside the window are touched.  Masses are compared
//    against the window widened by 2^-30 of its scale and abundances
//    against the threshold lowered by 2^-30 of it (and 1e-300): the walk
//    adds and multiplies in its own order, and any order differs from
//    Evaluate's by a few roundings, far less than those margins.  Every ion
//    it reaches is then evaluated and tested exactly.
//
// Doubly charged polyatomics are pairs: for each isotope of an element that
// forms them, the partners' isotopes that put the pair in the window are
// looked up by mass.
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/combinations/combination_search.hpp"

namespace kalvo::analysis {
namespace {

constexpr double kRelativeMargin = 0x1p-30;
constexpr double kAbsoluteMargin = 1e-300;

struct Isotope {
  double Mass = 0.0;
  double Fraction = 0.0;
  std::uint32_t Index = 0;  // in the element
};

struct Composition {
  std::array<std::uint32_t, kMostAtoms> Positions{};  // in the group's isotopes, non-decreasing
  double Mass = 0.0;
  double Abundance = 0.0;  // among molecules of that many atoms of the element
};

struct Group {
  std::uint32_t Element = 0;
  std::vector<Isotope> Isotopes;  // ascending mass
  double Lightest = 0.0;
  double Heaviest = 0.0;
  double Spread = 1.0;  // max(1, the sum of the fractions)
  std::array<std::vector<Composition>, kMostAtoms + 1> ByMass;
  std::array<std::vector<std::uint32_t>, kMostAtoms + 1> ByAbundance;  // positions in ByMass
};

double Binomial(int n, int k) {
  double value = 1.0;
  for (int i = 1; i <= k; ++i) value = value * static_cast<double>(n - k + i) / static_cast<double>(i);
  return value;
}

class Search {
 public:
  explicit Search(const CombinationQuery& query) : Query_(query), Atoms_(AtomLimit(query)) {}

  std::vector<Combination> Run() {
    Walk();
    std::sort(Results_.begin(), Results_.end(), EarlierResult);
    return std::move(Results_);
  }

  // The retained combinations counted, not kept, up to most + 1.
  std::size_t Count(std::size_t most) {
    Counting_ = true;
    Most_ = most;
    Walk();
    return Counted_;
  }

 private:
  void Walk() {
    const CombinationQuery& q = Query_;
    if (std::isnan(q.LowMass) || std::isnan(q.HighMass) || std::isnan(q.MinAbundance)) return;
    MakeGroups();
    if (Groups_.empty()) return;
    SetBounds();
    if (q.SinglyCharged) {
      for (Group& group : Groups_) Compose(group);
      MakeSuffixes();
      Visit(0, Atoms_, 0.0, 1.0);
    }
    if (q.DoublyCharged && Atoms_ >= 2 && !Full()) SearchDoublyCharged();
  }

  // Keeps a retained combination, or counts it.
  void Take(const Combination& combination) {
    if (Counting_) {
      ++Counted_;
    } else {
      Results_.push_back(combination);
    }
  }
  // Whether a count has passed its most: the walk stops.
  bool Full() const { return Counting_ && Counted_ > Most_; }

 private:
  // Whether an estimate of an abundance may reach `least`.
  static bool MayReach(double estimate, double least) {
    return !(least > 0.0) || estimate * (1.0 + kRelativeMargin) + kAbsoluteMargin >= least;
  }

  void MakeGroups() {
    for (std::size_t e = 0; e < Query_.Elements.size(); ++e) {
      const SearchElement& element = Query_.Elements[e];
      Group group;
      group.Element = static_cast<std::uint32_t>(e);
      const std::size_t count = std::min(element.Masses.size(), element.Fractions.size());
      double sum = 0.0;
      for (std::size_t i = 0; i < count; ++i) {
        if (!Usable(element.Masses[i], element.Fractions[i])) continue;
        group.Isotopes.push_back({element.Masses[i], element.Fractions[i], static_cast<std::uint32_t>(i)});
        sum += element.Fractions[i];
      }
      if (group.Isotopes.empty()) continue;
      std::stable_sort(group.Isotopes.begin(), group.Isotopes.end(),
                       [](const Isotope& a, const Isotope& b) { return a.Mass < b.Mass; });
      group.Lightest = group.Isotopes.front().Mass;
      group.Heaviest = group.Isotopes.back().Mass;
      group.Spread = std::max(1.0, sum);
      Groups_.push_back(std::move(group));
    }
    std::stable_sort(Groups_.begin(), Groups_.end(),
                     [](const Group& a, const Group& b) { return a.Heaviest > b.Heaviest; });
  }

  void SetBounds() {
    double heaviest = 0.0;
    for (const Group& group : Groups_) heaviest = std::max(heaviest, group.Heaviest);
    double scale = static_cast<double>(Atoms_) * heaviest;
    scale = std::max({scale, std::fabs(Query_.LowMass), std::fabs(Query_.HighMass)});
    const double margin = scale * kRelativeMargin;
    Low_ = Query_.LowMass - margin;
    High_ = Query_.HighMass + margin;
    if (std::isnan(Low_)) Low_ = -std::numeric_limits<double>::infinity();
    if (std::isnan(High_)) High_ = std::numeric_limits<double>::infinity();
    // What every other group together can give at most: the product of
    // max(1, s)^atoms over all groups bounds any one composition's share.
    double most = 1.0;
    for (const Group& group : Groups_) most *= std::pow(group.Spread, Atoms_);
    Floor_ = Query_.MinAbundance > 0.0 ? Query_.MinAbundance / most : 0.0;
  }

  void Compose(Group& group) {
    for (int n = 1; n <= Atoms_; ++n) {
      if (static_cast<double>(n) * group.Lightest > High_) break;
      std::array<std::uint32_t, kMostAtoms> positions{};
      ComposeFrom(group, n, 0, 0, 0.0, 1.0, 1.0, 0, positions);
      std::vector<Composition>& byMass = group.ByMass[static_cast<std::size_t>(n)];
      std::sort(byMass.begin(), byMass.end(),
                [](const Composition& a, const Composition& b) { return a.Mass < b.Mass; });
      std::vector<std::uint32_t>& byAbundance = group.ByAbundance[static_cast<std::size_t>(n)];
      byAbundance.resize(byMass.size());
      for (std::size_t i = 0; i < byMass.size(); ++i) byAbundance[i] = static_cast<std::uint32_t>(i);
      std::stable_sort(byAbundance.begin(), byAbundance.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return byMass[a].Abundance > byMass[b].Abundance; });
    }
  }

  // Extends a composition of `depth` isotopes (positions so far, their
  // mass and product, orderings n!/prod c!, the length of the last run).
  void ComposeFrom(Group& group, int n, int depth, std::uint32_t from, double mass, double product, double orderings,
                   std::uint32_t run, std::array<std::uint32_t, kMostAtoms>& positions) {
    if (depth >= n || depth >= kMostAtoms) {
      const double abundance = product * orderings;
      if (MayReach(abundance, Floor_))
        group.ByMass[static_cast<std::size_t>(n)].push_back({positions, mass, abundance});
      return;
    }
    const int left = n - depth - 1;
    for (std::uint32_t i = from; i < group.Isotopes.size(); ++i) {
      const Isotope& isotope = group.Isotopes[i];
      const double sum = mass + isotope.Mass;
      // The lightest completion repeats this isotope: the later ones are heavier.
      if (sum + static_cast<double>(left) * isotope.Mass > High_) break;
      const std::uint32_t length = depth > 0 && positions[static_cast<std::size_t>(depth - 1)] == i ? run + 1 : 1;
      const double ways = orderings * static_cast<double>(depth + 1) / static_cast<double>(length);
      const double part = isotope.Fraction * product;
      const double bound = part * ways * std::pow(group.Spread, left) * Binomial(n, depth + 1);
      if (!MayReach(bound, Floor_)) continue;
      positions[static_cast<std::size_t>(depth)] = i;
      ComposeFrom(group, n, depth + 1, i, sum, part, ways, length, positions);
    }
  }

  void MakeSuffixes() {
    const std::size_t count = Groups_.size();
    LightestAfter_.assign(count + 1, std::numeric_limits<double>::infinity());
    HeaviestAfter_.assign(count + 1, 0.0);
    MostAfter_.assign(count + 1, 1.0);
    for (std::size_t g = count; g-- > 0;) {
      LightestAfter_[g] = std::min(LightestAfter_[g + 1], Groups_[g].Lightest);
      HeaviestAfter_[g] = std::max(HeaviestAfter_[g + 1], Groups_[g].Heaviest);
      MostAfter_[g] = MostAfter_[g + 1] * std::pow(Groups_[g].Spread, Atoms_);
    }
  }

  // Adds to a partial ion (mass and abundance as walked) up to `left`
  // atoms of groups from `first` on.
  void Visit(std::size_t first, int left, double mass, double abundance) {
    const double least = Query_.MinAbundance;
    for (std::size_t g = first; g < Groups_.size() && !Full(); ++g) {
      // Groups get lighter: when even the heaviest atoms left cannot reach
      // the window, no later group can.
      if (mass + static_cast<double>(left) * HeaviestAfter_[g] < Low_) break;
      const Group& group = Groups_[g];
      for (int n = 1; n <= left; ++n) {
        if (mass + static_cast<double>(n) * group.Lightest > High_) break;
        const std::vector<Composition>& byMass = group.ByMass[static_cast<std::size_t>(n)];
        // As the last group of the ion: the compositions inside the window.
        auto c = std::partition_point(byMass.begin(), byMass.end(),
                                      [&](const Composition& k) { return mass + k.Mass < Low_; });
        for (; c != byMass.end() && !(mass + c->Mass > High_) && !Full(); ++c) {
          if (!MayReach(abundance * c->Abundance, least)) continue;
          Path_.push_back({g, &*c, n});
          Emit();
          Path_.pop_back();
        }
        // With more groups after it.
        const int after = left - n;
        if (after == 0 || g + 1 == Groups_.size()) continue;
        for (std::uint32_t at : group.ByAbundance[static_cast<std::size_t>(n)]) {
          const Composition& k = byMass[at];
          const double reached = abundance * k.Abundance;
          if (!MayReach(reached * MostAfter_[g + 1], least)) break;
          const double sum = mass + k.Mass;
          if (sum + LightestAfter_[g + 1] > High_) continue;
          if (sum + static_cast<double>(after) * HeaviestAfter_[g + 1] < Low_) continue;
          Path_.push_back({g, &k, n});
          Visit(g + 1, after, sum, reached);
          Path_.pop_back();
          if (Full()) return;
        }
      }
    }
  }

  void Emit() {
    std::array<Atom, kMostAtoms> atoms{};
    std::size_t count = 0;
    for (const Step& step : Path_) {
      const Group& group = Groups_[step.Group];
      const auto n = std::min(static_cast<std::size_t>(step.Count), step.Chosen->Positions.size());
      for (std::size_t k = 0; k < n && count < atoms.size(); ++k) {
        atoms[count++] = {group.Element, group.Isotopes[step.Chosen->Positions[k]].Index};
      }
    }
    // At most six atoms: sorted in place.
    for (std::size_t i = 1; i < count && i < atoms.size(); ++i) {
      for (std::size_t j = i; j > 0 && atoms[j] < atoms[j - 1]; --j) std::swap(atoms[j], atoms[j - 1]);
    }
    const Combination combination = Evaluate(Query_, {atoms.data(), count}, 1);
    if (Retained(Query_, combination)) Take(combination);
  }

  void SearchDoublyCharged() {
    struct Partner {
      double Mass;
      Atom Of;
    };
    std::vector<Partner> partners;
    for (const Group& group : Groups_) {
      if (!Query_.Elements[group.Element].DoublyChargedPartner) continue;
      for (const Isotope& isotope : group.Isotopes) partners.push_back({isotope.Mass, {group.Element, isotope.Index}});
    }
    std::sort(partners.begin(), partners.end(), [](const Partner& a, const Partner& b) { return a.Mass < b.Mass; });
    for (const Group& group : Groups_) {
      const SearchElement& element = Query_.Elements[group.Element];
      if (!element.FormsDoublyCharged) continue;
      for (const Isotope& isotope : group.Isotopes) {
        const Atom self{group.Element, isotope.Index};
        auto p = std::partition_point(partners.begin(), partners.end(),
                                      [&](const Partner& k) { return (isotope.Mass + k.Mass) / 2.0 < Low_; });
        for (; p != partners.end() && !((isotope.Mass + p->Mass) / 2.0 > High_); ++p) {
          if (p->Of.Element == self.Element) continue;
          // A pair whose atoms could each play either part is taken once,
          // with the element that comes first as the one that forms it.
          const SearchElement& other = Query_.Elements[p->Of.Element];
          if (other.FormsDoublyCharged && element.DoublyChargedPartner && p->Of.Element < self.Element) continue;
          std::array<Atom, 2> atoms{self, p->Of};
          if (atoms[1] < atoms[0]) std::swap(atoms[0], atoms[1]);
          Combination combination = Evaluate(Query_, atoms, 2);
          if (Retained(Query_, combination)) Take(combination);
          if (Full()) return;
        }
      }
    }
  }

  struct Step {
    std::size_t Group;
    const Composition* Chosen;
    int Count;
  };

  const CombinationQuery& Query_;
  const int Atoms_;
  std::vector<Group> Groups_;
  double Low_ = 0.0;
  double High_ = 0.0;
  double Floor_ = 0.0;
  std::vector<double> LightestAfter_;
  std::vector<double> HeaviestAfter_;
  std::vector<double> MostAfter_;
  std::vector<Step> Path_;
  std::vector<Combination> Results_;
  bool Counting_ = false;
  std::size_t Most_ = 0;
  std::size_t Counted_ = 0;
};

}  // namespace

std::vector<Combination> SearchCombinations(const CombinationQuery& query) { return Search(query).Run(); }

std::size_t CountCombinations(const CombinationQuery& query, std::size_t most) { return Search(query).Count(most); }

}  // namespace kalvo::analysis
