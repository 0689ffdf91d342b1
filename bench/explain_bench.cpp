// Explain's speed through the C interface, as a host calls it: a full scan
// (m/z 4 to 240, one value a mass) of a solution of twenty elements over
// the plasma's blank, explained with 80 candidate elements; and
// time-resolved runs of 1000 rows of 12 isotopes (a gas blank, an
// ablation's rise and a drifting yield), read and explained with the
// windows found, alone and calibrated on a standard run of the same
// length.  Each row gives the median of 21 passes; the text is made once,
// before the clock starts.  The one argument is the data folder.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "analysis/explaining/explain_answer.hpp"
#include "analysis/signal/signal_data.hpp"
#include "kalvo_analysis.h"
#include "median.hpp"

namespace {

constexpr int kPasses = 21;

double MedianMilliseconds(const std::function<void()>& pass) {
  std::vector<double> times;
  for (int i = 0; i < kPasses; ++i) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return kalvo_bench::Median(times);
}

void Check(int32_t status, KalvoAnalysis* context, const char* what) {
  if (status == KALVO_ANALYSIS_OK) return;
  std::fprintf(stderr, "%s: %s\n", what, KalvoAnalysisLastError(context));
  std::exit(1);
}

// The full scan as the layer's own forward model reads the solution.
std::string FullScan(const std::string& folder) {
  using namespace kalvo::analysis;
  kalvo::Outcome<ElementReading> elements = ReadElementsFile(folder + "/elements.els");
  if (!elements) std::exit(1);
  ColumnSetting setting;
  setting.Data = &SignalData::Bundled();
  setting.PlasmaBlank = &setting.Data->Of(setting.Conditions.Kind).PlasmaBlank;
  setting.Elements = elements->Data.get();
  // Standard atomic weights as the elements file gives them, as the
  // context's own explain takes them.
  std::map<std::string, std::pair<double, double>> sums;
  for (const IsotopeFacts& isotope : setting.Elements->AllIsotopes()) {
    sums[isotope.Of.Symbol].first += isotope.Mass * isotope.AbundancePercent;
    sums[isotope.Of.Symbol].second += isotope.AbundancePercent;
  }
  for (const auto& [symbol, sum] : sums) {
    if (sum.second > 0.0) setting.AtomicWeights[symbol] = sum.first / sum.second;
  }
  std::set<int> masses;
  for (int mz = 4; mz <= 240; ++mz) masses.insert(mz);
  const std::map<std::string, double> solution = {{"Li", 1}, {"B", 5},   {"Na", 50}, {"Mg", 20}, {"Al", 10},
                                                  {"K", 30}, {"Ca", 40}, {"Mn", 2},  {"Fe", 20}, {"Co", 1},
                                                  {"Ni", 2}, {"Cu", 3},  {"Zn", 5},  {"As", 1},  {"Se", 1},
                                                  {"Sr", 5}, {"Cd", 1},  {"Ba", 5},  {"Pb", 2},  {"U", 0.5}};
  std::string text = "m/z,cps\n";
  for (const auto& [mz, cps] : ModelIntensities(setting, solution, 1.0, masses)) {
    text += std::to_string(mz) + "," + std::to_string(cps) + "\n";
  }
  return text;
}

// 80 elements with an isotope between m/z 4 and 240: the 76 of them that
// are no plasma element, and He, Ne, C and N.
std::string Candidates() {
  static const char* const kSymbols[] = {
      "Li", "Be", "B",  "F",  "Na", "Mg", "Al", "Si", "P",  "S",  "Cl", "K",  "Ca", "Sc", "Ti", "V",
      "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",
      "Zr", "Nb", "Mo", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba",
      "La", "Ce", "Pr", "Nd", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta",
      "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Th", "U",  "He", "Ne", "C",  "N"};
  static_assert(sizeof kSymbols / sizeof kSymbols[0] == 80);
  std::string text;
  for (const char* symbol : kSymbols) text += (text.empty() ? "" : ",") + std::string(symbol);
  return text;
}

// A laser-ablation run of `rows` rows, 0.139 s apart: a gas blank, the
// rise at 15 s, a yield that drifts by a third, the washout at 125 s.
std::string Run(int rows, double scale) {
  static const char* const kIsotopes[] = {"7Li",  "24Mg",  "27Al",  "29Si",  "43Ca",  "57Fe",
                                          "88Sr", "138Ba", "139La", "140Ce", "153Eu", "208Pb"};
  static const double kSignal[] = {5e3, 3e7, 6e7, 4e6, 2.6e5, 4e6, 1.3e6, 5e5, 6e4, 1.5e5, 1e4, 2e4};
  std::string text = "Time [Sec]";
  for (const char* isotope : kIsotopes) text += std::string(",") + isotope;
  text += "\n";
  for (int r = 0; r < rows; ++r) {
    const double t = 0.139 * r;
    const bool ablating = t > 15.0 && t < 125.0;
    const double yield = ablating ? scale * (1.0 - 0.3 * (t - 15.0) / 110.0) : 0.0;
    text += std::to_string(t);
    for (std::size_t c = 0; c < 12; ++c) {
      const double wobble = 1.0 + 0.05 * std::sin(0.7 * r + static_cast<double>(c));
      text += "," + std::to_string(100.0 * (c + 1) + kSignal[c] * yield * wobble);
    }
    text += "\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kalvo_explain_bench DATA_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  KalvoAnalysis* context = nullptr;
  Check(KalvoAnalysisCreate(&context), context, "create");
  const char* json = nullptr;
  Check(KalvoAnalysisReadElements(context, (folder + "/elements.els").c_str(), &json), context, "elements");

  const std::string scan = FullScan(folder);
  const std::string candidates = Candidates();
  const double scanMs = MedianMilliseconds([&] {
    Check(KalvoAnalysisReadMeasurement(context, KALVO_ANALYSIS_MEASURED_SAMPLE, "scan.csv", scan.data(), scan.size(),
                                       &json),
          context, "read the scan");
    Check(KalvoAnalysisExplain(context, candidates.c_str(), nullptr, nullptr, nullptr, nullptr, &json), context,
          "explain the scan");
  });
  std::printf("%-58s %8.2f ms\n", "full scan m/z 4-240, 80 candidates, read and explained", scanMs);

  const std::string run = Run(1000, 1.0);
  const double runMs = MedianMilliseconds([&] {
    Check(
        KalvoAnalysisReadMeasurement(context, KALVO_ANALYSIS_MEASURED_SAMPLE, "run.csv", run.data(), run.size(), &json),
        context, "read the run");
    Check(KalvoAnalysisExplain(context, nullptr, nullptr, nullptr, nullptr, nullptr, &json), context,
          "explain the run");
  });
  std::printf("%-58s %8.2f ms\n", "1000-row run of 12 isotopes, read and explained", runMs);

  const std::string standard = Run(1000, 1.3);
  const std::string values =
      "material,element,value_ug_per_g\nS,Li,9\nS,Mg,2.1e4\nS,Al,7.1e4\nS,Si,2.5e5\nS,Ca,5e4\n"
      "S,Fe,9.6e4\nS,Sr,340\nS,Ba,683\nS,La,24.7\nS,Ce,53.3\nS,Eu,1.97\nS,Pb,11\n";
  Check(KalvoAnalysisSetReferenceValues(context, "values.csv", values.data(), values.size()), context, "values");
  const double calibratedMs = MedianMilliseconds([&] {
    Check(
        KalvoAnalysisReadMeasurement(context, KALVO_ANALYSIS_MEASURED_SAMPLE, "run.csv", run.data(), run.size(), &json),
        context, "read the run");
    Check(KalvoAnalysisReadMeasurement(context, KALVO_ANALYSIS_MEASURED_STANDARD, "std.csv", standard.data(),
                                       standard.size(), &json),
          context, "read the standard");
    Check(KalvoAnalysisExplain(context, nullptr, nullptr, nullptr, "S", "29Si=230460ug/g", &json), context,
          "explain calibrated");
  });
  std::printf("%-58s %8.2f ms\n", "the same with a 1000-row standard and 29Si, both read", calibratedMs);
  KalvoAnalysisDestroy(context);
  return 0;
}
