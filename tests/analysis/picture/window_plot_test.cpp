/*
 * Renders small panels around 56Fe with WindowPlotSvg and checks the SVG as plain text, by
 * counting or searching for fragments of markup. Each test starts from the same sample panel and
 * changes only the fields it is about. The checks therefore depend on the exact spelling of tags
 * and labels in the output, not on how the picture looks.
 */
#include "analysis/picture/window_plot.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kalvo::analysis {
namespace {

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The window runs from about 55.735 to 56.135, so both listed peaks lie inside. A resolution of 0
// draws sticks; a positive one draws peak curves.
PlotPanel Fe56(double resolution) {
  PlotPanel panel;
  panel.Title = "56Fe";
  panel.TargetMass = 55.93493554;
  panel.TargetLabel = "56Fe";
  panel.TargetAbundance = 91.754;
  panel.LowMass = panel.TargetMass - 0.2;
  panel.HighMass = panel.TargetMass + 0.2;
  panel.Resolution = resolution;
  panel.Peaks = {{55.950833, 24.13, "doubly charged", "112Cd++"}, {55.957298, 99.36, "argide", "40Ar16O"}};
  return panel;
}

TEST(WindowPlot, DrawsOnlyWhatLiesInTheWindowWithAnAbundance) {
  PlotPanel panel = Fe56(0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  panel.Peaks.push_back({56.5, 10.0, "isobar", "outside"});
  panel.Peaks.push_back({55.94, 0.0, "isobar", "zero"});
  panel.Peaks.push_back({nan, 1.0, "isobar", "no mass"});
  panel.Peaks.push_back({55.94, nan, "isobar", "no abundance"});
  const std::string svg = WindowPlotSvg("56Fe", std::span(&panel, 1));
  // One tooltip per drawn stick: the target and two results.
  EXPECT_EQ(Count(svg, "<g><title>"), 3u);
  // The four extra peaks are the panel's only isobars, so with all of them dropped the legend must
  // not name that class either.
  for (const char* left : {"outside", "zero", "no mass", "no abundance", ">isobar<"}) {
    EXPECT_EQ(svg.find(left), std::string::npos) << left;
  }
  EXPECT_NE(svg.find(">doubly charged<"), std::string::npos);
  EXPECT_NE(svg.find(">argide<"), std::string::npos);
}

TEST(WindowPlot, AResolutionDrawsEachPeakAndTheirSum) {
  const PlotPanel sticks = Fe56(0.0);
  const PlotPanel peaks = Fe56(4000.0);
  const std::string withSticks = WindowPlotSvg("56Fe", std::span(&sticks, 1));
  const std::string withPeaks = WindowPlotSvg("56Fe", std::span(&peaks, 1));
  EXPECT_EQ(Count(withSticks, "<path "), 0u);
  // One curve each for the target and the two results, plus one for their sum.
  EXPECT_EQ(Count(withPeaks, "<path "), 3u + 1u);
  EXPECT_NE(withPeaks.find(">sum of the peaks<"), std::string::npos);
}

TEST(WindowPlot, PanelsStackAndTheLegendNamesEachClassOnce) {
  const PlotPanel panels[] = {Fe56(0.0), Fe56(300.0), Fe56(4000.0)};
  const std::string one = WindowPlotSvg("Fe", std::span(panels, 1));
  const std::string three = WindowPlotSvg("Fe", panels);
  EXPECT_EQ(Count(three, ">argide<"), 1u);
  EXPECT_EQ(Count(three, "m/z (u)"), 3u);
  // Skips the 8 characters of the first height attribute's opening; stod then reads up to the
  // closing quote.
  auto height = [](const std::string& svg) { return std::stod(svg.substr(svg.find("height=\"") + 8)); };
  // The slack of 200 allows for parts that do not grow with the panels: if one panel gave 400,
  // three would have to exceed 800.
  EXPECT_GT(height(three), 2.5 * height(one) - 200.0);
}

TEST(WindowPlot, ABareMassIsMarkedWithoutAPeak) {
  PlotPanel panel = Fe56(0.0);
  panel.TargetLabel.clear();
  panel.TargetAbundance = 0.0;
  panel.TargetMass = 56.0;
  const std::string svg = WindowPlotSvg("56", std::span(&panel, 1));
  // Only the two results have tooltips; the target, with no abundance, gets a labelled dashed mark
  // instead of a stick.
  EXPECT_EQ(Count(svg, "<g><title>"), 2u);
  EXPECT_NE(svg.find(">56 u<"), std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
}

TEST(WindowPlot, AnEmptyOrDegenerateWindowStillGivesADocument) {
  PlotPanel empty = Fe56(4000.0);
  empty.Peaks.clear();
  PlotPanel degenerate = Fe56(std::numeric_limits<double>::infinity());
  degenerate.LowMass = degenerate.HighMass = std::numeric_limits<double>::quiet_NaN();
  for (const PlotPanel& panel : {empty, degenerate}) {
    const std::string svg = WindowPlotSvg("<&>", std::span(&panel, 1));
    // The closing tag and its newline are 7 characters, so this holds only if the document ends
    // with them.
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_NE(svg.find("<title>&lt;&amp;&gt;</title>"), std::string::npos);
  }
  EXPECT_NE(WindowPlotSvg("", std::span(&empty, 1)).find("nothing else within the window"), std::string::npos);
}

}  // namespace
}  // namespace kalvo::analysis
