#include "reading_rows.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "elements/element_list.hpp"
#include "median.hpp"

namespace kalvo_bench {
namespace {

constexpr int kRecords = 32767;
constexpr int kPasses = 15;

// Masses spread over the slots 1 to 298 in a scattered order, none equal.
double MassOf(int record) { return 1.0 + static_cast<double>(static_cast<long>(record) * 7919 % 29700) / 100.0; }

void WriteFile(const std::filesystem::path& file, const std::vector<std::string>& symbols) {
  std::ofstream out(file, std::ios::binary);
  char line[64];
  for (int record = 0; record < kRecords; ++record) {
    const std::string& symbol = symbols[static_cast<std::size_t>(record) % symbols.size()];
    std::snprintf(line, sizeof line, "%s %.6f 1.0 1.0\n", symbol.c_str(), MassOf(record));
    out << line;
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

kalvo::WString WideOf(const std::filesystem::path& path) {
  kalvo::WString text;
  for (char16_t unit : path.u16string()) text.push_back(static_cast<kalvo::WChar>(unit));
  return text;
}

}  // namespace

ReadingRows::ReadingRows(const std::filesystem::path& scratch, const std::vector<std::string>& symbols)
    : Folder_(scratch / "kalvo-bench-reading") {
  std::filesystem::create_directories(Folder_);
  Rows_.push_back({"one element", Folder_ / "one_element.els", {}});
  Rows_.push_back({"spread", Folder_ / "spread.els", {}});
  WriteFile(Rows_[0].File, {symbols.front()});
  WriteFile(Rows_[1].File, symbols);
}

ReadingRows::~ReadingRows() {
  std::error_code ignored;
  std::filesystem::remove_all(Folder_, ignored);
}

void ReadingRows::Register() {
  for (Row& row : Rows_) {
    benchmark::RegisterBenchmark(("read " + row.Name).c_str(),
                                 [&row](benchmark::State& state) {
                                   const kalvo::WString path = WideOf(row.File);
                                   for (auto _ : state) {
                                     kalvo::ElementList list;
                                     const auto start = std::chrono::steady_clock::now();
                                     const std::int32_t result = list.ReadElements(path.c_str());
                                     const auto stop = std::chrono::steady_clock::now();
                                     if (result != 1 || list.InsertCount() != kRecords) {
                                       state.SkipWithError("the file did not read whole");
                                       return;
                                     }
                                     const double seconds = std::chrono::duration<double>(stop - start).count();
                                     row.Seconds.push_back(seconds);
                                     state.SetIterationTime(seconds);
                                   }
                                 })
        ->Iterations(kPasses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

void ReadingRows::PrintTable() const {
  for (const Row& row : Rows_) {
    if (row.Seconds.empty()) return;  // not run
  }
  std::printf("\nReading %d records (median of %d reads):\n\n%-12s %12s %9s\n", kRecords, kPasses, "file", "read",
              "ratio");
  const double spread = Median(Rows_.back().Seconds);
  for (const Row& row : Rows_) {
    const double seconds = Median(row.Seconds);
    std::printf("%-12s %9.3f ms %8.2fx\n", row.Name.c_str(), seconds * 1e3, spread > 0.0 ? seconds / spread : 0.0);
  }
}

}  // namespace kalvo_bench
