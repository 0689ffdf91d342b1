#include "analysis/picture/window_plot.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "analysis/names/ion_classes.hpp"
#include "analysis/peaks/peak_data.hpp"
#include "analysis/picture/label_layout.hpp"
#include "analysis/picture/svg_text.hpp"

namespace kalvo::analysis {
namespace {

// The page, in SVG user units (pixels at 100 %).
constexpr double kWidth = 780.0;
constexpr double kPlotLeft = 72.0;
constexpr double kPlotRight = kWidth - 20.0;
constexpr double kHeadingHeight = 30.0;
constexpr double kLegendRowHeight = 20.0;
constexpr double kCaptionHeight = 18.0;
constexpr double kPanelHeight = 310.0;
constexpr double kPanelTitleHeight = 28.0;  // the panel's title line, above its frame
constexpr double kLabelHeadroom = 50.0;     // inside the frame, above the top decade, for labels
constexpr double kAxisBelow = 52.0;         // under the frame: ticks, tick labels, axis title
constexpr double kFontSize = 12.0;
constexpr double kLabelSize = 12.0;
constexpr std::size_t kMaxLabels = 10;
// The abundance axis spans at least this many decades and at most this many.
constexpr int kFewestDecades = 3;
constexpr int kMostDecades = 8;
// Room above the highest peak, in decades.
constexpr double kTopMargin = 0.12;
// A peak's core is sampled finely out to this many times its reach; the
// sum's tails beyond on the plain grid.
constexpr double kPeakReach = 3.0;
// The range an occupied axis spans beyond the outermost peaks, in their
// cores' reach.
constexpr double kRangeMargin = 4.0;
// Horizontal step of the sampled curves, in pixels.
constexpr double kCurveStep = 2.0;

// Each class has its colour in the class table; text that names no class
// is drawn grey.
constexpr const char* kOtherColour = "#7F7F7F";
constexpr const char* kTargetColour = "#4D4D4D";
constexpr const char* kSumColour = "#000000";

// The table's colours are literals, so their text ends in a zero.
const char* ColourOf(const std::string& className) {
  const IonClass* known = ClassNamed(className);
  return known ? known->Colour.data() : kOtherColour;
}

// A tail row stands outside the window: only its tail is drawn.
bool Drawable(const PlotPeak& peak, const PlotPanel& panel) {
  return std::isfinite(peak.Mass) && std::isfinite(peak.Abundance) && peak.Abundance > 0.0 &&
         (peak.Tail || (peak.Mass >= panel.LowMass && peak.Mass <= panel.HighMass));
}

bool HasTargetPeak(const PlotPanel& panel) {
  return std::isfinite(panel.TargetAbundance) && panel.TargetAbundance > 0.0 && std::isfinite(panel.TargetMass);
}

// A panel's window, made safe to divide by.
struct Window {
  double Low = 0.0;
  double High = 1.0;
};

Window WindowOf(const PlotPanel& panel) {
  if (std::isfinite(panel.LowMass) && std::isfinite(panel.HighMass) && panel.HighMass > panel.LowMass) {
    return {panel.LowMass, panel.HighMass};
  }
  const double centre = std::isfinite(panel.TargetMass) ? panel.TargetMass : 0.0;
  return {centre - 0.5, centre + 0.5};
}

// Maps masses and abundances of one panel to the page.
struct Scale {
  Window Masses;
  int LowDecade = -2;
  double TopLog = 2.0;  // log10 of the abundance at the top line
  double Left = kPlotLeft;
  double Right = kPlotRight;
  double Top = 0.0;     // the line of the highest decade
  double Bottom = 0.0;  // the line of the lowest decade: the baseline

  double X(double mass) const { return Left + (mass - Masses.Low) / (Masses.High - Masses.Low) * (Right - Left); }
  double Floor() const { return std::pow(10.0, LowDecade); }
  // An abundance at or below the axis's floor sits on the baseline.
  double Y(double abundance) const {
    if (!(abundance > Floor())) return Bottom;
    const double decades = std::min(std::log10(abundance), TopLog) - LowDecade;
    return Bottom - decades / (TopLog - LowDecade) * (Bottom - Top);
  }
};

// The masses drawn: the window, or where its peaks stand (with a margin of
// a few peak widths), so that close peaks are told apart.
Window RangeOf(const PlotPanel& panel, const PeakConstants* constants) {
  const Window window = WindowOf(panel);
  if (panel.WholeWindow || constants == nullptr) return window;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  const auto take = [&](double mass) {
    if (!std::isfinite(mass) || mass < window.Low || mass > window.High) return;
    const double margin = kRangeMargin * PeakShape(*constants, mass, panel.Resolution).CoreReach();
    low = std::min(low, mass - margin);
    high = std::max(high, mass + margin);
  };
  take(panel.TargetMass);
  for (const PlotPeak& peak : panel.Peaks) {
    if (Drawable(peak, panel) && !peak.Tail) take(peak.Mass);
  }
  low = std::max(low, window.Low);
  high = std::min(high, window.High);
  if (!(high > low)) return window;
  return {low, high};
}

Scale ScaleOf(const PlotPanel& panel, const Window& range, double highestSum, double lowestSum, double frameTop,
              double frameBottom) {
  double smallest = 100.0;
  double largest = 0.0;
  auto take = [&](double abundance) {
    smallest = std::min(smallest, abundance);
    largest = std::max(largest, abundance);
  };
  for (const PlotPeak& peak : panel.Peaks) {
    if (Drawable(peak, panel) && !peak.Tail && peak.Mass >= range.Low && peak.Mass <= range.High) take(peak.Abundance);
  }
  if (HasTargetPeak(panel)) take(panel.TargetAbundance);
  largest = std::max(largest, highestSum);
  // The tails reach down as far as the axis goes.
  if (lowestSum > 0.0) smallest = std::min(smallest, lowestSum);
  Scale scale;
  scale.Masses = range;
  if (largest > 0.0) {
    // A little above the highest peak.
    const double highest = std::clamp(std::log10(largest), -20.0, 20.0);
    scale.TopLog = highest + kTopMargin;
    const int top = static_cast<int>(std::floor(scale.TopLog));
    scale.LowDecade =
        std::clamp(static_cast<int>(std::floor(std::log10(smallest) + 1e-9)), top - kMostDecades, top - kFewestDecades);
  }
  scale.Top = frameTop + kLabelHeadroom;
  scale.Bottom = frameBottom;
  return scale;
}

std::string Number(double value, int places = 1) { return SvgNumber(value, places); }

std::string ShortestNumber(double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// A tick step of 1, 2 or 5 times a power of ten that gives about `count`
// ticks over `span`, and the decimal places its labels need.
struct TickStep {
  double Step = 1.0;
  int Places = 0;
};

TickStep TickStepFor(double span, int count) {
  const double rough = span / count;
  const int exponent = static_cast<int>(std::floor(std::log10(rough)));
  const double power = std::pow(10.0, exponent);
  const double mantissa = rough / power;
  const double nice = mantissa < 1.5 ? 1.0 : mantissa < 3.5 ? 2.0 : mantissa < 7.5 ? 5.0 : 10.0;
  const int places = std::max(0, -exponent - (nice == 10.0 ? 1 : 0));
  return {nice * power, places};
}

// The decade's value as a person writes it: 100, 1, 0.01.
std::string DecadeText(int decade) { return Number(std::pow(10.0, decade), std::max(0, -decade)); }

void AppendText(std::string& out, double x, double y, std::string_view text, std::string_view attributes = {}) {
  out += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + '"';
  if (!attributes.empty()) {
    out += ' ';
    out += attributes;
  }
  out += '>';
  AppendEscaped(out, text);
  out += "</text>\n";
}

void AppendLine(std::string& out, double x1, double y1, double x2, double y2, std::string_view attributes) {
  out +=
      "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" + Number(y2) + "\" ";
  out += attributes;
  out += "/>\n";
}

// One peak of the spectrum: where it stands, how high, in which colour.
struct Line {
  double Mass = 0.0;
  double Abundance = 0.0;
  const char* Colour = kOtherColour;
  std::string Label;
  std::string Tooltip;
  bool Target = false;
  bool Tail = false;  // outside the window: its tail alone is drawn
};

std::vector<Line> LinesOf(const PlotPanel& panel) {
  std::vector<Line> lines;
  if (HasTargetPeak(panel)) {
    lines.push_back({panel.TargetMass, panel.TargetAbundance, kTargetColour, panel.TargetLabel,
                     panel.TargetLabel + "  " + Number(panel.TargetMass, 6) + " u  " +
                         Number(panel.TargetAbundance, 3) + " %  target",
                     true});
  }
  for (const PlotPeak& peak : panel.Peaks) {
    if (!Drawable(peak, panel)) continue;
    lines.push_back({peak.Mass, peak.Abundance, ColourOf(peak.Class), peak.Label,
                     peak.Label + "  " + Number(peak.Mass, 6) + " u  " + Number(peak.Abundance, 4) + " %  " +
                         peak.Class + (peak.Tail ? ", tail" : ""),
                     false, peak.Tail});
  }
  return lines;
}

// The masses at which a curve is sampled between low and high: a grid of
// kCurveStep pixels, finer where a peak's core is narrower than that, so
// that its top and flanks are drawn.
std::vector<double> SampleMasses(const Window& window, double low, double high, double finest) {
  const double pixel = (window.High - window.Low) / (kPlotRight - kPlotLeft);
  const double step = std::min(kCurveStep * pixel, finest);
  std::vector<double> masses;
  if (!(step > 0.0) || !(high > low)) return masses;
  const double count = std::min(std::ceil((high - low) / step), 4000.0);
  for (double i = 0.0; i <= count; i += 1.0) masses.push_back(std::min(low + i * step, high));
  return masses;
}

using Curve = std::vector<std::pair<double, double>>;  // mass, abundance

// Each peak as the instrument records it, tails and all, and their sum as
// the spectrum it would show.
struct Shapes {
  std::vector<Curve> Peaks;  // one for each line, in the lines' order
  Curve Sum;
  double Highest = 0.0;  // of the sum
};

Shapes ShapesOf(const std::vector<Line>& lines, const Window& window, const PeakConstants& constants,
                double resolution) {
  Shapes shapes;
  std::vector<PeakShape> peaks;
  peaks.reserve(lines.size());
  for (const Line& line : lines) peaks.emplace_back(constants, line.Mass, resolution);
  const auto value = [&](std::size_t i, double mass) {
    return lines[i].Abundance * peaks[i].Height(mass - lines[i].Mass);
  };
  std::vector<double> sumMasses =
      SampleMasses(window, window.Low, window.High, std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const double reach = peaks[i].CoreReach();
    // Each peak's core finely; the tails show in the sum, sampled on the
    // plain grid across the range, which keeps the document small.
    const double low = std::max(window.Low, line.Mass - kPeakReach * reach);
    const double high = std::min(window.High, line.Mass + kPeakReach * reach);
    std::vector<double> masses = SampleMasses(window, low, high, reach / 6.0);
    sumMasses.insert(sumMasses.end(), masses.begin(), masses.end());
    if (line.Mass >= window.Low && line.Mass <= window.High) masses.push_back(line.Mass);
    std::sort(masses.begin(), masses.end());
    masses.erase(std::unique(masses.begin(), masses.end()), masses.end());
    // A peak alone is drawn as its core; the tails show in the sum.
    Curve& curve = shapes.Peaks.emplace_back();
    for (double mass : masses) curve.emplace_back(mass, lines[i].Abundance * peaks[i].CoreHeight(mass - line.Mass));
    // Where a flat-topped core has ended, nothing is left to draw.
    const auto drawn = [](const std::pair<double, double>& point) { return point.second > 0.0; };
    const auto first = std::find_if(curve.begin(), curve.end(), drawn);
    const auto last = std::find_if(curve.rbegin(), curve.rend(), drawn).base();
    if (first != curve.end()) {
      curve = Curve(first == curve.begin() ? first : first - 1, last == curve.end() ? last : last + 1);
    }
    if (line.Mass >= window.Low && line.Mass <= window.High) sumMasses.push_back(line.Mass);
  }
  std::sort(sumMasses.begin(), sumMasses.end());
  sumMasses.erase(std::unique(sumMasses.begin(), sumMasses.end()), sumMasses.end());
  for (double mass : sumMasses) {
    double sum = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) sum += value(i, mass);
    shapes.Sum.emplace_back(mass, sum);
    shapes.Highest = std::max(shapes.Highest, sum);
  }
  return shapes;
}

// A closed curve from the baseline up and back down.  Points on the
// baseline between two others on it add nothing and are left out, and
// the line-to command is written once: the pictures stay small.
void AppendCurve(std::string& out, const Curve& points, const Scale& scale, std::string_view attributes) {
  if (points.empty()) return;
  out += "<path d=\"M" + Number(scale.X(points.front().first)) + ',' + Number(scale.Bottom) + " L";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double y = scale.Y(points[i].second);
    const bool flat = y >= scale.Bottom && i > 0 && i + 1 < points.size() &&
                      scale.Y(points[i - 1].second) >= scale.Bottom && scale.Y(points[i + 1].second) >= scale.Bottom;
    if (!flat) out += Number(scale.X(points[i].first)) + ',' + Number(y) + ' ';
  }
  out += Number(scale.X(points.back().first)) + ',' + Number(scale.Bottom) + "\" ";
  out += attributes;
  out += "/>\n";
}

void AppendShapes(std::string& out, const Shapes& shapes, const std::vector<Line>& lines, const Scale& scale) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string colour = lines[i].Colour;
    AppendCurve(out, shapes.Peaks[i], scale,
                "fill=\"" + colour + "\" fill-opacity=\"0.07\" stroke=\"" + colour + "\" stroke-width=\"1.2\"");
  }
  AppendCurve(out, shapes.Sum, scale, "fill=\"none\" stroke=\"" + std::string(kSumColour) + "\" stroke-width=\"1.8\"");
}

bool Shown(const Line& line, const Scale& scale) {
  return !line.Tail && line.Mass >= scale.Masses.Low && line.Mass <= scale.Masses.High;
}

void AppendSticks(std::string& out, const std::vector<Line>& lines, const Scale& scale, bool thin) {
  for (const Line& line : lines) {
    if (!Shown(line, scale)) continue;
    out += "<g><title>";
    AppendEscaped(out, line.Tooltip);
    out += "</title>";
    const double width = (line.Target ? 2.5 : 2.0) * (thin ? 0.6 : 1.0);
    const double x = scale.X(line.Mass);
    AppendLine(out, x, scale.Bottom, x, scale.Y(line.Abundance),
               "stroke=\"" + std::string(line.Colour) + "\" stroke-width=\"" + Number(width) + '"');
    out += "</g>\n";
  }
}

void AppendAxes(std::string& out, const Scale& scale, double frameTop, std::string_view axis) {
  // Decade lines across the frame, minor ticks between them.
  for (int decade = scale.LowDecade; decade <= scale.TopLog + 1e-9; ++decade) {
    const double y = decade == scale.LowDecade ? scale.Bottom : scale.Y(std::pow(10.0, decade));
    if (decade > scale.LowDecade) AppendLine(out, scale.Left, y, scale.Right, y, "stroke=\"#E4E4E4\"");
    AppendLine(out, scale.Left - 6.0, y, scale.Left, y, "stroke=\"#000\"");
    AppendText(out, scale.Left - 9.0, y + 4.0, DecadeText(decade), "text-anchor=\"end\"");
    for (int minor = 2; minor <= 9 && std::log10(minor) + decade < scale.TopLog; ++minor) {
      const double minorY = scale.Y(minor * std::pow(10.0, decade));
      AppendLine(out, scale.Left - 3.0, minorY, scale.Left, minorY, "stroke=\"#000\"");
    }
  }
  const double middleY = (frameTop + scale.Bottom) / 2.0;
  out +=
      "<text transform=\"translate(" + Number(18.0) + ',' + Number(middleY) + ") rotate(-90)\" text-anchor=\"middle\">";
  AppendEscaped(out, axis);
  out += "</text>\n";

  const TickStep ticks = TickStepFor(scale.Masses.High - scale.Masses.Low, 7);
  const double first = std::ceil(scale.Masses.Low / ticks.Step - 1e-9);
  for (double i = first; i * ticks.Step <= scale.Masses.High + ticks.Step * 1e-9; i += 1.0) {
    const double mass = i * ticks.Step;
    const double x = scale.X(mass);
    AppendLine(out, x, scale.Bottom, x, scale.Bottom + 6.0, "stroke=\"#000\"");
    AppendText(out, x, scale.Bottom + 20.0, Number(mass, ticks.Places), "text-anchor=\"middle\"");
  }
  AppendText(out, (scale.Left + scale.Right) / 2.0, scale.Bottom + 42.0, "m/z (u)", "text-anchor=\"middle\"");
  out += "<rect x=\"" + Number(scale.Left) + "\" y=\"" + Number(frameTop) + "\" width=\"" +
         Number(scale.Right - scale.Left) + "\" height=\"" + Number(scale.Bottom - frameTop) +
         "\" fill=\"none\" stroke=\"#000\"/>\n";
}

// The target's marker, and labels on the target and the strongest peaks
// where they fit without overlapping.
void AppendLabels(std::string& out, const PlotPanel& panel, const std::vector<Line>& lines, const Scale& scale,
                  double frameTop) {
  const double targetX = scale.X(panel.TargetMass);
  const bool targetInside = std::isfinite(panel.TargetMass) && targetX >= scale.Left && targetX <= scale.Right;
  if (targetInside) {
    AppendLine(out, targetX, frameTop, targetX, scale.Bottom,
               "stroke=\"#555\" stroke-width=\"1\" stroke-dasharray=\"4,3\"");
  }

  std::vector<const Line*> labelled;
  for (const Line& line : lines) {
    if (!line.Label.empty() && Shown(line, scale)) labelled.push_back(&line);
  }
  std::stable_sort(labelled.begin(), labelled.end(), [](const Line* a, const Line* b) {
    return a->Target != b->Target ? a->Target : a->Abundance > b->Abundance;
  });
  if (labelled.size() > kMaxLabels) labelled.resize(kMaxLabels);

  std::vector<LabelRequest> requests;
  std::vector<std::string> texts;
  std::vector<bool> bold;
  // A bare mass is named at the top of its marker, as plain text.
  const bool bareMass = targetInside && !HasTargetPeak(panel);
  if (bareMass) {
    texts.push_back(panel.TargetLabel.empty() ? ShortestNumber(panel.TargetMass) + " u" : panel.TargetLabel);
    bold.push_back(true);
    requests.push_back({targetX, scale.Top, NotationWidth(texts.back(), kLabelSize), kLabelSize});
  }
  for (const Line* line : labelled) {
    texts.push_back(line->Label);
    bold.push_back(line->Target);
    requests.push_back(
        {scale.X(line->Mass), scale.Y(line->Abundance), NotationWidth(line->Label, kLabelSize), kLabelSize});
  }
  const std::vector<LabelPlace> places = PlaceLabels(requests, {scale.Left + 2.0, scale.Right - 2.0, frameTop + 2.0});
  for (std::size_t i = 0; i < places.size(); ++i) {
    const LabelPlace& place = places[i];
    if (!place.Placed) continue;
    if (place.Moved) {
      AppendLine(out, requests[i].X, requests[i].Top - 1.0, place.X, place.Baseline + 2.0,
                 "stroke=\"#888\" stroke-width=\"0.7\"");
    }
    // A pale ground keeps the label readable over the curves.
    out += "<rect x=\"" + Number(place.X - requests[i].Width / 2.0 - 1.0) + "\" y=\"" +
           Number(place.Baseline - requests[i].Height) + "\" width=\"" + Number(requests[i].Width + 2.0) +
           "\" height=\"" + Number(requests[i].Height * 1.2) + "\" fill=\"#FFFFFF\" fill-opacity=\"0.75\"/>\n";
    out += "<text x=\"" + Number(place.X) + "\" y=\"" + Number(place.Baseline) + "\" text-anchor=\"middle\"";
    out += bold[i] ? " font-weight=\"bold\">" : ">";
    if (bareMass && i == 0) {
      AppendEscaped(out, texts[i]);
    } else {
      AppendNotation(out, texts[i], kLabelSize);
    }
    out += "</text>\n";
  }
}

// What a panel draws, worked out once: for the document and for a caller
// that checks the curve.
struct Drawing {
  std::vector<Line> Lines;
  bool WithShapes = false;
  Window Range;
  Shapes Curves;
  double LowestSum = 0.0;
};

Drawing DrawingOf(const PlotPanel& panel) {
  Drawing drawing;
  drawing.Lines = LinesOf(panel);
  std::optional<PeakConstants> constants = panel.Shapes;
  if (!constants) {
    if (Outcome<PeakConstants> bundled = DefaultPeakConstants(kDefaultInstrument)) constants = *bundled;
  }
  drawing.WithShapes = constants && std::isfinite(panel.Resolution) && panel.Resolution > 0.0 && !drawing.Lines.empty();
  drawing.Range = RangeOf(panel, drawing.WithShapes ? &*constants : nullptr);
  if (drawing.WithShapes) {
    drawing.Curves = ShapesOf(drawing.Lines, drawing.Range, *constants, panel.Resolution);
    drawing.LowestSum = drawing.Curves.Highest;
    for (const auto& [mass, value] : drawing.Curves.Sum) drawing.LowestSum = std::min(drawing.LowestSum, value);
  }
  return drawing;
}

void AppendPanel(std::string& out, const PlotPanel& panel, double top) {
  const double frameTop = top + kPanelTitleHeight;
  const double frameBottom = top + kPanelHeight - kAxisBelow;
  const Drawing drawing = DrawingOf(panel);
  const std::vector<Line>& lines = drawing.Lines;
  const bool withShapes = drawing.WithShapes;
  const Shapes& shapes = drawing.Curves;
  const Scale scale = ScaleOf(panel, drawing.Range, shapes.Highest, drawing.LowestSum, frameTop, frameBottom);

  out += "<g>\n";
  AppendText(out, scale.Left, top + 18.0, panel.Title, "font-weight=\"bold\"");
  AppendText(out, scale.Right, top + 18.0, panel.Note, "text-anchor=\"end\"");
  AppendAxes(out, scale, frameTop, panel.Axis);
  if (withShapes) AppendShapes(out, shapes, lines, scale);
  AppendSticks(out, lines, scale, withShapes);
  if (std::none_of(lines.begin(), lines.end(), [](const Line& line) { return !line.Target; })) {
    AppendText(out, (scale.Left + scale.Right) / 2.0, (scale.Top + scale.Bottom) / 2.0,
               "nothing else within the window", "text-anchor=\"middle\" fill=\"#555\"");
  }
  AppendLabels(out, panel, lines, scale, frameTop);
  out += "</g>\n";
}

// One legend entry: a swatch (a bar, or a line for the summed spectrum)
// and its name.
struct LegendEntry {
  std::string Name;
  const char* Colour;
  bool Curve = false;
};

std::vector<LegendEntry> LegendOf(std::span<const PlotPanel> panels) {
  std::vector<LegendEntry> entries;
  bool target = false;
  bool curve = false;
  std::vector<std::string> seen;
  for (const PlotPanel& panel : panels) {
    target = target || HasTargetPeak(panel);
    curve = curve || (std::isfinite(panel.Resolution) && panel.Resolution > 0.0);
    for (const PlotPeak& peak : panel.Peaks) {
      if (Drawable(peak, panel) && std::find(seen.begin(), seen.end(), peak.Class) == seen.end()) {
        seen.push_back(peak.Class);
      }
    }
  }
  if (target) entries.push_back({"target", kTargetColour});
  for (const IonClass& known : IonClasses()) {
    if (std::find(seen.begin(), seen.end(), known.Name) != seen.end()) {
      entries.push_back({std::string(known.Name), known.Colour.data()});
    }
  }
  for (const std::string& name : seen) {
    if (ClassNamed(name) == nullptr) entries.push_back({name.empty() ? "unclassified" : name, kOtherColour});
  }
  if (curve) entries.push_back({"sum of the peaks", kSumColour, true});
  return entries;
}

// Lays the legend out in rows across the page; returns the rows' height.
double AppendLegend(std::string& out, const std::vector<LegendEntry>& entries, double top) {
  double x = kPlotLeft;
  double y = top + 14.0;
  for (const LegendEntry& entry : entries) {
    const double width = 22.0 + NotationWidth(entry.Name, kFontSize) + 16.0;
    if (x + width > kPlotRight && x > kPlotLeft) {
      x = kPlotLeft;
      y += kLegendRowHeight;
    }
    if (entry.Curve) {
      AppendLine(out, x, y - 4.0, x + 16.0, y - 4.0,
                 "stroke=\"" + std::string(entry.Colour) + "\" stroke-width=\"1.6\"");
    } else {
      out += "<rect x=\"" + Number(x + 5.0) + "\" y=\"" + Number(y - 11.0) + "\" width=\"5\" height=\"12\" fill=\"" +
             entry.Colour + "\"/>\n";
    }
    AppendText(out, x + 22.0, y, entry.Name);
    x += width;
  }
  return entries.empty() ? 0.0 : y - top + 8.0;
}

}  // namespace

std::vector<std::pair<double, double>> DrawnSum(const PlotPanel& panel) { return DrawingOf(panel).Curves.Sum; }

std::pair<double, double> DrawnRange(const PlotPanel& panel) {
  const Window range = DrawingOf(panel).Range;
  return {range.Low, range.High};
}

std::string WindowPlotSvg(std::string_view heading, std::span<const PlotPanel> panels, std::string_view caption) {
  std::string body;
  AppendText(body, kPlotLeft, 21.0, heading, "font-size=\"15\" font-weight=\"bold\"");
  // The caption a line a sentence ("...; ... .  ..."): each fits the page.
  double captionHeight = 0.0;
  for (std::string_view rest = caption; !rest.empty();) {
    const std::size_t end = rest.find(". ");
    const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    AppendText(body, kPlotLeft, kHeadingHeight + 12.0 + captionHeight, line, "fill=\"#333\"");
    captionHeight += kCaptionHeight;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
  }
  const double legendHeight = AppendLegend(body, LegendOf(panels), kHeadingHeight + captionHeight);
  double top = kHeadingHeight + captionHeight + legendHeight;
  for (const PlotPanel& panel : panels) {
    AppendPanel(body, panel, top);
    top += kPanelHeight;
  }
  const double height = std::ceil(top + 4.0);

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Number(kWidth, 0) + "\" height=\"" +
         Number(height, 0) + "\" viewBox=\"0 0 " + Number(kWidth, 0) + ' ' + Number(height, 0) +
         "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif\" font-size=\"" +
         Number(kFontSize, 0) + "\">\n<title>";
  AppendEscaped(out, heading);
  out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
  out += body;
  out += "</svg>\n";
  return out;
}

}  // namespace kalvo::analysis
