#include "analysis/documents/defaults_document.hpp"

#include "analysis/corrections/correction_answer.hpp"
#include "analysis/documents/json_writer.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/interferences/answer_threads.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "analysis/interferences/row_budget.hpp"
#include "analysis/names/charges.hpp"
#include "analysis/names/components.hpp"
#include "analysis/names/instrument.hpp"
#include "analysis/signal/sample.hpp"
#include "analysis/signal/signal_data.hpp"

namespace kalvo::analysis {

Outcome<std::string> DefaultsDocument() {
  const SignalConstants& bundled = SignalData::Bundled().Constants();
  JsonWriter json;
  json.BeginObject();
  json.Key("components").String(kDefaultComponents);
  // A choice combines the plasma's elements as a search does its
  // components, and takes the same ones when it is given none.
  json.Key("plasma").String(kDefaultComponents);
  json.Key("threshold_percent").Number(kDefaultThresholdPercent);
  json.Key("resolution").Null();
  json.Key("atoms").Integer(kDefaultAtoms);
  json.Key("most_atoms").Integer(kMostAtoms);
  json.Key("correction_atoms").Integer(kDefaultCorrectionAtoms);
  json.Key("max_chain").Integer(kDefaultMaxChain);
  json.Key("most_chain").Integer(kMostChain);
  json.Key("charges").String(kDefaultCharges);
  json.Key("instrument").String(InstrumentName(kDefaultInstrument));
  json.Key("tolerance_percent").Number(kDefaultTolerancePercent);
  json.Key("analyte").String(kDefaultAnalyte);
  json.Key("tune").String("CeO/Ce=" + ShortestNumber(bundled.TuneCeO) + ",Ba++/Ba+=" + ShortestNumber(bundled.TuneBa2));
  json.Key("window").Number(kWindowHalfWidth);
  json.Key("processor_threads").Integer(kMostProcessorThreads);
  json.Key("max_rows").Integer(static_cast<std::int64_t>(kDefaultMostRows));
  json.EndObject();
  return json.Finish();
}

}  // namespace kalvo::analysis
