// The templates of the ions that form, as a document, and the members an
// interference document says its listing by.
#pragma once

#include <string>

#include "analysis/documents/json_writer.hpp"
#include "analysis/forming/ion_templates.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

struct InterferenceQuery;

// {"templates_file" (the file, or "bundled"), "every_combination",
// "templates": [{"template", "class", "plasma_atoms" ("OH"; "" for none;
// "blank": a species the blank lists), "sample_atoms", "example",
// "source"}]}
Outcome<std::string> IonTemplatesDocument(const IonTemplates& templates, bool everyCombination);

// "listed" ("ions that form", "every combination") and "templates_file"
// (null without a rule) of an interference document.
void WriteListing(JsonWriter& json, const InterferenceQuery& query);

}  // namespace kalvo::analysis
