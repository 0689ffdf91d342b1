// The predicted signal of each row of an answer, in a sample: what the
// rows' peaks are weighed by (in counts per second) instead of their
// abundance, and the target isotope's own signal beside them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "analysis/signal/predicted_signal.hpp"
#include "analysis/signal/sample.hpp"
#include "analysis/signal/signal_data.hpp"

namespace kalvo::analysis {

struct TargetAnswer;

struct SampleSignal {
  std::shared_ptr<const SignalData> Data;  // none: the bundled data
  Sample Conditions;
  std::optional<Blank> UserBlank;  // a measured blank in place of the data's
  // The instrument profile the data carry (none: the bundled estimates).
  std::optional<std::string> ProfileName;
  // By element symbol, from the elements file.
  std::map<std::string, double> AtomicWeights;

  const SignalData& DataInUse() const { return Data ? *Data : SignalData::Bundled(); }
  const Blank& BlankInUse() const { return UserBlank ? *UserBlank : DataInUse().Of(Conditions.Kind).PlasmaBlank; }
};

// Fills each row's prediction and signal, and the target's signal when it
// is an isotope, each times `transmission`: the share of its low-resolution
// signal the instrument passes at the query's resolving power (1 without
// one, or on a quadrupole), the same for every ion.  Rows that do not read
// as isotopes keep no prediction and no signal.
void PredictRows(const SampleSignal& sample, double transmission, TargetAnswer& answer);

struct InterferenceRow;
// A row as the ion the signal model predicts.
Ion IonOf(const InterferenceRow& row);

}  // namespace kalvo::analysis
