#include "search_options.hpp"

#include "session.hpp"

namespace kalvo::tool {

void AddThresholdOption(CLI::App& command, Request& request) {
  command
      .add_option("--threshold", request.Threshold,
                  "Smallest abundance of an ion that counts, in percent, 0 to 100 (default " +
                      DefaultText("threshold_percent") + ")")
      ->type_name("PERCENT")
      ->group("Search");
}

void AddComponentsOption(CLI::App& command, Request& request) {
  command
      .add_option("--components", request.Components,
                  "Elements to combine, each with an optional minimum abundance in percent,\n"
                  "such as Ar,O:0.1 (default " +
                      DefaultText("components") + ")")
      ->type_name("LIST")
      ->group("Search");
}

void AddInterferenceFileOption(CLI::App& command, Request& request) {
  command.add_option("--interference-file", request.InterferenceFile, "Interference file instead of the bundled one")
      ->type_name("FILE")
      ->group("Search");
}

void AddResolutionOption(CLI::App& command, Request& request, Resolution need) {
  std::string help = "Resolving power R = m/dm of the instrument, dm as --instrument defines it";
  if (need == Resolution::kOptional) help += ";\nnone (the default) separates nothing";
  CLI::Option* option = command.add_option("--resolution", request.Resolution, help)->type_name("R")->group("Search");
  if (need == Resolution::kRequired) option->required();
}

void AddAtomsOption(CLI::App& command, Request& request, const char* defaultKey) {
  command
      .add_option("--atoms", request.Atoms,
                  "Most atoms of an ion that counts, 1 to " + DefaultText("most_atoms") + " (default " +
                      DefaultText(defaultKey) + ")")
      ->type_name("N")
      ->group("Search");
}

void AddChargesOption(CLI::App& command, Request& request) {
  command
      .add_option("--charges", request.Charges,
                  "Charges of the ions that count: 1, 2 or 1,2 (default " + DefaultText("charges") +
                      "); 2 stands for the\n"
                      "doubly charged isotopes and polyatomics")
      ->type_name("LIST")
      ->group("Search");
}

void AddInstrumentOption(CLI::App& command, Request& request) {
  command
      .add_option("--instrument", request.Instrument,
                  "quadrupole (dm: a peak's width at 10 % height; Gaussian peaks) or\n"
                  "sector-field (dm: two equal peaks with a 10 % valley; flat-topped peaks);\n"
                  "default " +
                      DefaultText("instrument") + "; it sets the peaks, the blank and the sensitivity")
      ->type_name("KIND")
      ->group("Instrument");
}

void AddThreadsOption(CLI::App& command, Request& request) {
  command
      .add_option("--threads", request.Threads,
                  "Threads to answer many targets on, the answer the same: 0 (the default) one a\n"
                  "processor, up to " +
                      DefaultText("processor_threads") + "; 1 this one alone")
      ->type_name("N")
      ->group("Search");
}

void AddMaxRowsOption(CLI::App& command, Request& request) {
  command
      .add_option("--max-rows", request.MaxRows,
                  "Most rows of the answer over all its targets (default " + DefaultText("max_rows") +
                      "); a question past it\n"
                      "stops before it runs, nothing written")
      ->type_name("N")
      ->group("Search");
}

}  // namespace kalvo::tool
