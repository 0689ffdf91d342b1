#include "analysis/names/charges.hpp"

#include <string>

#include "analysis/names/argument_text.hpp"

namespace kalvo::analysis {

Outcome<Charges> ParseCharges(std::string_view text) {
  Charges charges{false, false};
  const std::string_view whole = text;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = Trimmed(text.substr(0, comma));
    bool* chosen = entry == "1" ? &charges.Single : entry == "2" ? &charges.Double : nullptr;
    if (chosen == nullptr || *chosen) {
      return BadArgument("charges: a list of 1 and 2, each once, as \"1,2\"; not " + Quoted(whole));
    }
    *chosen = true;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return charges;
}

}  // namespace kalvo::analysis
