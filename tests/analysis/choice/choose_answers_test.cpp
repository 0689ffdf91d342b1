// Choosing the isotope to measure, through the C interface on the bundled
// data: the isotopes analysts and a regulatory method measure, what each
// isotope's figures say, how the sample changes the predictions, bad
// arguments, and the picture of the answer.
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
    return KalvoAnalysisChoose(context, element, nullptr, matrix, formation, nullptr, KALVO_ANALYSIS_DEFAULT_THRESHOLD,
                               resolution, json);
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

// Hands the context a sample and an instrument, as the front ends do.
void UseSample(AnalysisHost& host, const char* matrix, const char* analyte = nullptr, const char* tune = nullptr,
               const char* instrument = nullptr, const char* absent = nullptr) {
  const Answer sample = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetSample(context, matrix, analyte, tune, nullptr, nullptr, json);
  });
  ASSERT_EQ(sample.Status, KALVO_ANALYSIS_OK) << sample.Error;
  const Answer lacks = host.Ask(
      [&](KalvoAnalysis* context, const char** json) { return KalvoAnalysisSetAbsent(context, absent, json); });
  ASSERT_EQ(lacks.Status, KALVO_ANALYSIS_OK) << lacks.Error;
  const Answer peaks = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetInstrument(context, instrument, 0.0, nullptr, nullptr, json);
  });
  ASSERT_EQ(peaks.Status, KALVO_ANALYSIS_OK) << peaks.Error;
}

TEST(ChooseAnswers, TheIsotopesAnAnalystMeasures) {
  const struct {
    const char* Element;
    double Resolution;
    const char* Matrix;
    const char* Instrument;
    const char* Recommended;  // or, with a leading '!', what is not
    const char* Absent = nullptr;
  } cases[] = {
      // 40Ar+ at 40, CO2+ at 44, 48Ti on 48Ca (a trace of titanium at the
      // analyte's level): an analyst measures 44Ca, at any R.
      {"Ca", 300, "Ti:1ug/L", nullptr, "44Ca"},
      {"Ca", 300, nullptr, "quadrupole", "44Ca"},
      {"Ca", 4000, nullptr, nullptr, "44Ca", "Sr"},
      {"Ca", 10000, nullptr, nullptr, "44Ca", "Sr"},
      // Strontium the sample is not said to lack is a trace as big as the
      // calcium: 88Sr++ sits 0.0027 u from 44Ca (R about 16000), and a
      // sector field's R 4000 leaves it there.  (At R 10000 the few counts
      // the narrow slits pass weigh as much.)
      {"Ca", 4000, nullptr, nullptr, "!44Ca"},
      // 40Ar40Ar on 80Se; 40Ar37Cl on 77Se with chloride.
      {"Se", 300, "Cl:1000mg/L", nullptr, "!80Se"},
      {"Se", 300, "Cl:1000mg/L", "quadrupole", "!80Se"},
      // 196Hg12C is no reason to leave 208Pb; 204Hg rules out 204Pb.
      {"Pb", 300, "Hg:10ug/L", nullptr, "208Pb"},
      // 40Ar16O on 56Fe needs R 2500.
      {"Fe", 300, nullptr, "quadrupole", "!56Fe"},
      {"Fe", 4000, nullptr, nullptr, "56Fe"},
      // Sulfate at 1000 mg/L: 32S32S and 32S16O16O on 64Zn, counted once per
      // ion, not once per atom; 70Zn (0.61 %) is no answer.
      {"Zn", 300, "S:1000mg/L", "quadrupole", "!70Zn"},
      {"Zn", 300, "S:1000mg/L", "quadrupole", "!64Zn"},
      // Chloride on a quadrupole: 35Cl16O1H and 37Cl16O on 52Cr and 53Cr are
      // small beside 50Ti and 50V of traces as big as the chromium on 50Cr.
      {"Cr", 300, "Cl:1000mg/L", "quadrupole", "!50Cr"},
      {"Cr", 300, "Cl:1000mg/L", "quadrupole", "!54Cr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Element) + " at R " + std::to_string(c.Resolution) + " " + (c.Matrix ? c.Matrix : ""));
    AnalysisHost host;
    UseSample(host, c.Matrix, nullptr, nullptr, c.Instrument, c.Absent);
    const Answer answer = Choose(host, c.Element, c.Resolution);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    if (c.Recommended[0] == '!') {
      EXPECT_NE(answer.Document["recommended"], c.Recommended + 1) << answer.Document["verdict"];
    } else {
      EXPECT_EQ(answer.Document["recommended"], c.Recommended) << answer.Document["verdict"];
    }
  }
}

// US EPA method 200.8 (revision 5.4, 1994) measures these isotopes on a
// quadrupole: 52Cr, 60Ni, 63Cu, 66Zn, 82Se, 98Mo, 111Cd, 137Ba and Pb as
// 206+207+208 (208 the largest).  Its choices hold for a digest in nitric
// and 0.5 % hydrochloric acid (some 2100 mg/L Cl) with mg/L of Na, Ca, Mg,
// S and Fe, and the traces of Sn, La, Ce and Mo whose isobars and oxides
// the method lists (114Sn on 114Cd, 138La and 138Ce on 138Ba).  Calcium:
// 44Ca; iron: not 56Fe at R 300, 56Fe at R 4000.  The method corrects
// 98Ru on 98Mo through 99Ru; a choice weighs what is left uncorrected, so
// the digest here holds no ruthenium (a trace of it at molybdenum's level
// would leave 98Mo some 8 %).
TEST(ChooseAnswers, TheIsotopesOfEpaMethod200_8InATypicalDigest) {
  const char* digest =
      "Cl:2100mg/L,Na:10mg/L,Ca:10mg/L,Mg:5mg/L,S:10mg/L,Fe:1mg/L,Sn:10ug/L,La:10ug/L,"
      "Ce:10ug/L,Mo:10ug/L";
  AnalysisHost host;
  UseSample(host, digest, nullptr, nullptr, "quadrupole", "Ru");
  const struct {
    const char* Element;
    double Resolution;
    const char* Recommended;
  } cases[] = {
      {"Cr", 300, "52Cr"},  {"Ni", 300, "60Ni"}, {"Cu", 300, "63Cu"},  {"Zn", 300, "66Zn"},
      {"Se", 300, "82Se"},  {"Mo", 300, "98Mo"}, {"Cd", 300, "111Cd"}, {"Ba", 300, "137Ba"},
      {"Pb", 300, "208Pb"}, {"Ca", 300, "44Ca"}, {"Fe", 4000, "56Fe"},
  };
  for (const auto& c : cases) {
    const Answer answer = Choose(host, c.Element, c.Resolution);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    EXPECT_EQ(answer.Document["recommended"], c.Recommended) << answer.Document["verdict"];
  }
  const Answer iron = Choose(host, "Fe", 300);
  EXPECT_NE(iron.Document["recommended"], "56Fe") << iron.Document["verdict"];
}

TEST(ChooseAnswers, EachIsotopeSaysItsBiasPrecisionAndWhy) {
  AnalysisHost host;
  UseSample(host, nullptr, "1ug/L", nullptr, "quadrupole");
  const Answer iron = Choose(host, "iron", 300);
  ASSERT_EQ(iron.Status, KALVO_ANALYSIS_OK) << iron.Error;
  ASSERT_EQ(iron.Document["isotopes"].size(), 4u);
  EXPECT_EQ(iron.Document["sample"]["instrument"], "quadrupole");
  EXPECT_EQ(iron.Document["sample"]["analyte_ug_per_l"], 1.0);
  const Json& fe56 = IsotopeOf(iron, "56Fe");
  EXPECT_EQ(fe56["worst"]["formula"], "40Ar16O");
  EXPECT_EQ(fe56["worst"]["predicted"]["basis"], "plasma blank");
  EXPECT_EQ(fe56["worst"]["verdict"], "not separated");
  EXPECT_GT(fe56["bias"].get<double>(), 1.0) << "ArO+ outweighs 1 ug/L of iron";
  EXPECT_LT(fe56["bias_low"].get<double>(), fe56["bias"].get<double>());
  EXPECT_GT(fe56["bias_high"].get<double>(), fe56["bias"].get<double>());
  EXPECT_GT(fe56["precision"].get<double>(), 0.0);
  EXPECT_GE(fe56["figure"].get<double>(), fe56["bias"].get<double>());
  EXPECT_GT(fe56["signal_cps"].get<double>(), IsotopeOf(iron, "57Fe")["signal_cps"].get<double>());
  // The verdict says which isotope, what is left and what counting allows.
  const std::string verdict = iron.Document["verdict"];
  EXPECT_NE(verdict.find(iron.Document["recommended"].get<std::string>() + " has the least bias at R 300"),
            std::string::npos)
      << verdict;
  EXPECT_NE(verdict.find("counting precision"), std::string::npos) << verdict;
  // 54Fe (5.8 %) sits under plasma ions, 58Fe (0.28 %) under 58Ni of a
  // trace of nickel as big as the iron, which the sample is not said to
  // lack: 54Fe is taken, and the ranges of 56Fe and 57Fe overlap its.
  EXPECT_EQ(iron.Document["recommended"], "54Fe") << verdict;
  EXPECT_EQ(iron.Document["rivals"], Json::parse(R"(["56Fe", "57Fe"])")) << verdict;
  EXPECT_NE(verdict.find("do not tell it from 56Fe or 57Fe"), std::string::npos) << verdict;
  EXPECT_EQ(IsotopeOf(iron, "58Fe")["worst"]["formula"], "58Ni");
  EXPECT_EQ(IsotopeOf(iron, "58Fe")["worst"]["predicted"]["unknown_trace"], true);
  EXPECT_NE(iron.Document["note"].get<std::string>().find("Left out"), std::string::npos);
  // A row's apparent concentration is its share of the isotope's signal
  // at the analyte's concentration, within its factor either way.
  const Json& predicted = fe56["worst"]["predicted"];
  EXPECT_NEAR(predicted["apparent_ug_per_l"].get<double>(), predicted["share"].get<double>(), 1e-9);
  EXPECT_NEAR(predicted["high_ug_per_l"].get<double>() / predicted["apparent_ug_per_l"].get<double>(),
              predicted["factor"].get<double>(), 0.01);
}

// One sample for every answer: what its matrix names it holds, what it is
// said to lack forms nothing, and every other element is a trace at the
// analyte's concentration, in interference rows, choices and corrections.
TEST(ChooseAnswers, TheSampleHoldsItsMatrixLacksItsAbsentAndTracesTheRest) {
  AnalysisHost host;
  UseSample(host, "Cl:1000mg/L", "2ug/L", nullptr, "quadrupole", "Ni, nickel ,Ti");
  const Answer again = host.Ask(
      [](KalvoAnalysis* context, const char** json) { return KalvoAnalysisSetAbsent(context, "Ni,Ni", json); });
  ASSERT_EQ(again.Status, KALVO_ANALYSIS_OK) << again.Error;
  EXPECT_EQ(again.Document["sample"]["absent"], Json::parse(R"(["Ni"])"));
  EXPECT_EQ(again.Document["sample"]["unknown_trace_ug_per_l"], 2.0);
  ASSERT_EQ(again.Document["warnings"].size(), 1u);
  // 64Ni lacks its element; 64Zn's isobar 64Ni is absent, 58Fe's is not.
  const Answer zinc = host.Interferences({"64Zn", "58Fe"});
  ASSERT_EQ(zinc.Status, KALVO_ANALYSIS_OK) << zinc.Error;
  const Json* nickel = RowOf(zinc, "64Ni");
  ASSERT_NE(nickel, nullptr);
  EXPECT_EQ((*nickel)["predicted"]["cps"], 0.0);
  EXPECT_EQ((*nickel)["predicted"]["basis"], "not in the sample");
  const Answer forgotten =
      host.Ask([](KalvoAnalysis* context, const char** json) { return KalvoAnalysisSetAbsent(context, "", json); });
  ASSERT_EQ(forgotten.Status, KALVO_ANALYSIS_OK) << forgotten.Error;
  const Answer traced = host.Interferences({"64Zn"});
  const Json* trace = RowOf(traced, "64Ni");
  ASSERT_NE(trace, nullptr);
  EXPECT_GT((*trace)["predicted"]["cps"].get<double>(), 0.0);
  EXPECT_EQ((*trace)["predicted"]["unknown_trace"], true);
  // The matrix's own element is no trace, and cannot be absent too.
  const Answer vanadium = host.Interferences({"51V"});
  const Json* chlorine = RowOf(vanadium, "35Cl16O");
  ASSERT_NE(chlorine, nullptr);
  EXPECT_EQ((*chlorine)["predicted"]["unknown_trace"], false);
  const Answer both =
      host.Ask([](KalvoAnalysis* context, const char** json) { return KalvoAnalysisSetAbsent(context, "Cl", json); });
  EXPECT_EQ(both.Status, KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_NE(both.Error.find("Cl is in the matrix too"), std::string::npos) << both.Error;
  // A later sample keeps the absent elements; forgetting it forgets them.
  UseSample(host, nullptr, "1ug/L", nullptr, "quadrupole", "Kr");
  const Answer kept = host.Ask([](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetSample(context, "Ca:1mg/L", nullptr, nullptr, nullptr, nullptr, json);
  });
  EXPECT_EQ(kept.Document["sample"]["absent"], Json::parse(R"(["Kr"])"));
  const Answer none = host.Ask([](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetSample(context, nullptr, nullptr, nullptr, nullptr, nullptr, json);
  });
  EXPECT_TRUE(none.Document["sample"].is_null());
  // A correction leaves out what the sample lacks.
  UseSample(host, nullptr, nullptr, nullptr, "quadrupole", "Kr");
  const Answer selenium = host.Ask([](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisCorrect(context, "82Se", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                KALVO_ANALYSIS_DEFAULT_THRESHOLD, 0.0, 0, nullptr, json);
  });
  ASSERT_EQ(selenium.Status, KALVO_ANALYSIS_OK) << selenium.Error;
  EXPECT_EQ(selenium.Document["absent"], Json::parse(R"(["Kr"])"));
}

TEST(ChooseAnswers, MatrixAnalyteAndFormationChangeThePredictions) {
  auto share = [](const char* matrix, const char* analyte, const char* formation, const char* isotope,
                  const char* formula) {
    AnalysisHost host;
    UseSample(host, matrix, analyte, nullptr, "quadrupole");
    const Answer answer = Choose(host, "Fe", 300, nullptr, formation);
    EXPECT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const Json* row = InterferenceOf(IsotopeOf(answer, isotope), formula);
    return row == nullptr ? -1.0 : (*row)["predicted"]["share"].get<double>();
  };
  // Ten times the calcium, ten times the 40Ca16O; ten times the iron, a
  // tenth of the share.
  const double calcium = share("Ca:100mg/L", nullptr, nullptr, "56Fe", "40Ca16O");
  ASSERT_GT(calcium, 0.0);
  EXPECT_NEAR(share("Ca:1000mg/L", nullptr, nullptr, "56Fe", "40Ca16O") / calcium, 10.0, 0.05);
  EXPECT_NEAR(share("Ca:100mg/L", "10ug/L", nullptr, "56Fe", "40Ca16O") / calcium, 0.1, 0.001);
  // A bare number is relative to the analyte: 1000 times 1 ug/L is 1 mg/L.
  EXPECT_NEAR(share("Ca:100000", nullptr, nullptr, "56Fe", "40Ca16O") / calcium, 1.0, 0.01);
  // A formation factor of the class takes the place of the model's ratio.
  EXPECT_EQ(share("Ca:100mg/L", nullptr, "oxide=0", "56Fe", "40Ca16O"), 0.0);
  // Without calcium in the sample its oxide predicts nothing.
  EXPECT_EQ(share(nullptr, nullptr, nullptr, "56Fe", "40Ca16O"), -1.0) << "no Ca among the components";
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
      {"Fe", 4000.0, "Ca:-1mg/L", nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, "Ca:1 furlong", nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, "Ca,,Cl", nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, nullptr, "argon-cluster=1", KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, nullptr, "oxide=-1", KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, nullptr, "oxide", KALVO_ANALYSIS_BAD_ARGUMENT},
      // Plasma ions come from the blank and isobars are the element's own:
      // no ratio of theirs would take the factor.
      {"Fe", 4000.0, nullptr, "plasma=0.1", KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Fe", 4000.0, nullptr, "oxide=0.02,isobar=0.5", KALVO_ANALYSIS_BAD_ARGUMENT},
      // Figures whose product leaves the range of numbers.
      {"Ti", 300.0, "Ca:1e308", nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {"Ti", 300.0, "Ca:1e12,Ar:1e12", "argide=1e300", KALVO_ANALYSIS_BAD_ARGUMENT},
      {nullptr, 4000.0, nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
  };
  for (const auto& c : cases) {
    const Answer answer = Choose(host, c.Element, c.Resolution, c.Matrix, c.Formation);
    EXPECT_EQ(answer.Status, c.Status) << (c.Element ? c.Element : "null") << " " << (c.Matrix ? c.Matrix : "") << " "
                                       << (c.Formation ? c.Formation : "");
    EXPECT_TRUE(answer.Document.is_null());
    EXPECT_FALSE(answer.Error.empty());
  }
  // A matrix element named twice counts once, with a warning.
  const Answer twice = Choose(host, "Fe", 4000.0, "Ca:10,calcium");
  ASSERT_EQ(twice.Status, KALVO_ANALYSIS_OK) << twice.Error;
  EXPECT_EQ(twice.Document["sample"]["matrix"].size(), 1u);
  EXPECT_EQ(twice.Document["warnings"].size(), 1u);
}

TEST(SampleAnswers, TheSampleIsCheckedKeptAndForgotten) {
  AnalysisHost host;
  const struct {
    const char* Matrix;
    const char* Analyte;
    const char* Tune;
    const char* Blank;
    const char* Data;
    int32_t Status;
  } refused[] = {
      {"Ca:lots", nullptr, nullptr, nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {nullptr, "1", nullptr, nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},  // a concentration needs its unit
      {nullptr, "0ug/L", nullptr, nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {nullptr, nullptr, "CeO/Ce", nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {nullptr, nullptr, "CeH/Ce=0.1", nullptr, nullptr, KALVO_ANALYSIS_BAD_ARGUMENT},
      {nullptr, nullptr, nullptr, "no/such/blank.csv", nullptr, KALVO_ANALYSIS_FILE_ERROR},
      {nullptr, nullptr, nullptr, nullptr, "no/such/folder", KALVO_ANALYSIS_FILE_ERROR},
  };
  for (const auto& c : refused) {
    const Answer answer = host.Ask([&](KalvoAnalysis* context, const char** json) {
      return KalvoAnalysisSetSample(context, c.Matrix, c.Analyte, c.Tune, c.Blank, c.Data, json);
    });
    EXPECT_EQ(answer.Status, c.Status) << answer.Error;
    EXPECT_FALSE(answer.Error.empty());
  }
  const Answer kept = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetSample(context, "Cl:1%", "5ppb", "CeO/Ce=1%,Ba++/Ba+=0.05", nullptr, nullptr, json);
  });
  ASSERT_EQ(kept.Status, KALVO_ANALYSIS_OK) << kept.Error;
  EXPECT_EQ(kept.Document["sample"]["analyte_ug_per_l"], 5.0);
  EXPECT_EQ(kept.Document["sample"]["matrix"][0]["ug_per_l"], 1e7);
  EXPECT_EQ(kept.Document["sample"]["tune"]["ceo_ce"], 0.01);
  EXPECT_EQ(kept.Document["sample"]["tune"]["ba2_ba"], 0.05);
  EXPECT_EQ(kept.Document["sample"]["signal_data"], "bundled");
  // The bundled folder read as a user's gives the same predictions.
  const Answer folder = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetSample(context, "Cl:1%", "5ppb", "CeO/Ce=1%,Ba++/Ba+=0.05", nullptr,
                                  KALVO_SOURCE_DATA_DIR "/signal", json);
  });
  ASSERT_EQ(folder.Status, KALVO_ANALYSIS_OK) << folder.Error;
  EXPECT_EQ(folder.Document["sample"]["signal_data"], KALVO_SOURCE_DATA_DIR "/signal");
  // An interference answer now predicts each row for the sample.
  const Answer arsenic = host.Interferences({"75As"}, "Ar,Cl");
  ASSERT_EQ(arsenic.Status, KALVO_ANALYSIS_OK) << arsenic.Error;
  const Json* argonChloride = RowOf(arsenic, "35Cl40Ar");
  if (argonChloride == nullptr) argonChloride = RowOf(arsenic, "40Ar35Cl");
  ASSERT_NE(argonChloride, nullptr);
  EXPECT_EQ((*argonChloride)["predicted"]["basis"], "argide");
  // 1 % of chloride reads as some ug/L of arsenic through 40Ar35Cl.
  EXPECT_GT((*argonChloride)["predicted"]["apparent_ug_per_l"].get<double>(), 0.3);
  EXPECT_LT((*argonChloride)["predicted"]["apparent_ug_per_l"].get<double>(), 30.0);
  // Forgotten: rows are weighed by abundance again.
  const Answer forgotten = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetSample(context, nullptr, nullptr, nullptr, nullptr, nullptr, json);
  });
  EXPECT_TRUE(forgotten.Document["sample"].is_null());
  EXPECT_FALSE(host.Interferences({"75As"}, "Ar,Cl").Document.contains("sample"));
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ProfileAnswers, EveryAnswerSaysWhichFiguresItPredictsWith) {
  AnalysisHost host;
  const std::string profile =
      "quantity,key,value\ninstrument,,quadrupole\noxide_ratio,CeO+/Ce+,0.2\nblank_bec_ug_per_l,ArO,1e4\n"
      "blank_bec_ug_per_l,ArN,0\n"
      "sensitivity_cps_per_ug_per_l,7,1e5\nsensitivity_cps_per_ug_per_l,238,3e5\n"
      "abundance_sensitivity,low,2e-6\n";
  const auto use = [&](const char* name, const std::string* text) {
    return KalvoAnalysisUseProfile(host.Context(), name, text ? text->data() : nullptr, text ? text->size() : 0);
  };
  const auto correct = [&](const char* target) {
    return host.Ask([&](KalvoAnalysis* context, const char** json) {
      return KalvoAnalysisCorrect(context, target, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  KALVO_ANALYSIS_DEFAULT_THRESHOLD, 0.0, 0, nullptr, json);
    });
  };
  // Without one, the bundled estimates.
  EXPECT_TRUE(host.Interferences({"57Fe"}).Document.at("profile").is_null());
  EXPECT_TRUE(Choose(host, "Gd", 300).Document.at("profile").is_null());
  EXPECT_TRUE(correct("57Fe").Document.at("profile").is_null());
  EXPECT_EQ(KalvoAnalysisHasFeature("profile"), 1);

  ASSERT_EQ(use("lab-2.csv", &profile), KALVO_ANALYSIS_OK) << KalvoAnalysisLastError(host.Context());
  // The instrument no call named is the profile's; an interference answer
  // predicts with it, and its tails stand at the measured abundance
  // sensitivity.
  const Answer rows = host.Interferences({"57Fe"});
  ASSERT_EQ(rows.Status, KALVO_ANALYSIS_OK) << rows.Error;
  EXPECT_EQ(rows.Document.at("profile"), "lab-2.csv");
  EXPECT_EQ(rows.Document.at("instrument"), "quadrupole");
  EXPECT_EQ(rows.Document.at("abundance_sensitivity").at("low"), 2e-6);
  EXPECT_EQ(rows.Document.at("sample").at("tune").at("ceo_ce"), 0.2);
  const Answer chosen = Choose(host, "Gd", 300);
  EXPECT_EQ(chosen.Document.at("profile"), "lab-2.csv");
  // Ten thousand ug/L of ArO (and no ArN on 54Fe, its monitor's
  // monitor) puts 40Ar17O on 57Fe: the equation corrects it through 56.
  const Answer corrected = correct("57Fe");
  EXPECT_EQ(corrected.Document.at("profile"), "lab-2.csv");
  EXPECT_NE(corrected.Document.at("equation").at("text"), "m57");
  // The table's lines say it for people.
  const char* table = nullptr;
  ASSERT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_TEXT, &table), KALVO_ANALYSIS_OK);
  EXPECT_NE(std::string(table).find("predicted with the instrument profile lab-2.csv"), std::string::npos) << table;

  // A named instrument of another kind refuses the answers and the
  // profile; forgotten, the bundled estimates come back.
  const Answer sector = host.Ask([](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetInstrument(context, "sector-field", 0.0, nullptr, nullptr, json);
  });
  ASSERT_EQ(sector.Status, KALVO_ANALYSIS_OK);
  const Answer refused = Choose(host, "Gd", 300);
  EXPECT_EQ(refused.Status, KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_NE(refused.Error.find("lab-2.csv was measured on a quadrupole instrument"), std::string::npos)
      << refused.Error;
  EXPECT_EQ(use("lab-2.csv", &profile), KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(use(nullptr, nullptr), KALVO_ANALYSIS_OK);
  EXPECT_TRUE(Choose(host, "Gd", 300).Document.at("profile").is_null());
  EXPECT_EQ(correct("57Fe").Document.at("equation").at("text"), "m57");

  // A text that does not read names its line, and leaves the last profile.
  const std::string broken = "quantity,key,value\ninstrument,,quadrupole\nblank_bec_ug_per_l,ArO,-1\n";
  EXPECT_EQ(use("bad.csv", &broken), KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_STREQ(KalvoAnalysisLastError(host.Context()), "bad.csv, line 3: the blank level is below 0");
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
  EXPECT_NE(choice.find("least bias at 56Fe"), std::string::npos);

  // Several targets: one panel each.
  const std::vector<const char*> targets{"56Fe", "75As", "80.0"};
  ASSERT_EQ(
      KalvoAnalysisInterferences(host.Context(), targets.data(), targets.size(), nullptr, nullptr, 0.01, 0.0, &json),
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
}

}  // namespace
}  // namespace kalvo_test
