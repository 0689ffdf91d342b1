// Text and numbers as an SVG document holds them.
#pragma once

#include <string>
#include <string_view>

namespace kalvo::analysis {

// Appends text as XML character data or an attribute value: the five
// markup characters escaped, characters that XML 1.0 does not allow
// dropped, and malformed UTF-8 replaced by U+FFFD, so that any formula
// text from a data file leaves the document well formed.
void AppendEscaped(std::string& out, std::string_view text);

// A coordinate or a tick value with a fixed number of decimal places, in
// the C locale whatever the host has set; a value that is not finite
// becomes 0.
std::string SvgNumber(double value, int places = 1);

// Appends a formula in conventional notation ("40Ar16O", "112Cd++") as
// tspans that raise the mass numbers and the charge; other text stays on
// the baseline.  `size` is the font size of the text around it.
void AppendNotation(std::string& out, std::string_view formula, double size);

// The width a formula takes in AppendNotation's form, estimated from its
// characters for a sans-serif face: enough to keep labels apart.
double NotationWidth(std::string_view formula, double size);

}  // namespace kalvo::analysis
