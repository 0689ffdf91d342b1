// The versions of a front end and the libraries it answers with, and the
// sources of the bundled data, as one record: what a user quotes in a
// report of a fault, and what an analyst cites for the data.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/tables/answer_table.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

// What the front end says of itself.
struct FrontEndFacts {
  std::string Name;                       // "kalvo tool"; "" for a front end that gives none
  std::optional<std::string> Version;     // none: not given
  std::optional<std::string> DataFolder;  // the bundled data it found; none: not found
};

// The columns of the record; `title` holds the front end's own title
// ("kalvo tool version"), which the first column's points into.
std::vector<TableColumn> VersionColumns(const std::string& title);
// "NAME version", or "front end version" without a name.
std::string FrontEndTitle(const FrontEndFacts& facts);

TableSection VersionSection(const FrontEndFacts& facts);

// {"version" (the front end's), "library_version" (KALVO_GetVersion's
// text), "analysis_version", "masses", "abundances" (the sources of the
// bundled data), "data_folder"}, null where not given.
Outcome<std::string> VersionDocument(const FrontEndFacts& facts);

}  // namespace kalvo::analysis
