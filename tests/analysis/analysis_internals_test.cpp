// The layer's pieces that every answer relies on: reading formulas back,
// classes, the JSON writer and the rounding of figures.
#include <cmath>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "analysis/files/settings_facts.hpp"
#include "analysis/figures/figures.hpp"
#include "analysis/documents/json_writer.hpp"
#include "analysis/names/ion_classes.hpp"
#include "analysis/names/notation.hpp"
#include "settings/setting_keys.hpp"

namespace kalvo::analysis {
namespace {

struct ClassCase {
  const char* Text;     // as written, in any order
  const char* Spelled;  // the one spelling
  const char* Class;
};

// Every class with the ions that mark its borders: the plasma's own ions
// against those with an atom from elsewhere, one, two and three oxygens,
// mixed ligands, the halides and sulfur alone, charges.
TEST(Notation, EachIonHasOneSpellingAndTheFirstClassThatFits) {
  const ClassCase cases[] = {
      {"112Cd++", "112Cd++", "doubly charged"},
      {"16O138Ba++", "138Ba16O++", "doubly charged polyatomic"},
      {"40Ar40Ar++", "40Ar40Ar++", "doubly charged polyatomic"},
      {"87Rb", "87Rb", "isobar"},
      {"40Ar", "40Ar", "isobar"},
      {"16O40Ar", "40Ar16O", "plasma"},
      {"40Ar38Ar", "38Ar40Ar", "plasma"},
      {"14N14N", "14N14N", "plasma"},
      {"1H16O16O12C", "12C16O16O1H", "plasma"},
      {"40Ar14N2H", "40Ar14N2H", "plasma"},
      {"16O1H", "16O1H", "plasma"},
      {"40Ar12C14N1H", "12C40Ar14N1H", "plasma"},
      {"40Ar35Cl", "35Cl40Ar", "argide"},
      {"40Ar23Na", "23Na40Ar", "argide"},
      {"1H16O40Ca", "40Ca16O1H", "hydroxide"},
      {"32S16O16O1H", "32S16O16O1H", "hydroxide"},
      {"16O48Ca", "48Ca16O", "oxide"},
      {"16O35Cl", "35Cl16O", "oxide"},
      {"16O31P16O", "31P16O16O", "dioxide"},
      {"31P16O16O16O", "31P16O16O16O", "trioxide"},
      {"31P16O16O16O16O", "31P16O16O16O16O", "other polyatomic"},
      {"1H54Fe1H", "54Fe1H1H", "hydride"},
      {"14N40Ca", "40Ca14N", "nitride"},
      {"40Ca12C", "12C40Ca", "carbide"},
      {"28Si14N16O", "28Si14N16O", "other polyatomic"},
      {"35Cl23Na", "23Na35Cl", "chloride"},
      {"35Cl37Cl", "35Cl37Cl", "chloride"},
      {"32S35Cl", "32S35Cl", "chloride"},
      {"40Ca19F", "19F40Ca", "fluoride"},
      {"32S32S", "32S32S", "sulfide"},
      {"40Ca40Ca", "40Ca40Ca", "other polyatomic"},
      // Not of the notation: written as they are, of no class but the last.
      {"CO2", "", "other polyatomic"},
      {"40Ar16", "", "other polyatomic"},
      {"", "", "other polyatomic"},
      {"40ar", "", "other polyatomic"},
  };
  for (const ClassCase& c : cases) {
    const Formula formula = ReadFormula(c.Text);
    EXPECT_EQ(formula.Text(), c.Spelled) << c.Text;
    EXPECT_EQ(ClassOf(formula).Name, c.Class) << c.Text;
  }
  // Every class is reached, and each name is defined once.
  for (const IonClass& known : IonClasses()) {
    EXPECT_EQ(ClassNamed(known.Name), &known);
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const ClassCase& c) { return c.Class == known.Name; }))
        << known.Name;
  }
  // A symbol is read with its letter case: "CO" is carbon and oxygen,
  // "Co" cobalt, "CO" as one symbol no element.
  EXPECT_EQ(ReadFormula("59Co").Isotopes.at(0).AtomicNumber, 27);
}

TEST(Notation, TheSpellingIsTheSameInEveryOrderOfTheAtoms) {
  const std::vector<FormulaIsotope> atoms = {
      {"H", 1, 1}, {"O", 16, 8}, {"Ar", 40, 18}, {"C", 12, 6}, {"N", 14, 7}, {"Cl", 35, 17}, {"O", 18, 8}, {"H", 2, 1}};
  const std::string spelled = SpelledFormula(atoms, 1).Text();
  EXPECT_EQ(spelled, "12C35Cl40Ar14N16O18O1H2H");
  std::vector<FormulaIsotope> shuffled = atoms;
  std::mt19937 random(20);
  for (int round = 0; round < 50; ++round) {
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    EXPECT_EQ(SpelledFormula(shuffled, 1).Text(), spelled);
    EXPECT_EQ(ReadFormula(SpelledFormula(shuffled, 2).Text()).Text(), spelled + "++");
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

// Fixed places counted in integers, against the general formatter (what
// printf's %.*f writes): ties of the exact binary value to even, a minus
// before what rounds to zero, the largest counts and the smallest values,
// and a randomised sweep of magnitudes, signs and places.
TEST(Figures, FixedPlacesAreWhatTheGeneralFormatterWrites) {
  const auto general = [](double value, int places) {
    char text[512];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
    return std::string(text, written.ptr);
  };
  const double cases[] = {0.0,    -0.0,   0.125, 0.375, 2.5,    3.5,     -2.5, 1e-7,   -1e-7,  0.5e-6, 1.5e-6,
                          999.9999995, 55.93493554, 9.2233720368547e9, 9.3e9, 1e17, 9007199254740993.0, 1e300,
                          5e-324, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (const double value : cases) {
    for (int places = 0; places <= 12; ++places) {
      EXPECT_EQ(FixedFigureText(value, places), general(value, places)) << value << " at " << places;
    }
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    const double value = (unit(random) < 0.5 ? -1.0 : 1.0) * std::pow(10.0, -12.0 + 24.0 * unit(random));
    const int places = static_cast<int>(random() % 10);
    ASSERT_EQ(FixedFigureText(value, places), general(value, places)) << value << " at " << places;
    // The same value cut to fewer binary digits, where ties lie.
    const double coarse = std::ldexp(std::round(std::ldexp(value, 8)), -8);
    ASSERT_EQ(FixedFigureText(coarse, places), general(coarse, places)) << coarse << " at " << places;
  }
}

// The shortest text, made from a value's digits where it has at most 15
// significant ones, against the library's shortest formatter: which of the
// fixed and scientific forms is shorter (a tie to the fixed one), values a
// hair from a power of ten, the bounds of the quick way, what a rounding
// leaves, and random bits and magnitudes.  RoundedSignificant, which finds
// a value's first digit by comparisons, against floor(log10) the same way.
TEST(Figures, ShortestTextIsWhatTheShortestFormatterWrites) {
  const auto shortest = [](double value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
  };
  const auto byLogarithm = [](double value, int digits) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int places = digits - 1 - exponent;
    double unit = 1.0;
    for (int i = 0; i < std::abs(places); ++i) unit *= 10.0;
    const double count = std::round(places >= 0 ? value * unit : value / unit);
    return places >= 0 ? count / unit : count * unit;
  };
  std::vector<double> values = {0.0,    -0.0,     1.0,    0.1,    1e14,   1e15,   999999999999999.0, 1e-8,
                                1.5e-5, 123456.0, 1e6,    1.2e6,  1e-5,   0.0001, 123456789012345.0, 5e-324,
                                1e300,  -7.38,    55.957297743, 2501.54, 0.022360243, 1.0 / 3.0};
  for (int exponent = -12; exponent <= 17; ++exponent) {
    const double power = std::pow(10.0, exponent);
    for (const double near : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300), 9.5 * power}) {
      values.push_back(near);
      values.push_back(-near);
    }
  }
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> magnitude(-10.0, 17.0);
  for (int i = 0; i < 100000; ++i) {
    const double value = (random() % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, magnitude(random));
    values.push_back(value);
    values.push_back(RoundedSignificant(value, 1 + static_cast<int>(random() % 15)));
    values.push_back(RoundedDecimals(value, static_cast<int>(random() % 13)));
    values.push_back(std::bit_cast<double>(random()));
  }
  for (const double value : values) {
    if (!std::isfinite(value)) continue;
    char text[kShortestRoom];
    ASSERT_EQ(std::string(text, WriteShortest(text, value)), shortest(value)) << value;
    if (!(std::fabs(value) >= 1e-8 && std::fabs(value) <= 1e15)) continue;
    for (const int digits : {2, 6, 14}) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(RoundedSignificant(value, digits)),
                std::bit_cast<std::uint64_t>(byLogarithm(value, digits)))
          << value << " at " << digits;
    }
  }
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
