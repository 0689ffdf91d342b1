// The analysis library's calls as a binding makes them through its C
// interface: the question asked and the answer's document handed out.
// bench/python_overhead.py runs this beside the Python package's calls to
// tell what the package adds.  The one argument is the data folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kalvo_analysis.h"

namespace {

std::string g_data_dir;
// Workload A's components: every element of the elements file, "H,He,...".
std::string g_every_element;
// Ions of up to three atoms, as the whole-table benchmark asks for (with
// every element a component, four give tens of thousands of rows a target).
constexpr int32_t kWorkloadAAtoms = 3;

// A context with the bundled elements file read, as Elements.read() makes it.
class Context {
 public:
  Context() {
    if (KalvoAnalysisCreate(&Context_) != KALVO_ANALYSIS_OK) std::abort();
    const std::string elements = g_data_dir + "/elements.els";
    const std::string interference = g_data_dir + "/interfer.ils";
    const char* json = nullptr;
    if (KalvoAnalysisSetDefaultInterferenceFile(Context_, interference.c_str()) != KALVO_ANALYSIS_OK ||
        KalvoAnalysisReadElements(Context_, elements.c_str(), &json) != KALVO_ANALYSIS_OK) {
      std::fprintf(stderr, "cannot read %s: %s\n", elements.c_str(), KalvoAnalysisLastError(Context_));
      std::exit(1);
    }
  }
  ~Context() { KalvoAnalysisDestroy(Context_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  KalvoAnalysis* get() const { return Context_; }

 private:
  KalvoAnalysis* Context_ = nullptr;
};

template <class Ask>
void Measure(benchmark::State& state, Ask ask) {
  const Context context;
  const char* json = nullptr;
  for (auto _ : state) {
    if (ask(context.get(), &json) != KALVO_ANALYSIS_OK) {
      state.SkipWithError(KalvoAnalysisLastError(context.get()));
      break;
    }
    benchmark::DoNotOptimize(json);
  }
}

void IsotopesFe(benchmark::State& state) {
  Measure(state, [](KalvoAnalysis* c, const char** json) { return KalvoAnalysisIsotopes(c, "Fe", json); });
}

void Isotope56Fe(benchmark::State& state) {
  Measure(state, [](KalvoAnalysis* c, const char** json) { return KalvoAnalysisIsotope(c, "56Fe", json); });
}

// Every element of the file that has isotopes, as Python's periodic_table()
// and isotopes() find them.
std::string EveryElement(KalvoAnalysis* context) {
  std::string symbols;
  for (int number = 1; number <= 118; ++number) {
    const char* json = nullptr;
    const KalvoAnalysisIsotopeRecord* records = nullptr;
    size_t count = 0;
    if (KalvoAnalysisIsotopes(context, std::to_string(number).c_str(), &json) != KALVO_ANALYSIS_OK ||
        KalvoAnalysisIsotopeRecords(context, &records, &count) != KALVO_ANALYSIS_OK || count == 0) {
      continue;
    }
    if (!symbols.empty()) symbols += ',';
    symbols += records[0].Symbol;
  }
  return symbols;
}

void InterferencesA250(benchmark::State& state) {
  Measure(state, [](KalvoAnalysis* c, const char** json) {
    if (g_every_element.empty()) g_every_element = EveryElement(c);
    const char* targets[] = {"250"};
    return KalvoAnalysisInterferenceSearch(c, targets, 1, g_every_element.c_str(), nullptr,
                                           KALVO_ANALYSIS_DEFAULT_THRESHOLD, 0.0, kWorkloadAAtoms, nullptr, json);
  });
}

void Interferences56Fe(benchmark::State& state) {
  Measure(state, [](KalvoAnalysis* c, const char** json) {
    const char* targets[] = {"56Fe"};
    return KalvoAnalysisInterferences(c, targets, 1, nullptr, nullptr, KALVO_ANALYSIS_DEFAULT_THRESHOLD, 0.0, json);
  });
}

}  // namespace

// The names are the ones python_overhead.py pairs with its own calls.
BENCHMARK(IsotopesFe)->Name("isotopes Fe");
BENCHMARK(Isotope56Fe)->Name("isotope 56Fe");
BENCHMARK(Interferences56Fe)->Name("interferences 56Fe");
BENCHMARK(InterferencesA250)->Name("interferences A 250");

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [benchmark options] DATA-DIR\n", argv[0]);
    return 2;
  }
  g_data_dir = argv[1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
