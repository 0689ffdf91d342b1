// One analysis context: an elements file, the configuration around it,
// and the answers it last handed out.  The C interface turns the opaque
// handle into this object and nothing deeper sees the handle.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/element_data.hpp"
#include "analysis/file_check.hpp"
#include "analysis/outcome.hpp"
#include "analysis/settings_facts.hpp"
#include "kalvo_analysis.h"

namespace kalvo::analysis {

// What an interference question gives; empty members take the settings'
// value, then the context's default.
struct InterferenceArguments {
  std::vector<std::string> Targets;  // none: every isotope
  std::optional<std::string> Components;
  std::optional<std::string> InterferenceFile;  // "": none
  double ThresholdPercent = KALVO_ANALYSIS_DEFAULT_THRESHOLD;
  double Resolution = 0.0;  // 0: none
};

class Context {
 public:
  Outcome<std::string> UseSettingsFile(const char* path);
  void SetDefaultInterferenceFile(const char* path);
  Outcome<std::string> ReadElements(const char* path);

  Outcome<std::string> Isotopes(std::string_view element);
  Outcome<std::string> Isotope(std::string_view isotope);
  Outcome<std::string> MainIsotope(std::string_view element);
  Outcome<std::string> NominalMass(std::string_view mass);
  Outcome<std::string> Interferences(const InterferenceArguments& arguments);
  Outcome<std::string> CheckFile(std::string_view path, FileKind kind);

  const std::vector<KalvoAnalysisIsotopeRecord>& IsotopeRecords() const { return Records_; }

  // What the C interface hands out: kept until the next call.
  std::string Document;
  std::string LastError;

 private:
  Outcome<ElementData*> Data();
  void KeepRecords(const std::vector<IsotopeFacts>& isotopes);

  std::unique_ptr<ElementData> Data_;
  std::optional<SettingsFacts> Settings_;
  std::optional<std::string> DefaultInterferenceFile_;
  std::vector<KalvoAnalysisIsotopeRecord> Records_;
  std::vector<std::string> RecordSymbols_;
};

}  // namespace kalvo::analysis
