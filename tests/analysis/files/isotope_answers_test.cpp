// The element and isotope questions through the C interface, on the
// bundled data: every way of naming a thing, and the errors people meet.
#include <gtest/gtest.h>

#include "analysis_host.hpp"

namespace kalvo_test {
namespace {

// A text as a user may type it, and the symbol it must lead to.
struct Naming {
  const char* Text;
  const char* Symbol;
};

// Letter case, atomic numbers and both spellings of a name are accepted. Each text goes to the
// element and the isotopes question, so the two cannot come to differ in what they understand.
TEST(IsotopeAnswers, AnElementIsNamedBySymbolNumberOrName) {
  AnalysisHost host;
  const Naming cases[] = {{"Fe", "Fe"},      {"fe", "Fe"},       {"26", "Fe"},        {"iron", "Fe"},
                          {"Iron", "Fe"},    {"chlorine", "Cl"}, {"aluminium", "Al"}, {"aluminum", "Al"},
                          {"caesium", "Cs"}, {"cesium", "Cs"},   {"sulfur", "S"},     {"sulphur", "S"}};
  for (const Naming& naming : cases) {
    const Answer element =
        host.Ask([&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisElement(c, naming.Text, json); });
    ASSERT_EQ(element.Status, KALVO_ANALYSIS_OK) << naming.Text << ": " << element.Error;
    EXPECT_EQ(element.Document["symbol"], naming.Symbol) << naming.Text;
    const Answer isotopes =
        host.Ask([&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisIsotopes(c, naming.Text, json); });
    ASSERT_EQ(isotopes.Status, KALVO_ANALYSIS_OK) << naming.Text << ": " << isotopes.Error;
    // This answer holds the element as an object with its own symbol, whereas the answer about a
    // single isotope gives just the name.
    EXPECT_EQ(isotopes.Document["element"]["symbol"], naming.Symbol);
    EXPECT_FALSE(isotopes.Document["isotopes"].empty()) << naming.Text;
  }
}

TEST(IsotopeAnswers, NamesAreTheIupacSpellings) {
  AnalysisHost host;
  const Answer chlorine =
      host.Ask([](KalvoAnalysis* c, const char** json) { return KalvoAnalysisElement(c, "Cl", json); });
  EXPECT_EQ(chlorine.Document["name"], "chlorine");
  const Answer table =
      host.Ask([](KalvoAnalysis* c, const char** json) { return KalvoAnalysisPeriodicTable(c, json); });
  // Must hold before entry 12 is read. The index counts from zero, so entry 12 is the thirteenth
  // element, aluminium.
  ASSERT_EQ(table.Document["elements"].size(), 103u);
  EXPECT_EQ(table.Document["elements"][12]["name"], "aluminium");
}

TEST(IsotopeAnswers, AnIsotopeIsNamedInEveryCommonForm) {
  AnalysisHost host;
  for (const char* text : {"56Fe", "Fe56", "Fe-56", "iron-56", "56fe", "56-Fe"}) {
    const Answer answer =
        host.Ask([&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisIsotope(c, text, json); });
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << text << ": " << answer.Error;
    // Whatever form was typed, the answer gives the mass number first and then the symbol, with no
    // hyphen.
    EXPECT_EQ(answer.Document["isotope"], "56Fe") << text;
    // Compared exactly and not within a tolerance, so the mass must come through the JSON text
    // without losing a digit.
    EXPECT_EQ(answer.Document["mass"], 55.93493554);
    EXPECT_EQ(answer.Document["element"], "iron");
  }
}

TEST(IsotopeAnswers, IronIsotopesInFileOrderAsRecordsToo) {
  AnalysisHost host;
  const Answer answer =
      host.Ask([](KalvoAnalysis* c, const char** json) { return KalvoAnalysisIsotopes(c, "Fe", json); });
  std::vector<int> massNumbers;
  for (const Json& isotope : answer.Document["isotopes"]) massNumbers.push_back(isotope["mass_number"]);
  // Comparing whole vectors pins the order as well as the members.
  EXPECT_EQ(massNumbers, (std::vector<int>{54, 56, 57, 58}));
  const KalvoAnalysisIsotopeRecord* records = nullptr;
  size_t count = 0;
  // The call names no element: it hands out the records of the isotopes question asked just before
  // on the same context, so that question has to come first.
  ASSERT_EQ(KalvoAnalysisIsotopeRecords(host.Context(), &records, &count), KALVO_ANALYSIS_OK);
  ASSERT_EQ(count, 4u);
  // Two C strings need STREQ, as EXPECT_EQ would compare their addresses. In the loop below one
  // side is a std::string, so EXPECT_EQ compares the text.
  EXPECT_STREQ(records[1].Symbol, "Fe");
  EXPECT_EQ(records[1].MassNumber, 56);
  EXPECT_EQ(records[1].AtomicNumber, 26);
  // The record and the JSON must give the same double, bit for bit in effect, so neither may be
  // rounded on its own.
  EXPECT_EQ(records[1].Abundance, answer.Document["isotopes"][1]["abundance_percent"].get<double>());
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(records[i].Isotope, answer.Document["isotopes"][i]["isotope"].get<std::string>());
    EXPECT_EQ(records[i].Element, answer.Document["isotopes"][i]["element"].get<std::string>());
  }
}

// A kind of file the library does not know is refused whatever the list.
TEST(IsotopeAnswers, AnUnknownKindOfFileIsRefusedEvenWithNoFiles) {
  AnalysisHost host;
  // Starts out non-null, so the null seen after the refusal must have been written by the call.
  const char* json = "unset";
  for (const int32_t kind : {-1, 4, 1000}) {
    EXPECT_EQ(KalvoAnalysisCheckFiles(host.Context(), nullptr, 0, kind, &json), KALVO_ANALYSIS_BAD_ARGUMENT);
    EXPECT_EQ(json, nullptr);
    EXPECT_NE(std::string(KalvoAnalysisLastError(host.Context())).find("unknown kind"), std::string::npos);
  }
  // The same null list of no files succeeds with a known kind, so the refusals above are due to
  // the kind alone.
  EXPECT_EQ(KalvoAnalysisCheckFiles(host.Context(), nullptr, 0, KALVO_ANALYSIS_FILE_GUESS, &json), KALVO_ANALYSIS_OK);
}

TEST(IsotopeAnswers, MainIsotopeAndNominalMass) {
  AnalysisHost host;
  const Answer main =
      host.Ask([](KalvoAnalysis* c, const char** json) { return KalvoAnalysisMainIsotope(c, "17", json); });
  EXPECT_EQ(main.Document["isotope"], "35Cl");
  const Answer forty =
      host.Ask([](KalvoAnalysis* c, const char** json) { return KalvoAnalysisNominalMass(c, "40", json); });
  std::vector<std::string> isotopes;
  for (const Json& isotope : forty.Document["isotopes"]) isotopes.push_back(isotope["isotope"]);
  // The order is pinned too. Calcium (20) stands before potassium (19), so the list does not go by
  // atomic number.
  EXPECT_EQ(isotopes, (std::vector<std::string>{"40Ar", "40Ca", "40K"}));
  EXPECT_EQ(forty.Document["mass_number"], 40);
}

// Question selects the call to make. Text is a bare pointer, so a string it points into has to
// outlive the table.
struct Rejected {
  const char* Question;  // "isotope", "isotopes", "mass"
  const char* Text;
  int32_t Status;
  const char* MessagePart;
};

TEST(IsotopeAnswers, BadQuestionsGetAStatusAndAMessage) {
  AnalysisHost host;
  // Declared before the table because one case keeps a pointer to its characters. At 200
  // characters it is longer than the 140 allowed for a whole message, so the message must cut the
  // quoted text short.
  const std::string longName(200, 'x');
  const Rejected cases[] = {
      {"isotope", "59Fe", KALVO_ANALYSIS_NOT_FOUND, "no isotope 59Fe"},
      {"isotope", "56Xx", KALVO_ANALYSIS_BAD_ARGUMENT, "unknown element"},
      {"isotope", "Fe", KALVO_ANALYSIS_BAD_ARGUMENT, "not an isotope"},
      {"isotopes", "Xx", KALVO_ANALYSIS_BAD_ARGUMENT, "unknown element"},
      {"isotopes", "104", KALVO_ANALYSIS_BAD_ARGUMENT, "1 to 103"},
      {"isotopes", longName.c_str(), KALVO_ANALYSIS_BAD_ARGUMENT, "xxx...'"},
      {"mass", "299.5", KALVO_ANALYSIS_BAD_ARGUMENT, "mass: must be from 0 u to below 299.5 u: '299.5'"},
      {"mass", "nan", KALVO_ANALYSIS_BAD_ARGUMENT, "mass: not a number: 'nan'"},
  };
  // The statuses keep two failures apart: 59Fe is well formed but absent from the data and is not
  // found, whereas 56Xx names no element and is a bad argument.
  for (const Rejected& rejected : cases) {
    const std::string question = rejected.Question;
    const Answer answer = host.Ask([&](KalvoAnalysis* c, const char** json) {
      if (question == "isotope") return KalvoAnalysisIsotope(c, rejected.Text, json);
      if (question == "isotopes") return KalvoAnalysisIsotopes(c, rejected.Text, json);
      // Any other word ends up here, so a misspelt Question in the table would be asked as a mass.
      return KalvoAnalysisNominalMass(c, rejected.Text, json);
    });
    EXPECT_EQ(answer.Status, rejected.Status) << question << " " << rejected.Text;
    EXPECT_NE(answer.Error.find(rejected.MessagePart), std::string::npos) << answer.Error;
    EXPECT_LT(answer.Error.size(), 140u) << "a bad argument is quoted in part";
    EXPECT_TRUE(answer.Document.is_null());
  }
}

TEST(IsotopeAnswers, ContextsWithoutDataOrHandle) {
  // Made by hand and not through AnalysisHost, so that no elements file has been read when the
  // first question is asked.
  KalvoAnalysis* context = nullptr;
  ASSERT_EQ(KalvoAnalysisCreate(&context), KALVO_ANALYSIS_OK);
  const char* json = "untouched";
  EXPECT_EQ(KalvoAnalysisIsotopes(context, "Fe", &json), KALVO_ANALYSIS_NO_ELEMENTS);
  EXPECT_EQ(json, nullptr);
  EXPECT_STRNE(KalvoAnalysisLastError(context), "");
  EXPECT_EQ(KalvoAnalysisElement(context, "Fe", &json), KALVO_ANALYSIS_OK) << "elements need no file";
  // The failure before left a message, so the empty text shows that a successful call clears it.
  EXPECT_STREQ(KalvoAnalysisLastError(context), "");
  EXPECT_EQ(KalvoAnalysisReadElements(context, "no/such/file.els", &json), KALVO_ANALYSIS_FILE_ERROR);
  EXPECT_NE(std::string(KalvoAnalysisLastError(context)).find("no/such/file.els"), std::string::npos);
  // No elements have been read yet, as the read above failed, and still the status is that of a
  // bad argument: the null text is reported ahead of the lack of data.
  EXPECT_EQ(KalvoAnalysisIsotope(context, nullptr, &json), KALVO_ANALYSIS_BAD_ARGUMENT);
  KalvoAnalysisDestroy(context);

  EXPECT_EQ(KalvoAnalysisIsotopes(nullptr, "Fe", &json), KALVO_ANALYSIS_BAD_ARGUMENT);
  // Without a context there is no place to keep a message, and the answer is an empty string and
  // not null, so callers can print it.
  EXPECT_STREQ(KalvoAnalysisLastError(nullptr), "");
  EXPECT_EQ(KalvoAnalysisCreate(nullptr), KALVO_ANALYSIS_BAD_ARGUMENT);
  // Nothing to compare: the test passes if destroying a null context simply returns.
  KalvoAnalysisDestroy(nullptr);
}

// These calls take no context. An unknown feature and a null name both give 0, so a caller needs
// no separate error path.
TEST(IsotopeAnswers, VersionAndFeatures) {
  EXPECT_STRNE(KalvoAnalysisVersion(), "");
  EXPECT_EQ(KalvoAnalysisHasFeature("interferences"), 1);
  EXPECT_EQ(KalvoAnalysisHasFeature("isobars"), 1);
  EXPECT_EQ(KalvoAnalysisHasFeature("time travel"), 0);
  EXPECT_EQ(KalvoAnalysisHasFeature(nullptr), 0);
}

}  // namespace
}  // namespace kalvo_test
