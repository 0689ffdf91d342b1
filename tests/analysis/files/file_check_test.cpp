// File checks through the C interface: one small file a finding.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_host.hpp"
#include "support/test_support.hpp"

namespace kalvo_test {
namespace {

// The findings' messages of one checked file, each with its line.
std::vector<std::pair<long, std::string>> Findings(const Answer& answer) {
  std::vector<std::pair<long, std::string>> findings;
  // Reads the first entry of "files" alone, which is enough because Check below hands over a
  // single path.
  for (const Json& finding : answer.Document["files"][0]["findings"]) {
    findings.emplace_back(finding["line"].is_null() ? 0L : finding["line"].get<long>(), finding["message"]);
  }
  return findings;
}

// Runs the list form of the check on a list of one. Left at its default, the kind is for the
// library to work out; the settings test names it instead.
Answer Check(AnalysisHost& host, const std::filesystem::path& file, int32_t kind = KALVO_ANALYSIS_FILE_GUESS) {
  const std::string path = file.string();
  // The array points into the buffer of path, so path has to stay alive and unchanged until Ask
  // has returned.
  const char* paths[] = {path.c_str()};
  return host.Ask(
      [&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisCheckFiles(c, paths, 1, kind, json); });
}

// The line must match exactly but the message only in part, so a test pins the telling words and
// not the whole sentence. The search goes on past a finding of the same line with other words,
// since one line may have several.
bool Has(const std::vector<std::pair<long, std::string>>& findings, long line, const std::string& part) {
  for (const auto& [at, message] : findings) {
    if (at == line && message.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(FileCheck, TheBundledFilesAreClean) {
  AnalysisHost host;
  for (const char* name : {"elements.els", "interfer.ils"}) {
    const Answer answer = Check(host, std::filesystem::path(KALVO_SOURCE_DATA_DIR) / name);
    // Stops the test before the document of a failed answer is read; the answer's error goes into
    // the failure text.
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    EXPECT_EQ(answer.Document["problems"], 0) << name << ": " << answer.Document.dump();
  }
}

TEST(FileCheck, SettingsKeysTheLibraryIgnoresOrCannotUse) {
  AnalysisHost host;
  TempDir dir;
  // The tests below expect findings by line number, so the trailing numbers count lines of the
  // written file. Adding a line in the middle moves each expectation after it.
  const auto file = dir.Write("setup.conf",
                              "stray=1\n"          // 1
                              "[Setup]\n"          // 2
                              "Librpath=/data\n"   // 3
                              "Colour=blue\n"      // 4
                              "librpath=/other\n"  // 5
                              "[interference]\n"   // 6
                              "000=Ar\n"           // 7
                              "001=Qz\n"           // 8
                              "002=O,abc\n"        // 9
                              "003=N,150\n"        // 10
                              "005=H\n");          // 11
  const Answer answer = Check(host, file, KALVO_ANALYSIS_FILE_SETTINGS);
  ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
  EXPECT_EQ(answer.Document["files"][0]["kind"], "settings");
  const auto findings = Findings(answer);
  EXPECT_TRUE(Has(findings, 1, "before any section"));
  EXPECT_TRUE(Has(findings, 3, "no IntfLibrname"));
  EXPECT_TRUE(Has(findings, 4, "does not read"));
  EXPECT_TRUE(Has(findings, 5, "set again"));
  EXPECT_TRUE(Has(findings, 8, "names no element"));
  EXPECT_TRUE(Has(findings, 9, "not a number"));
  EXPECT_TRUE(Has(findings, 10, "0 to 100"));
  EXPECT_TRUE(Has(findings, 11, "first missing number"));
  // The exact count shows that nothing else is reported. Of the eleven lines, the two section
  // headings and the good entry 000=Ar have no finding, which leaves eight.
  EXPECT_EQ(findings.size(), 8u) << answer.Document.dump(1);
}

TEST(FileCheck, InterferenceLinesOutOfOrderOrTooLong) {
  AnalysisHost host;
  TempDir dir;
  // The line has 9 characters before the 300 X's, so 309 against a limit of 252. Its mass of 20.5
  // is above the 12.0 and 11.0 before it and below the 30.0 after it, so length is its one fault.
  const std::string longLine = "20.5 1.0 " + std::string(300, 'X') + "\n";
  const auto file = dir.Write("lines.ils",
                              "10.0 5.0 A++\n"        // 1
                              "12.0 5.0 B++\n"        // 2
                              "11.0 5.0 C++\n"        // 3: below line 2
                                  + longLine +        // 4
                                  "30.0 1.0 D++\n");  // 5
  const Answer answer = Check(host, file);
  ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
  // No kind was given, so this also pins what the library guesses for the file.
  EXPECT_EQ(answer.Document["files"][0]["kind"], "interference");
  const auto findings = Findings(answer);
  EXPECT_TRUE(Has(findings, 3, "comes after a line of mass 12"));
  EXPECT_TRUE(Has(findings, 4, "longer than 252"));
  EXPECT_EQ(findings.size(), 2u) << answer.Document.dump(1);
}

TEST(FileCheck, ElementsRecordsThatReadButSayNothingGood) {
  AnalysisHost host;
  TempDir dir;
  const auto file = dir.Write("odd.els",
                              "H  1.0078250319 99.9885 1.0\n"
                              "H  2.01410177784 0.0115 1.0\n"
                              "Fe 53.9396082 5.845 1.0\n"
                              "Fe 55.9349375 80.0 1.0\n"  // iron adds up to 86.845
                              "Fe 55.9349375 1.0 1.0\n"   // 56Fe again
                              "Xq 20.0 100.0 1.0\n"       // no element
                              "Li -1e300 100.0 1.0\n");   // a mass beyond any mass number
  const Answer answer = Check(host, file);
  ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
  const auto findings = Findings(answer);
  EXPECT_TRUE(Has(findings, 5, "56Fe is listed again"));
  EXPECT_TRUE(Has(findings, 6, "'Xq' names no element"));
  EXPECT_TRUE(Has(findings, 7, "Li has a negative mass, -1e+300 u"));
  EXPECT_TRUE(Has(findings, 0, "Fe add up to 86.845"));
  // Hydrogen gives 99.9885 + 0.0115 = 100, so it must not add a fifth finding.
  EXPECT_EQ(findings.size(), 4u) << "hydrogen adds up: " << answer.Document.dump(1);
}

// One elements file and the one finding expected of it. Text is a std::string because the cases
// join pieces at run time; Name serves the failure messages.
struct DataEndCase {
  const char* Name;
  std::string Text;
  long Line;
  const char* MessagePart;
};

// Each text goes through both the check and the reader, which must agree on the line. The check
// reports a finding there, while the reader still succeeds and gives a warning.
TEST(FileCheck, WhereAndWhyTheDataEndAndWhatIsSkipped) {
  AnalysisHost host;
  TempDir dir;
  const std::string two = "H 1.0078250319 99.9885 1.0\nH 2.01410177784 0.0115 1.0\n";
  const DataEndCase cases[] = {
      {"unreadable", two + "Fe not-a-mass 5.845 1.0\nFe 55.93493554 91.754 1.0\n", 3, "does not read"},
      {"no final line end", two + "He 4.00260325413 100.0 1.0", 3, "no line end"},
      {"dash", two + "Fe 53.9396082 - 1.0\n", 3, "dash"},
      {"long word", two + "Fe 53.9396082 " + std::string(90, '5') + " 1.0\n", 3, "80 characters"},
      {"above 299", two + "Zz 300.5 100.0 1.0\n", 3, "above 299 u"},
  };
  for (const DataEndCase& c : cases) {
    const auto file = dir.Write("data.els", c.Text);
    const Answer answer = Check(host, file);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    EXPECT_TRUE(Has(Findings(answer), c.Line, c.MessagePart)) << c.Name << ": " << answer.Document.dump(1);
    const std::string path = file.string();
    const Answer read = host.Ask([&](KalvoAnalysis* context, const char** json) {
      return KalvoAnalysisReadElements(context, path.c_str(), json);
    });
    ASSERT_EQ(read.Status, KALVO_ANALYSIS_OK) << read.Error;
    // Must hold before the first warning is indexed below. It also shows that one fault gives one
    // warning and not a series.
    ASSERT_EQ(read.Document["warnings"].size(), 1u) << c.Name;
    EXPECT_EQ(read.Document["warnings"][0]["line"], c.Line) << c.Name;
  }
}

// A folder, a file that never ends and one longer than its kind holds are
// refused with the reason, whichever call reads them, and quickly.
TEST(FileCheck, FoldersAndEndlessFilesAreRefusedWithTheReason) {
  AnalysisHost host;
  const TempDir temp;
  const std::string folder = temp.path().string();
  // 5 MiB of comment characters, just over the 4 MiB that a settings file may have.
  const std::string longSettings = temp.Write("long.ini", std::string(5u << 20, ';')).string();
  // 17 MiB of spaces, just over the 16 MiB limit of the other kinds.
  std::vector<std::string> endless = {temp.Write("long.ils", std::string(17u << 20, ' ')).string()};
#ifndef _WIN32
  // This device never reports an end, so a call returns only if it stops reading at its limit.
  // Windows has no such path.
  endless.push_back("/dev/zero");
#endif
  using Call = std::function<int32_t(KalvoAnalysis*, const std::string&, const char**)>;
  // The four wrappers give calls with different parameters one signature, so the table can pair
  // any of them with any path.
  const Call readElements = [](KalvoAnalysis* c, const std::string& p, const char** json) {
    return KalvoAnalysisReadElements(c, p.c_str(), json);
  };
  const Call useSettings = [](KalvoAnalysis* c, const std::string& p, const char** json) {
    return KalvoAnalysisUseSettingsFile(c, p.c_str(), json);
  };
  const Call search = [](KalvoAnalysis* c, const std::string& p, const char** json) {
    const char* const targets[] = {"56Fe"};
    // The path goes in as the interference file, so the refusal has to come from reading that file
    // during a search.
    return KalvoAnalysisInterferences(c, targets, 1, nullptr, p.c_str(), 0.01, 0.0, json);
  };
  const Call check = [](KalvoAnalysis* c, const std::string& p, const char** json) {
    return KalvoAnalysisCheckFile(c, p.c_str(), KALVO_ANALYSIS_FILE_GUESS, json);
  };
  struct Case {
    const char* What;
    Call Run;
    std::string Path;
    const char* Message;
  };
  std::vector<Case> cases = {
      {"elements file", readElements, folder, "is a directory"},
      {"settings file", useSettings, folder, "is a directory"},
      {"interference file", search, folder, "is a directory"},
      {"check", check, folder, "is a directory"},
      {"settings file", useSettings, longSettings, "longer than 4 MiB"},
      {"check of settings", check, longSettings, "longer than 4 MiB"},
      {"missing file", check, (temp.path() / "none.els").string(), "no such file or directory"},
  };
  // The expected limit follows the call and not the path: the same file is too long at 4 MiB as
  // settings and at 16 MiB elsewhere.
  for (const std::string& path : endless) {
    cases.push_back({"elements file", readElements, path, "longer than 16 MiB"});
    cases.push_back({"settings file", useSettings, path, "longer than 4 MiB"});
    cases.push_back({"interference file", search, path, "longer than 16 MiB"});
    cases.push_back({"check", check, path, "longer than 16 MiB"});
  }
  // The cases share one host, so a refusal that spoiled the context would show in a later case or
  // in the search at the end.
  for (const Case& c : cases) {
    const Answer answer =
        host.Ask([&](KalvoAnalysis* context, const char** json) { return c.Run(context, c.Path, json); });
    EXPECT_EQ(answer.Status, KALVO_ANALYSIS_FILE_ERROR) << c.What << " " << c.Path;
    EXPECT_NE(answer.Error.find(c.Message), std::string::npos) << c.What << ": " << answer.Error;
    // The reason alone is not enough: the message must also name the path that was refused.
    EXPECT_NE(answer.Error.find(c.Path), std::string::npos) << answer.Error;
  }
  // The context keeps its elements file through all of it.
  EXPECT_EQ(host.Interferences({"56Fe"}).Status, KALVO_ANALYSIS_OK);
}

// A file that cannot be opened fails the whole call with a status; it does not become a finding in
// a successful answer.
TEST(FileCheck, AFileThatDoesNotOpen) {
  AnalysisHost host;
  const Answer answer = Check(host, "no/such/file.els");
  EXPECT_EQ(answer.Status, KALVO_ANALYSIS_FILE_ERROR);
  EXPECT_NE(answer.Error.find("no/such/file.els"), std::string::npos);
}

}  // namespace
}  // namespace kalvo_test
