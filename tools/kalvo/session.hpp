// The tool's analysis context: the settings (from --settings or
// KALVO_SETTINGS), the bundled data, the elements file, each handed to the
// analysis library as arguments, and the library's answers as documents.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kalvo_analysis.h"
#include "tool.hpp"

namespace kalvo::tool {

using Json = nlohmann::ordered_json;

// An answer as the library wrote it, and parsed.
struct Document {
  std::string Text;
  Json Value;
};

inline constexpr const char* kElementsFileName = "elements.els";
inline constexpr const char* kInterferenceFileName = "interfer.ils";
inline constexpr const char* kConstantsFileName = "constants.ini";

class Session {
 public:
  Session(const Request& request, const Invocation& invocation, std::ostream& err);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The context with no elements file read (element questions, checks).
  KalvoAnalysis* Context() const { return Context_; }
  // The context with the elements file read: --elements, else the one the
  // settings name, else the bundled one.  Read at the first call; what the
  // reading says about where the data end goes to standard error.
  KalvoAnalysis* Elements();

  // Runs a call that hands out a document; a failure becomes a ToolError
  // with the library's message.
  Document Ask(const std::function<int32_t(KalvoAnalysis*, const char**)>& call, KalvoAnalysis* context);

  // Runs a call that writes its answer through the library's writer to
  // `out` as it is made; a failure becomes a ToolError with the library's
  // message; the question's warnings then go to standard error.
  void Write(const std::function<int32_t(KalvoAnalysis*, KalvoAnalysisWrite, void*)>& call, KalvoAnalysis* context,
             std::ostream& out);

  // A number typed for the library's argument `name` ("resolution",
  // "threshold", "tolerance", "atoms"), read by the library's rule for it,
  // or `otherwise` when none is given; a usage error with the library's
  // message for one it refuses.  NaN: none.
  double Number(const char* name, const std::optional<std::string>& typed, double otherwise);

  // Each warning of a document, a line on standard error.
  void Warn(const Json& warnings);

  // Whether tables for people may raise mass numbers.
  bool Utf8Output() const { return Utf8Output_; }

  // The folders looked in for the bundled data, and the one found.
  const std::vector<std::filesystem::path>& DataCandidates() const { return Candidates_; }
  const std::optional<std::filesystem::path>& DataFolder() const { return Folder_; }

 private:
  void UseSettings(const Request& request, const Invocation& invocation);
  void UseConstants(const Request& request);

  // Destroyed however the session ends, also when its constructor throws
  // (a settings or constants file that cannot serve).
  struct ContextDeleter {
    void operator()(KalvoAnalysis* context) const { KalvoAnalysisDestroy(context); }
  };
  std::unique_ptr<KalvoAnalysis, ContextDeleter> Owner_;
  KalvoAnalysis* Context_ = nullptr;
  std::ostream& Err_;
  std::optional<std::string> ElementsFile_;
  std::optional<std::string> SettingsElementsFile_;
  bool Read_ = false;
  bool Utf8Output_ = false;
  std::vector<std::filesystem::path> Candidates_;
  std::optional<std::filesystem::path> Folder_;
};

// The library's defaults document (KalvoAnalysisDefaults), asked once.
const Json& LayerDefaults();
// A default as the help shows it: "Ar,O,N,H,C", "0.01".
std::string DefaultText(const char* key);

// The library's answer format of an output format.
int32_t AnswerFormatOf(OutputFormat format);

// The path as UTF-8 text.
std::string Utf8Path(const std::filesystem::path& path);

}  // namespace kalvo::tool
