#include "analysis/corrections/isotopologues.hpp"

#include <algorithm>
#include <functional>

#include "analysis/figures/figures.hpp"
#include "analysis/names/element_names.hpp"

namespace kalvo::analysis {
namespace {

// More isotopologues than natural data give any ion of six atoms.
constexpr double kMostIsotopologues = 1e6;

// One element's part of an isotopologue: a multiset of its isotopes.
struct PartChoice {
  std::vector<const IsotopeFacts*> Isotopes;  // ascending mass number, repeats allowed
  double Product = 1.0;                       // of the fractions
  int Orderings = 1;
};

int Factorial(int n) {
  int value = 1;
  for (int i = 2; i <= n; ++i) value *= i;
  return value;
}

// Every multiset of `count` isotopes of one element, with the number of
// distinct orderings of each.
std::vector<PartChoice> ChoicesOf(const std::vector<IsotopeFacts>& isotopes, int count) {
  std::vector<PartChoice> choices;
  std::vector<std::size_t> picked;
  const std::function<void(std::size_t)> pick = [&](std::size_t from) {
    if (static_cast<int>(picked.size()) == count) {
      PartChoice choice;
      int orderings = Factorial(count);
      for (std::size_t i = 0; i < picked.size();) {
        std::size_t j = i;
        while (j < picked.size() && picked[j] == picked[i]) ++j;
        orderings /= Factorial(static_cast<int>(j - i));
        i = j;
      }
      choice.Orderings = orderings;
      for (std::size_t index : picked) {
        choice.Isotopes.push_back(&isotopes[index]);
        choice.Product *= isotopes[index].AbundancePercent / 100.0;
      }
      choices.push_back(std::move(choice));
      return;
    }
    for (std::size_t i = from; i < isotopes.size(); ++i) {
      picked.push_back(i);
      pick(i);
      picked.pop_back();
    }
  };
  pick(0);
  return choices;
}

}  // namespace

std::string MassLabel(HalfMass mass) {
  std::string text(1, 'm');
  text += std::to_string(mass / 2);
  if (mass % 2 != 0) text += ".5";
  return text;
}

std::string Family::Text() const {
  std::string text;
  for (const FamilyPart& part : Parts) {
    text += part.Symbol;
    if (part.Count > 1) text += std::to_string(part.Count);
  }
  if (Charge > 1) text.append(static_cast<std::size_t>(Charge), '+');
  return text;
}

bool Family::SameAs(const Family& other) const {
  if (Charge != other.Charge || Parts.size() != other.Parts.size()) return false;
  return std::all_of(Parts.begin(), Parts.end(), [&](const FamilyPart& part) {
    return std::any_of(other.Parts.begin(), other.Parts.end(), [&](const FamilyPart& theirs) {
      return theirs.Symbol == part.Symbol && theirs.Count == part.Count;
    });
  });
}

bool Family::Has(const std::string& symbol) const {
  return std::any_of(Parts.begin(), Parts.end(), [&](const FamilyPart& part) { return part.Symbol == symbol; });
}

int Family::AtomCount() const {
  int count = 0;
  for (const FamilyPart& part : Parts) count += part.Count;
  return count;
}

Family FamilyOf(const Formula& formula) {
  // Each element once, as an isotope of no mass number, put in the
  // notation's order of writing.
  std::vector<FormulaIsotope> elements;
  std::vector<FamilyPart> counted;
  for (const FormulaIsotope& isotope : formula.Isotopes) {
    auto part =
        std::find_if(counted.begin(), counted.end(), [&](const FamilyPart& p) { return p.Symbol == isotope.Symbol; });
    if (part == counted.end()) {
      counted.push_back({isotope.Symbol, 1});
      elements.push_back({isotope.Symbol, 0, isotope.AtomicNumber});
    } else {
      ++part->Count;
    }
  }
  Family family;
  family.Charge = formula.Charge;
  for (FormulaIsotope& element : SpelledFormula(std::move(elements), formula.Charge).Isotopes) {
    const auto part =
        std::find_if(counted.begin(), counted.end(), [&](const FamilyPart& p) { return p.Symbol == element.Symbol; });
    family.Parts.push_back(*part);
  }
  return family;
}

std::string Isotopologue::Notation() const {
  Formula formula;
  for (const IsotopologueAtom& atom : Atoms) formula.Isotopes.push_back(atom.Isotope);
  formula.Charge = Charge;
  return formula.Text();
}

std::vector<const Isotopologue*> FamilyIsotopologues::At(HalfMass mass) const {
  std::vector<const Isotopologue*> found;
  for (auto it = All.rbegin(); it != All.rend(); ++it) {
    if (it->At == mass) found.push_back(&*it);
  }
  return found;
}

double FamilyIsotopologues::Share(HalfMass mass) const {
  const auto found = ShareAt.find(mass);
  return found == ShareAt.end() ? 0.0 : found->second;
}

FamilyIsotopologues IsotopologuesOf(const Family& family, const ElementData& data) {
  FamilyIsotopologues result;
  result.Of = family;
  if (family.Parts.empty() || family.Charge < 1) return result;
  std::vector<std::vector<IsotopeFacts>> isotopes;
  std::vector<std::vector<PartChoice>> choices;
  for (const FamilyPart& part : family.Parts) {
    Outcome<Element> element = FindElement(part.Symbol);
    if (!element) return result;
    isotopes.push_back(data.IsotopesOf(*element));
    std::sort(isotopes.back().begin(), isotopes.back().end(),
              [](const IsotopeFacts& a, const IsotopeFacts& b) { return a.MassNumber < b.MassNumber; });
    if (isotopes.back().empty()) return result;
  }
  // The multisets of k isotopes out of n number C(n + k - 1, k); a file
  // that gives an element hundreds of isotopes must not make a family of
  // many atoms take forever: such a family has no isotopologues here.
  double count = 1.0;
  for (std::size_t i = 0; i < family.Parts.size(); ++i) {
    const int k = family.Parts[i].Count;
    const double n = static_cast<double>(isotopes[i].size());
    for (int j = 1; j <= k; ++j) count *= (n + j - 1) / j;
  }
  if (count > kMostIsotopologues) return result;
  for (std::size_t i = 0; i < family.Parts.size(); ++i)
    choices.push_back(ChoicesOf(isotopes[i], family.Parts[i].Count));

  std::vector<std::size_t> index(family.Parts.size(), 0);
  while (true) {
    Isotopologue isotopologue;
    double share = 1.0;
    int orderings = 1;
    int massNumbers = 0;
    double mass = 0.0;
    for (std::size_t part = 0; part < index.size(); ++part) {
      const PartChoice& choice = choices[part][index[part]];
      share *= choice.Product * choice.Orderings;
      orderings *= choice.Orderings;
      for (const IsotopeFacts* isotope : choice.Isotopes) {
        isotopologue.Atoms.push_back(
            {{isotope->Of.Symbol, isotope->MassNumber, isotope->Of.Number}, isotope->AbundancePercent});
        massNumbers += isotope->MassNumber;
        mass += isotope->Mass;
      }
    }
    isotopologue.Orderings = orderings;
    isotopologue.Charge = family.Charge;
    isotopologue.Share = share;
    isotopologue.Mass = MassFigure(mass / family.Charge);
    // 2 A / z: whole for z of 1 and 2; a higher charge keeps the nearest
    // half mass.
    isotopologue.At = (2 * massNumbers + family.Charge / 2) / family.Charge;
    if (share > 0.0) {
      result.ShareAt[isotopologue.At] += share;
      result.All.push_back(std::move(isotopologue));
    }
    std::size_t part = 0;
    while (part < index.size() && ++index[part] == choices[part].size()) index[part++] = 0;
    if (part == index.size()) break;
  }
  std::stable_sort(result.All.begin(), result.All.end(),
                   [](const Isotopologue& a, const Isotopologue& b) { return a.Share < b.Share; });
  return result;
}

}  // namespace kalvo::analysis
