/*
 * Draws the explain answer as an SVG text, built up in one string. A first pass over the masses
 * finds the tallest bar and so fixes the log scale; a second pass gives each mass an equal slot
 * holding its measured bar, the fitted stack beside it and the residual bar below. The stack hands
 * out colours as new sources turn up, and the legend reads that same map, so it has to come after
 * the loop. Vertical positions grow downward, as in SVG, so a taller bar has a smaller y.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "analysis/explaining/explain_document.hpp"
#include "analysis/picture/svg_text.hpp"

namespace kalvo::analysis {
namespace {

constexpr double kWidth = 960.0;
constexpr double kLeft = 70.0;
constexpr double kRight = 20.0;
constexpr double kTop = 40.0;
constexpr double kBarsHeight = 300.0;
constexpr double kGap = 40.0;
constexpr double kResidualHeight = 110.0;
// The residual panel's half height stands for this many standard uncertainties; larger residuals
// are cut off there.
constexpr double kMostSigmas = 10.0;
// Colours of the contributors' sources, taken in turn.
constexpr const char* kColours[] = {"#4e79a7", "#f28e2b", "#59a14f", "#e15759", "#76b7b2",
                                    "#edc948", "#b07aa1", "#ff9da7", "#9c755f", "#bab0ac"};

}  // namespace

std::string ExplainPicture(const ExplainAnswer& answer) {
  // 40 + 300 + 40 + 110, plus 50 below the residuals for the legend, makes 540.
  const double height = kTop + kBarsHeight + kGap + kResidualHeight + 50.0;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + SvgNumber(kWidth, 0) + "\" height=\"" +
                    SvgNumber(height, 0) + "\" viewBox=\"0 0 " + SvgNumber(kWidth, 0) + " " + SvgNumber(height, 0) +
                    "\" font-family=\"sans-serif\" font-size=\"11\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n<text x=\"" + SvgNumber(kLeft) +
         "\" y=\"20\" font-size=\"14\">";
  // Texts from the answer go through AppendEscaped, since a bare "&" or "<" in a name would break
  // the markup.
  AppendEscaped(svg, "What " + answer.Sample + " holds: measured (grey) against the fit by contributor");
  svg += "</text>\n";
  const std::size_t n = answer.Masses.size();
  // Without masses the picture is the title alone; returning here also keeps the slot width below
  // from dividing by zero.
  if (n == 0) return svg + "</svg>\n";
  double top = 1.0;
  for (const MassAnswer& mass : answer.Masses) top = std::max({top, mass.Measured, mass.Explained});
  // The scale ends on a whole decade and spans at least one: a top of 250000 has a logarithm of
  // about 5.4 and gives 6 decades, while a top of 1 gives 1.
  const double decades = std::max(1.0, std::ceil(std::log10(top)));
  // Maps counts/s to a height on the page; 1 or less lies on the baseline, where a logarithm would
  // be negative or undefined. With 6 decades, 1000 counts/s gives 3/6, so y = 40 + 300 * 0.5 =
  // 190.
  const auto y = [&](double cps) {
    const double v = cps > 1.0 ? std::log10(cps) / decades : 0.0;
    return kTop + kBarsHeight * (1.0 - std::min(1.0, v));
  };
  const double slot = (kWidth - kLeft - kRight) / static_cast<double>(n);
  // The axis of decades.
  for (int d = 0; d <= static_cast<int>(decades); ++d) {
    const double at = y(std::pow(10.0, d));
    svg += "<line x1=\"" + SvgNumber(kLeft) + "\" x2=\"" + SvgNumber(kWidth - kRight) + "\" y1=\"" + SvgNumber(at) +
           "\" y2=\"" + SvgNumber(at) + "\" stroke=\"#eee\"/>\n<text x=\"" + SvgNumber(kLeft - 5) + "\" y=\"" +
           SvgNumber(at + 4) + "\" text-anchor=\"end\">1e" + std::to_string(d) + "</text>\n";
  }
  std::map<std::string, std::size_t> colourOf;
  for (std::size_t i = 0; i < n; ++i) {
    const MassAnswer& mass = answer.Masses[i];
    const double x = kLeft + slot * static_cast<double>(i);
    svg += "<rect class=\"measured\" x=\"" + SvgNumber(x + 0.1 * slot) + "\" width=\"" + SvgNumber(0.4 * slot) +
           "\" y=\"" + SvgNumber(y(mass.Measured)) + "\" height=\"" + SvgNumber(kTop + kBarsHeight - y(mass.Measured)) +
           "\" fill=\"#999\"><title>";
    AppendEscaped(svg, mass.Channel + ": " + SvgNumber(mass.Measured, 0) + " counts/s measured");
    svg += "</title></rect>\n";
    // The stack: each contributor's part of the explained bar's log height.
    double base = kTop + kBarsHeight;
    // Only the whole stack follows the log scale; inside it each part is linear in its share. If
    // the stack is 240 high, a share of 0.25 takes 60, so a part's height can't be read off the
    // axis.
    const double whole = kTop + kBarsHeight - y(mass.Explained);
    for (const MassContributor& contributor : mass.Contributors) {
      const double part = whole * contributor.Share;
      if (part <= 0.0) continue;
      // emplace keeps the number a source already has, so a source has one colour across all
      // masses; a new one gets the next number. Parts skipped above take no colour and no legend
      // entry.
      const std::size_t colour = colourOf.emplace(contributor.Source, colourOf.size()).first->second;
      svg += "<rect class=\"fitted\" x=\"" + SvgNumber(x + 0.5 * slot) + "\" width=\"" + SvgNumber(0.4 * slot) +
             "\" y=\"" + SvgNumber(base - part) + "\" height=\"" + SvgNumber(part) + "\" fill=\"" +
             kColours[colour % (sizeof kColours / sizeof kColours[0])] + "\"><title>";
      AppendEscaped(svg, contributor.Ion + " (" + contributor.Class + " of " + contributor.Source +
                             "): " + SvgNumber(contributor.Cps, 0) + " counts/s");
      svg += "</title></rect>\n";
      // The next part sits on top of this one; y grows downward, so the base moves up by
      // subtracting.
      base -= part;
    }
    // Keeps to at most 40 mass labels: with 100 masses the step is 100 / 40 + 1 = 3, so every
    // third is labelled.
    if (n <= 40 || i % (n / 40 + 1) == 0) {
      svg += "<text x=\"" + SvgNumber(x + 0.5 * slot) + "\" y=\"" + SvgNumber(kTop + kBarsHeight + 14) +
             "\" text-anchor=\"middle\">" + std::to_string(mass.Mz) + "</text>\n";
    }
    // The residual in units of its uncertainty, bounded.
    const double zero = kTop + kBarsHeight + kGap + kResidualHeight / 2;
    // A mass without an uncertainty gets a bar of no height instead of a division by zero.
    const double sigmas = mass.Sigma > 0.0 ? std::clamp(mass.Residual / mass.Sigma, -kMostSigmas, kMostSigmas) : 0.0;
    const double length = sigmas / kMostSigmas * kResidualHeight / 2;
    // SVG heights can't be negative, so a positive residual starts above the zero line and a
    // negative one starts on it and hangs down: -4 gives a length of -22, drawn as 22 below. Red
    // goes by the uncertainties alone, without the share of the signal that kResidualShare adds,
    // so red bars and flags need not match.
    svg += "<rect class=\"residual\" x=\"" + SvgNumber(x + 0.25 * slot) + "\" width=\"" + SvgNumber(0.5 * slot) +
           "\" y=\"" + SvgNumber(length > 0 ? zero - length : zero) + "\" height=\"" + SvgNumber(std::fabs(length)) +
           "\" fill=\"" + (std::fabs(sigmas) > 3.0 ? "#e15759" : "#777") + "\"/>\n";
  }
  const double zero = kTop + kBarsHeight + kGap + kResidualHeight / 2;
  svg += "<line x1=\"" + SvgNumber(kLeft) + "\" x2=\"" + SvgNumber(kWidth - kRight) + "\" y1=\"" + SvgNumber(zero) +
         "\" y2=\"" + SvgNumber(zero) + "\" stroke=\"black\"/>\n<text x=\"" + SvgNumber(kLeft - 5) + "\" y=\"" +
         SvgNumber(zero + 4) + "\" text-anchor=\"end\">residual/&#963;</text>\n";
  // The legend of sources.
  double at = kLeft;
  for (const auto& [source, colour] : colourOf) {
    // Colours repeat from the eleventh source on, so only the first ten are listed, where a colour
    // still names one source. The map yields them by name, not in the order the colours were
    // given.
    if (colour >= 10) continue;
    svg += "<rect x=\"" + SvgNumber(at) + "\" y=\"" + SvgNumber(height - 22) + "\" width=\"10\" height=\"10\" fill=\"" +
           kColours[colour] + "\"/><text x=\"" + SvgNumber(at + 14) + "\" y=\"" + SvgNumber(height - 13) + "\">";
    AppendEscaped(svg, source);
    svg += "</text>\n";
    // Steps by an estimated text width: a two-letter source advances by 20 + 14 = 34.
    at += 20.0 + 7.0 * static_cast<double>(source.size());
  }
  return svg + "</svg>\n";
}

}  // namespace kalvo::analysis
