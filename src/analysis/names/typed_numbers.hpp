// The numbers a person types for a question, read one way for every front
// end: one grammar (ParseNumber's, white space around the number ignored),
// and for each argument the values it takes and the message that says so.
// The C interface's double arguments are checked by the same rules, so
// that a value refused as text and as a double reads alike.  The rules of
// the questions' arguments are in interferences/number_rules.hpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/outcome.hpp"

namespace kalvo::analysis {

// What one argument takes.
struct NumberRule {
  std::string_view Name;  // "resolution": the argument, as every message names it
  std::string Takes;      // "above 0, or none": what the message says it must be
  double Low = 0.0;
  double High = 0.0;
  bool LowIncluded = true;
  bool HighIncluded = true;
  bool Whole = false;      // a whole number
  bool TakesNone = false;  // "none" reads as NaN, the C interface's "none"
};

// Whether the rule's range holds `value` (a finite number).
bool Admits(const NumberRule& rule, double value);

// A typed number: its value (NaN for "none", in any letter case, where the
// rule takes none), else "<name>: not a number: '<text>'" or "<name>: must
// be <takes>: '<text>'".
Outcome<double> ReadTypedNumber(const NumberRule& rule, std::string_view text);
// As above, the messages naming the argument `name` ("components: minimum
// abundance of O", "target mass") where the rule's name alone says too
// little.
Outcome<double> ReadTypedNumber(const NumberRule& rule, std::string_view text, std::string_view name);

// A value handed over as a double, by the same rule: the error quotes the
// shortest text that reads back as the value, as a typed number's quotes
// the text; none when the rule admits the value.  NaN is admitted where
// the rule takes none.
std::optional<Error> CheckNumber(const NumberRule& rule, double value);

}  // namespace kalvo::analysis
