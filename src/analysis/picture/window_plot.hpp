// The picture of the window around a target: an SVG 1.1 document with one
// panel per target, the results drawn as a spectrum on a logarithmic
// abundance axis.  Self-contained (no script, no external font or file),
// so it opens in any browser and travels as one small file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/peaks/peak_model.hpp"

namespace kalvo::analysis {

// One result of the window.
struct PlotPeak {
  double Mass = 0.0;       // u
  double Abundance = 0.0;  // percent
  std::string Class;       // its class name ("isobar", "argide", ...): its colour and legend entry
  std::string Label;       // conventional notation, "40Ar16O"
  // A row beside the window (a neighbour one mass unit away, a doubly
  // charged ion at half a mass): only the tail it reaches in with is drawn.
  bool Tail = false;
};

// One target and its window.
struct PlotPanel {
  std::string Title;                   // left above the panel
  std::string Note;                    // right above the panel (what a resolution separates)
  std::string Axis = "abundance (%)";  // what the peaks' heights are
  double TargetMass = 0.0;
  std::string TargetLabel;       // "56Fe"; empty for a bare mass
  double TargetAbundance = 0.0;  // percent; 0 for a bare mass, which gets a marker and no peak
  double LowMass = 0.0;          // the window, u
  double HighMass = 0.0;
  // Resolving power: above 0, each peak is drawn as the instrument of
  // `Shapes` records it (the default instrument's when none), with the sum
  // of all peaks; 0 draws sticks.
  double Resolution = 0.0;
  std::optional<PeakConstants> Shapes;
  // The mass axis spans the whole window; otherwise the masses its peaks
  // occupy.
  bool WholeWindow = false;
  std::vector<PlotPeak> Peaks;
};

// The document: a heading, a legend of the classes that occur, and the
// panels stacked.  Peaks outside their window or without a positive,
// finite abundance are left out.
// The caption, under the heading, says what R means.
std::string WindowPlotSvg(std::string_view heading, std::span<const PlotPanel> panels, std::string_view caption = {});

// The sum of the peaks as a panel draws it: (mass, height) in ascending
// mass; empty without a resolution.  And the masses its axis spans.
std::vector<std::pair<double, double>> DrawnSum(const PlotPanel& panel);
std::pair<double, double> DrawnRange(const PlotPanel& panel);

}  // namespace kalvo::analysis
