// Checks of the files the library reads: every finding that would make the
// library read less, or other, than the file seems to say.
#pragma once

#include <string_view>

#include "analysis/files/element_data.hpp"
#include "analysis/files/finding.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

enum class FileKind { kGuess = 0, kElements = 1, kInterference = 2, kSettings = 3 };

// The findings of one file; an error only when it does not open or the
// kind is unknown.
Outcome<FileFindings> CheckOneFile(std::string_view path, FileKind kind);

}  // namespace kalvo::analysis
