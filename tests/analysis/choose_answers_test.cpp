// Choosing the isotope to measure, through the C interface on the bundled
// data: the answers a sector-field analyst knows, the scaling of the
// figure, bad arguments, and the picture of the answer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis_host.hpp"

namespace kalvo_test {
namespace {

Answer Choose(AnalysisHost& host, const char* element, double resolution, const char* matrix = nullptr,
              const char* formation = nullptr) {
  return host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisChoose(context, element, nullptr, matrix, formation, nullptr,
                               KALVO_ANALYSIS_DEFAULT_THRESHOLD, resolution, json);
  });
}

const Json& IsotopeOf(const Answer& answer, const std::string& isotope) {
  for (const Json& row : answer.Document.at("isotopes")) {
    if (row.at("isotope") == isotope) return row;
  }
  throw std::runtime_error("no isotope " + isotope);
}

const Json* InterferenceOf(const Json& isotope, const std::string& formula) {
  for (const Json& row : isotope.at("interferences")) {
    if (row.at("formula") == formula) return &row;
  }
  return nullptr;
}

// An interference in an isotope's window, about the resolving power it
// needs (within 2 %), and whether the resolution separates it.
struct Row {
  const char* Isotope;
  const char* Formula;
  double About;
  bool Resolved;
};

struct SectorCase {
  const char* Element;
  double Resolution;
  const char* Matrix;
  const char* Recommended;
  bool AnyFree;
  std::vector<Row> Rows;
  const char* VerdictSays;
};

TEST(ChooseAnswers, AgreeWithWhatASectorFieldAnalystKnows) {
  AnalysisHost host;
  const SectorCase cases[] = {
      {"Fe", 4000, nullptr, "56Fe", true,
       {{"56Fe", "112Cd++", 3400, true}, {"56Fe", "40Ar16O", 2500, true}}, "56Fe is recommended"},
      {"Fe", 300, nullptr, "56Fe", false, {{"56Fe", "40Ar16O", 2500, false}}, "No isotope of Fe is free"},
      {"Se", 10000, nullptr, "77Se", true,
       {{"80Se", "40Ar40Ar", 9700, true}, {"80Se", "80Kr", 555000, false}}, "77Se is recommended"},
      {"Se", 4000, nullptr, nullptr, false, {{"80Se", "40Ar40Ar", 9700, false}}, "No isotope of Se is free"},
      {"As", 10000, "Cl", "75As", false,
       {{"75As", "38Ar37Cl", 10600, false}, {"75As", "40Ar35Cl", 7800, true}}, "there is no other isotope"},
      {"As", 12000, "Cl", "75As", true, {{"75As", "38Ar37Cl", 10600, true}}, "the only isotope of As"},
      {"K", 10000, nullptr, nullptr, false,
       {{"39K", "38Ar1H", 5700, true}, {"39K", "78Kr++", 11000, false}}, nullptr},
      {"Sr", 10000, nullptr, "88Sr", true, {{"87Sr", "87Rb", 290000, false}}, nullptr},
  };
  for (const SectorCase& c : cases) {
    SCOPED_TRACE(std::string(c.Element) + " at R " + std::to_string(c.Resolution));
    const Answer answer = Choose(host, c.Element, c.Resolution, c.Matrix);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const Json& document = answer.Document;
    if (c.Recommended != nullptr) {
      EXPECT_EQ(document["recommended"], c.Recommended);
    }
    EXPECT_EQ(document["any_free"], c.AnyFree);
    if (c.VerdictSays != nullptr) {
      EXPECT_NE(document["verdict"].get<std::string>().find(c.VerdictSays), std::string::npos) << document["verdict"];
    }
    for (const Row& row : c.Rows) {
      const Json* found = InterferenceOf(IsotopeOf(answer, row.Isotope), row.Formula);
      ASSERT_NE(found, nullptr) << row.Formula << " at " << row.Isotope;
      EXPECT_NEAR((*found)["resolving_power"].get<double>(), row.About, row.About * 0.02) << row.Formula;
      EXPECT_EQ((*found)["resolved"], row.Resolved) << row.Formula;
    }
  }
}

TEST(ChooseAnswers, EachIsotopeSaysWhatFreesItAndWhatIsLeft) {
  AnalysisHost host;
  const Answer iron = Choose(host, "iron", 4000);
  ASSERT_EQ(iron.Status, KALVO_ANALYSIS_OK) << iron.Error;
  ASSERT_EQ(iron.Document["isotopes"].size(), 4u);
  const Json& fe56 = IsotopeOf(iron, "56Fe");
  EXPECT_EQ(fe56["hardest"]["formula"], "112Cd++");
  EXPECT_DOUBLE_EQ(fe56["needed_resolving_power"].get<double>(), fe56["hardest"]["resolving_power"].get<double>());
  EXPECT_EQ(fe56["unresolved_count"], 0);
  EXPECT_TRUE(fe56["worst_unresolved"].is_null());
  EXPECT_EQ(fe56["screening_figure"], 0.0);
  // 58Ni on 58Fe: an isobar, far beyond the resolution, the worst left.
  const Json& fe58 = IsotopeOf(iron, "58Fe");
  EXPECT_EQ(fe58["hardest"]["class"], "isobar");
  EXPECT_EQ(fe58["worst_unresolved"]["formula"], "58Ni");
  EXPECT_GT(fe58["needed_resolving_power"].get<double>(), 20000.0);
  EXPECT_GT(fe58["screening_figure"].get<double>(), 100.0);
  EXPECT_NE(iron.Document["note"].get<std::string>().find("not a model of an instrument"), std::string::npos);
}

TEST(ChooseAnswers, ConcentrationsAndFormationFactorsScaleTheFigure) {
  AnalysisHost host;
  auto figure = [&](const char* matrix, const char* formation) {
    const Answer answer = Choose(host, "Fe", 300, matrix, formation);
    EXPECT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    return IsotopeOf(answer, "56Fe")["screening_figure"].get<double>();
  };
  const double plain = figure(nullptr, nullptr);
  // Without doubly charged ions, 112Cd++ (24.109 %) and 112Sn++ (0.97 %) drop out.
  EXPECT_NEAR(plain - figure(nullptr, "doubly-charged=0"), (24.109 + 0.97) / 91.754, 1e-9);
  // Calcium at 1000 times the iron brings 40Ca16O, scaled a thousandfold.
  const Answer calcium = Choose(host, "Fe", 300, "Ca:1000");
  const Json* oxide = InterferenceOf(IsotopeOf(calcium, "56Fe"), "40Ca16O");
  ASSERT_NE(oxide, nullptr);
  EXPECT_EQ((*oxide)["class"], "oxide");
  EXPECT_NEAR((*oxide)["scaled_abundance_percent"].get<double>(), 1000.0 * (*oxide)["abundance_percent"].get<double>(),
              1e-9);
  EXPECT_GT(figure("Ca:1000", nullptr), plain + 900.0);
  // A factor for the class scales the same oxide back.
  const Answer known = Choose(host, "Fe", 300, "Ca:1000", "oxide=0.001");
  EXPECT_NEAR((*InterferenceOf(IsotopeOf(known, "56Fe"), "40Ca16O"))["scaled_abundance_percent"].get<double>(),
              (*oxide)["abundance_percent"].get<double>(), 1e-9);
}

TEST(ChooseAnswers, BadArgumentsAreRefusedWithAMessage) {
  AnalysisHost host;
  const double nan = std::nan("");
  const struct {
    const char* Element;
    double Resolution;
    const char* Matrix;
    const char* Formation;
    int32_t Status;
  } cases[] = {
      {"Fe", 0.0, nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", -4000.0, nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", nan, nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Xx", 4000.0, nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Tc", 4000.0, nullptr, nullptr, KALVO_ANALYSIS_NOT_FOUND},  // no natural isotope in the file
      {"Fe", 4000.0, "Xx", nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, "Ca:0", nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, "Ca,,Cl", nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, nullptr, "carbide=1", KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, nullptr, "oxide=-1", KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, nullptr, "oxide", KALVO_ANALYSIS_BAD_ARGUMENT},
      // Figures whose product leaves the range of numbers.
      {"Ti", 300.0, "Ca:1e308", nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Ti", 300.0, "Ca:1e12,Ar:1e12", "argide=1e300", KALVO_ANALYSIS_BAD_ARGUMENT},
      {nullptr, 4000.0, nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
  };
  for (const auto& c : cases) {
    const Answer answer = Choose(host, c.Element, c.Resolution, c.Matrix, c.Formation);
    EXPECT_EQ(answer.Status, c.Status) << (c.Element ? c.Element : "null") << " " << (c.Matrix ? c.Matrix : "")
                                       << " " << (c.Formation ? c.Formation : "");
    EXPECT_TRUE(answer.Document.is_null());
    EXPECT_FALSE(answer.Error.empty());
  }
  // A matrix element named twice counts once, with a warning.
  const Answer twice = Choose(host, "Fe", 4000.0, "Ca:10,calcium");
  ASSERT_EQ(twice.Status, KALVO_ANALYSIS_OK) << twice.Error;
  EXPECT_EQ(twice.Document["matrix"].size(), 1u);
  EXPECT_EQ(twice.Document["warnings"].size(), 1u);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(PictureAnswers, ThePictureOfTheLastAnswerLeavesItsDocument) {
  AnalysisHost host;
  const char* svg = "unset";
  EXPECT_EQ(KalvoAnalysisPicture(host.Context(), &svg), KALVO_ANALYSIS_NOT_FOUND);
  EXPECT_EQ(svg, nullptr);
  EXPECT_EQ(KalvoAnalysisPicture(nullptr, &svg), KALVO_ANALYSIS_BAD_ARGUMENT);

  const char* json = nullptr;
  ASSERT_EQ(KalvoAnalysisChoose(host.Context(), "Fe", nullptr, nullptr, nullptr, nullptr, 0.01, 4000.0, &json),
            KALVO_ANALYSIS_OK);
  const std::string document = json;
  ASSERT_EQ(KalvoAnalysisPicture(host.Context(), &svg), KALVO_ANALYSIS_OK);
  EXPECT_EQ(std::string(json), document);
  const std::string choice = svg;
  EXPECT_EQ(Count(choice, "m/z (u)"), 4u) << "a panel per isotope of iron";
  EXPECT_NE(choice.find("measure 56Fe"), std::string::npos);

  // Several targets: one panel each.
  const std::vector<const char*> targets{"56Fe", "75As", "80.0"};
  ASSERT_EQ(KalvoAnalysisInterferences(host.Context(), targets.data(), targets.size(), nullptr, nullptr, 0.01, 0.0,
                                       &json),
            KALVO_ANALYSIS_OK);
  ASSERT_EQ(KalvoAnalysisPicture(host.Context(), &svg), KALVO_ANALYSIS_OK);
  EXPECT_EQ(Count(svg, "m/z (u)"), 3u);
  EXPECT_EQ(Count(svg, "sum of the peaks"), 0u) << "no resolution, no peak shapes";

  // A picture draws at most 300 panels, and says so.
  constexpr std::size_t kMostPanels = 300;
  const std::vector<const char*> many(kMostPanels + 5, "56.0");
  ASSERT_EQ(KalvoAnalysisInterferences(host.Context(), many.data(), many.size(), nullptr, nullptr, 0.01, 0.0, &json),
            KALVO_ANALYSIS_OK);
  ASSERT_EQ(KalvoAnalysisPicture(host.Context(), &svg), KALVO_ANALYSIS_OK);
  EXPECT_EQ(Count(svg, "m/z (u)"), kMostPanels);
  EXPECT_NE(std::string(svg).find("305 targets"), std::string::npos);
  EXPECT_NE(std::string(svg).find("the first 300 drawn"), std::string::npos);

  // A failed question leaves no picture to be taken for its own.
  ASSERT_EQ(KalvoAnalysisChoose(host.Context(), "Fe", nullptr, nullptr, nullptr, nullptr, 0.01, 0.0, &json),
            KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(KalvoAnalysisPicture(host.Context(), &svg), KALVO_ANALYSIS_NOT_FOUND);
  EXPECT_EQ(svg, nullptr);
}

}  // namespace
}  // namespace kalvo_test
