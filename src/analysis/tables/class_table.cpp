#include "analysis/tables/class_table.hpp"

#include "analysis/names/ion_classes.hpp"

namespace kalvo::analysis {

std::vector<TableColumn> ClassColumns() {
  return {
      {"name", "class", false, Audience::kEveryone},
      {"definition", "definition", false, Audience::kEveryone},
      {"example", "example", false, Audience::kEveryone},
      {"colour", "colour", false, Audience::kPrograms},
  };
}

TableSection ClassSection() {
  TableSection section;
  const auto text = [](std::string_view words) { return TableCell{std::string(words), std::string(words)}; };
  for (const IonClass& known : IonClasses()) {
    section.Rows.push_back({text(known.Name), text(known.Definition), text(known.Example), text(known.Colour)});
  }
  return section;
}

}  // namespace kalvo::analysis
