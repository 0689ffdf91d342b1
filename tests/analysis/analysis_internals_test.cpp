// The layer's pieces that every answer relies on: reading formulas back,
// classes, the JSON writer and the rounding of figures.
#include <cmath>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "analysis/answers/settings_facts.hpp"
#include "analysis/names/figures.hpp"
#include "analysis/documents/json_writer.hpp"
#include "analysis/names/notation.hpp"
#include "settings/setting_keys.hpp"

namespace kalvo::analysis {
namespace {

struct FormulaCase {
  const char* Text;
  std::size_t Isotopes;
  int Charge;
  const char* Class;
};

TEST(Notation, FormulasReadBackWithTheirClass) {
  const FormulaCase cases[] = {
      {"112Cd++", 1, 2, kDoublyCharged}, {"87Rb", 1, 1, kIsobar},           {"40Ar40Ar", 2, 1, kArgonCluster},
      {"40Ar16O", 2, 1, kArgide},        {"40Ca16O1H", 3, 1, kHydroxide},    {"16O1H", 2, 1, kHydroxide},
      {"48Ca16O", 2, 1, kOxide},         {"54Fe1H1H", 3, 1, kHydride},       {"14N14N", 2, 1, kOtherPolyatomic},
      {"16O16O", 2, 1, kOtherPolyatomic}, {"CO2", 0, 1, kOtherPolyatomic},  {"40Ar16", 0, 1, kOtherPolyatomic},
      {"", 0, 1, kOtherPolyatomic},      {"40ar", 0, 1, kOtherPolyatomic},
  };
  for (const FormulaCase& c : cases) {
    const Formula formula = ReadFormula(c.Text);
    EXPECT_EQ(formula.Isotopes.size(), c.Isotopes) << c.Text;
    EXPECT_EQ(formula.Charge, c.Charge) << c.Text;
    EXPECT_EQ(ClassOf(formula), c.Class) << c.Text;
    if (c.Isotopes > 0) {
      EXPECT_EQ(formula.Text(), c.Text);
    }
  }
}

TEST(JsonWriter, WritesValidJsonWhateverTheText) {
  JsonWriter json;
  json.BeginObject();
  json.Key("controls").String("quote\"and\\slash line\nend\ttab\x01");
  json.Key("not utf-8").String("\xFF\xFE ok");
  json.Key("numbers").BeginArray().Number(7.38).Number(-0.0).Integer(-3).EndArray();
  json.Key("empty").BeginObject().EndObject();
  json.Key("flags").BeginArray().Bool(true).Null().EndArray();
  json.EndObject();
  const nlohmann::json parsed = nlohmann::json::parse(*json.Finish());
  EXPECT_EQ(parsed["controls"], "quote\"and\\slash line\nend\ttab\x01");
  EXPECT_EQ(parsed["not utf-8"], "\xEF\xBF\xBD\xEF\xBF\xBD ok");
  EXPECT_EQ(parsed["numbers"], nlohmann::json::parse("[7.38, -0.0, -3]"));
  EXPECT_TRUE(parsed["empty"].empty());
  EXPECT_EQ(parsed["flags"], nlohmann::json::parse("[true, null]"));
}

// JSON has no infinity or NaN: a document with one is refused, naming the
// member, rather than handed out with a null where a number belongs.
TEST(JsonWriter, RefusesADocumentWithANumberThatIsNotFinite) {
  for (const double bad : {1e300 * 1e300, -1e300 * 1e300, std::nan("")}) {
    JsonWriter json;
    json.BeginObject().Key("mass").Number(56.0).Key("screening_figure").Number(bad).Key("after").Number(bad);
    json.EndObject();
    const Outcome<std::string> document = json.Finish();
    ASSERT_FALSE(document);
    EXPECT_EQ(document.Failure().Code, Status::kBadArgument);
    EXPECT_NE(document.Failure().Message.find("screening_figure"), std::string::npos) << document.Failure().Message;
  }
}

TEST(Figures, RoundingRemovesWhatArithmeticLeaves) {
  EXPECT_EQ(ShortestNumber(PercentFigure(0.0738)), "7.38");
  EXPECT_EQ(ShortestNumber(MassFigure(39.9623831237 + 15.9949146193)), "55.957297743");
  const Distance distance = DistanceBetween(55.9349375, 55.9572977430);
  EXPECT_EQ(ShortestNumber(distance.DeltaMass), "0.022360243");
  ASSERT_TRUE(distance.ResolvingPower.has_value());
  EXPECT_EQ(ShortestNumber(*distance.ResolvingPower), "2501.54");
  EXPECT_FALSE(DistanceBetween(56.0, 56.0).ResolvingPower.has_value());
  // A ppm of nothing is undefined, not 0.
  EXPECT_FALSE(DistanceBetween(0.0, 0.1).DeltaPpm.has_value());
  EXPECT_TRUE(DistanceBetween(0.0, 0.1).ResolvingPower.has_value());
}

// The check knows every key the library reads from the one table of them:
// a file that sets each, and a dozen component entries, has nothing ignored.
TEST(SettingsFacts, EveryKeyTheLibraryReadsIsKnownToTheCheck) {
  std::string text;
  // Appended piece by piece: GCC 12 warns of overlaps in "[" + text.
  for (const SettingKey& key : kReadKeys) {
    text.append("[").append(key.Section.Text).append("]\n").append(key.Key.Text).append("=1\n");
  }
  text.append("[").append(kComponentSection.Text).append("]\n");
  for (std::size_t index = 0; index < 12; ++index) text += ComponentEntryKey(index) + "=Ar\n";
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kalvo-read-keys-" + std::to_string(std::random_device{}()) + ".conf");
  std::ofstream(path, std::ios::binary) << text;
  const Outcome<SettingsFacts> facts = ReadSettingsFacts(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(facts);
  for (const Finding& ignored : facts->IgnoredKeys) {
    ADD_FAILURE() << ignored.Message << " (line " << ignored.Line.value_or(0) << ")";
  }
  EXPECT_TRUE(facts->Components);
  EXPECT_EQ(ComponentEntryKey(7), "007");
  EXPECT_EQ(ComponentEntryKey(1000), "1000");
}

}  // namespace
}  // namespace kalvo::analysis
