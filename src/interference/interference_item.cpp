#include "interference/interference_item.hpp"

#include <bit>
#include <cmath>

namespace kalvo {

ComponentIdentity IdentityOf(const InterferenceComponent& component) {
  // +0.0 and -0.0 are one mass.
  const double mass = component.Mass == 0.0 ? 0.0 : component.Mass;
  return {FoldSymbol(component.Name), std::bit_cast<std::uint64_t>(mass)};
}

std::size_t WriteComponentText(const InterferenceComponent& component, WChar* out) {
  // The symbol's characters as SymbolCharacters gives them.
  std::size_t length = 0;
  out[length++] = static_cast<WChar>(component.Name >> 8);
  if ((component.Name & 0xFFu) != 0) out[length++] = static_cast<WChar>(component.Name & 0xFFu);
  // Defined for every mass: truncated toward zero and taken modulo 2^32,
  // so a negative or huge mass gives at most ten digits.
  std::uint32_t nominal = 0;
  const double rounded = std::trunc(component.Mass + 0.5);
  if (std::isfinite(rounded)) {
    double wrapped = std::fmod(rounded, 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    nominal = static_cast<std::uint32_t>(wrapped);
  }
  WChar digits[10];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<WChar>('0' + nominal % 10);
    nominal /= 10;
  } while (nominal != 0);
  while (count > 0) out[length++] = digits[--count];
  return length;
}

WString ComponentText(const InterferenceComponent& component) {
  WChar text[kComponentTextRoom];
  return WString(text, WriteComponentText(component, text));
}

}  // namespace kalvo
