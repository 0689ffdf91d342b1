// The pictures of the answers: an interference answer's targets, or a
// choice's isotopes, as panels of the window plot (window_plot.hpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/choice/choose_answer.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "analysis/picture/window_plot.hpp"

namespace kalvo::analysis {

// What a picture shows, kept until it is drawn.
struct Picture {
  std::string Heading;
  std::string Caption;  // what R means, and what "separated" does
  std::vector<PlotPanel> Panels;
  std::string Svg() const;
};

// The most panels a picture draws: every isotope of the bundled elements
// file (288) fits; the picture of a longer answer draws its first targets
// and its heading says so.  A panel is some 15 kB of SVG.
inline constexpr std::size_t kMostPanels = 300;

// One panel per target, up to kMostPanels; its mass axis the whole window,
// or the masses its peaks occupy.
Picture InterferencesPicture(const InterferenceQuery& query, const std::vector<TargetAnswer>& answers,
                             bool wholeWindow = false);

// One panel per isotope, with what the resolving power leaves of it.
Picture ChoosePicture(const ChooseQuery& query, const ChooseAnswer& answer, bool wholeWindow = false);

// The last answer of a context, kept as it is and drawn only when asked:
// an answer that nobody draws costs no copy.
class LastAnswerPicture {
 public:
  void Keep(InterferenceQuery query, std::vector<TargetAnswer> answers, bool wholeWindow);
  void Keep(ChooseQuery query, ChooseAnswer answer, bool wholeWindow);
  // None before any answer.
  std::optional<std::string> Svg() const;

  struct Interferences {
    InterferenceQuery Query;
    std::vector<TargetAnswer> Answers;
  };
  struct Choice {
    ChooseQuery Query;
    ChooseAnswer Answer;
  };
  // The interference answer kept; none before one, or after a choice.
  const Interferences* KeptInterferences() const { return std::get_if<Interferences>(&Kept_); }
  // The choice kept; none before one, or after an interference answer.
  const Choice* KeptChoice() const { return std::get_if<Choice>(&Kept_); }

 private:
  std::variant<std::monostate, Interferences, Choice> Kept_;
  bool WholeWindow_ = false;
};

}  // namespace kalvo::analysis
