// Reference values of materials: a compiled table of preferred values,
// material by element in ug/g.
#include <string>

#include "analysis/measured/measurement.hpp"
#include "analysis/names/argument_text.hpp"
#include "common/decimal_number.hpp"

namespace kalvo::analysis {
namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t end = line.find(',');
    fields.push_back(Trimmed(line.substr(0, end)));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return fields;
}

}  // namespace

Outcome<std::vector<ReferenceValue>> ReadReferenceValues(std::string_view name, std::string_view text) {
  if (text.size() > kMostMeasurementBytes) {
    return BadArgument(std::string(name) + ": more than the " + std::to_string(kMostMeasurementBytes) +
                       " bytes reference values may have");
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<ReferenceValue> values;
  std::optional<std::size_t> material, element, value;
  std::size_t columns = 0;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trimmed(line).empty() || Trimmed(line).front() == '#') continue;
    const std::string at = std::string(name) + ", line " + std::to_string(number) + ": ";
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() > kMostColumns)
      return BadArgument(at + "more than the " + std::to_string(kMostColumns) + " columns a table may have");
    if (!material) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string key = LowerAscii(fields[i]);
        if (key == "material") material = i;
        if (key == "element") element = i;
        if (key == "value_ug_per_g" || (key == "value" && !value)) value = i;
      }
      if (!material || !element || !value) {
        return BadArgument(at + "the header names no columns material, element and value_ug_per_g");
      }
      columns = fields.size();
      continue;
    }
    if (fields.size() > columns) return BadArgument(at + "more cells than the header's " + std::to_string(columns));
    if (values.size() == kMostRows)
      return BadArgument(at + "more than the " + std::to_string(kMostRows) + " rows a table may have");
    const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
    const std::optional<Element> symbol = ElementOfSymbol(field(*element));
    if (!symbol) return BadArgument(at + Quoted(field(*element)) + " is no element symbol");
    const std::optional<double> amount = ParseNumber(field(*value));
    if (!amount || !(*amount > 0.0))
      return BadArgument(at + "the value " + Quoted(field(*value)) + " is not a number above 0");
    values.push_back({std::string(field(*material)), symbol->Symbol, *amount});
  }
  if (values.empty()) return BadArgument(std::string(name) + ": no reference values in it");
  return values;
}

}  // namespace kalvo::analysis
