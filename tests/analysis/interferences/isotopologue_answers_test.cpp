// Combinations through the C interface, on the bundled data: isotopologue
// abundances, ions of four and more atoms, doubly charged polyatomics, and
// the atoms and charges a search is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>

#include "analysis_host.hpp"

namespace kalvo_test {
namespace {

Answer Search(AnalysisHost& host, const std::string& target, const char* components,
              int32_t atoms = KALVO_ANALYSIS_DEFAULT_ATOMS, const char* charges = nullptr,
              double threshold = KALVO_ANALYSIS_DEFAULT_THRESHOLD) {
  const char* texts[] = {target.c_str()};
  return host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisInterferenceSearch(context, texts, 1, components, nullptr, threshold, 0.0, atoms, charges,
                                           json);
  });
}

// Every combination listed from here on, not only the ions that form.
void ListEveryCombination(AnalysisHost& host) {
  const Answer set = host.Ask([](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetIonTemplates(context, nullptr, 1, json);
  });
  ASSERT_EQ(set.Status, KALVO_ANALYSIS_OK) << set.Error;
}

// An ion's isotopes ("12C16O16O1H"), whatever order a row writes them in.
std::vector<std::pair<std::string, int>> IsotopesOf(const std::string& ion) {
  std::vector<std::pair<std::string, int>> isotopes;
  const std::regex isotope("([0-9]+)([A-Z][a-z]?)");
  for (std::sregex_iterator i(ion.begin(), ion.end(), isotope), end; i != end; ++i) {
    isotopes.emplace_back((*i)[2].str(), std::stoi((*i)[1].str()));
  }
  std::sort(isotopes.begin(), isotopes.end());
  return isotopes;
}

// The row of an ion of these isotopes and this charge, or null.
const Json* RowOfIon(const Answer& answer, const std::string& ion, int charge = 1) {
  if (answer.Status != KALVO_ANALYSIS_OK) return nullptr;
  const auto wanted = IsotopesOf(ion);
  for (const Json& row : Rows(answer)) {
    std::vector<std::pair<std::string, int>> isotopes;
    for (const Json& isotope : row["isotopes"]) isotopes.emplace_back(isotope["symbol"], isotope["mass_number"]);
    std::sort(isotopes.begin(), isotopes.end());
    if (isotopes == wanted && row["charge"] == charge) return &row;
  }
  return nullptr;
}

struct Listed {
  const char* Target;
  const char* Components;
  const char* Ion;
  int Charge;
  double MassOver;  // the ion's mass over its charge, u
};

// Ions that published tables of ICP-MS interferences list; the last, of a
// species the blank table lacks, only among every combination.
TEST(IsotopologueAnswers, IonsOfFourAtomsAndDoublyChargedPolyatomicsAreFound) {
  AnalysisHost host;
  const Listed cases[] = {
      {"45Sc", nullptr, "12C16O16O1H", 1, 44.997654},        {"64Zn", "Ar,O,N,H,C,P", "31P16O16O1H", 1, 63.971416},
      {"65Cu", "Ar,O,N,H,C,S", "32S16O16O1H", 1, 64.969725}, {"123Sb", "Ar,O,N,H,C,Zr", "90Zr16O16O1H", 1, 122.902},
      {"89Y", "Ar,O,N,H,C,Ba", "138Ba40Ar++", 2, 88.933815}, {"77Se", "Ar,O,N,H,C,Ba", "138Ba16O++", 2, 76.950081},
      {"67Zn", nullptr, "40Ar12C14N1H", 1, 66.973},
  };
  for (const Listed& c : cases) {
    if (c.Ion == std::string("40Ar12C14N1H")) {
      EXPECT_EQ(RowOfIon(Search(host, c.Target, c.Components), c.Ion), nullptr) << "no template takes ArCNH";
      ListEveryCombination(host);
    }
    const Answer answer = Search(host, c.Target, c.Components);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const Json* row = RowOfIon(answer, c.Ion, c.Charge);
    ASSERT_NE(row, nullptr) << c.Ion << " at " << c.Target;
    EXPECT_NEAR((*row)["mass"].get<double>(), c.MassOver, 1e-3) << c.Ion;
    EXPECT_EQ((*row)["source"], "components");
    EXPECT_TRUE((*row)["library_abundance_percent"].is_null()) << "the library's search has no such ion";
  }
}

TEST(IsotopologueAnswers, TheThresholdAppliesToTheIsotopologuesAbundance) {
  AnalysisHost host;
  // 38Ar40Ar: 2 x 0.996035 x 0.000629 = 0.1253 %, though 38Ar is 0.0629 %.
  const Answer selenium78 = Search(host, "78Se", nullptr, 4, nullptr, 0.1);
  const Json* argon = RowOfIon(selenium78, "38Ar40Ar");
  ASSERT_NE(argon, nullptr);
  EXPECT_NEAR((*argon)["abundance_percent"].get<double>(), 0.1253, 5e-5);
  EXPECT_EQ((*argon)["orderings"], 2);
  // 36Ar40Ar: 2 x 0.996035 x 0.003336 = 0.665 %, above 0.5 %.
  const Answer selenium76 = Search(host, "76Se", nullptr, 4, nullptr, 0.5);
  const Json* argon36 = RowOfIon(selenium76, "36Ar40Ar");
  ASSERT_NE(argon36, nullptr);
  EXPECT_NEAR((*argon36)["abundance_percent"].get<double>(), 0.6646, 1e-4);
  // Where the library lists the ion too, it gives the plain product.
  const Answer defaults = Search(host, "76Se", nullptr);
  const Json* both = RowOfIon(defaults, "36Ar40Ar");
  ASSERT_NE(both, nullptr);
  EXPECT_NEAR((*both)["library_abundance_percent"].get<double>(), 0.3323, 1e-4);
  EXPECT_FALSE((*both)["library_formula"].is_null());
  // A component's own minimum is a floor on its isotopes, not on the ion.
  const Answer floored = Search(host, "78Se", "Ar:0.1,O,N,H,C", 4, nullptr, 0.1);
  EXPECT_EQ(RowOfIon(floored, "38Ar40Ar"), nullptr);
}

TEST(IsotopologueAnswers, AtomsAndChargesLimitTheRows) {
  AnalysisHost host;
  const Answer two = Search(host, "45Sc", nullptr, 2);
  for (const Json& row : Rows(two)) EXPECT_LE(row["isotope_count"].get<int>(), 2) << row["formula"];
  EXPECT_EQ(two.Document["atoms"], 2);
  const Answer three = Search(host, "45Sc", nullptr, 3);
  EXPECT_EQ(RowOfIon(three, "12C16O16O1H"), nullptr) << "an ion of four atoms";
  // Five atoms make more combinations, though none of them forms.
  const Answer fiveFormed = Search(host, "45Sc", nullptr, 5);
  EXPECT_EQ(Rows(fiveFormed).size(), Rows(Search(host, "45Sc", nullptr)).size());
  ListEveryCombination(host);
  const Answer five = Search(host, "45Sc", nullptr, 5);
  EXPECT_GT(Rows(five).size(), Rows(Search(host, "45Sc", nullptr)).size());

  const Answer single = Search(host, "89Y", "Ar,O,Ba", 4, "1");
  EXPECT_EQ(single.Document["charges"], Json::parse("[1]"));
  for (const Json& row : Rows(single)) EXPECT_EQ(row["charge"], 1) << row["formula"];
  const Answer doubly = Search(host, "89Y", "Ar,O,Ba", 4, " 2 ");
  EXPECT_FALSE(Rows(doubly).empty());
  for (const Json& row : Rows(doubly)) EXPECT_EQ(row["charge"], 2) << row["formula"];
  EXPECT_EQ(Search(host, "89Y", "Ar,O,Ba", 4, "2,1").Document, Search(host, "89Y", "Ar,O,Ba").Document);
  // KalvoAnalysisInterferences asks with the defaults.
  EXPECT_EQ(host.Interferences({"89Y"}, "Ar,O,Ba").Document, Search(host, "89Y", "Ar,O,Ba", 4, "1,2").Document);
}

TEST(IsotopologueAnswers, BadAtomsAndChargesAreRefused) {
  AnalysisHost host;
  const std::pair<int32_t, const char*> cases[] = {{7, nullptr}, {0, nullptr}, {-1, nullptr}, {4, ""},
                                                   {4, "3"},     {4, "1,1"},   {4, "1,,2"},   {4, "+1"}};
  for (const auto& [atoms, charges] : cases) {
    const Answer answer = Search(host, "56Fe", nullptr, atoms, charges);
    EXPECT_EQ(answer.Status, KALVO_ANALYSIS_BAD_ARGUMENT) << atoms << " " << (charges ? charges : "null");
    EXPECT_FALSE(answer.Error.empty());
  }
}

}  // namespace
}  // namespace kalvo_test
