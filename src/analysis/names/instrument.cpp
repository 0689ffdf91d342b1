#include "analysis/names/instrument.hpp"

#include <string>

#include "analysis/names/argument_text.hpp"

namespace kalvo::analysis {

Outcome<Instrument> ParseInstrument(std::string_view text) {
  std::string name = LowerAscii(Trimmed(text));
  for (char& c : name) {
    if (c == '_' || c == ' ') c = '-';
  }
  if (name == "quadrupole") return Instrument::kQuadrupole;
  if (name == "sector-field") return Instrument::kSectorField;
  return BadArgument("no such instrument: " + Quoted(text) + " (quadrupole or sector-field)");
}

const char* InstrumentName(Instrument instrument) {
  return instrument == Instrument::kQuadrupole ? "quadrupole" : "sector-field";
}

}  // namespace kalvo::analysis
