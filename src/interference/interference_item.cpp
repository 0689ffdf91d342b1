#include "interference/interference_item.hpp"

#include <bit>
#include <cmath>

namespace kalvo {

ComponentIdentity IdentityOf(const InterferenceComponent& component) {
  // +0.0 and -0.0 are one mass.
  const double mass = component.Mass == 0.0 ? 0.0 : component.Mass;
  return {FoldSymbol(component.Name), std::bit_cast<std::uint64_t>(mass)};
}

WString ComponentText(const InterferenceComponent& component) {
  WString text = SymbolCharacters<WChar>(component.Name);
  // Defined for every mass: truncated toward zero and taken modulo 2^32,
  // so a negative or huge mass gives at most ten digits.
  std::uint32_t nominal = 0;
  const double rounded = std::trunc(component.Mass + 0.5);
  if (std::isfinite(rounded)) {
    double wrapped = std::fmod(rounded, 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    nominal = static_cast<std::uint32_t>(wrapped);
  }
  const std::string digits = std::to_string(nominal);
  for (char c : digits) text.push_back(static_cast<WChar>(c));
  return text;
}

}  // namespace kalvo
