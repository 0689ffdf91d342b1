// What the command line asks for, once parsed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input_parsing.hpp"
#include "report_writers.hpp"

namespace kalvo::tool {

enum class Command { kIsotopes, kIsotope, kMain, kMass, kElement, kTable, kInterferences, kVersion };

inline constexpr double kDefaultThresholdPercent = 0.01;
inline constexpr const char* kDefaultComponents = "Ar,O,N,H,C";

struct Request {
  Command Which = Command::kVersion;
  std::string Argument;  // the subcommand's SYMBOL, ISOTOPE, M, X or TARGET
  OutputFormat Format = OutputFormat::kTable;
  std::optional<std::string> ElementsFile;
  std::optional<std::string> SettingsFile;
  // For interferences.
  std::optional<std::string> InterferenceFile;
  std::optional<std::vector<ComponentChoice>> Components;
  double ThresholdPercent = kDefaultThresholdPercent;
  std::optional<double> Resolution;
};

}  // namespace kalvo::tool
