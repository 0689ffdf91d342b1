// What shows up within the search window of a target: the interference
// file's entries, the combinations of the components, every isotope of the
// elements file inside the window and every isotope whose doubly charged
// ion falls in it, each ion written the one way (notation.hpp), with its
// class, its m/z and its distance from the target.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/combinations/combination_search.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/files/element_data.hpp"
#include "analysis/forming/forming_rule.hpp"
#include "analysis/interferences/component_isotopes.hpp"
#include "analysis/interferences/row_prediction.hpp"
#include "analysis/names/components.hpp"
#include "analysis/names/ion_classes.hpp"
#include "analysis/names/notation.hpp"
#include "analysis/peaks/separation.hpp"
#include "common/outcome.hpp"
#include "interference/search_window.hpp"

namespace kalvo::analysis {

// Half-width of the window around a target, u: the library's search window.
using kalvo::kWindowHalfWidth;

struct KeptIsotopes;

struct InterferenceQuery {
  std::vector<ComponentChoice> Components;
  std::optional<std::string> InterferencePath;  // none: no file entries
  double ThresholdPercent = kDefaultThresholdPercent;
  std::optional<double> Resolution;    // the instrument's R, as Peaks defines it
  std::optional<double> ElectronMass;  // u; none: no m/z
  int MaxAtoms = kDefaultAtoms;        // atoms of a combination, 1 to kMostAtoms
  // The charges asked for: ions of charge 1 (isobars, combinations, file
  // entries) and of charge 2 (doubly charged isotopes and polyatomics).
  bool SinglyCharged = true;
  bool DoublyCharged = true;
  // The instrument's peaks and the share of the analyte's signal a row may
  // leave; none: the bundled constants of the default instrument.
  std::optional<PeakModel> Peaks;
  // Also the rows beside the window that reach it through their tails
  // (tail_rows.hpp).
  bool Tails = true;
  // The sample whose predicted signals weigh the rows; none: their
  // abundances do.
  std::optional<SampleSignal> Predict;
  // Rows by predicted signal, the largest first, instead of by mass.
  bool SortByPrediction = false;
  // What a row must fit to be listed: the templates of the ions that form
  // (forming_rule.hpp); none lists every combination and says nothing of
  // templates.
  std::shared_ptr<const FormingRule> Forming;
  // With a rule, every combination listed all the same, each row saying
  // which template it fits.
  bool EveryCombination = false;
  // The components' isotopes, made once for a question's many targets
  // (KeepComponentIsotopes); a query whose components or elements differ
  // from those they were made of makes its own.
  std::shared_ptr<const KeptIsotopes> Isotopes;
};

// Every combination a query's search finds at any mass, in the order of
// results (ascending mass first): a window's are the part of them in it,
// the same combinations with the same figures as its own search gives.
// Made for the tails' queries, whose ions are few.
struct CombinationsAnywhere {
  int MaxAtoms = kDefaultAtoms;  // as the search takes it (AtomLimit)
  bool SinglyCharged = true;
  bool DoublyCharged = true;
  double MinAbundance = 0.0;  // a fraction of 1
  std::vector<Combination> ByMass;
};

// The isotopes of a query's components in one elements file.
struct KeptIsotopes {
  const ElementData* Data = nullptr;
  std::vector<ComponentChoice> Components;
  ComponentIsotopes Isotopes;
  // Of a tail's query: its combinations at every mass.
  std::optional<CombinationsAnywhere> Anywhere;
  // Of the question's query: what its tails' queries keep
  // (KeepTailCombinations in tail_rows.hpp); none without tails.
  std::shared_ptr<const KeptIsotopes> NeighbourTails;
  std::shared_ptr<const KeptIsotopes> HalfMassTails;
};

// Makes the query's isotopes once for every target it is asked for in
// `data`, with the combinations of its tails' windows; to be dropped
// (Isotopes.reset()) before the query outlives them.
void KeepComponentIsotopes(const ElementData& data, InterferenceQuery& query);

// The same kept for a query whose combinations are few at every mass: its
// isotopes and every combination its search finds anywhere.
std::shared_ptr<const KeptIsotopes> KeepCombinationsAnywhere(const ElementData& data, const InterferenceQuery& query);

// The layer's search of a query's combinations in a window.
CombinationQuery CombinationsIn(const InterferenceQuery& query, const ComponentIsotopes& isotopes,
                                const SearchWindow& window);

// A target with its mass: an isotope of the elements file, or a mass.
struct Target {
  std::string Text;   // as the caller named it
  double Mass = 0.0;  // u
  std::optional<IsotopeFacts> Isotope;
  // What its peak is weighed by, in the unit of its rows' Signal: its
  // abundance in percent, or with a sample its predicted signal; none for
  // a bare mass, whose rows are each weighed as if the analyte were as big
  // as they are.
  std::optional<double> Signal;
};

// The m/z of the target's own singly charged ion, (M - me): its mass less
// one electron mass, as its rows' m/z (56Fe+ at 55.934387); none without
// the constants' electron mass.
inline std::optional<double> TargetMz(const Target& target, std::optional<double> electronMass) {
  if (!electronMass) return std::nullopt;
  return MassFigure(target.Mass - *electronMass);
}

struct InterferenceRow {
  // The one spelling ("35Cl40Ar"); a file entry that does not read as the
  // file writes it.
  std::string Notation;
  Formula Written;  // its isotopes; none for a file entry that does not read
  // The library's own text ("Ar40O16"); none for an isotope that only the
  // elements file puts in the window.
  std::optional<std::string> LibraryFormula;
  // u, on the neutral-atom scale: the atoms' masses over the charge (a
  // doubly charged ion at M/2), on which a difference of two rows is the
  // difference of their m/z.
  double Mass = 0.0;
  // The ion's m/z, (M - z me)/z: Mass less one electron mass.
  std::optional<double> Mz;
  // Of the ion among the molecules of its elements: for a combination the
  // product of its isotopes' abundances times their distinct orderings.
  double AbundancePercent = 0.0;
  // The plain product that the library's search gives the combination
  // (KalvoInterferenceAbundance); none where the library does not list it.
  std::optional<double> LibraryAbundancePercent;
  int Orderings = 1;  // distinct orderings of a combination's isotopes
  const IonClass* Class = nullptr;
  // "file", "components", or "elements" (an isotope of the elements file,
  // singly or doubly charged).
  std::string Source;
  int IsotopeCount = 0;  // 0 for a file entry
  Distance Away;
  // What its peak is weighed by: its abundance in percent, or with a
  // sample its predicted signal in counts per second.
  double Signal = 0.0;
  std::optional<Prediction> Predicted;  // with a sample
  // The R that leaves it below the tolerance (peaks.hpp), whatever the
  // query's resolution.
  NeededResolution Needs;
  std::optional<Separation> Separated;  // with a resolution
  std::optional<bool> Resolved;         // with a resolution: what it leaves is below the tolerance
  // Beside the window: weighed for the tail it reaches the target with.
  bool Tail = false;
  // The template it fits, of the query's rule (which outlives the row);
  // none where it fits none or the query has no rule.
  const IonTemplate* Template = nullptr;
};

struct TargetAnswer {
  Target Of;
  std::vector<InterferenceRow> Rows;  // in ascending mass
  std::optional<std::size_t> ResolvedCount;
};

// The targets of texts: masses, isotopes, every isotope of a named
// element; with no texts, every isotope of the elements file.
Outcome<std::vector<Target>> ResolveTargets(const ElementData& data, const std::vector<std::string>& texts);

// The row of an ion of these isotopes with this charge: written the one
// way and classed; its distance from a target comes with AnswerTarget.
InterferenceRow RowOfIon(std::vector<FormulaIsotope> isotopes, int charge, double mass, double abundancePercent,
                         std::string source);

TargetAnswer AnswerTarget(const ElementData& data, const InterferenceQuery& query, const Target& target);
// The same made in `answer`, over whatever it held: its rows' room is kept,
// so that a streamed answer's targets are answered one after another
// without a new vector of rows for each.
void AnswerTargetInto(const ElementData& data, const InterferenceQuery& query, const Target& target,
                      TargetAnswer& answer);

// The same before the peaks weigh its rows (no Needs, Separated or
// Resolved, no ResolvedCount): a tail's window, whose rows the target's
// answer weighs as its own.
TargetAnswer UnweighedAnswer(const ElementData& data, const InterferenceQuery& query, const Target& target);
void UnweighedAnswer(const ElementData& data, const InterferenceQuery& query, const Target& target,
                     TargetAnswer& answer);

}  // namespace kalvo::analysis
