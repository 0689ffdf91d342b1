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
