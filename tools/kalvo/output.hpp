// Answers as people and programs read them: the analysis library's tables
// (its text, its CSV, its table document where a terminal is narrower than
// its text) and its JSON, as they stand.  The tool makes no table and
// formats no number of its own.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "session.hpp"

namespace kalvo::tool {

// The width tables fit in; none: as wide as they are.
void SetTableWidth(std::optional<std::size_t> columns);
// The width of wrapped prose: 100 columns, or the narrower width set.
std::size_t ProseWidth();
// The width set, if any.
std::optional<std::size_t> TableWidth();
// The length of the longest line of a text, in bytes.
std::size_t WidestLine(const std::string& text);
// The analysis library's table document (kalvo_analysis.h,
// KALVO_ANALYSIS_FORMAT_TABLE) as people read it at the width set: each
// section's lines, its paragraphs wrapped, its rows aligned, or a row at
// a time (a column a line, "title  text") where they are wider.
// raised: the document's texts as they are (formulas raised, for UTF-8);
// otherwise a raised text shows its ASCII value.
void WriteTableDocument(const Json& document, bool raised, std::ostream& out);
// The table of the context's last answer in `format`: the library's CSV,
// or its text, which a terminal narrower than it gets from the table
// document instead.
void WriteLastTable(OutputFormat format, KalvoAnalysis* context, bool raised, std::ostream& out);

// A question's answer in the form asked for: the library's document for
// --json, else its table of the answer (WriteLastTable).
void WriteAnswer(OutputFormat format, const Document& answer, KalvoAnalysis* context, bool raised, std::ostream& out);

// A paragraph broken at spaces into lines of at most `width` characters.
void WriteWrapped(const std::string& text, std::ostream& out, std::size_t width = ProseWidth());

}  // namespace kalvo::tool
