// The isotope of an element to measure in a sample on an instrument of a
// given resolving power: each isotope's window searched with the plasma's
// and the matrix's elements as components, then ranked (see
// isotope_choice.hpp).  Isotope arithmetic over the data, not a model of
// an instrument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/answers/element_data.hpp"
#include "analysis/answers/interference_answer.hpp"
#include "analysis/answers/isotope_choice.hpp"
#include "analysis/names/outcome.hpp"

namespace kalvo::analysis {

inline constexpr const char* kDefaultPlasma = "Ar,O,N,H,C";

// The largest concentration relative to the analyte (a trace at 1 ppt in a
// sample of the matrix alone) and the largest formation factor a question
// takes: an interference of three matrix elements scaled by both stays
// far within the range of numbers, so every screening figure is finite.
inline constexpr double kLargestConcentration = 1e12;
inline constexpr double kLargestFormationFactor = 1e6;

// A matrix element with its concentration relative to the analyte.
struct MatrixElement {
  Element Of;
  double Concentration = 1.0;
};

// A class's formation factor, as the caller knows it for the instrument.
struct FormationFactor {
  std::string Class;
  double Factor = 1.0;
};

struct ChooseQuery {
  // The plasma's elements, then the matrix's: the components of every
  // window.
  InterferenceQuery Search;
  std::vector<MatrixElement> Matrix;
  std::vector<FormationFactor> Formation;
};

// "Ca:1000,Cl,Na": elements, each with an optional concentration relative
// to the analyte (a number above 0, at most kLargestConcentration; 1 when
// not given).  An element named
// twice counts once, with a warning.  An empty text is no matrix.
Outcome<std::vector<MatrixElement>> ParseMatrix(std::string_view text, std::vector<std::string>& warnings);

// "oxide=0.02,doubly-charged=0.03": class names (a hyphen or an underscore
// for a space), each with a factor of 0 or more.  An empty text is none.
Outcome<std::vector<FormationFactor>> ParseFormation(std::string_view text);

struct IsotopeWindow {
  TargetAnswer Answer;        // the isotope and its window at the resolving power
  IsotopeAssessment Ranking;  // Worst and Hardest index Answer.Rows
};

struct ChooseAnswer {
  Element Of;
  std::vector<IsotopeWindow> Isotopes;  // in the order of the elements file
  std::optional<std::size_t> Recommended;
  bool AnyFree = false;
  // The recommendation in words, as every front end shows it.
  std::string Verdict;
};

// Needs a resolution in the query.  NotFound when the elements file has no
// isotope of the element.
Outcome<ChooseAnswer> AnswerChoose(const ElementData& data, const ChooseQuery& query, const Element& element);

}  // namespace kalvo::analysis
