// The options of a search that several subcommands take, each defined
// once, with one help text, so that an option means and says the same in
// every subcommand that has it.
#pragma once

#include <CLI/CLI.hpp>

#include "tool.hpp"

namespace kalvo::tool {

// --threshold PERCENT.
void AddThresholdOption(CLI::App& command, Request& request);
// --components LIST.
void AddComponentsOption(CLI::App& command, Request& request);
// --interference-file FILE.
void AddInterferenceFileOption(CLI::App& command, Request& request);

// Whether a subcommand needs a resolving power.
enum class Resolution { kOptional, kRequired };
// --resolution R.
void AddResolutionOption(CLI::App& command, Request& request, Resolution need);

// --atoms N; `defaultKey` names the layer's default the subcommand takes
// ("atoms" for a search, "correction_atoms" for equations).
void AddAtomsOption(CLI::App& command, Request& request, const char* defaultKey);
// --charges LIST.
void AddChargesOption(CLI::App& command, Request& request);
// --instrument KIND.
void AddInstrumentOption(CLI::App& command, Request& request);
// --threads N and --max-rows N: how a long answer is made, and its budget.
void AddThreadsOption(CLI::App& command, Request& request);
void AddMaxRowsOption(CLI::App& command, Request& request);

}  // namespace kalvo::tool
