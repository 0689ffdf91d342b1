// The isotope subcommands: every isotope of an element, one isotope by
// mass number, the most abundant isotope, every isotope of a nominal mass.
#pragma once

#include <string>

#include "input_parsing.hpp"
#include "kalvo.h"
#include "report.hpp"

namespace kalvo::tool {

// The name people know an isotope by: mass number and symbol ("56Fe").
std::string IsotopeLabel(const IsotopeRecord& record);

// The isotope of a mass number and a symbol ("56Fe").  Throws a usage
// error for an unknown element and a data error when the list lacks the
// isotope; `elementsFile` names the list's source in the messages.
IsotopeRecord RequireIsotope(KalvoList* list, const IsotopeName& isotope, const std::string& elementsFile);

// `elementsFile` names the list's source in the messages.
Report IsotopesOfElement(KalvoList* list, const std::string& symbol, const std::string& elementsFile);
Report IsotopeByName(KalvoList* list, const std::string& name, const std::string& elementsFile);
Report MainIsotopeOf(KalvoList* list, const std::string& symbol, const std::string& elementsFile);
Report IsotopesOfMass(KalvoList* list, const std::string& mass, const std::string& elementsFile);

// The nominal masses the library indexes: 0 to 299.
inline constexpr int kHighestNominalMass = 299;

// The mass argument of `kalvo mass`: a number whose nominal mass the
// library indexes.  Throws a usage error naming the text.
double MassArgument(const std::string& text);

}  // namespace kalvo::tool
