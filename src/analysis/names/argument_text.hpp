// Reading the texts a caller hands the layer: numbers, and quoting a bad
// argument in a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.hpp"

namespace kalvo::analysis {

// A whole text that is a finite decimal number ("56", "-1.5", "2e3", "+7");
// empty for anything else, "nan" and "inf" included.
std::optional<double> ParseNumber(std::string_view text);

// The text in single quotes for a message, cut to about 60 characters (at
// a character boundary) with "..." when longer.
std::string Quoted(std::string_view text);

// ASCII letters folded to lower case; other bytes as they are.
std::string LowerAscii(std::string_view text);

// The text without white space at either end.
std::string_view Trimmed(std::string_view text);

// Splits "a,b,c" into its trimmed entries; an empty entry is an error that
// names `what` and quotes the whole text.
Outcome<std::vector<std::string_view>> CommaEntries(std::string_view text, std::string_view what);

// The one rule of every list a person types: an entry that names again
// what an earlier one named counts once, as first named, and this warning
// says so ("tune ratio CeO/Ce is named more than once; ...").
std::string NamedTwiceWarning(std::string_view what, std::string_view name);

}  // namespace kalvo::analysis
