// The JSON documents of the answers: the one form every front end reads,
// so that the tool, the Python package and the page cannot disagree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/documents/json_writer.hpp"
#include "analysis/documents/text_sink.hpp"
#include "analysis/files/element_data.hpp"
#include "analysis/files/finding.hpp"
#include "analysis/files/physical_constants.hpp"
#include "analysis/files/settings_facts.hpp"
#include "analysis/interferences/interference_answer.hpp"

namespace kalvo::analysis {

Outcome<std::string> ElementDocument(const Element& element);
Outcome<std::string> PeriodicTableDocument();

// {"elements_file", "element", "isotopes": [...]}
Outcome<std::string> IsotopesOfElementDocument(const ElementData& data, const Element& element,
                                               const std::vector<IsotopeFacts>& isotopes);
// {"elements_file", "mass_number", "isotopes": [...]}
Outcome<std::string> IsotopesOfMassDocument(const ElementData& data, int massNumber,
                                            const std::vector<IsotopeFacts>& isotopes);
// The isotope's members alone.
Outcome<std::string> IsotopeDocument(const IsotopeFacts& isotope);
// The abundance as the elements file wrote it, with its decimal places
// ("91.754"): what people read of it.
std::string AbundanceText(const IsotopeFacts& isotope);

// {"elements_file", "isotope_count", "warnings": [...]}
Outcome<std::string> ReadDocument(const ElementData& data, const std::vector<Finding>& warnings);
// {"settings_file", "elements_file", "interference_file", "components",
// "warnings": [...]}; all null and no warnings without a settings file.
Outcome<std::string> SettingsDocument(const SettingsFacts* facts);

// {"constants_file", "electron_mass"}; both null without a constants file.
Outcome<std::string> ConstantsDocument(const PhysicalConstants* constants);

// {"classes": [{"name", "definition", "example", "colour"}]}, in the order
// they are tried.
Outcome<std::string> ClassesDocument();

// The search's configuration, then {"targets": [{"target", "interferences"}]}.
Outcome<std::string> InterferencesDocument(const ElementData& data, const InterferenceQuery& query,
                                           const std::vector<TargetAnswer>& answers,
                                           const std::vector<Finding>& warnings);

// {"instrument", "resolution_definition", "tolerance_percent",
// "abundance_sensitivity": {"low", "high"}, "peak_file", "peak_note"}: the
// note says the rows are weighed by predicted signal where a sample
// weighs them, else by abundance.
Outcome<std::string> PeakModelDocument(const PeakModel& model, bool weighedBySignal);

// The same document handed to a sink target by target, as each is answered.
class InterferencesDocumentStream {
 public:
  InterferencesDocumentStream(const ElementData& data, const InterferenceQuery& query,
                              const std::vector<Finding>& warnings, TextSink sink);
  // False when the sink fails or a number is not finite (see Problem).
  bool Target(const TargetAnswer& answer);
  // The same in two steps, for targets answered on several threads: a
  // target's text made apart (TargetPiece reads nothing Put changes, so it
  // may run beside Put and beside itself), then put in its place, in the
  // targets' order.  `index` is the target's place in the document.
  struct Piece {
    std::string Text;
    std::optional<Error> Problem;  // a number that is not finite
  };
  Piece TargetPiece(const TargetAnswer& answer, std::size_t index) const;
  bool Put(const Piece& piece);
  bool Finish();
  // A number that is not finite, which stopped the document.
  std::optional<Error> Problem() const;
  // From here on each target's "interferences" are left empty: the heads
  // a binding that reads the rows as cells needs.
  void LeaveRowsOut() { WithRows_ = false; }

 private:
  bool WithResolution_ = false;
  // The analyte's concentration of the sample the rows are predicted for;
  // none without one.
  std::optional<double> AnalyteUgPerL_;
  std::optional<double> ElectronMass_;  // of the targets' m/z
  bool WithRows_ = true;
  JsonWriter Json_;
  // The writer of a target, as Json_ stands before the first: what each
  // piece starts from.
  JsonWriter FirstTarget_;
  std::size_t Targets_ = 0;       // put so far
  std::optional<Error> Problem_;  // of a piece
  TextSink Sink_;
};

// {"warnings": [...]}
Outcome<std::string> WarningsDocument(const std::vector<Finding>& warnings);

// {"files": [{"file", "kind", "findings": [...]}], "problems": n}
Outcome<std::string> CheckDocument(const std::vector<FileFindings>& files);

}  // namespace kalvo::analysis
