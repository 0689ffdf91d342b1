// The formula calculator: the exact mass, m/z and isotope pattern of an
// ion an analyst reads off a spectrum.
#include <CLI/CLI.hpp>

#include "output.hpp"
#include "search_options.hpp"
#include "session.hpp"

namespace kalvo::tool {

// The two lambdas meet only in the Request: the first binds the option and argument to its fields,
// the second reads them after parsing. Neither captures anything, so the subcommand holds no state
// of its own.
Subcommand FormulaCommand() {
  return {"formula", "Exact mass, m/z and isotope pattern of a formula",
          "The exact mass of FORMULA (its atoms', the whole ion's), its m/z for its charge (the\n"
          "mass less z electron masses, over |z|), its nominal mass and its most abundant\n"
          "isotopologue; for a formula of elements (no mass numbers) each element as its most\n"
          "abundant isotope, with the average mass and the isotope pattern: every isotopologue of at\n"
          "least the threshold. FORMULA is written as the interference tables write ions (40Ar16O,\n"
          "112Cd++), or with elements and counts (C6H5, CeO+, Ba++, Ca(OH)2), or both (U16O2+:\n"
          "uranium and two 16O). Symbols as the periodic table writes them: CO is carbon and\n"
          "oxygen, Co cobalt. A number right after an atom is its count, but one of two or more\n"
          "digits before a symbol is that symbol's mass number when the elements file holds the\n"
          "isotope; write U(16O)2 to leave no doubt. Charge signs end it (+, ++, -); none is +1.\n"
          "Example: kalvo formula 40Ar16O\n",
          [](CLI::App& command, Request& request) {
            // Exactly one formula is required, so the run handler's front() has an element to
            // return. The empty type name keeps CLI11 from printing a type beside it in the help.
            command.add_option("FORMULA", request.Arguments, "Formula: 40Ar16O, Ba++, CeO+, U16O2+, C6H5")
                ->type_name("")
                ->required()
                ->expected(1);
            AddThresholdOption(command, request);
          },
          [](const Request& request, Session& session, std::ostream& out) {
            const std::string& formula = request.Arguments.front();
            // The default is looked up even when --threshold is given, because C++ evaluates the
            // arguments before the call. So threshold_percent must be present in LayerDefaults()
            // as a number either way.
            const double threshold =
                session.Number("threshold", request.Threshold, LayerDefaults()["threshold_percent"].get<double>());
            // The formula goes to the library as typed; nothing here checks its form. Both
            // captured values are locals of this handler, which is enough because the answer is
            // back before they go out of scope.
            const Document answer = session.Ask(
                [&](KalvoAnalysis* c, const char** json) {
                  return KalvoAnalysisFormula(c, formula.c_str(), threshold, json);
                },
                session.Elements());
            WriteAnswer(request.Format, answer, session.Elements(), session.Utf8Output(), out);
            return ExitStatus::kSuccess;
          }};
}

}  // namespace kalvo::tool
