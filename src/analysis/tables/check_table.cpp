/*
 * Turns the findings of each checked file into two forms side by side: lines of text for people,
 * and rows for programs whose cells follow the order of CheckColumns.
 */
#include "analysis/tables/check_table.hpp"

#include <cstdint>

namespace kalvo::analysis {

std::vector<TableColumn> CheckColumns() {
  return {
      {"file", "file", false, Audience::kPrograms},
      {"kind", "kind", false, Audience::kPrograms},
      {"line", "line", true, Audience::kPrograms},
      {"message", "message", false, Audience::kPrograms},
  };
}

TableSection CheckSection(const std::vector<FileFindings>& files) {
  TableSection section;
  for (const FileFindings& file : files) {
    // A file without findings gets a line but no row, so the CSV does not mention it.
    if (file.Findings.empty()) section.Lines.push_back(file.File + ": no problems found (" + file.Kind + " file)");
    for (const Finding& finding : file.Findings) {
      std::string line = file.File;
      // A finding without a line number keeps the dash and null, and its text reads "FILE: WHAT".
      TableCell at{"-", std::monostate{}};
      if (finding.Line) {
        at = {std::to_string(*finding.Line), static_cast<std::int64_t>(*finding.Line)};
        line.append(":").append(at.Text);
      }
      section.Lines.push_back(line + ": " + finding.Message);
      section.Rows.push_back(
          {{file.File, file.File}, {file.Kind, file.Kind}, std::move(at), {finding.Message, finding.Message}});
    }
  }
  return section;
}

}  // namespace kalvo::analysis
