#include "isotope_reports.hpp"

#include <cmath>

#include "element_names.hpp"
#include "input_parsing.hpp"
#include "number_text.hpp"
#include "tool_error.hpp"
#include "wide_text_conversion.hpp"

namespace kalvo::tool {
namespace {

// More decimal places than any abundance is written with.
constexpr int kMostAbundancePlaces = 15;

int MassNumberOf(double mass) { return static_cast<int>(std::trunc(mass + 0.5)); }

std::string SymbolOf(const IsotopeRecord& record) {
  KalvoWideChar text[3] = {};
  return Utf8FromWide(KalvoSymbolToString(text, KalvoIsotopeSymbol(&record)));
}

// The abundance with the decimal places it was written with.
std::string AbundanceText(const IsotopeRecord& record) {
  const int places = KalvoIsotopeAbundanceFormat(&record);
  const double abundance = KalvoIsotopeAbundance(&record);
  return places >= 0 && places <= kMostAbundancePlaces ? FixedText(abundance, places) : ShortestText(abundance);
}

Table IsotopeTable() {
  Table table;
  table.Columns = {
      {"isotope", "isotope", false, false},
      {"symbol", "symbol", false, true},
      {"mass_number", "A", true, true},
      {"mass", "mass (u)", true, false},
      {"abundance_percent", "abundance (%)", true, false},
      {"rsf", "RSF", true, false},
  };
  return table;
}

void AddIsotope(Table& table, const IsotopeRecord& record) {
  const double mass = KalvoIsotopeMass(&record);
  const double rsf = KalvoIsotopeRSF(&record);
  table.Rows.push_back({
      TextCell(IsotopeLabel(record)),
      TextCell(SymbolOf(record)),
      {std::to_string(MassNumberOf(mass)), MassNumberOf(mass)},
      {ShortestText(mass), mass},
      {AbundanceText(record), KalvoIsotopeAbundance(&record)},
      {ShortestText(rsf), rsf},
  });
}

Report SingleIsotope(const IsotopeRecord& record) {
  Report report;
  report.Shape = ReportShape::kSingle;
  report.Rows = IsotopeTable();
  AddIsotope(report.Rows, record);
  return report;
}

std::string ElementHeading(const ElementIdentity& element) {
  return element.Name + " (" + element.Symbol + ", atomic number " + std::to_string(element.Number) + ")";
}

}  // namespace

std::string IsotopeLabel(const IsotopeRecord& record) {
  return std::to_string(MassNumberOf(KalvoIsotopeMass(&record))) + SymbolOf(record);
}

Report IsotopesOfElement(KalvoList* list, const std::string& symbol, const std::string& elementsFile) {
  const ElementIdentity element = RequireElementSymbol(symbol);
  const WideText text = WideFromUtf8(element.Symbol).value_or(WideText());
  Report report;
  report.Heading = "Isotopes of " + ElementHeading(element);
  report.EmptyNote = "none in " + elementsFile;
  report.Rows = IsotopeTable();
  IsotopeRecord record{};
  for (std::int32_t found = KalvoFirstIsotope(list, &record, text.c_str()); found != 0;
       found = KalvoNextIsotope(list, &record)) {
    AddIsotope(report.Rows, record);
  }
  return report;
}

IsotopeRecord RequireIsotope(KalvoList* list, const IsotopeName& isotope, const std::string& elementsFile) {
  const ElementIdentity element = RequireElementSymbol(isotope.Symbol);
  const std::string label = std::to_string(isotope.MassNumber) + element.Symbol;
  const WideText text = WideFromUtf8(label).value_or(WideText());
  IsotopeRecord record{};
  if (KalvoFirstIsotope(list, &record, text.c_str()) == 0) throw DataError("no isotope " + label + " in " + elementsFile);
  return record;
}

Report IsotopeByName(KalvoList* list, const std::string& name, const std::string& elementsFile) {
  const std::optional<IsotopeName> isotope = ParseIsotopeName(name);
  if (!isotope) throw UsageError("not an isotope such as 56Fe: '" + name + "'");
  return SingleIsotope(RequireIsotope(list, *isotope, elementsFile));
}

Report MainIsotopeOf(KalvoList* list, const std::string& symbol, const std::string& elementsFile) {
  const ElementIdentity element = RequireElementSymbol(symbol);
  const WideText text = WideFromUtf8(element.Symbol).value_or(WideText());
  IsotopeRecord record{};
  if (KalvoMainIsotope(list, &record, text.c_str()) == 0) {
    throw DataError("no isotope of " + element.Symbol + " in " + elementsFile);
  }
  return SingleIsotope(record);
}

double MassArgument(const std::string& text) {
  const std::optional<double> mass = ParseNumber(text);
  if (!mass) throw UsageError("mass is not a number: '" + text + "'");
  if (*mass < 0.0 || *mass >= kHighestNominalMass + 0.5) {
    throw UsageError("mass out of range: '" + text + "' (nominal masses 0 to " +
                     std::to_string(kHighestNominalMass) + ")");
  }
  return *mass;
}

Report IsotopesOfMass(KalvoList* list, const std::string& massText, const std::string& elementsFile) {
  const double mass = MassArgument(massText);
  Report report;
  report.Heading = "Isotopes of nominal mass " + std::to_string(MassNumberOf(mass));
  report.EmptyNote = "none in " + elementsFile;
  report.Rows = IsotopeTable();
  IsotopeRecord record{};
  for (std::int32_t found = KalvoFirstMass(list, &record, mass); found != 0; found = KalvoNextMass(list, &record)) {
    AddIsotope(report.Rows, record);
  }
  return report;
}

}  // namespace kalvo::tool
