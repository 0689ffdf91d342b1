#include "picture_file.hpp"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include <CLI/CLI.hpp>

#include "session.hpp"

namespace kalvo::tool {
namespace {

// A name beside the picture's for the file being written, so that the
// rename that puts it in place stays on one file system.
std::filesystem::path PartName(const std::filesystem::path& file) {
  std::random_device seed;
  std::filesystem::path part = file;
  part += ".part-" + std::to_string(seed() % 1000000u);
  return part;
}

// Writes the picture whole into a file beside the target, then renames it
// over the target: a failure on the way (a full disk) leaves the earlier
// picture as it was and no part of the new one.
void WriteWhole(const std::string& text, const std::string& target) {
  const std::filesystem::path file(std::u8string(target.begin(), target.end()));
  const std::filesystem::path part = PartName(file);
  std::error_code ignored;
  {
    std::ofstream out(part, std::ios::binary);
    if (!out) throw DataError("cannot write the picture to " + target + ": its folder does not take a new file");
    out << text;
    out.close();
    if (!out) {
      std::filesystem::remove(part, ignored);
      throw DataError("cannot write the picture to " + target + " (the disk may be full); any earlier one is kept");
    }
  }
  std::error_code error;
  std::filesystem::rename(part, file, error);
  if (error) {
    std::filesystem::remove(part, ignored);
    throw DataError("cannot write the picture to " + target + ": " + error.message());
  }
}

}  // namespace

void AddPlotOption(CLI::App& command, std::optional<std::string>& file) {
  command
      .add_option("--plot", file,
                  "Write the window as a picture: an SVG file, one panel per target or isotope,\n"
                  "that any browser opens; '-' writes it to standard output instead of the answer")
      ->type_name("FILE.svg")
      ->group("Output");
}

void CheckPictureFolder(const std::optional<std::string>& file) {
  if (!file || PicturesToOutput(file)) return;
  const std::filesystem::path path(std::u8string(file->begin(), file->end()));
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw DataError("cannot write the picture to " + *file + ": no such folder");
  }
}

bool PicturesToOutput(const std::optional<std::string>& file) { return file && *file == "-"; }

bool WritePictureIfAsked(const std::optional<std::string>& file, Session& session, std::ostream& out) {
  if (!file) return false;
  const char* svg = nullptr;
  if (KalvoAnalysisPicture(session.Context(), &svg) != KALVO_ANALYSIS_OK || svg == nullptr) {
    throw DataError(std::string("no picture: ") + KalvoAnalysisLastError(session.Context()));
  }
  if (*file == "-") {
    out << svg;
    return true;
  }
  WriteWhole(svg, *file);
  return false;
}

}  // namespace kalvo::tool
