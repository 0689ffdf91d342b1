// A refused call is no answer: whichever export refuses, the last answer's
// table, cells, picture, warnings and isotope records stay as they were,
// and the refusal says why.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis_host.hpp"

namespace kalvo_test {
namespace {

// What a host can take of the last answer, as text to compare.
struct Kept {
  // The statuses start at -1 and the rest empty, so a part that could not be fetched stays at its
  // default and still compares.
  int32_t TableStatus = -1;
  std::string Table;
  int32_t PictureStatus = -1;
  std::string Picture;
  std::size_t CellRows = 0;
  std::string Warnings;
  std::vector<std::string> Records;

  // Compares member by member, so a difference in a single status, text or record makes two
  // snapshots unequal.
  bool operator==(const Kept&) const = default;
};

// Reads the context through its public getters and copies the texts into strings, so that a
// snapshot holds no pointers into the context and can be compared after later calls. The table and
// picture keep their status as well as their text, since the tests tell a missing answer from a
// present one by it.
Kept KeptOf(KalvoAnalysis* context) {
  Kept kept;
  const char* text = nullptr;
  kept.TableStatus = KalvoAnalysisTable(context, KALVO_ANALYSIS_FORMAT_CSV, &text);
  if (text != nullptr) kept.Table = text;
  const char* svg = nullptr;
  kept.PictureStatus = KalvoAnalysisPicture(context, &svg);
  if (svg != nullptr) kept.Picture = svg;
  const KalvoAnalysisTableCells* cells = nullptr;
  // Only the number of rows is kept; the contents of the table are compared through the CSV text.
  if (KalvoAnalysisTableRecords(context, &cells) == KALVO_ANALYSIS_OK) kept.CellRows = cells->RowCount;
  const char* warnings = nullptr;
  if (KalvoAnalysisWarnings(context, &warnings) == KALVO_ANALYSIS_OK) kept.Warnings = warnings;
  const KalvoAnalysisIsotopeRecord* records = nullptr;
  size_t count = 0;
  if (KalvoAnalysisIsotopeRecords(context, &records, &count) == KALVO_ANALYSIS_OK) {
    for (size_t i = 0; i < count; ++i) kept.Records.emplace_back(records[i].Isotope);
  }
  return kept;
}

// Writers for the streaming export: a nonzero return stops the stream, which the export reports as
// a file error, and 0 lets it go on.
int32_t KALVO_ANALYSIS_CALL Refuse(void*, const char*, size_t) { return 1; }
int32_t KALVO_ANALYSIS_CALL Take(void*, const char*, size_t) { return 0; }

// One call that must fail, with the status it must fail with. What names the case in messages and
// also picks out the one case that is excused from leaving an error text. Call receives the
// address of the JSON pointer, which calls without a JSON result ignore.
struct RefusedCall {
  const char* What;
  int32_t Status;
  std::function<int32_t(KalvoAnalysis*, const char**)> Call;
};

const char* const kFe[] = {"56Fe"};
const char* const kBad[] = {"Xx"};
// An array of one target whose only entry is null, so the count is right and the element itself is
// at fault.
const char* const kNull[] = {nullptr};
constexpr const char* kMissing = "/nonexistent/kalvo/none.txt";

TEST(RefusedCalls, LeaveTheLastAnswerAsItWas) {
  const std::vector<RefusedCall> calls = {
      {"number", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](KalvoAnalysis* c, const char**) {
         double value = 0.0;
         return KalvoAnalysisReadNumber(c, "resolution", "3x", &value);
       }},
      {"settings", KALVO_ANALYSIS_FILE_ERROR,
       [](auto c, auto json) { return KalvoAnalysisUseSettingsFile(c, kMissing, json); }},
      {"threads", KALVO_ANALYSIS_BAD_ARGUMENT, [](auto c, auto) { return KalvoAnalysisSetThreads(c, -1); }},
      {"constants", KALVO_ANALYSIS_FILE_ERROR,
       [](auto c, auto json) { return KalvoAnalysisReadConstants(c, kMissing, json); }},
      {"elements", KALVO_ANALYSIS_FILE_ERROR,
       [](auto c, auto json) { return KalvoAnalysisReadElements(c, kMissing, json); }},
      {"instrument", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) { return KalvoAnalysisSetInstrument(c, "tof", 0.0, nullptr, nullptr, json); }},
      {"peak file", KALVO_ANALYSIS_FILE_ERROR,
       [](auto c, auto json) { return KalvoAnalysisSetInstrument(c, nullptr, 0.0, nullptr, kMissing, json); }},
      {"sample", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) { return KalvoAnalysisSetSample(c, "Xx", nullptr, nullptr, nullptr, nullptr, json); }},
      {"blank", KALVO_ANALYSIS_FILE_ERROR,
       [](auto c, auto json) { return KalvoAnalysisSetSample(c, nullptr, nullptr, nullptr, kMissing, nullptr, json); }},
      {"element", KALVO_ANALYSIS_BAD_ARGUMENT, [](auto c, auto json) { return KalvoAnalysisElement(c, "Qq", json); }},
      {"isotopes", KALVO_ANALYSIS_BAD_ARGUMENT, [](auto c, auto json) { return KalvoAnalysisIsotopes(c, "Qq", json); }},
      {"isotope", KALVO_ANALYSIS_NOT_FOUND, [](auto c, auto json) { return KalvoAnalysisIsotope(c, "59Fe", json); }},
      {"main isotope", KALVO_ANALYSIS_NOT_FOUND,
       [](auto c, auto json) { return KalvoAnalysisMainIsotope(c, "Tc", json); }},
      {"nominal mass", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) { return KalvoAnalysisNominalMass(c, "300", json); }},
      {"records", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto) { return KalvoAnalysisIsotopeRecords(c, nullptr, nullptr); }},
      {"interferences", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) { return KalvoAnalysisInterferences(c, kBad, 1, nullptr, nullptr, 0.01, 0.0, json); }},
      {"null target", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) { return KalvoAnalysisInterferences(c, kNull, 1, nullptr, nullptr, 0.01, 0.0, json); }},
      {"search", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) {
         return KalvoAnalysisInterferenceSearch(c, kFe, 1, nullptr, nullptr, 0.01, 0.0, 9, nullptr, json);
       }},
      {"interference file", KALVO_ANALYSIS_FILE_ERROR,
       [](auto c, auto json) { return KalvoAnalysisInterferences(c, kFe, 1, nullptr, kMissing, 0.01, 0.0, json); }},
      {"write format", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto) {
         // Take accepts everything, so the refusal has to come from the format 9 and not from the
         // writer.
         return KalvoAnalysisWriteInterferences(c, kFe, 1, nullptr, nullptr, 0.01, 0.0, 4, nullptr, 9, 0, &Take,
                                                nullptr);
       }},
      {"write flags", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto) {
         return KalvoAnalysisWriteInterferences(c, kFe, 1, nullptr, nullptr, 0.01, 0.0, 4, nullptr,
                                                KALVO_ANALYSIS_FORMAT_CSV, 8, &Take, nullptr);
       }},
      {"writer stops", KALVO_ANALYSIS_FILE_ERROR,
       [](auto c, auto) {
         // The arguments are good and only the writer fails. KEEP_ANSWER matters here: without
         // that flag, a stream that succeeds clears the last answer, as the second test shows.
         return KalvoAnalysisWriteInterferences(c, kFe, 1, nullptr, nullptr, 0.01, 0.0, 4, nullptr,
                                                KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_KEEP_ANSWER, &Refuse,
                                                nullptr);
       }},
      {"no writer", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto) {
         return KalvoAnalysisWriteInterferences(c, kFe, 1, nullptr, nullptr, 0.01, 0.0, 4, nullptr,
                                                KALVO_ANALYSIS_FORMAT_CSV, 0, nullptr, nullptr);
       }},
      {"table form", KALVO_ANALYSIS_BAD_ARGUMENT, [](auto c, auto json) { return KalvoAnalysisTable(c, 99, json); }},
      {"table as JSON", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) { return KalvoAnalysisTable(c, KALVO_ANALYSIS_FORMAT_JSON, json); }},
      {"cells", KALVO_ANALYSIS_BAD_ARGUMENT, [](auto c, auto) { return KalvoAnalysisTableRecords(c, nullptr); }},
      {"choose", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) {
         // The resolution of 0.0 is what gets this refused: the second test makes the same call
         // with 4000.0 and it succeeds.
         return KalvoAnalysisChoose(c, "Fe", nullptr, nullptr, nullptr, nullptr, 0.01, 0.0, json);
       }},
      {"correct", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) {
         return KalvoAnalysisCorrect(c, "Fe", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.01, 0.0, 0,
                                     nullptr, json);
       }},
      {"check", KALVO_ANALYSIS_FILE_ERROR,
       [](auto c, auto json) { return KalvoAnalysisCheckFile(c, kMissing, 0, json); }},
      {"check kind", KALVO_ANALYSIS_BAD_ARGUMENT,
       [](auto c, auto json) { return KalvoAnalysisCheckFiles(c, nullptr, 0, 7, json); }},
  };

  // One context serves the whole test, so the refused calls run one after another on the same
  // state. The snapshot taken before them is never renewed, so if a call does damage, the later
  // cases fail too and the first one reported is the culprit.
  AnalysisHost host;
  KalvoAnalysis* const c = host.Context();
  const char* json = nullptr;
  // Fills the isotope records, which the interference question that follows leaves in place; the
  // snapshot needs both.
  ASSERT_EQ(KalvoAnalysisIsotopes(c, "Fe", &json), KALVO_ANALYSIS_OK);
  // A resolution, so that the kept answer has verdicts and a picture with
  // peaks, and a component named twice, so that it has a warning.
  ASSERT_EQ(KalvoAnalysisInterferences(c, kFe, 1, "Ar,O,Ar", nullptr, 0.01, 3000.0, &json), KALVO_ANALYSIS_OK);
  const Kept before = KeptOf(c);
  // These checks make sure that there is something to lose. With an empty table, picture or
  // warning, the comparisons below would pass without proving anything.
  ASSERT_EQ(before.TableStatus, KALVO_ANALYSIS_OK);
  ASSERT_EQ(before.PictureStatus, KALVO_ANALYSIS_OK);
  ASSERT_GT(before.CellRows, 0u);
  ASSERT_NE(before.Warnings.find("more than once"), std::string::npos) << before.Warnings;
  // Iron has four stable isotopes: 54, 56, 57 and 58.
  ASSERT_EQ(before.Records.size(), 4u);

  for (const RefusedCall& refused : calls) {
    // A marker that no export would hand out. After a refusal the pointer must be null or still
    // hold it; calls that ignore the pointer leave it as it is.
    json = "unset";
    EXPECT_EQ(refused.Call(c, &json), refused.Status) << refused.What;
    // The null test has to come first, because a std::string cannot be built from a null pointer.
    EXPECT_TRUE(json == nullptr || std::string(json) == "unset") << refused.What << " handed out a document";
    // The records' context is read-only: it has nowhere to keep a message.
    if (std::string(refused.What) != "records") {
      // Read before KeptOf, which makes further calls on the same context.
      EXPECT_NE(std::string(KalvoAnalysisLastError(c)), "") << refused.What;
    }
    EXPECT_TRUE(KeptOf(c) == before) << refused.What << " changed the last answer";
  }

  // What was configured before stays too: the same questions, in the same
  // order (an isotope question's table is the last answer's until the
  // interferences come), answer alike.
  const Kept again = KeptOf(c);
  ASSERT_EQ(KalvoAnalysisIsotopes(c, "Fe", &json), KALVO_ANALYSIS_OK);
  ASSERT_EQ(KalvoAnalysisInterferences(c, kFe, 1, "Ar,O,Ar", nullptr, 0.01, 3000.0, &json), KALVO_ANALYSIS_OK);
  // Catches a refused call that left part of a setting behind, such as a sample or an instrument:
  // the stored answer would look untouched, but the same question asked anew would come out
  // differently.
  EXPECT_TRUE(KeptOf(c) == again);
}

// Only a new answer takes the last one's place: a choice's table replaces
// an interference answer's, and a stream written without keeping leaves
// none to be taken for its own.
TEST(RefusedCalls, OnlyANewAnswerReplacesOrClearsTheLast) {
  AnalysisHost host;
  KalvoAnalysis* const c = host.Context();
  const char* json = nullptr;
  ASSERT_EQ(KalvoAnalysisInterferences(c, kFe, 1, nullptr, nullptr, 0.01, 0.0, &json), KALVO_ANALYSIS_OK);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the table begins with this column.
  EXPECT_EQ(KeptOf(c).Table.rfind("target,", 0), 0u);
  ASSERT_EQ(KalvoAnalysisChoose(c, "Fe", nullptr, nullptr, nullptr, nullptr, 0.01, 4000.0, &json), KALVO_ANALYSIS_OK);
  const Kept choice = KeptOf(c);
  EXPECT_EQ(choice.TableStatus, KALVO_ANALYSIS_OK);
  // Here any result but 0 will do: the table no longer begins with the interference answer's first
  // column.
  EXPECT_NE(choice.Table.rfind("target,", 0), 0u) << "the choice's table, not the search's";

  // The flags are 0, so KEEP_ANSWER is not set, and Take lets the stream run to its end.
  ASSERT_EQ(KalvoAnalysisWriteInterferences(c, kFe, 1, nullptr, nullptr, 0.01, 0.0, 4, nullptr,
                                            KALVO_ANALYSIS_FORMAT_CSV, 0, &Take, nullptr),
            KALVO_ANALYSIS_OK);
  const Kept streamed = KeptOf(c);
  // The choice's table and picture must be gone too, rather than pass for the streamed answer.
  EXPECT_EQ(streamed.TableStatus, KALVO_ANALYSIS_NOT_FOUND);
  EXPECT_EQ(streamed.PictureStatus, KALVO_ANALYSIS_NOT_FOUND);
}

}  // namespace
}  // namespace kalvo_test
