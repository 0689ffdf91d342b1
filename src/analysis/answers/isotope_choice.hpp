// Which isotope of an element to measure at a resolving power: isotope
// arithmetic over the data (masses, abundances, the interferences each
// isotope's window holds), not a model of an instrument.  How much oxide,
// hydride or doubly charged ion forms depends on the instrument and its
// tuning; a caller who knows it gives a factor per class.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kalvo::analysis {

// One interference in an isotope's window.
struct ChoiceInterference {
  // m/dm that separates it from the isotope; none where the masses
  // coincide, which no resolving power separates.
  std::optional<double> ResolvingPower;
  double Abundance = 0.0;  // percent
  std::string Class;       // its class name, the key of a formation factor
  // The element symbol of each isotope it is made of, once per isotope
  // (40Ca40Ca: Ca, Ca), for the matrix concentrations; empty where unknown.
  std::vector<std::string> Elements;
};

struct ChoiceIsotope {
  double Abundance = 0.0;  // percent
  std::vector<ChoiceInterference> Interferences;
};

struct ChoiceConditions {
  double Resolution = 0.0;  // m/dm of the instrument
  // Concentrations relative to the analyte by element symbol; an element
  // not named counts as 1.
  std::map<std::string, double> Concentrations;
  // Factors by class name; a class not named counts as 1.
  std::map<std::string, double> Formation;
};

// What the resolving power makes of one isotope.
struct IsotopeAssessment {
  std::size_t InWindow = 0;
  std::size_t Unresolved = 0;  // of those, how many the resolving power leaves
  // The interference with the largest m/dm (m the isotope's mass): the
  // resolving power that separates the isotope from everything.  None
  // without interferences; one whose masses coincide comes first.
  std::optional<std::size_t> Hardest;
  std::optional<std::size_t> Worst;  // the left one that adds most to the figure
  // Each interference's abundance scaled by its matrix concentrations and
  // its class's factor, in the order given.
  std::vector<double> Scaled;
  // The summed abundance of the interferences left, each scaled by its
  // matrix concentrations and its class's factor, over the isotope's
  // abundance.
  double Screening = 0.0;
  bool Free() const { return Unresolved == 0; }
};

struct IsotopeChoice {
  std::vector<IsotopeAssessment> Isotopes;  // in the order given
  // The most abundant free isotope; without one, the lowest figure.
  std::optional<std::size_t> Recommended;
  bool AnyFree = false;
};

// A resolving power separates an interference when it reaches the
// interference's m/dm; nothing separates masses that coincide.
bool Separates(double resolution, const std::optional<double>& needed);

IsotopeChoice ChooseIsotope(const std::vector<ChoiceIsotope>& isotopes, const ChoiceConditions& conditions);

}  // namespace kalvo::analysis
