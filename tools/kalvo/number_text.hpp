// Numbers as the tool's tables show them to people.
#pragma once

#include <string>

namespace kalvo::tool {

// The shortest text that reads back as the same double (55.93493554).
std::string ShortestText(double value);

// A fixed number of decimal places (55.957298 for 6).
std::string FixedText(double value, int places);

// At most `digits` significant digits, without trailing zeros (0.9936).
std::string SignificantText(double value, int digits);

}  // namespace kalvo::tool
