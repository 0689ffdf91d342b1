// The whole interference table streamed, against the search it is made
// of: every isotope of the bundled elements file as a target, every element
// of the file as a component, threshold 0.01 %, ions of up to three atoms,
// both charges (what `kalvo interferences --all --components <every
// element> --atoms 3` asks).  The first row times the layer's combination
// search alone over the same windows (the answer's floor: no row is made,
// nothing written); the second the answer's rows made and kept, not
// written; the others the answer as the C interface streams it, target by
// target, in text, CSV and JSON, into a writer that only counts the bytes,
// and last the same with every combination listed on one thread.  Each
// row gives the median of its passes and its ratio to the search.  The one argument is the data folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/combinations/combination_search.hpp"
#include "analysis/files/element_data.hpp"
#include "analysis/interferences/answer_threads.hpp"
#include "analysis/interferences/component_isotopes.hpp"
#include "analysis/names/components.hpp"
#include "interference/interference_search.hpp"
#include "kalvo_analysis.h"
#include "median.hpp"

namespace {

constexpr int kSearchPasses = 7;
constexpr int kAnswerPasses = 3;
constexpr int kAtoms = 3;
constexpr double kThresholdPercent = 0.01;

void Require(int32_t status, KalvoAnalysis* context, const char* what) {
  if (status == KALVO_ANALYSIS_OK) return;
  std::fprintf(stderr, "%s: %s\n", what, KalvoAnalysisLastError(context));
  std::exit(1);
}

template <typename Pass>
double MedianSeconds(int passes, Pass pass) {
  std::vector<double> seconds;
  for (int i = 0; i < passes; ++i) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return kalvo_bench::Median(seconds);
}

struct Counted {
  std::size_t Bytes = 0;
  std::size_t Lines = 0;
};

int32_t KALVO_ANALYSIS_CALL Count(void* user, const char* text, size_t size) {
  auto* counted = static_cast<Counted*>(user);
  counted->Bytes += size;
  counted->Lines += static_cast<std::size_t>(std::count(text, text + size, '\n'));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string data = argv[1];
  kalvo::Outcome<kalvo::analysis::ElementReading> reading = kalvo::analysis::ReadElementsFile(data + "/elements.els");
  if (!reading) {
    std::fprintf(stderr, "%s\n", reading.Failure().Message.c_str());
    return 1;
  }
  const kalvo::analysis::ElementData& elements = *reading->Data;
  std::vector<std::string> symbols;
  std::vector<double> targets;
  for (const kalvo::analysis::IsotopeFacts& isotope : elements.AllIsotopes()) {
    targets.push_back(isotope.Mass);
    if (std::find(symbols.begin(), symbols.end(), isotope.Of.Symbol) == symbols.end()) {
      symbols.push_back(isotope.Of.Symbol);
    }
  }
  std::string components;
  for (const std::string& symbol : symbols) components += (components.empty() ? "" : ",") + symbol;

  // The floor: the layer's search over each target's window.
  kalvo::analysis::CombinationQuery query;
  query.Elements =
      kalvo::analysis::IsotopesOfComponents(elements, kalvo::analysis::ParseComponents(components)->Choices).Elements;
  query.MaxAtoms = kAtoms;
  std::size_t found = 0;
  const double searchSeconds = MedianSeconds(kSearchPasses, [&] {
    found = 0;
    for (double mass : targets) {
      const kalvo::SearchWindow window = kalvo::WindowAround(mass, kThresholdPercent);
      query.LowMass = window.LowMass;
      query.HighMass = window.HighMass;
      query.MinAbundance = window.MinAbundance;
      found += kalvo::analysis::SearchCombinations(query).size();
    }
  });

  KalvoAnalysis* context = nullptr;
  Require(KalvoAnalysisCreate(&context), context, "context");
  Require(KalvoAnalysisSetDefaultInterferenceFile(context, (data + "/interfer.ils").c_str()), context, "file");
  const char* json = nullptr;
  Require(KalvoAnalysisReadElements(context, (data + "/elements.els").c_str(), &json), context, "elements");
  Require(KalvoAnalysisReadConstants(context, (data + "/constants.ini").c_str(), &json), context, "constants");

  std::printf(
      "\nThe whole table streamed: %zu targets, %zu components, threshold 0.01 %%, up to %d atoms, "
      "both charges\n",
      targets.size(), symbols.size(), kAtoms);
  std::printf("%-36s %10s %12s %10s %8s %10s\n", "row", "seconds", "MB written", "lines", "x search", "ns a row");
  std::printf("%-36s %10.4f %12s %10zu %7.1fx %10.1f\n", "layer's search, no rows", searchSeconds, "-", found, 1.0,
              searchSeconds / static_cast<double>(found) * 1e9);
  // The rows made, with their needed R, and kept, not written.
  const double keptSeconds = MedianSeconds(kAnswerPasses, [&] {
    Require(KalvoAnalysisWriteInterferences(context, nullptr, 0, components.c_str(), nullptr, kThresholdPercent, 0.0,
                                            kAtoms, nullptr, KALVO_ANALYSIS_FORMAT_JSON, KALVO_ANALYSIS_KEEP_ANSWER,
                                            nullptr, nullptr),
            context, "kept answer");
  });
  std::printf("%-36s %10.4f %12s %10s %7.1fx %10.1f\n", "rows made, not written", keptSeconds, "-", "-",
              keptSeconds / searchSeconds, keptSeconds / static_cast<double>(found) * 1e9);
  // The same with every combination listed, not only the ions that form.
  Require(KalvoAnalysisSetIonTemplates(context, nullptr, 1, &json), context, "every combination");
  const double everySeconds = MedianSeconds(kAnswerPasses, [&] {
    Require(KalvoAnalysisWriteInterferences(context, nullptr, 0, components.c_str(), nullptr, kThresholdPercent, 0.0,
                                            kAtoms, nullptr, KALVO_ANALYSIS_FORMAT_JSON, KALVO_ANALYSIS_KEEP_ANSWER,
                                            nullptr, nullptr),
            context, "every combination");
  });
  Require(KalvoAnalysisSetIonTemplates(context, nullptr, 0, &json), context, "ions that form");
  std::printf("%-36s %10.4f %12s %10s %7.1fx %10.1f\n", "every combination, kept", everySeconds, "-", "-",
              everySeconds / searchSeconds, everySeconds / static_cast<double>(found) * 1e9);
  const struct {
    const char* Name;
    int32_t Format;
  } formats[] = {{"streamed text", KALVO_ANALYSIS_FORMAT_TEXT},
                 {"streamed CSV", KALVO_ANALYSIS_FORMAT_CSV},
                 {"streamed JSON", KALVO_ANALYSIS_FORMAT_JSON}};
  // One thread, then as many as the tool starts by default.
  const unsigned many = kalvo::analysis::AnswerThreads(0);
  for (const unsigned threads : {1u, many}) {
    Require(KalvoAnalysisSetThreads(context, static_cast<int32_t>(threads)), context, "threads");
    for (const auto& format : formats) {
      Counted counted;
      const double seconds = MedianSeconds(kAnswerPasses, [&] {
        counted = Counted{};
        Require(KalvoAnalysisWriteInterferences(context, nullptr, 0, components.c_str(), nullptr, kThresholdPercent,
                                                0.0, kAtoms, nullptr, format.Format, 0, Count, &counted),
                context, format.Name);
      });
      const std::string name =
          std::string(format.Name) + (threads == 1 ? "" : ", " + std::to_string(threads) + " threads");
      std::printf("%-36s %10.4f %12.1f %10zu %7.1fx %10.1f\n", name.c_str(), seconds,
                  static_cast<double>(counted.Bytes) / 1e6, counted.Lines, seconds / searchSeconds,
                  seconds / static_cast<double>(found) * 1e9);
    }
    if (many == 1) break;
  }
  // Every combination streamed on one thread: each of the search's rows
  // made, weighed and written.
  Require(KalvoAnalysisSetThreads(context, 1), context, "threads");
  Require(KalvoAnalysisSetIonTemplates(context, nullptr, 1, &json), context, "every combination");
  for (const auto& format : formats) {
    Counted counted;
    const double seconds = MedianSeconds(kAnswerPasses, [&] {
      counted = Counted{};
      Require(KalvoAnalysisWriteInterferences(context, nullptr, 0, components.c_str(), nullptr, kThresholdPercent, 0.0,
                                              kAtoms, nullptr, format.Format, 0, Count, &counted),
              context, format.Name);
    });
    const std::string name = std::string(format.Name) + ", every combination";
    std::printf("%-36s %10.4f %12.1f %10zu %7.1fx %10.1f\n", name.c_str(), seconds,
                static_cast<double>(counted.Bytes) / 1e6, counted.Lines, seconds / searchSeconds,
                seconds / static_cast<double>(found) * 1e9);
  }
  Require(KalvoAnalysisSetIonTemplates(context, nullptr, 0, &json), context, "ions that form");
  std::printf(
      "(median of %d passes for the search, %d for each answer; the search and the kept rows on one thread, "
      "the streamed answers on one and on the tool's default threads; a row: one the search found)\n",
      kSearchPasses, kAnswerPasses);
  KalvoAnalysisDestroy(context);
  return 0;
}
