// The whole interference table as the analysis library answers it: every
// isotope of the bundled elements file as a target, every element of the
// file as a component, threshold 0.01 %, ions of up to three atoms (with
// every element of the file, four atoms give millions of rows: the
// combination benchmark times the layer's search with four and five);
// isobars, notation, classes, distances and the JSON document included.  Row T of kalvo_bench times
// the same targets through the library's search and the reference search.
// The one argument is the data folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kalvo_analysis.h"

namespace {

constexpr int kPasses = 5;
constexpr int32_t kAtoms = 3;

void Require(int32_t status, KalvoAnalysis* context, const char* what) {
  if (status == KALVO_ANALYSIS_OK) return;
  std::fprintf(stderr, "%s: %s\n", what, KalvoAnalysisLastError(context));
  std::exit(1);
}

// The elements the file holds an isotope of, as a components list.
std::string ElementsOfFile(KalvoAnalysis* context) {
  std::string components;
  for (int number = 1; number <= 103; ++number) {
    const char* json = nullptr;
    const std::string element = std::to_string(number);
    Require(KalvoAnalysisIsotopes(context, element.c_str(), &json), context, "isotopes");
    const KalvoAnalysisIsotopeRecord* records = nullptr;
    size_t count = 0;
    KalvoAnalysisIsotopeRecords(context, &records, &count);
    if (count == 0) continue;
    if (!components.empty()) components += ',';
    components += records[0].Symbol;
  }
  return components;
}

std::size_t Occurrences(const char* text, const char* word) {
  std::size_t count = 0;
  for (const char* at = std::strstr(text, word); at != nullptr; at = std::strstr(at + 1, word)) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string data = argv[1];
  KalvoAnalysis* context = nullptr;
  Require(KalvoAnalysisCreate(&context), context, "context");
  Require(KalvoAnalysisSetDefaultInterferenceFile(context, (data + "/interfer.ils").c_str()), context, "file");
  const char* json = nullptr;
  Require(KalvoAnalysisReadElements(context, (data + "/elements.els").c_str(), &json), context, "elements");
  const std::string components = ElementsOfFile(context);

  // The ions that form (the defaults), then every combination.
  for (const int32_t every : {0, 1}) {
    Require(KalvoAnalysisSetIonTemplates(context, nullptr, every, &json), context, "templates");
    std::vector<double> seconds;
    for (int pass = 0; pass < kPasses; ++pass) {
      const auto start = std::chrono::steady_clock::now();
      Require(KalvoAnalysisInterferenceSearch(context, nullptr, 0, components.c_str(), nullptr, 0.01, 0.0, kAtoms,
                                              nullptr, &json),
              context, "interferences");
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "\nWhole table through the analysis library, %s: %zu targets, %zu components, threshold 0.01 %%, "
        "up to %d atoms\n"
        "%zu rows, a document of %.1f MB, %.3f s (median of %d passes, one thread; %u cores)\n",
        every ? "every combination" : "the ions that form", Occurrences(json, "\"target\":"),
        static_cast<std::size_t>(std::count(components.begin(), components.end(), ',') + 1), static_cast<int>(kAtoms),
        Occurrences(json, "\"formula\":"), static_cast<double>(std::strlen(json)) / 1e6, seconds[seconds.size() / 2],
        kPasses, std::thread::hardware_concurrency());
  }
  KalvoAnalysisDestroy(context);
  return 0;
}
