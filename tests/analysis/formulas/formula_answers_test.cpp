// The formula calculator through the C interface, on the bundled data:
// the ways a formula is written, its masses against the interference
// answers', its isotope patterns against the binomial rule and textbook
// figures, its table, and what it refuses.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "analysis_host.hpp"

namespace kalvo_test {
namespace {

Answer FormulaOf(AnalysisHost& host, const char* text, double threshold = KALVO_ANALYSIS_DEFAULT_THRESHOLD) {
  return host.Ask([&](KalvoAnalysis* c, const char** json) { return KalvoAnalysisFormula(c, text, threshold, json); });
}

// The pattern's row of a formula, or null.
const Json* PatternRow(const Answer& answer, const std::string& formula) {
  for (const Json& row : answer.Document["pattern"]) {
    if (row["formula"] == formula) return &row;
  }
  return nullptr;
}

struct Writing {
  const char* Text;
  const char* ReadAs;
  int Charge;
  int NominalMass;
  const char* Main;  // the isotopologue of each element's most abundant isotope
};

TEST(FormulaAnswers, ReadsTheNotationElementFormulasAndBothMixed) {
  AnalysisHost host;
  const Writing cases[] = {
      {"40Ar16O", "40Ar16O", 1, 56, "40Ar16O"},
      {"16O40Ar", "40Ar16O", 1, 56, "40Ar16O"},                      // put in the one order
      {"\u2074\u2070Ar\u00b9\u2076O", "40Ar16O", 1, 56, "40Ar16O"},  // raised, as people are shown it
      {"40Ar14N2H", "40Ar14N2H", 1, 56, "40Ar14N2H"},                // 2H is deuterium in the notation
      {"112Cd++", "112Cd++", 2, 112, "112Cd++"},
      {"Ba++", "Ba++", 2, 138, "138Ba++"},
      {"CeO+", "CeO", 1, 156, "140Ce16O"},
      {"U16O2+", "U(16O)2", 1, 270, "238U16O16O"},
      {"U(16O)2", "U(16O)2", 1, 270, "238U16O16O"},
      {"C6H5", "C6H5", 1, 77, "12C12C12C12C12C12C1H1H1H1H1H"},
      {"C16H34", "C16H34", 1, 226, nullptr},  // no 16H: sixteen carbon atoms
      {"Ca(OH)2", "CaO2H2", 1, 74, "40Ca16O16O1H1H"},
      {"1H2O", "O(1H)2", 1, 18, "16O1H1H"},
      {"OH-", "OH-", -1, 17, "16O1H-"},
      {" CO ", "CO", 1, 28, "12C16O"},  // carbon and oxygen, never cobalt
      {"Co", "Co", 1, 59, "59Co"},
  };
  for (const Writing& writing : cases) {
    const Answer answer = FormulaOf(host, writing.Text);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << writing.Text << ": " << answer.Error;
    const Json& formula = answer.Document["formula"];
    EXPECT_EQ(formula["read_as"], writing.ReadAs) << writing.Text;
    EXPECT_EQ(formula["charge"], writing.Charge) << writing.Text;
    EXPECT_EQ(answer.Document["nominal_mass"], writing.NominalMass) << writing.Text;
    if (writing.Main != nullptr) {
      EXPECT_EQ(answer.Document["main"]["formula"], writing.Main) << writing.Text;
    }
    // What it was read as reads back the same.
    const Answer again = FormulaOf(host, formula["read_as"].get<std::string>().c_str());
    ASSERT_EQ(again.Status, KALVO_ANALYSIS_OK) << writing.ReadAs << ": " << again.Error;
    EXPECT_EQ(again.Document["formula"]["read_as"], writing.ReadAs);
    EXPECT_EQ(again.Document["mass"], answer.Document["mass"]) << writing.Text;
  }
}

TEST(FormulaAnswers, MassesAreThoseOfTheInterferenceRows) {
  AnalysisHost host;
  const Answer rows = host.Interferences({"56Fe"});
  ASSERT_EQ(rows.Status, KALVO_ANALYSIS_OK) << rows.Error;
  for (const char* ion : {"40Ar16O", "40Ar15N1H", "112Cd++"}) {
    const Json* row = RowOf(rows, ion);
    ASSERT_NE(row, nullptr) << ion;
    const Answer answer = FormulaOf(host, ion);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const int charge = answer.Document["formula"]["charge"];
    // The rows give a doubly charged ion at M/2 (112Cd++ as the
    // interference file writes it, to the micro-u); the formula its atoms' M.
    EXPECT_NEAR(answer.Document["mass"].get<double>() / charge, (*row)["mass"].get<double>(), 1e-7) << ion;
    EXPECT_NEAR(answer.Document["mz"].get<double>(), (*row)["mz"].get<double>(), 1e-7) << ion;
    EXPECT_NEAR(answer.Document["main"]["abundance_percent"].get<double>(), (*row)["abundance_percent"].get<double>(),
                1e-9)
        << ion;
  }
  // The figures the tool prints for 40Ar16O, and 56Fe+ one electron mass
  // below the neutral atom (CODATA 2022's electron mass).
  const Answer argonOxide = FormulaOf(host, "40Ar16O");
  EXPECT_NEAR(argonOxide.Document["mass"].get<double>(), 55.957298, 5e-7);
  EXPECT_NEAR(argonOxide.Document["mz"].get<double>(), 55.956749, 5e-7);
  const Answer iron = FormulaOf(host, "56Fe");
  EXPECT_NEAR(iron.Document["mz"].get<double>(), 55.934387, 5e-7);
  // Without constants there is no m/z, and the masses stay.
  ASSERT_EQ(KalvoAnalysisReadConstants(host.Context(), nullptr, nullptr), KALVO_ANALYSIS_OK);
  const Answer bare = FormulaOf(host, "40Ar16O");
  EXPECT_TRUE(bare.Document["mz"].is_null());
  EXPECT_EQ(bare.Document["mass"], argonOxide.Document["mass"]);
}

TEST(FormulaAnswers, PatternsFollowTheBinomialRuleAndTheTextbookFigures) {
  AnalysisHost host;
  // The bundled abundances of 35Cl, 37Cl, 12C and 13C, fractions of 1.
  const double cl35 = 0.757647, cl37 = 0.242353, c12 = 0.988922, c13 = 0.011078;

  // Two chlorine atoms: M, M+2 and M+4 as a binomial; organic mass
  // spectrometry's tables of halogen patterns give about 100 : 65 : 10.5
  // for Cl2 (older abundances, hence a few percent of room).
  const Answer chlorine = FormulaOf(host, "Cl2");
  ASSERT_EQ(chlorine.Status, KALVO_ANALYSIS_OK) << chlorine.Error;
  ASSERT_EQ(chlorine.Document["pattern"].size(), 3u);
  const double m0 = (*PatternRow(chlorine, "35Cl35Cl"))["abundance_percent"];
  const double m2 = (*PatternRow(chlorine, "35Cl37Cl"))["abundance_percent"];
  const double m4 = (*PatternRow(chlorine, "37Cl37Cl"))["abundance_percent"];
  EXPECT_NEAR(m0, 100 * cl35 * cl35, 1e-9);
  EXPECT_NEAR(m2, 100 * 2 * cl35 * cl37, 1e-9);
  EXPECT_NEAR(m4, 100 * cl37 * cl37, 1e-9);
  EXPECT_NEAR(100 * m2 / m0, 65.0, 0.03 * 65.0);
  EXPECT_NEAR(100 * m4 / m0, 10.5, 0.03 * 10.5);
  EXPECT_NEAR(chlorine.Document["pattern_percent"].get<double>(), 100.0, 1e-9);

  // The rule of thumb of organic mass spectrometry: each carbon atom adds
  // about 1.1 % of M to M+1, so C60 shows M+1 at about 66 % of M.
  const Answer fullerene = FormulaOf(host, "C60");
  const Json& pattern = fullerene.Document["pattern"];
  ASSERT_GE(pattern.size(), 2u);
  const double c0 = pattern[0]["abundance_percent"];
  const double c1 = pattern[1]["abundance_percent"];
  EXPECT_EQ(pattern[1]["nominal_mass"], 721);
  EXPECT_NEAR(c1 / c0, 60 * c13 / c12, 1e-9);
  EXPECT_NEAR(c1 / c0, 0.66, 0.03 * 0.66);
  EXPECT_NEAR(fullerene.Document["mass"].get<double>(), 720.0, 1e-9);

  // From about 90 carbon atoms on, M+1 is the most abundant isotopologue.
  const Answer hundred = FormulaOf(host, "C100");
  EXPECT_EQ(hundred.Document["most_abundant"]["counted"], "(12C)99(13C)");
  EXPECT_EQ(hundred.Document["main"]["counted"], "(12C)100");
}

TEST(FormulaAnswers, ThePatternKeepsToItsThreshold) {
  AnalysisHost host;
  for (const double threshold : {0.0, 0.01, 1.0, 50.0}) {
    const Answer answer = FormulaOf(host, "SnCl2", threshold);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const Json& pattern = answer.Document["pattern"];
    double sum = 0.0;
    double last = 0.0;
    for (const Json& row : pattern) {
      EXPECT_GE(row["abundance_percent"].get<double>(), threshold);
      EXPECT_GE(row["mass"].get<double>(), last);
      last = row["mass"];
      sum += row["abundance_percent"].get<double>();
    }
    if (threshold == 0.0) {
      EXPECT_EQ(pattern.size(), 10u * 3u);  // ten tin isotopes, three chlorine pairs
      EXPECT_NEAR(sum, 100.0, 1e-6);
    }
  }
  // A formula of isotopes has no pattern; a large one computes quickly and
  // an enormous pattern is refused rather than listed.
  EXPECT_TRUE(FormulaOf(host, "40Ar16O").Document["pattern"].is_null());
  const Answer big = FormulaOf(host, "C10000H20000");
  ASSERT_EQ(big.Status, KALVO_ANALYSIS_OK) << big.Error;
  EXPECT_GT(big.Document["pattern_percent"].get<double>(), 98.0);
  EXPECT_EQ(big.Document["most_abundant"]["nominal_mass"].get<int>() - big.Document["nominal_mass"].get<int>(),
            113);  // 110 13C (1.1078 % of 10000) and 3 2H (0.015574 % of 20000)
  const Answer refused = FormulaOf(host, "Sn30", 0.0);
  EXPECT_EQ(refused.Status, KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_NE(refused.Error.find("raise the threshold"), std::string::npos) << refused.Error;
}

struct Refusal {
  const char* Text;
  int32_t Status;
  const char* Says;
};

TEST(FormulaAnswers, RefusesWhatIsNotAFormula) {
  AnalysisHost host;
  const Refusal cases[] = {
      {"", KALVO_ANALYSIS_BAD_ARGUMENT, "no formula"},
      {"co", KALVO_ANALYSIS_BAD_ARGUMENT, "capital letter"},
      {"Xy", KALVO_ANALYSIS_BAD_ARGUMENT, "'Xy' is no element symbol"},
      {"C0", KALVO_ANALYSIS_BAD_ARGUMENT, "a count of 0"},
      {"C)", KALVO_ANALYSIS_BAD_ARGUMENT, "closes no '('"},
      {"(C", KALVO_ANALYSIS_BAD_ARGUMENT, "no ')' closes"},
      {"()", KALVO_ANALYSIS_BAD_ARGUMENT, "a group of no atom"},
      {"C+-", KALVO_ANALYSIS_BAD_ARGUMENT, "charge signs end"},
      {"C+H", KALVO_ANALYSIS_BAD_ARGUMENT, "charge signs end"},
      {"C++++++++++", KALVO_ANALYSIS_BAD_ARGUMENT, "more than 9 charges"},
      {"1234C", KALVO_ANALYSIS_BAD_ARGUMENT, "more than three digits"},
      {"0C", KALVO_ANALYSIS_BAD_ARGUMENT, "from 1 to 299"},
      {"12", KALVO_ANALYSIS_BAD_ARGUMENT, "followed by an element symbol"},
      {"C9999999", KALVO_ANALYSIS_BAD_ARGUMENT, "more than 6 digits"},
      {"(C999999)999", KALVO_ANALYSIS_BAD_ARGUMENT, "more than 100000 atoms"},
      {"((((((((((C))))))))))", KALVO_ANALYSIS_BAD_ARGUMENT, "nested"},
      {"Fe 56", KALVO_ANALYSIS_BAD_ARGUMENT, "' ' is not part of a formula"},
      {"2O", KALVO_ANALYSIS_NOT_FOUND, "no isotope 2O"},
      {"Tc", KALVO_ANALYSIS_NOT_FOUND, "no isotope of natural abundance"},
  };
  for (const Refusal& refusal : cases) {
    const Answer answer = FormulaOf(host, refusal.Text);
    EXPECT_EQ(answer.Status, refusal.Status) << refusal.Text;
    EXPECT_NE(answer.Error.find(refusal.Says), std::string::npos) << refusal.Text << ": " << answer.Error;
    EXPECT_TRUE(answer.Document.is_null());
  }
  EXPECT_EQ(FormulaOf(host, "C", -1.0).Status, KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(FormulaOf(host, "C", std::nan("")).Status, KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(KalvoAnalysisFormula(host.Context(), nullptr, 0.01, nullptr), KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(KalvoAnalysisFormula(nullptr, "C", 0.01, nullptr), KALVO_ANALYSIS_BAD_ARGUMENT);
  KalvoAnalysis* empty = nullptr;
  ASSERT_EQ(KalvoAnalysisCreate(&empty), KALVO_ANALYSIS_OK);
  EXPECT_EQ(KalvoAnalysisFormula(empty, "C", 0.01, nullptr), KALVO_ANALYSIS_NO_ELEMENTS);
  KalvoAnalysisDestroy(empty);
  EXPECT_EQ(KalvoAnalysisHasFeature("formula"), 1);
}

TEST(FormulaAnswers, TheTableIsTheLastAnswersUntilAnotherComes) {
  AnalysisHost host;
  ASSERT_EQ(FormulaOf(host, "CeO+").Status, KALVO_ANALYSIS_OK);
  const char* csv = nullptr;
  ASSERT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_CSV, &csv), KALVO_ANALYSIS_OK);
  EXPECT_EQ(std::string(csv).substr(0, std::string(csv).find('\n')), "formula,mass,mz,nominal_mass,abundance_percent");
  EXPECT_NE(std::string(csv).find("\n140Ce16O,155.9003"), std::string::npos) << csv;
  const KalvoAnalysisTableCells* cells = nullptr;
  ASSERT_EQ(KalvoAnalysisTableRecords(host.Context(), &cells), KALVO_ANALYSIS_OK);
  EXPECT_EQ(cells->ColumnCount, 5u);
  EXPECT_EQ(cells->RowCount, FormulaOf(host, "CeO+").Document["pattern"].size());
  const char* text = nullptr;
  ASSERT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_TEXT, &text), KALVO_ANALYSIS_OK);
  EXPECT_NE(std::string(text).find("CeO: exact mass 155.900363 u, m/z 155.899814 (charge +1)"), std::string::npos)
      << text;
  // An interference answer after it has the table; a refused formula
  // leaves it there.
  ASSERT_EQ(host.Interferences({"56Fe"}).Status, KALVO_ANALYSIS_OK);
  ASSERT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_CSV, &csv), KALVO_ANALYSIS_OK);
  EXPECT_NE(std::string(csv).find("delta"), std::string::npos);
  EXPECT_EQ(FormulaOf(host, "Xy").Status, KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_CSV, &csv), KALVO_ANALYSIS_OK);
  EXPECT_NE(std::string(csv).find("delta"), std::string::npos);
}

}  // namespace
}  // namespace kalvo_test
