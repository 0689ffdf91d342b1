// The budget of an interference answer: the most rows it may hold over all
// its targets.  A question is measured before any of it is answered, so
// that one past its budget is refused at once, with nothing written, rather
// than running for minutes into gigabytes (every isotope against every
// element with ions of six atoms holds hundreds of millions of rows).
//
// Measuring costs the layer's combination search alone, which counts
// without keeping what it finds and stops one past the budget: about a
// tenth of the answer's own time for a question that fits, and for one
// that does not, about the time its first rows take to find.  The rows it
// counts are exactly those the answer would hold; the memory of an answer
// grows with them (about 1 kB a row while a target is made and written).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

// The rows an answer may hold unless the caller says otherwise: the whole
// table of every isotope against every element with ions of up to three
// atoms (441 365 rows) fits; ions of six atoms at 200Hg (1.7 million) do
// not.
inline constexpr std::size_t kDefaultMostRows = 1000000;

// The rows AnswerTarget gives `target`, counted without making them: at
// most `most` + 1, which says only that the target alone passes `most`.
std::size_t CountTargetRows(const ElementData& data, const InterferenceQuery& query, const Target& target,
                            std::size_t most);

// None when the targets' rows together stay within `most`; otherwise the
// refusal that names the budget, the option that lifts it ("max rows") and
// what to ask for instead.  Counted on up to `threads` threads.
std::optional<Error> RefuseOverBudget(const ElementData& data, const InterferenceQuery& query,
                                      const std::vector<Target>& targets, std::size_t most, unsigned threads);

}  // namespace kalvo::analysis
