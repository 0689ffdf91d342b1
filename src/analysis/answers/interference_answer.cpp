#include "analysis/answers/interference_answer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>

#include "common/utf8_encoding.hpp"
#include "interference/interference_search.hpp"

namespace kalvo::analysis {
namespace {

bool SameIsotope(SymbolCode codeA, double massA, SymbolCode codeB, double massB) {
  return FoldSymbol(codeA) == FoldSymbol(codeB) && std::bit_cast<std::uint64_t>(massA) == std::bit_cast<std::uint64_t>(massB);
}

// The components' symbols as a combination carries them, with their
// position among the components: formulas name the components in that
// order.  Made once a search, so that each row only compares codes.
struct ComponentLabel {
  SymbolCode Folded = 0;
  const std::string* Symbol = nullptr;
};

std::vector<ComponentLabel> LabelsOf(const std::vector<ComponentChoice>& components) {
  std::vector<ComponentLabel> labels;
  labels.reserve(components.size());
  for (const ComponentChoice& component : components) {
    const WString symbol = DecodeUtf8(component.Of.Symbol);
    labels.push_back({FoldSymbol(SymbolFromText(symbol.c_str())), &component.Of.Symbol});
  }
  return labels;
}

std::size_t RankOf(const std::vector<ComponentLabel>& labels, SymbolCode code) {
  const SymbolCode folded = FoldSymbol(code);
  for (std::size_t rank = 0; rank < labels.size(); ++rank) {
    if (labels[rank].Folded == folded) return rank;
  }
  return labels.size();
}

Formula WrittenFormula(const InterferenceItem& item, const std::vector<ComponentLabel>& labels) {
  if (item.IsotopeCount == 0) return ReadFormula(EncodeUtf8(item.Formula));
  const auto count = static_cast<std::size_t>(std::min(item.IsotopeCount, kMaxDepth));
  std::array<std::pair<std::size_t, const InterferenceComponent*>, kMaxDepth> ranked{};
  for (std::size_t i = 0; i < count; ++i) ranked[i] = {RankOf(labels, item.Components[i].Name), &item.Components[i]};
  std::stable_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(count),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Formula formula;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t rank = ranked[i].first;
    formula.Isotopes.push_back({rank < labels.size() ? *labels[rank].Symbol : std::string(),
                                MassNumberOf(ranked[i].second->Mass)});
  }
  return formula;
}

void Measure(InterferenceRow& row, const Target& target, const std::optional<double>& resolution) {
  row.Class = ClassOf(row.Written);
  row.Away = DistanceBetween(target.Mass, row.Mass);
  if (resolution) row.Resolved = row.Away.ResolvingPower && *resolution >= *row.Away.ResolvingPower;
}

InterferenceRow RowOfItem(const InterferenceItem& item, const std::vector<ComponentLabel>& labels) {
  InterferenceRow row;
  row.Written = WrittenFormula(item, labels);
  row.LibraryFormula = EncodeUtf8(item.Formula);
  // A file entry is written as the file writes it.
  row.Notation = item.IsotopeCount == 0 ? *row.LibraryFormula : row.Written.Text();
  row.Mass = item.IsotopeCount == 1 ? item.Mass : MassFigure(item.Mass);
  row.AbundancePercent = PercentFigure(item.Abundance);
  row.Source = item.IsotopeCount == 0 ? "file" : "components";
  row.IsotopeCount = item.IsotopeCount;
  return row;
}

InterferenceRow RowOfIsotope(const IsotopeFacts& isotope) {
  InterferenceRow row;
  row.Written.Isotopes.push_back({isotope.Of.Symbol, isotope.MassNumber});
  row.Notation = row.Written.Text();
  row.Mass = isotope.Mass;
  row.AbundancePercent = isotope.AbundancePercent;
  row.Source = "elements";
  row.IsotopeCount = 1;
  return row;
}

bool IsTarget(const Target& target, SymbolCode code, double mass) {
  return target.Isotope && SameIsotope(target.Isotope->Code, target.Isotope->Mass, code, mass);
}

}  // namespace

Outcome<std::vector<Target>> ResolveTargets(const ElementData& data, const std::vector<std::string>& texts) {
  std::vector<Target> targets;
  const auto addIsotopes = [&](const std::vector<IsotopeFacts>& isotopes) {
    for (const IsotopeFacts& isotope : isotopes) targets.push_back({isotope.Label(), isotope.Mass, isotope});
  };
  if (texts.empty()) addIsotopes(data.AllIsotopes());
  for (const std::string& text : texts) {
    Outcome<TargetName> name = ParseTarget(text);
    if (!name) return name.Failure();
    if (name->Mass) {
      targets.push_back({text, *name->Mass, std::nullopt});
    } else if (name->Isotope) {
      Outcome<IsotopeFacts> isotope = data.IsotopeOf(*name->Isotope);
      if (!isotope) return isotope.Failure();
      targets.push_back({isotope->Label(), isotope->Mass, *isotope});
    } else {
      const std::vector<IsotopeFacts> isotopes = data.IsotopesOf(*name->WholeElement);
      if (isotopes.empty()) return NotFound("no isotope of " + name->WholeElement->Symbol + " in " + data.Path());
      addIsotopes(isotopes);
    }
  }
  return targets;
}

TargetAnswer AnswerTarget(const ElementData& data, const InterferenceQuery& query, const Target& target) {
  InterferenceSetup setup;
  if (query.InterferencePath) setup.InterferencePath = DecodeUtf8(*query.InterferencePath);
  setup.Entries = EntriesOf(query.Components);
  const InterferenceSearch search = SearchInterferences(setup, data.List(), target.Mass, query.ThresholdPercent);

  TargetAnswer answer;
  answer.Of = target;
  const std::vector<ComponentLabel> labels = LabelsOf(query.Components);
  answer.Rows.reserve(search.Items.size());
  for (const InterferenceItem& item : search.Items) {
    if (item.IsotopeCount == 1 && IsTarget(target, item.Components[0].Name, item.Components[0].Mass)) continue;
    answer.Rows.push_back(RowOfItem(item, labels));
  }
  // Every isotope in the window, whatever the components; once, when the
  // search has it already as a single component.
  const SearchWindow& window = search.Window;
  std::vector<InterferenceRow> isobars;
  for (const IsotopeFacts& isotope : data.IsotopesWithin(window.LowMass, window.HighMass)) {
    if (IsTarget(target, isotope.Code, isotope.Mass)) continue;
    if (isotope.AbundancePercent / 100.0 < window.MinAbundance) continue;
    const bool found = std::any_of(search.Items.begin(), search.Items.end(), [&](const InterferenceItem& item) {
      return item.IsotopeCount == 1 && SameIsotope(item.Components[0].Name, item.Components[0].Mass, isotope.Code,
                                                   isotope.Mass);
    });
    if (!found) isobars.push_back(RowOfIsotope(isotope));
  }
  // Both lists are in ascending mass; an isobar goes after the search's
  // rows of its mass.
  if (!isobars.empty()) {
    std::vector<InterferenceRow> merged;
    merged.reserve(answer.Rows.size() + isobars.size());
    std::merge(std::make_move_iterator(answer.Rows.begin()), std::make_move_iterator(answer.Rows.end()),
               std::make_move_iterator(isobars.begin()), std::make_move_iterator(isobars.end()),
               std::back_inserter(merged),
               [](const InterferenceRow& a, const InterferenceRow& b) { return a.Mass < b.Mass; });
    answer.Rows = std::move(merged);
  }
  std::size_t resolved = 0;
  for (InterferenceRow& row : answer.Rows) {
    Measure(row, target, query.Resolution);
    if (row.Resolved.value_or(false)) ++resolved;
  }
  if (query.Resolution) answer.ResolvedCount = resolved;
  return answer;
}

}  // namespace kalvo::analysis
