#include "version_report.hpp"

#include "kalvo.h"
#include "wide_text_conversion.hpp"

namespace kalvo::tool {
namespace {

// Room for the library's version text and its terminator.
constexpr std::size_t kVersionRoom = 64;

std::string LibraryVersion() {
  KalvoWideChar text[kVersionRoom] = {};
  return KALVO_GetVersion(text) != 0 ? Utf8FromWide(text) : std::string();
}

}  // namespace

Report VersionReport(const std::optional<std::filesystem::path>& bundledData) {
  Report report;
  report.Shape = ReportShape::kRecord;
  report.Rows.Columns = {
      {"version", "kalvo", false, false},
      {"library_version", "library", false, false},
      {"masses", "masses", false, false},
      {"abundances", "abundances", false, false},
      {"data_folder", "bundled data", false, false},
  };
  const std::string data = bundledData ? bundledData->string() : std::string();
  report.Rows.Rows.push_back({
      TextCell(KALVO_TOOL_VERSION),
      TextCell(LibraryVersion()),
      TextCell(kMassesSource),
      TextCell(kAbundancesSource),
      bundledData ? TextCell(data) : Cell{"not found", nullptr},
  });
  return report;
}

}  // namespace kalvo::tool
