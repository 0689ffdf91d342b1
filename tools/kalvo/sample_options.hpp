// The options that describe the sample and the instrument a predicted
// signal is for, shared by the subcommands that predict signals.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "output.hpp"
#include "session.hpp"
#include "tool.hpp"

namespace kalvo::tool {

// --matrix, --analyte, --tune, --blank, --signal-data, --absent (and
// --instrument where `instrument`): one sample, meaning the same in every
// subcommand that predicts signals.
void AddSampleOptions(CLI::App& command, Request& request, bool instrument);

// --profile FILE, and handing it to the library (after the instrument,
// which an instrument left unnamed then follows).
void AddProfileOption(CLI::App& command, Request& request);
void UseProfile(const Request& request, Session& session);

// Whether the request names any part of a sample.
bool NamesSample(const Request& request);

// Hands the sample (and, where `instrument`, the instrument) to the
// library; its warnings go to standard error.
void UseSample(const Request& request, Session& session, bool instrument);

}  // namespace kalvo::tool
