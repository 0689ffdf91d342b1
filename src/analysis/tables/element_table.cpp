#include "analysis/tables/element_table.hpp"

#include <cstdint>

namespace kalvo::analysis {

std::vector<TableColumn> ElementColumns() {
  return {
      {"number", "Z", true, Audience::kEveryone},
      {"symbol", "symbol", false, Audience::kEveryone},
      {"name", "name", false, Audience::kEveryone},
  };
}

TableSection ElementSection(const std::vector<Element>& elements) {
  TableSection section;
  for (const Element& element : elements) {
    section.Rows.push_back({
        {std::to_string(element.Number), static_cast<std::int64_t>(element.Number)},
        {element.Symbol, element.Symbol},
        {element.Name, element.Name},
    });
  }
  return section;
}

}  // namespace kalvo::analysis
