#include <cmath>
#include <cstdint>

#include "common/character_classes.hpp"
#include "elements/element_list.hpp"
#include "symbols/symbol_code.hpp"

namespace kalvo {
namespace {

// The code an element text is looked up by: the first character's low byte
// high, the second character low only when it is a letter ("C12" is C).
SymbolCode LookupCode(const WChar* text) {
  const unsigned high = (static_cast<unsigned>(text[0]) & 0xFFu) << 8;
  const unsigned low = IsAsciiLetter(text[1]) ? static_cast<unsigned>(text[1]) : 0u;
  return static_cast<SymbolCode>(high | low);
}

// The decimal number at the start of a text: white space, a sign, digits.
// Saturates instead of overflowing; no isotope has a mass number near it.
std::int64_t LeadingInteger(const WChar* text) {
  std::size_t i = 0;
  while (IsWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; IsDigit(text[i]); ++i) {
    if (value < 1'000'000'000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Moves a cursor along one chain of links: to the next node, or, at the
// end, to idle.
std::int32_t StepCursor(IsotopeNode& destination, IsotopeNode& cursor, IsotopeNode* IsotopeNode::*link) {
  if (cursor.Id == 0) return 0;
  const IsotopeNode* next = cursor.*link;
  if (next == nullptr) {
    cursor.Id = 0;
    return 0;
  }
  destination = *next;
  cursor = *next;
  return 1;
}

}  // namespace

std::int32_t ElementList::FirstMass(IsotopeNode& destination, double mass) {
  const double shifted = mass + 0.5;
  if (std::isnan(shifted)) return 0;
  // The query's slot is taken in single precision; the limits come first so
  // that the narrowing only ever sees values in range.
  int slot = 0;
  if (shifted > 299.0) {
    slot = 299;
  } else if (shifted > 0.0) {
    slot = static_cast<int>(static_cast<float>(shifted));
  }
  const IsotopeNode* first = MassTable_[static_cast<std::size_t>(slot)];
  if (first == nullptr) return 0;
  destination = *first;
  MassCursor_ = *first;
  return 1;
}

std::int32_t ElementList::NextMass(IsotopeNode& destination) {
  return StepCursor(destination, MassCursor_, &IsotopeNode::MassLink);
}

const IsotopeNode* ElementList::MatchElement(const WChar* text) const {
  if (text == nullptr || text[0] == 0) return nullptr;
  const SymbolCode code = LookupCode(text);
  const SymbolCode folded = FoldSymbol(code);
  for (const IsotopeNode* element = &HashTable_[static_cast<std::size_t>(BucketOf(code))]; element != nullptr;
       element = element->ElemLink) {
    if (element->Id != 0 && FoldSymbol(element->Record.Name) == folded) return element;
  }
  return nullptr;
}

std::int32_t ElementList::FirstOfElement(IsotopeNode& destination, const WChar* text, IsotopeNode& cursor) const {
  const IsotopeNode* match = MatchElement(text);
  if (match == nullptr) return 0;
  cursor = *match;
  destination = *match;
  return 1;
}

std::int32_t ElementList::NextIsotope(IsotopeNode& destination, IsotopeNode& cursor) {
  return StepCursor(destination, cursor, &IsotopeNode::NextIso);
}

std::int32_t ElementList::FirstOfElement(IsotopeNode& destination, const WChar* text) {
  return FirstOfElement(destination, text, IsotopeCursor_);
}

std::int32_t ElementList::NextIsotope(IsotopeNode& destination) { return NextIsotope(destination, IsotopeCursor_); }

std::int32_t ElementList::MainIsotope(IsotopeNode& destination, const WChar* text) {
  IsotopeNode best;
  if (FirstOfElement(best, text) == 0) return 0;
  IsotopeNode candidate;
  while (NextIsotope(candidate) != 0) {
    if (candidate.Record.Abundance > best.Record.Abundance) best = candidate;
  }
  destination = best;
  return 1;
}

std::int32_t ElementList::FirstIsotope(IsotopeNode& destination, const WChar* text) {
  if (text == nullptr) return 0;
  const std::int64_t massNumber = LeadingInteger(text);
  if (massNumber == 0) return FirstOfElement(destination, text);

  WString element;
  for (const WChar* c = text; *c != 0; ++c) {
    if (!IsDigit(*c)) element.push_back(*c);
  }
  IsotopeNode node;
  std::int32_t status = FirstOfElement(node, element.c_str());
  while (status == 1 && std::trunc(node.Record.Mass + 0.5) != static_cast<double>(massNumber)) {
    status = NextIsotope(node);
  }
  if (status == 1) destination = node;
  return status;
}

}  // namespace kalvo
