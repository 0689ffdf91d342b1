// The interference query on the bundled data: the library's search against
// the reference search, in one run.  Google Benchmark times one pass over a
// row's query masses; the table at the end gives per-query medians, their
// ratio, the candidates each search computed, the results and the most
// memory one query held.  Row T asks for every isotope of the elements
// file in turn, as a whole interference table does, and gives the time of
// the whole pass as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "median.hpp"
#include "reading_rows.hpp"
#include "workload_list.hpp"

namespace {

using kalvo_bench::Median;
using kalvo_bench::QueryOutcome;
using kalvo_bench::Workload;
using kalvo_bench::WorkloadList;

// What one search did over a row's masses.
struct Measurement {
  bool Done = false;
  double MedianSeconds = 0.0;  // median over the masses of each mass's median
  double PassSeconds = 0.0;    // median over the passes of a whole pass's time
  std::uint64_t Candidates = 0;
  std::size_t PeakBytes = 0;
  std::vector<QueryOutcome> Outcomes;
};

struct Row {
  std::string Name;
  WorkloadList* List = nullptr;
  std::vector<double> Masses;
  int LibraryPasses = 0;
  int ReferencePasses = 0;  // 0: the reference does not finish in reasonable time
  bool WholeTable = false;  // its masses are every isotope of the elements file
  Measurement Library;
  Measurement Reference;
};

void Measure(benchmark::State& state, Row& row, bool reference) {
  std::vector<std::vector<double>> samples(row.Masses.size());
  std::vector<double> passes;
  Measurement measurement;
  measurement.Outcomes.resize(row.Masses.size());
  for (auto _ : state) {
    double pass = 0.0;
    for (std::size_t i = 0; i < row.Masses.size(); ++i) {
      kalvo_bench::ResetPeak();
      const auto start = std::chrono::steady_clock::now();
      QueryOutcome outcome = reference ? row.List->Reference(row.Masses[i]) : row.List->Library(row.Masses[i]);
      const auto stop = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(outcome);
      measurement.PeakBytes = std::max(measurement.PeakBytes, kalvo_bench::PeakBytesSinceReset());
      measurement.Outcomes[i] = outcome;
      const double seconds = std::chrono::duration<double>(stop - start).count();
      samples[i].push_back(seconds);
      pass += seconds;
    }
    state.SetIterationTime(pass);
    passes.push_back(pass);
  }
  std::vector<double> medians;
  for (const std::vector<double>& perMass : samples) medians.push_back(Median(perMass));
  measurement.MedianSeconds = Median(medians);
  measurement.PassSeconds = Median(passes);
  for (double mass : row.Masses) {
    measurement.Candidates += reference ? row.List->ReferenceCandidates(mass) : row.List->LibraryCandidates(mass);
  }
  measurement.Done = true;
  state.counters["query_us"] = measurement.MedianSeconds * 1e6;
  state.counters["peak_KiB"] = static_cast<double>(measurement.PeakBytes) / 1024.0;
  (reference ? row.Reference : row.Library) = std::move(measurement);
}

std::string Duration(double seconds) {
  char text[32];
  if (seconds >= 1.0) {
    std::snprintf(text, sizeof text, "%.3f s", seconds);
  } else if (seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
  }
  return text;
}

std::string Kibibytes(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
  return text;
}

void PrintTable(const std::vector<Row>& rows) {
  std::printf(
      "\nPer query (median over the row's masses of each mass's median); candidates and results summed\n"
      "over the row's queries; peak = most heap one query held.\n\n");
  std::printf("%-6s %7s %12s %12s %9s %14s %14s %9s %11s %11s %9s\n", "row", "queries", "library", "reference", "ratio",
              "cand. library", "cand. ref.", "results", "peak lib.", "peak ref.", "identical");
  for (const Row& row : rows) {
    if (!row.Library.Done) continue;
    std::size_t results = 0;
    for (const QueryOutcome& outcome : row.Library.Outcomes) results += outcome.Results;
    const bool withReference = row.Reference.Done;
    char ratio[32] = "-";
    if (withReference && row.Library.MedianSeconds > 0.0) {
      std::snprintf(ratio, sizeof ratio, "%.0fx", row.Reference.MedianSeconds / row.Library.MedianSeconds);
    }
    std::printf("%-6s %7zu %12s %12s %9s %14llu %14s %9zu %11s %11s %9s\n", row.Name.c_str(), row.Masses.size(),
                Duration(row.Library.MedianSeconds).c_str(),
                withReference ? Duration(row.Reference.MedianSeconds).c_str() : "-", ratio,
                static_cast<unsigned long long>(row.Library.Candidates),
                withReference ? std::to_string(row.Reference.Candidates).c_str() : "-", results,
                Kibibytes(row.Library.PeakBytes).c_str(),
                withReference ? Kibibytes(row.Reference.PeakBytes).c_str() : "-",
                withReference ? (row.Library.Outcomes == row.Reference.Outcomes ? "yes" : "NO") : "-");
  }
}

// The rows whose masses make one table of their own: a whole pass's time.
void PrintWholeTables(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    if (!row.WholeTable || !row.Library.Done || !row.Reference.Done) continue;
    std::printf(
        "\nWhole table %s: %zu targets, every isotope of the elements file; one pass through the library\n"
        "%s (median of %d passes), through the reference search %s (one pass): %.0fx; identical: %s\n",
        row.Name.c_str(), row.Masses.size(), Duration(row.Library.PassSeconds).c_str(), row.LibraryPasses,
        Duration(row.Reference.PassSeconds).c_str(),
        row.Library.PassSeconds > 0.0 ? row.Reference.PassSeconds / row.Library.PassSeconds : 0.0,
        row.Library.Outcomes == row.Reference.Outcomes ? "yes" : "NO");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::filesystem::path data(KALVO_SOURCE_DATA_DIR);
  const std::vector<std::string> common{"Ar", "O", "N", "H", "C", "Cl", "S"};
  std::vector<std::string> metals = common;
  metals.insert(metals.end(), {"Fe", "Ni", "Cu", "Zn", "Mo"});
  const std::vector<std::string> everyElement = kalvo_bench::ElementsOf(data / "elements.els");
  const Workload workloads[] = {{"P", common, 0.001}, {"M", metals, 0.001}, {"A", everyElement, 0.01}};
  kalvo_bench::ReadingRows reading(std::filesystem::temp_directory_path(), everyElement);
  reading.Register();
  std::vector<std::unique_ptr<WorkloadList>> lists;
  for (const Workload& workload : workloads) lists.push_back(std::make_unique<WorkloadList>(workload, data));

  std::vector<double> everyMass;
  for (int mass = 2; mass <= 250; ++mass) everyMass.push_back(mass);
  std::vector<Row> rows;
  rows.push_back({"P", lists[0].get(), everyMass, 30, 3, false, {}, {}});
  rows.push_back({"M", lists[1].get(), everyMass, 30, 2, false, {}, {}});
  for (double mass : {20.0, 56.0, 100.0, 150.0, 200.0, 250.0}) {
    rows.push_back({"A " + std::to_string(static_cast<int>(mass)), lists[2].get(), {mass}, 300, 1, false, {}, {}});
  }
  rows.push_back({"T", lists[2].get(), kalvo_bench::IsotopeMassesOf(data / "elements.els"), 10, 1, true, {}, {}});

  for (Row& row : rows) {
    benchmark::RegisterBenchmark((row.Name + "/library").c_str(),
                                 [&row](benchmark::State& state) { Measure(state, row, false); })
        ->Iterations(row.LibraryPasses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (row.ReferencePasses == 0) continue;
    benchmark::RegisterBenchmark((row.Name + "/reference").c_str(),
                                 [&row](benchmark::State& state) { Measure(state, row, true); })
        ->Iterations(row.ReferencePasses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable(rows);
  PrintWholeTables(rows);
  reading.PrintTable();
  return 0;
}
