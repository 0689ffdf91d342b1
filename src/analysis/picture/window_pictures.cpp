#include "analysis/picture/window_pictures.hpp"

#include <algorithm>

#include "analysis/figures/figures.hpp"
#include "analysis/interferences/row_separation.hpp"

namespace kalvo::analysis {
namespace {

std::string Resolution(double resolution) { return "R " + ShortestNumber(resolution); }

PlotPanel PanelOf(const TargetAnswer& answer, const std::optional<double>& resolution, const PeakModel& model,
                  bool wholeWindow) {
  PlotPanel panel;
  panel.Shapes = model.Constants;
  panel.WholeWindow = wholeWindow;
  const Target& target = answer.Of;
  panel.TargetMass = target.Mass;
  panel.LowMass = target.Mass - kWindowHalfWidth;
  panel.HighMass = target.Mass + kWindowHalfWidth;
  const bool predicted = std::any_of(answer.Rows.begin(), answer.Rows.end(),
                                     [](const InterferenceRow& row) { return row.Predicted.has_value(); });
  if (target.Isotope) {
    panel.TargetLabel = target.Isotope->Label();
    // With predicted signals the target's own, in their unit.
    panel.TargetAbundance = predicted && target.Signal ? *target.Signal : target.Isotope->AbundancePercent;
    panel.Title = panel.TargetLabel + "  " + ShortestNumber(target.Mass) + " u, " +
                  ShortestNumber(target.Isotope->AbundancePercent) + " %";
  } else {
    panel.Title = ShortestNumber(target.Mass) + " u";
  }
  if (resolution) {
    panel.Resolution = *resolution;
    panel.Note = Resolution(*resolution) + ": " + std::to_string(answer.ResolvedCount.value_or(0)) + " of " +
                 std::to_string(answer.Rows.size()) + " below " + ShortestNumber(model.TolerancePercent) + " %";
  }
  if (predicted) panel.Axis = "predicted signal (counts/s)";
  // Each peak as high as the signal the verdicts weigh it by.
  for (const InterferenceRow& row : answer.Rows) {
    panel.Peaks.push_back({row.Mass, row.Signal, std::string(row.Class->Name), row.Notation, row.Tail});
  }
  return panel;
}

// "; the first 300 drawn", after a heading of more panels than a picture
// draws; appended piece by piece (GCC 12 warns of an overlap that is not
// there in the concatenation of temporaries).
void SayDrawn(std::string& heading, std::size_t drawn) {
  heading += "; the first ";
  heading += std::to_string(drawn);
  heading += " drawn";
}

}  // namespace

std::string Picture::Svg() const { return WindowPlotSvg(Heading, Panels, Caption); }

std::string CaptionOf(const PeakModel& model) {
  const bool quadrupole = model.Constants.Kind == Instrument::kQuadrupole;
  const char* wings = model.Constants.WingLevel > 0.0 ? " with wings: " : ": ";
  return std::string(quadrupole ? "Quadrupole, Gaussian peaks" : "Sector field, flat-topped peaks") + wings +
         ResolutionDefinition(model.Constants.Kind) + ". Separated: leaves below " +
         ShortestNumber(model.TolerancePercent) + " % of the target's signal, with a valley.";
}

Picture InterferencesPicture(const InterferenceQuery& query, const std::vector<TargetAnswer>& answers,
                             bool wholeWindow) {
  Picture picture;
  const PeakModel model = PeakModelOf(query);
  picture.Caption = CaptionOf(model);
  const std::string window = "within " + ShortestNumber(kWindowHalfWidth) + " u of ";
  picture.Heading = answers.size() == 1 ? "Interferences " + window + answers.front().Of.Text
                                        : "Interferences " + window + std::to_string(answers.size()) + " targets";
  if (query.Resolution) picture.Heading += " at " + Resolution(*query.Resolution);
  const std::size_t drawn = std::min(answers.size(), kMostPanels);
  if (drawn < answers.size()) SayDrawn(picture.Heading, drawn);
  for (std::size_t i = 0; i < drawn; ++i) {
    picture.Panels.push_back(PanelOf(answers[i], query.Resolution, model, wholeWindow));
  }
  return picture;
}

Picture ChoosePicture(const ChooseQuery& query, const ChooseAnswer& answer, bool wholeWindow) {
  Picture picture;
  const double resolution = query.Search.Resolution.value_or(0.0);
  const PeakModel model = PeakModelOf(query.Search);
  picture.Caption = CaptionOf(model);
  picture.Heading = "The isotopes of " + answer.Of.Name + " at " + Resolution(resolution);
  if (answer.Recommended) picture.Heading += ": least bias at " + answer.Isotopes[*answer.Recommended].Answer.Of.Text;
  const std::size_t drawn = std::min(answer.Isotopes.size(), kMostPanels);
  if (drawn < answer.Isotopes.size()) SayDrawn(picture.Heading, drawn);
  for (std::size_t i = 0; i < drawn; ++i) {
    const IsotopeWindow& window = answer.Isotopes[i];
    PlotPanel panel = PanelOf(window.Answer, resolution, model, wholeWindow);
    const IsotopeAssessment& ranking = window.Ranking;
    panel.Note = Resolution(resolution) + " leaves " + std::to_string(ranking.Unresolved) + " of " +
                 std::to_string(ranking.InWindow) + ", bias " +
                 ShortestNumber(RoundedSignificant(ranking.Bias * 100.0, 2)) + " %";
    picture.Panels.push_back(std::move(panel));
  }
  return picture;
}

void LastAnswerPicture::Keep(InterferenceQuery query, std::vector<TargetAnswer> answers, bool wholeWindow) {
  Kept_ = Interferences{std::move(query), std::move(answers)};
  WholeWindow_ = wholeWindow;
}

void LastAnswerPicture::Keep(ChooseQuery query, ChooseAnswer answer, bool wholeWindow) {
  Kept_ = Choice{std::move(query), std::move(answer)};
  WholeWindow_ = wholeWindow;
}

std::optional<std::string> LastAnswerPicture::Svg() const {
  if (const auto* kept = std::get_if<Interferences>(&Kept_))
    return InterferencesPicture(kept->Query, kept->Answers, WholeWindow_).Svg();
  if (const auto* kept = std::get_if<Choice>(&Kept_))
    return ChoosePicture(kept->Query, kept->Answer, WholeWindow_).Svg();
  return std::nullopt;
}

}  // namespace kalvo::analysis
