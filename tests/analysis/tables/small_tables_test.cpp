// The tables of the small answers (an element, the periodic table, the
// isotopes, the classes, a file check, the versions) through the C
// interface: each question keeps its table as the last answer, its CSV,
// text, table document and cells agree with its document, and a later
// answer of any kind takes its place.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "analysis_host.hpp"
#include "support/test_support.hpp"

namespace kalvo_test {
namespace {

std::string TableText(KalvoAnalysis* c, int32_t format) {
  const char* text = nullptr;
  if (KalvoAnalysisTable(c, format, &text) != KALVO_ANALYSIS_OK || text == nullptr) return "refused";
  return text;
}

struct SmallQuestion {
  const char* What;
  std::function<int32_t(KalvoAnalysis*, const char**)> Ask;
  const char* Csv;   // the whole CSV, or its first line and more
  const char* Text;  // the whole text
  bool Records;      // shown a column a line
};

TEST(SmallTables, EachQuestionKeepsItsTableInEveryForm) {
  const TempDir dir;
  const std::string file = dir.Write("bad.els", "Fe 0 1 55.93 x\n").string();
  const std::string stopsMessage =
      "1: the data end here: the record does not read (a symbol of more than two characters, or a field that is not "
      "a number); nothing after it is read";
  const std::string sumMessage = "the abundances of Fe add up to 1 %, not 100 %";
  std::ostringstream csv;
  csv << "file,kind,line,message\n"
      << file << ",elements," << stopsMessage.substr(0, 1) << ",\"" << stopsMessage.substr(3) << "\"\n"
      << file << ",elements,,\"" << sumMessage << "\"\n";
  std::ostringstream text;
  text << file << ':' << stopsMessage << '\n' << file << ": " << sumMessage << '\n';
  const std::string checkCsv = csv.str();
  const std::string checkText = text.str();
  const SmallQuestion questions[] = {
      {"element", [](auto c, auto json) { return KalvoAnalysisElement(c, "iron", json); },
       "number,symbol,name\n26,Fe,iron\n", " Z  symbol  name\n26  Fe      iron\n", false},
      {"isotopes", [](auto c, auto json) { return KalvoAnalysisIsotopes(c, "Fe", json); },
       "isotope,symbol,mass_number,mass,abundance_percent,rsf\n54Fe,Fe,54,53.9396082,5.845,1\n"
       "56Fe,Fe,56,55.93493554,91.754,1\n57Fe,Fe,57,56.93539195,2.119,1\n58Fe,Fe,58,57.9332736,0.282,1\n",
       "Isotopes of iron (Fe, atomic number 26)\n"
       "isotope     mass (u)  abundance (%)  RSF\n"
       "54Fe      53.9396082          5.845    1\n"
       "56Fe     55.93493554         91.754    1\n"
       "57Fe     56.93539195          2.119    1\n"
       "58Fe      57.9332736          0.282    1\n",
       false},
      {"one isotope", [](auto c, auto json) { return KalvoAnalysisIsotope(c, "Fe-56", json); },
       "isotope,symbol,mass_number,mass,abundance_percent,rsf\n56Fe,Fe,56,55.93493554,91.754,1\n",
       "isotope        56Fe\nmass (u)       55.93493554\nabundance (%)  91.754\nRSF            1\n", true},
      {"a nominal mass of none", [](auto c, auto json) { return KalvoAnalysisNominalMass(c, "5.2", json); },
       "isotope,symbol,mass_number,mass,abundance_percent,rsf\n", nullptr, false},
      {"check", [&](auto c, auto json) { return KalvoAnalysisCheckFile(c, file.c_str(), 0, json); }, checkCsv.c_str(),
       checkText.c_str(), false},
      {"versions", [](auto c, auto json) { return KalvoAnalysisVersions(c, "test host", "9.9", nullptr, json); },
       nullptr, nullptr, true},
  };
  for (const SmallQuestion& question : questions) {
    AnalysisHost host;
    KalvoAnalysis* const c = host.Context();
    const Answer answer = host.Ask(question.Ask);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << question.What << ": " << answer.Error;
    if (question.Csv != nullptr) {
      EXPECT_EQ(TableText(c, KALVO_ANALYSIS_FORMAT_CSV), question.Csv) << question.What;
    }
    if (question.Text != nullptr) {
      EXPECT_EQ(TableText(c, KALVO_ANALYSIS_FORMAT_TEXT), question.Text) << question.What;
    }
    const Json document = Json::parse(TableText(c, KALVO_ANALYSIS_FORMAT_TABLE));
    ASSERT_EQ(document["sections"].size(), 1u) << question.What;
    EXPECT_EQ(document["sections"][0]["records"], question.Records) << question.What;
    // The cells hold the CSV's rows.
    const KalvoAnalysisTableCells* cells = nullptr;
    ASSERT_EQ(KalvoAnalysisTableRecords(c, &cells), KALVO_ANALYSIS_OK) << question.What;
    EXPECT_EQ(cells->RowCount, document["sections"][0]["rows"].size()) << question.What;
    // A small answer has no rows left out: no heads of an interference answer.
    EXPECT_EQ(TableText(c, KALVO_ANALYSIS_FORMAT_HEADS), "refused") << question.What;
  }
}

TEST(SmallTables, SayWhatIsMissing) {
  AnalysisHost host;
  KalvoAnalysis* const c = host.Context();
  ASSERT_EQ(host.Ask([](auto c, auto json) { return KalvoAnalysisNominalMass(c, "5.2", json); }).Status,
            KALVO_ANALYSIS_OK);
  EXPECT_EQ(TableText(c, KALVO_ANALYSIS_FORMAT_TEXT).rfind("Isotopes of nominal mass 5 (5.2 taken as 5)\nnone in ", 0),
            0u);
  // The version record: the front end's own, the libraries', and a folder
  // not found said so, for people; null for programs.
  const Answer versions =
      host.Ask([](auto c, auto json) { return KalvoAnalysisVersions(c, "test host", "9.9", nullptr, json); });
  ASSERT_EQ(versions.Status, KALVO_ANALYSIS_OK) << versions.Error;
  EXPECT_EQ(versions.Document["version"], "9.9");
  EXPECT_EQ(versions.Document["analysis_version"], KalvoAnalysisVersion());
  EXPECT_TRUE(versions.Document["data_folder"].is_null());
  const std::string text = TableText(c, KALVO_ANALYSIS_FORMAT_TEXT);
  EXPECT_EQ(text.rfind("test host version  ", 0), 0u) << text;
  EXPECT_NE(text.find("\nbundled data  "), std::string::npos) << text;
  EXPECT_NE(text.find("  not found\n"), std::string::npos) << text;
  EXPECT_EQ(TableText(c, KALVO_ANALYSIS_FORMAT_CSV).find("not found"), std::string::npos);
}

TEST(SmallTables, TakeTheLastAnswersPlaceUntilTheNext) {
  AnalysisHost host;
  KalvoAnalysis* const c = host.Context();
  ASSERT_EQ(host.Interferences({"56Fe"}, nullptr, 3000.0).Status, KALVO_ANALYSIS_OK);
  ASSERT_EQ(host.Ask([](auto c, auto json) { return KalvoAnalysisClasses(c, json); }).Status, KALVO_ANALYSIS_OK);
  EXPECT_EQ(TableText(c, KALVO_ANALYSIS_FORMAT_CSV).rfind("name,definition,example,colour\n", 0), 0u);
  // The picture stays the interference answer's: a class list draws nothing.
  const char* svg = nullptr;
  EXPECT_EQ(KalvoAnalysisPicture(c, &svg), KALVO_ANALYSIS_OK);
  // A refused small question leaves the table as it was.
  EXPECT_NE(host.Ask([](auto c, auto json) { return KalvoAnalysisElement(c, "Xx", json); }).Status, KALVO_ANALYSIS_OK);
  EXPECT_EQ(TableText(c, KALVO_ANALYSIS_FORMAT_CSV).rfind("name,definition,example,colour\n", 0), 0u);
  ASSERT_EQ(host.Ask([](auto c, auto json) { return KalvoAnalysisPeriodicTable(c, json); }).Status, KALVO_ANALYSIS_OK);
  EXPECT_NE(TableText(c, KALVO_ANALYSIS_FORMAT_CSV).find("\n103,Lr,lawrencium\n"), std::string::npos);
  // Any other answer takes its place again.
  ASSERT_EQ(host.Interferences({"75As"}).Status, KALVO_ANALYSIS_OK);
  EXPECT_EQ(TableText(c, KALVO_ANALYSIS_FORMAT_CSV).rfind("target,", 0), 0u);
  ASSERT_EQ(host.Ask([](auto c, auto json) { return KalvoAnalysisFormula(c, "40Ar16O", 0.01, json); }).Status,
            KALVO_ANALYSIS_OK);
  ASSERT_EQ(host.Ask([](auto c, auto json) { return KalvoAnalysisMainIsotope(c, "Cl", json); }).Status,
            KALVO_ANALYSIS_OK);
  EXPECT_EQ(TableText(c, KALVO_ANALYSIS_FORMAT_TEXT).rfind("isotope        35Cl\n", 0), 0u);
}

}  // namespace
}  // namespace kalvo_test
