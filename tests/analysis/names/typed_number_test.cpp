// Typed numbers and the defaults document: every front end reads a number
// through KalvoAnalysisReadNumber and takes its defaults from
// KalvoAnalysisDefaults, so these say what the tool, the package and the
// page read and show.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis_host.hpp"
#include "kalvo_analysis.h"

namespace kalvo_test {
namespace {

// Typed numbers are checked against a shared JSON file of cases, and omitted arguments against the
// defaults document. This function loads the cases, each with a name, a text and either the
// expected value or the expected message. The context keeps its last error apart from its last
// answer, so a refused number changes the message but leaves the table. The defaults are proved by
// asking real questions with nulls and comparing the answers with the document's fields.
Json TypedNumberCases() {
  std::ifstream file(KALVO_TYPED_NUMBERS_FILE);
  return Json::parse(file)["cases"];
}

TEST(TypedNumbers, EachCaseReadsToItsValueOrItsMessage) {
  AnalysisHost host;
  const Json cases = TypedNumberCases();
  // An empty list would let the loop pass without checking anything.
  ASSERT_FALSE(cases.empty());
  for (const Json& typed : cases) {
    const std::string name = typed["name"], text = typed["text"];
    // Starts at a real number, so the NaN expected after a refusal must have been written by the
    // call.
    double value = 0.0;
    const int32_t status = KalvoAnalysisReadNumber(host.Context(), name.c_str(), text.c_str(), &value);
    const std::string message = KalvoAnalysisLastError(host.Context());
    if (typed.contains("message")) {
      EXPECT_EQ(status, KALVO_ANALYSIS_BAD_ARGUMENT) << name << " '" << text << "'";
      EXPECT_EQ(message, typed["message"].get<std::string>());
      EXPECT_TRUE(std::isnan(value));
    } else {
      EXPECT_EQ(status, KALVO_ANALYSIS_OK) << name << " '" << text << "': " << message;
      // The host is shared by the cases, so a number that reads well must also leave no message
      // from an earlier refusal.
      EXPECT_EQ(message, "");
      // JSON has no NaN, so null in the file stands for "none". It needs its own check because NaN
      // compares unequal even to itself.
      if (typed["value"].is_null()) {
        EXPECT_TRUE(std::isnan(value)) << text;
      } else {
        EXPECT_EQ(value, typed["value"].get<double>()) << text;
      }
    }
  }
}

TEST(TypedNumbers, BadCallsAndTheLastAnswerKept) {
  AnalysisHost host;
  double value = 1.0;
  // Each pointer is null in turn while the others are valid, so every one is shown to be checked
  // by itself. The unknown name that follows is refused with a message that quotes it.
  EXPECT_EQ(KalvoAnalysisReadNumber(nullptr, "resolution", "1", &value), KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(KalvoAnalysisReadNumber(host.Context(), "resolution", "1", nullptr), KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(KalvoAnalysisReadNumber(host.Context(), nullptr, "1", &value), KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(KalvoAnalysisReadNumber(host.Context(), "resolution", nullptr, &value), KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(KalvoAnalysisReadNumber(host.Context(), "speed", "1", &value), KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_STREQ(KalvoAnalysisLastError(host.Context()), "no number is named 'speed'");
  // A refused number leaves the last answer's table.
  ASSERT_EQ(host.Interferences({"56Fe"}).Status, KALVO_ANALYSIS_OK);
  EXPECT_EQ(KalvoAnalysisReadNumber(host.Context(), "resolution", "abc", &value), KALVO_ANALYSIS_BAD_ARGUMENT);
  const char* csv = nullptr;
  // The table asked for here is that of the interference answer, which must outlive the refusal
  // just before it.
  EXPECT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_CSV, &csv), KALVO_ANALYSIS_OK);
}

// NaN is the C interface's "none" beside 0, and a double out of range is
// refused in the words of a typed one.
TEST(TypedNumbers, DoublesFollowTheSameRules) {
  AnalysisHost host;
  const Answer none = host.Interferences({"56Fe"}, nullptr, std::nan(""));
  ASSERT_EQ(none.Status, KALVO_ANALYSIS_OK) << none.Error;
  EXPECT_TRUE(none.Document["resolution"].is_null());
  // The whole documents are compared, so NaN and 0 may not differ in any field, not just in the
  // resolution.
  EXPECT_EQ(none.Document, host.Interferences({"56Fe"}, nullptr, 0.0).Document);

  struct Refused {
    double Resolution, Threshold;
    const char* Message;
  };
  // Each entry has one bad figure. In the last, a resolution of 0 means none and is accepted, so
  // the refusal must come from the threshold of 100.5. The message repeats the value as given,
  // infinity as 'inf'.
  for (const Refused& refused : {Refused{-5, 0.01, "resolution: must be above 0, or none: '-5'"},
                                 Refused{INFINITY, 0.01, "resolution: must be above 0, or none: 'inf'"},
                                 Refused{0, 100.5, "threshold: must be a percentage from 0 to 100: '100.5'"}}) {
    const Answer answer = host.Interferences({"56Fe"}, nullptr, refused.Resolution, refused.Threshold);
    EXPECT_EQ(answer.Status, KALVO_ANALYSIS_BAD_ARGUMENT);
    EXPECT_EQ(answer.Error, refused.Message);
  }
  const Answer atoms = host.Ask([](KalvoAnalysis* c, const char** json) {
    const char* targets[] = {"56Fe"};
    // 7 is the first whole number above the allowed range of 1 to 6.
    return KalvoAnalysisInterferenceSearch(c, targets, 1, nullptr, nullptr, 0.01, 0, 7, nullptr, json);
  });
  EXPECT_EQ(atoms.Error, "atoms: must be a whole number from 1 to 6: '7'");
  const Answer choice = host.Ask([](KalvoAnalysis* c, const char** json) {
    // NaN is accepted as "none" by the interference question but refused here.
    return KalvoAnalysisChoose(c, "Fe", nullptr, nullptr, nullptr, nullptr, 0.01, std::nan(""), json);
  });
  EXPECT_EQ(choice.Status, KALVO_ANALYSIS_BAD_ARGUMENT) << "a choice needs a resolving power";
}

// The defaults document says what a question that names nothing takes.
TEST(Defaults, TheDocumentIsWhatAQuestionWithoutValuesTakes) {
  AnalysisHost host;
  // KalvoAnalysisDefaults takes just the context and the JSON pointer, so it can be handed to Ask
  // without a lambda.
  const Answer defaults = host.Ask(KalvoAnalysisDefaults);
  ASSERT_EQ(defaults.Status, KALVO_ANALYSIS_OK);
  const Json& d = defaults.Document;
  EXPECT_EQ(d["components"], KALVO_ANALYSIS_DEFAULT_COMPONENTS);
  EXPECT_EQ(d["charges"], KALVO_ANALYSIS_DEFAULT_CHARGES);
  EXPECT_EQ(d["threshold_percent"], KALVO_ANALYSIS_DEFAULT_THRESHOLD);
  EXPECT_EQ(d["atoms"], KALVO_ANALYSIS_DEFAULT_ATOMS);
  EXPECT_EQ(d["most_atoms"], KALVO_ANALYSIS_MOST_ATOMS);
  EXPECT_TRUE(d["resolution"].is_null());

  const Answer search = host.Ask([](KalvoAnalysis* c, const char** json) {
    const char* targets[] = {"56Fe"};
    return KalvoAnalysisInterferenceSearch(c, targets, 1, nullptr, nullptr, KALVO_ANALYSIS_DEFAULT_THRESHOLD, 0,
                                           KALVO_ANALYSIS_DEFAULT_ATOMS, nullptr, json);
  });
  ASSERT_EQ(search.Status, KALVO_ANALYSIS_OK);
  std::string components;
  for (const Json& component : search.Document["components"]) {
    // Joins the symbols in the answer's order with a comma before each but the first, as in
    // "Ar,O,N,H,C", so the order is compared too.
    components += (components.empty() ? "" : ",") + component["symbol"].get<std::string>();
  }
  EXPECT_EQ(components, d["components"]);
  EXPECT_EQ(search.Document["window"], d["window"]);
  // The defaults hold the charges as text and the search as a list. Brackets make the text parse
  // as one: "1,2" would become [1,2].
  EXPECT_EQ(search.Document["charges"], Json::parse("[" + d["charges"].get<std::string>() + "]"));

  const Answer instrument = host.Ask([](KalvoAnalysis* c, const char** json) {
    return KalvoAnalysisSetInstrument(c, nullptr, 0, nullptr, nullptr, json);
  });
  EXPECT_EQ(instrument.Document["instrument"], d["instrument"]);
  EXPECT_EQ(instrument.Document["tolerance_percent"], d["tolerance_percent"]);

  const Answer correction = host.Ask([](KalvoAnalysis* c, const char** json) {
    return KalvoAnalysisCorrect(c, "75As", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                KALVO_ANALYSIS_DEFAULT_THRESHOLD, 0, 0, nullptr, json);
  });
  ASSERT_EQ(correction.Status, KALVO_ANALYSIS_OK) << correction.Error;
  // A correction has its own default number of atoms, a separate field from the one the search
  // takes.
  EXPECT_EQ(correction.Document["atoms"], d["correction_atoms"]);

  // A sample of nothing but a matrix takes the default analyte and tune.
  const Answer sample = host.Ask([](KalvoAnalysis* c, const char** json) {
    return KalvoAnalysisSetSample(c, "Ca", nullptr, nullptr, nullptr, nullptr, json);
  });
  ASSERT_EQ(sample.Status, KALVO_ANALYSIS_OK) << sample.Error;
  const Answer named = host.Ask([&](KalvoAnalysis* c, const char** json) {
    // The strings are locals of the lambda, so they live until the call that uses their pointers
    // has returned.
    const std::string analyte = d["analyte"], tune = d["tune"];
    return KalvoAnalysisSetSample(c, "Ca", analyte.c_str(), tune.c_str(), nullptr, nullptr, json);
  });
  ASSERT_EQ(named.Status, KALVO_ANALYSIS_OK) << named.Error;
  // Naming the defaults outright must give the same analyte and tune figures as leaving them null.
  EXPECT_EQ(sample.Document["sample"]["analyte_ug_per_l"], named.Document["sample"]["analyte_ug_per_l"]);
  for (const char* ratio : {"ceo_ce", "ba2_ba"}) {
    EXPECT_EQ(sample.Document["sample"]["tune"][ratio], named.Document["sample"]["tune"][ratio]) << ratio;
  }
}

}  // namespace
}  // namespace kalvo_test
