#include "element_reports.hpp"

#include "element_names.hpp"

namespace kalvo::tool {
namespace {

Table ElementTable() {
  Table table;
  table.Columns = {
      {"number", "Z", true, false},
      {"symbol", "symbol", false, false},
      {"name", "name", false, false},
  };
  return table;
}

void AddElement(Table& table, const ElementIdentity& element) {
  table.Rows.push_back({{std::to_string(element.Number), element.Number}, TextCell(element.Symbol), TextCell(element.Name)});
}

}  // namespace

Report ElementReport(const std::string& text) {
  Report report;
  report.Shape = ReportShape::kSingle;
  report.Rows = ElementTable();
  AddElement(report.Rows, FindElement(text));
  return report;
}

Report PeriodicTableReport() {
  Report report;
  report.Rows = ElementTable();
  for (std::uint16_t number = 1; number <= ElementCount(); ++number) {
    if (const std::optional<ElementIdentity> element = ElementOfNumber(number)) AddElement(report.Rows, *element);
  }
  return report;
}

}  // namespace kalvo::tool
