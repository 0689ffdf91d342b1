/*
 * Hands each row to the signal model as an ion and writes the counts per second back into the row.
 * One model, built per call, serves the target and its rows.
 */
#include "analysis/interferences/row_prediction.hpp"

#include "analysis/interferences/interference_answer.hpp"

namespace kalvo::analysis {
Ion IonOf(const InterferenceRow& row) {
  Ion ion;
  for (const FormulaIsotope& isotope : row.Written.Isotopes) ion.Atoms.push_back({isotope.Symbol, isotope.MassNumber});
  ion.Charge = row.Written.Charge;
  // A row's mass is its m/z on the neutral scale; the ion's atoms weigh
  // its charge times that.
  ion.Mass = row.Mass * row.Written.Charge;
  ion.Abundance = row.AbundancePercent / 100.0;
  ion.Class = row.Class;
  return ion;
}

void PredictRows(const SampleSignal& sample, double transmission, TargetAnswer& answer) {
  const std::string analyte = answer.Of.Isotope ? answer.Of.Isotope->Of.Symbol : std::string();
  const SignalModel model(sample.DataInUse(), sample.Conditions, sample.BlankInUse(), sample.AtomicWeights, analyte);
  if (answer.Of.Isotope) {
    const IsotopeFacts& isotope = *answer.Of.Isotope;
    answer.Of.Signal = model.AnalyteCps({analyte, isotope.Mass, isotope.AbundancePercent / 100.0}) * transmission;
  }
  for (InterferenceRow& row : answer.Rows) {
    // Signal becomes 0 but Predicted stays empty. SeparateRows tells the two apart: a predicted
    // row without signal needs no resolving power, while one without a prediction gets no verdict.
    if (row.Written.Isotopes.empty()) {
      row.Signal = 0.0;
      continue;
    }
    row.Predicted = model.Predict(IonOf(row));
    row.Predicted->Cps *= transmission;
    row.Signal = row.Predicted->Cps;
  }
}

}  // namespace kalvo::analysis
