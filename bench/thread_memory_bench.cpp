// The memory an interference answer takes on its threads, and what a
// question past its budget of rows costs: the heaviest targets against
// every element of the bundled data, ions of up to three to six atoms,
// each question answered as CSV (into a writer that only counts the
// bytes) in a child process of its own, whose peak resident memory the
// kernel reports (wait4's ru_maxrss) with everything the process held.
// Each line gives the question, the threads, the rows written or the
// refusal, the time, the peak and that peak less the process's floor (the
// library and the data read, the first line), per thread.  The one
// argument is the data folder.  Linux only, as the benchmarks are.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "kalvo_analysis.h"

namespace {

struct Question {
  std::string Name;
  std::vector<std::string> Targets;  // none: every isotope
  int Atoms = 3;
  int Threads = 1;
};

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

// What a child reports through its pipe.
struct Report {
  int32_t Status = -1;
  std::size_t Rows = 0;
  std::size_t Bytes = 0;
  double Seconds = 0.0;
};

Report Answer(const std::string& data, const std::string& components, const Question& question) {
  KalvoAnalysis* context = nullptr;
  Report report;
  if (KalvoAnalysisCreate(&context) != KALVO_ANALYSIS_OK) return report;
  const char* json = nullptr;
  KalvoAnalysisSetDefaultInterferenceFile(context, (data + "/interfer.ils").c_str());
  KalvoAnalysisReadElements(context, (data + "/elements.els").c_str(), &json);
  KalvoAnalysisReadConstants(context, (data + "/constants.ini").c_str(), &json);
  KalvoAnalysisSetThreads(context, question.Threads);
  std::vector<const char*> targets;
  for (const std::string& target : question.Targets) targets.push_back(target.c_str());
  Counted counted;
  const auto start = std::chrono::steady_clock::now();
  if (question.Atoms > 0) {
    report.Status =
        KalvoAnalysisWriteInterferences(context, targets.data(), targets.size(), components.c_str(), nullptr, 0.01, 0.0,
                                        question.Atoms, nullptr, KALVO_ANALYSIS_FORMAT_CSV, 0, &Count, &counted);
  } else {
    report.Status = KALVO_ANALYSIS_OK;  // the floor: nothing asked
  }
  report.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report.Rows = counted.Lines > 0 ? counted.Lines - 1 : 0;  // less the CSV's header
  report.Bytes = counted.Bytes;
  KalvoAnalysisDestroy(context);
  return report;
}

// Runs the question in a child; its report and peak resident kilobytes.
bool InChild(const std::string& data, const std::string& components, const Question& question, Report& report,
             long& peakKilobytes) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(ends[0]);
    const Report made = Answer(data, components, question);
    const ssize_t written = write(ends[1], &made, sizeof made);
    _exit(written == static_cast<ssize_t>(sizeof made) ? 0 : 1);
  }
  close(ends[1]);
  const ssize_t got = read(ends[0], &report, sizeof report);
  close(ends[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return false;
  peakKilobytes = usage.ru_maxrss;
  return got == static_cast<ssize_t>(sizeof report) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
  std::vector<kalvo::analysis::IsotopeFacts> isotopes = reading->Data->AllIsotopes();
  std::string components;
  for (const kalvo::analysis::IsotopeFacts& isotope : isotopes) {
    const std::string symbol = isotope.Of.Symbol;
    if (("," + components + ",").find("," + symbol + ",") == std::string::npos) {
      components += (components.empty() ? "" : ",") + symbol;
    }
  }
  std::sort(isotopes.begin(), isotopes.end(), [](const auto& a, const auto& b) { return a.Mass > b.Mass; });
  std::vector<std::string> heaviest;
  for (std::size_t i = 0; i < 8 && i < isotopes.size(); ++i) heaviest.push_back(isotopes[i].Label());
  const std::vector<Question> questions = {
      {"nothing asked (the floor)", {"200Hg"}, 0, 1},
      {"200Hg, 3 atoms", {"200Hg"}, 3, 1},
      {"200Hg, 4 atoms", {"200Hg"}, 4, 1},
      {"200Hg, 5 atoms", {"200Hg"}, 5, 1},
      {"200Hg, 6 atoms", {"200Hg"}, 6, 1},
      {"8 heaviest, 4 atoms", heaviest, 4, 8},
      {"8 heaviest, 6 atoms", heaviest, 6, 8},
      {"every isotope, 3 atoms", {}, 3, 8},
      {"every isotope, 6 atoms", {}, 6, 8},
  };
  std::printf(
      "Every element of the data (%zu) as a component, threshold 0.01 %%, both charges, CSV; the default "
      "budget of rows; 8 heaviest: %s ... %s\n",
      static_cast<std::size_t>(std::count(components.begin(), components.end(), ',') + 1), heaviest.front().c_str(),
      heaviest.back().c_str());
  std::printf("%-28s %7s %12s %10s %12s %16s %14s\n", "question", "threads", "rows", "seconds", "peak RSS MB",
              "above floor MB", "per thread MB");
  long floor = 0;
  for (const Question& question : questions) {
    Report report;
    long peak = 0;
    if (!InChild(data, components, question, report, peak)) {
      std::fprintf(stderr, "%s: the child failed\n", question.Name.c_str());
      return 1;
    }
    if (question.Atoms == 0) floor = peak;
    const double mb = static_cast<double>(peak) / 1024.0;
    const double above = static_cast<double>(std::max(0L, peak - floor)) / 1024.0;
    const std::string rows = report.Status == KALVO_ANALYSIS_OK            ? std::to_string(report.Rows)
                             : report.Status == KALVO_ANALYSIS_OVER_BUDGET ? "refused"
                                                                           : "status " + std::to_string(report.Status);
    std::printf("%-28s %7d %12s %10.2f %12.1f %16.1f %14.1f\n", question.Name.c_str(), question.Threads, rows.c_str(),
                report.Seconds, mb, above, above / question.Threads);
  }
  return 0;
}
