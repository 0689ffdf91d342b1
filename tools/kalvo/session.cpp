#include "session.hpp"

#include <system_error>

#include "text_file.hpp"

namespace kalvo::tool {
namespace {

std::filesystem::path PathOfUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The installed data folder beside the running executable, then, in a
// build for the source tree (never a released one), its data folder.
std::vector<std::filesystem::path> DataFolders(const std::string& executable) {
  std::vector<std::filesystem::path> folders;
  if (!executable.empty()) {
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::absolute(PathOfUtf8(executable), error);
    if (!error) folders.push_back((binary.parent_path() / KALVO_INSTALLED_DATA_FROM_BINARY).lexically_normal());
  }
#ifdef KALVO_SOURCE_DATA_DIR
  folders.emplace_back(KALVO_SOURCE_DATA_DIR);
#endif
  return folders;
}

std::optional<std::filesystem::path> FirstWithElements(const std::vector<std::filesystem::path>& folders) {
  for (const std::filesystem::path& folder : folders) {
    std::error_code error;
    if (std::filesystem::is_regular_file(folder / kElementsFileName, error)) return folder;
  }
  return std::nullopt;
}

ToolError ErrorOf(int32_t status, const std::string& message) {
  // A question past its budget is the asker's to change: the message names
  // the budget as every front end calls it, and this tool's option for it.
  if (status == KALVO_ANALYSIS_OVER_BUDGET) return UsageError(message + " (--max-rows N)");
  return status == KALVO_ANALYSIS_BAD_ARGUMENT ? UsageError(message) : DataError(message);
}

}  // namespace

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

Session::Session(const Request& request, const Invocation& invocation, std::ostream& err)
    : Err_(err), Utf8Output_(invocation.Utf8Output) {
  if (KalvoAnalysisCreate(&Context_) != KALVO_ANALYSIS_OK) throw DataError("out of memory");
  Owner_.reset(Context_);
  Candidates_ = DataFolders(invocation.ExecutablePath);
  Folder_ = FirstWithElements(Candidates_);
  if (Folder_) {
    const std::string interference = Utf8Path(*Folder_ / kInterferenceFileName);
    KalvoAnalysisSetDefaultInterferenceFile(Context_, interference.c_str());
  }
  ElementsFile_ = request.ElementsFile;
  // A settings or constants file that does not read ends the session
  // before it is whole; Owner_ frees the context then.
  UseSettings(request, invocation);
  UseConstants(request);
}

// --constants, else the bundled constants; without either, answers leave
// out what needs a constant (the m/z).
void Session::UseConstants(const Request& request) {
  std::string path;
  if (request.ConstantsFile) {
    path = *request.ConstantsFile;
  } else if (Folder_) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(*Folder_ / kConstantsFileName, error)) return;
    path = Utf8Path(*Folder_ / kConstantsFileName);
  } else {
    return;
  }
  Ask([&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisReadConstants(c, path.c_str(), json); }, Context_);
}

Session::~Session() = default;

void Session::UseSettings(const Request& request, const Invocation& invocation) {
  const auto use = [&](const std::string& path) {
    return Ask([&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisUseSettingsFile(c, path.c_str(), json); },
               Context_);
  };
  std::optional<Document> settings;
  if (request.SettingsFile) {
    settings = use(*request.SettingsFile);
  } else if (invocation.SettingsVariable) {
    // A settings file the environment names is a default: the command
    // goes on without it, as the library does.
    if (!IsUtf8(*invocation.SettingsVariable)) {
      Err_ << "kalvo: warning: KALVO_SETTINGS: settings file path is not UTF-8: '"
           << ShownText(*invocation.SettingsVariable) << "'; no settings are read\n";
      return;
    }
    try {
      settings = use(*invocation.SettingsVariable);
    } catch (const ToolError& error) {
      Err_ << "kalvo: warning: KALVO_SETTINGS: " << error.what() << "; no settings are read\n";
    }
  }
  if (!settings) return;
  Warn(settings->Value["warnings"]);
  if (settings->Value["elements_file"].is_string()) SettingsElementsFile_ = settings->Value["elements_file"];
}

KalvoAnalysis* Session::Elements() {
  if (Read_) return Context_;
  std::string path;
  if (ElementsFile_) {
    path = *ElementsFile_;
  } else if (SettingsElementsFile_) {
    path = *SettingsElementsFile_;
  } else if (Folder_) {
    path = Utf8Path(*Folder_ / kElementsFileName);
  } else {
    std::string looked;
    for (const std::filesystem::path& folder : Candidates_) looked += (looked.empty() ? "" : ", ") + Utf8Path(folder);
    throw DataError("bundled data not found (looked in " + looked + "); name an elements file with --elements");
  }
  const Document read = Ask(
      [&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisReadElements(c, path.c_str(), json); }, Context_);
  Warn(read.Value["warnings"]);
  Read_ = true;
  return Context_;
}

Document Session::Ask(const std::function<int32_t(KalvoAnalysis*, const char**)>& call, KalvoAnalysis* context) {
  const char* json = nullptr;
  const int32_t status = call(context, &json);
  if (status != KALVO_ANALYSIS_OK || json == nullptr) throw ErrorOf(status, KalvoAnalysisLastError(Context_));
  Document document{json, nullptr};
  document.Value = Json::parse(document.Text);
  return document;
}

namespace {

int32_t KALVO_ANALYSIS_CALL WriteToStream(void* user, const char* text, size_t size) {
  std::ostream& out = *static_cast<std::ostream*>(user);
  out.write(text, static_cast<std::streamsize>(size));
  return out ? 0 : 1;
}

}  // namespace

int32_t AnswerFormatOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::kJson:
      return KALVO_ANALYSIS_FORMAT_JSON;
    case OutputFormat::kCsv:
      return KALVO_ANALYSIS_FORMAT_CSV;
    case OutputFormat::kTable:
      break;
  }
  return KALVO_ANALYSIS_FORMAT_TEXT;
}

void Session::Write(const std::function<int32_t(KalvoAnalysis*, KalvoAnalysisWrite, void*)>& call,
                    KalvoAnalysis* context, std::ostream& out) {
  const int32_t status = call(context, &WriteToStream, &out);
  if (status != KALVO_ANALYSIS_OK) throw ErrorOf(status, KalvoAnalysisLastError(Context_));
  const char* json = nullptr;
  if (KalvoAnalysisWarnings(context, &json) == KALVO_ANALYSIS_OK && json != nullptr) {
    Warn(Json::parse(json)["warnings"]);
  }
}

double Session::Number(const char* name, const std::optional<std::string>& typed, double otherwise) {
  if (!typed) return otherwise;
  double value = 0.0;
  if (KalvoAnalysisReadNumber(Context_, name, typed->c_str(), &value) != KALVO_ANALYSIS_OK) {
    throw UsageError(KalvoAnalysisLastError(Context_));
  }
  return value;
}

const Json& LayerDefaults() {
  static const Json defaults = [] {
    KalvoAnalysis* context = nullptr;
    if (KalvoAnalysisCreate(&context) != KALVO_ANALYSIS_OK) throw DataError("out of memory");
    const std::unique_ptr<KalvoAnalysis, void (*)(KalvoAnalysis*)> owner(
        context, [](KalvoAnalysis* c) { KalvoAnalysisDestroy(c); });
    const char* json = nullptr;
    if (KalvoAnalysisDefaults(context, &json) != KALVO_ANALYSIS_OK) throw DataError(KalvoAnalysisLastError(context));
    return Json::parse(json);
  }();
  return defaults;
}

std::string DefaultText(const char* key) {
  const Json& value = LayerDefaults().at(key);
  return value.is_string() ? value.get<std::string>() : value.dump();
}

void Session::Warn(const Json& warnings) {
  if (!warnings.is_array()) return;
  for (const Json& warning : warnings) {
    Err_ << "kalvo: warning: ";
    // A warning is a finding ({"file", "line", "message"}) or, of a
    // measurement read, its text alone.
    if (warning.is_string()) {
      Err_ << warning.get<std::string>() << '\n';
      continue;
    }
    if (!warning.is_object() || !warning.contains("message")) continue;
    if (warning.contains("file") && warning["file"].is_string()) {
      Err_ << warning["file"].get<std::string>();
      if (warning.contains("line") && warning["line"].is_number()) Err_ << ':' << warning["line"].get<long>();
      Err_ << ": ";
    }
    Err_ << warning["message"].get<std::string>() << '\n';
  }
}

}  // namespace kalvo::tool
