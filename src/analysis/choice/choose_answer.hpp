// The isotope of an element to measure in a sample: each isotope's window
// searched with the plasma's and the matrix's elements as components, each
// row's signal predicted for the sample (analysis/signal/), what the
// resolving power leaves of it weighed by the peak model, and the isotopes
// ranked by the bias that leaves with the precision of their counts (see
// isotope_choice.hpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/choice/isotope_choice.hpp"
#include "analysis/files/element_data.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "analysis/signal/sample.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

// The largest formation factor a question takes: an interference scaled
// by it stays far within the range of numbers.
inline constexpr double kLargestFormationFactor = 1e6;

// A class's formation factor, as a caller knows it for the instrument.
struct FormationFactor {
  std::string Class;
  double Factor = 1.0;
};

struct ChooseQuery {
  // The plasma's elements, then the matrix's: the components of every
  // window; its Predict holds the sample.
  InterferenceQuery Search;
  std::vector<MatrixEntry> Matrix;  // as given, for the answer
  std::vector<FormationFactor> Formation;
};

// "oxide=0.02,doubly-charged=0.03": class names (a hyphen or an underscore
// for a space), each with a factor of 0 or more.  An empty text is none.
// A class named twice counts once, as first named, with a warning.
Outcome<std::vector<FormationFactor>> ParseFormation(std::string_view text, std::vector<std::string>& warnings);

struct IsotopeWindow {
  TargetAnswer Answer;        // the isotope and its window at the resolving power
  IsotopeAssessment Ranking;  // Worst and Hardest index Answer.Rows
};

struct ChooseAnswer {
  Element Of;
  std::vector<IsotopeWindow> Isotopes;  // in the order of the elements file
  std::optional<std::size_t> Recommended;
  // The isotopes the model's ranges cannot tell from the recommended one
  // (IsotopeChoice::Rivals).
  std::vector<std::size_t> Rivals;
  // The recommendation and its reason in one line, as every front end
  // shows it.
  std::string Verdict;
};

// Needs a resolution and a sample in the query.  NotFound when the
// elements file has no isotope of the element.
Outcome<ChooseAnswer> AnswerChoose(const ElementData& data, const ChooseQuery& query, const Element& element);

}  // namespace kalvo::analysis
