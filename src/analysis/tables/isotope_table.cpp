#include "analysis/tables/isotope_table.hpp"

#include <cstdint>

#include "analysis/documents/answer_documents.hpp"
#include "analysis/figures/figures.hpp"

namespace kalvo::analysis {
namespace {

TableCell NumberOf(double value) { return {ShortestNumber(value), value}; }

TableRow IsotopeRow(const IsotopeFacts& isotope) {
  const std::string label = isotope.Label();
  const std::string abundance = AbundanceText(isotope);
  return {
      {label, label},
      {"", isotope.Of.Symbol},
      {std::to_string(isotope.MassNumber), static_cast<std::int64_t>(isotope.MassNumber)},
      NumberOf(isotope.Mass),
      {abundance, abundance},
      NumberOf(isotope.AbundancePercent),
      NumberOf(isotope.Rsf),
  };
}

}  // namespace

std::vector<TableColumn> IsotopeColumns() {
  return {
      {"isotope", "isotope", false, Audience::kEveryone},
      {"symbol", "symbol", false, Audience::kPrograms},
      {"mass_number", "A", true, Audience::kPrograms},
      {"mass", "mass (u)", true, Audience::kEveryone},
      // People read the abundance with the places the file gave it.
      {"abundance", "abundance (%)", true, Audience::kPeople},
      {"abundance_percent", "abundance (%)", true, Audience::kPrograms},
      {"rsf", "RSF", true, Audience::kEveryone},
  };
}

TableSection IsotopeListSection(const std::string& heading, const std::string& elementsFile,
                                const std::vector<IsotopeFacts>& isotopes) {
  TableSection section;
  section.Lines.push_back(heading);
  for (const IsotopeFacts& isotope : isotopes) section.Rows.push_back(IsotopeRow(isotope));
  section.WhenEmpty = "none in " + elementsFile;
  return section;
}

TableSection IsotopeRecordSection(const IsotopeFacts& isotope) {
  TableSection section;
  section.Rows.push_back(IsotopeRow(isotope));
  section.Records = true;
  return section;
}

std::string IsotopesOfElementHeading(const Element& element) {
  return "Isotopes of " + element.Name + " (" + element.Symbol + ", atomic number " + std::to_string(element.Number) +
         ")";
}

std::string IsotopesOfMassHeading(std::string_view typed, int massNumber) {
  const std::string nominal = std::to_string(massNumber);
  std::string heading = "Isotopes of nominal mass " + nominal;
  if (typed != nominal) heading.append(" (").append(typed).append(" taken as ").append(nominal).append(")");
  return heading;
}

}  // namespace kalvo::analysis
