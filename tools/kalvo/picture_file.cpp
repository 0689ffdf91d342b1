#include "picture_file.hpp"

#include <fstream>

#include <CLI/CLI.hpp>

#include "session.hpp"

namespace kalvo::tool {

void AddPlotOption(CLI::App& command, std::optional<std::string>& file) {
  command
      .add_option("--plot", file,
                  "Write the window as a picture: an SVG file, one panel per target or isotope,\n"
                  "that any browser opens")
      ->type_name("FILE.svg")
      ->group("Output");
}

void CheckPictureFolder(const std::optional<std::string>& file) {
  if (!file) return;
  const std::filesystem::path path(std::u8string(file->begin(), file->end()));
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw DataError("cannot write the picture to " + *file + ": no such folder");
  }
}

void WritePictureIfAsked(const std::optional<std::string>& file, Session& session) {
  if (!file) return;
  const char* svg = nullptr;
  if (KalvoAnalysisPicture(session.Context(), &svg) != KALVO_ANALYSIS_OK || svg == nullptr) {
    throw DataError(std::string("no picture: ") + KalvoAnalysisLastError(session.Context()));
  }
  std::ofstream out(std::filesystem::path(std::u8string(file->begin(), file->end())), std::ios::binary);
  out << svg;
  out.close();
  if (!out) throw DataError("cannot write the picture to " + *file);
}

}  // namespace kalvo::tool
