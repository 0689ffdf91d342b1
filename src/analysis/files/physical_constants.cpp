#include "analysis/files/physical_constants.hpp"

#include <cmath>

#include "analysis/files/element_data.hpp"
#include "analysis/names/argument_text.hpp"
#include "common/decimal_number.hpp"
#include "common/utf8_encoding.hpp"
#include "platform/file_limits.hpp"
#include "settings/ini_settings.hpp"

namespace kalvo::analysis {

Outcome<PhysicalConstants> ReadPhysicalConstants(std::string_view path) {
  const Outcome<std::string> text = ReadWholeFile(path, "constants file", platform::kSettingsFileLimit);
  if (!text) return text.Failure();
  PhysicalConstants constants;
  constants.Path = std::string(path);
  const std::optional<WString> value = FindIniValue(*text, Widen("Constants"), Widen("ElectronMass"));
  if (!value) return FileError(std::string(path) + ": no ElectronMass in section [Constants]");
  const std::string number = EncodeUtf8(*value);
  const std::optional<double> mass = LeadingDecimal(number);
  if (!mass || ScanDecimal(number) != number.size() || !(*mass > 0.0) || !std::isfinite(*mass)) {
    return FileError(std::string(path) + ": ElectronMass is not a mass above 0 in u: " + Quoted(number));
  }
  constants.ElectronMass = *mass;
  return constants;
}

}  // namespace kalvo::analysis
