// Correction equations through the C interface: the elemental equations
// of a regulatory method reproduced from today's abundances, the half-mass
// monitors of doubly charged rare earths, and the equations that cannot
// be made, each with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "analysis_host.hpp"
#include "support/test_support.hpp"

namespace kalvo_test {
namespace {

struct Question {
  const char* Target;
  const char* Components = nullptr;
  const char* Absent = nullptr;
  const char* Monitors = nullptr;
  const char* InterferenceFile = "";  // none
  const char* Ratios = nullptr;
  const char* Counts = nullptr;
  const char* Charges = "1";  // the method's equations know no doubly charged ions
};

Answer Correct(AnalysisHost& host, const Question& q, double resolution = 0.0) {
  return host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisCorrect(context, q.Target, q.Components, q.Absent, q.Ratios, q.Monitors, q.Counts,
                                q.InterferenceFile, KALVO_ANALYSIS_DEFAULT_THRESHOLD, resolution, 0, q.Charges, json);
  });
}

double Abundance(AnalysisHost& host, const char* isotope) {
  const Answer answer =
      host.Ask([&](KalvoAnalysis* context, const char** json) { return KalvoAnalysisIsotope(context, isotope, json); });
  if (answer.Status != KALVO_ANALYSIS_OK) throw std::runtime_error(answer.Error);
  return answer.Document.at("abundance_percent").get<double>() / 100.0;
}

// The steps of an answer's made corrections, depth first.
void StepsOf(const Json& steps, std::vector<const Json*>& out) {
  for (const Json& step : steps) {
    out.push_back(&step);
    StepsOf(step.at("inside"), out);
  }
}

std::vector<const Json*> Steps(const Answer& answer) {
  std::vector<const Json*> steps;
  for (const Json& correction : answer.Document.at("corrections")) StepsOf(correction.at("steps"), steps);
  return steps;
}

std::map<std::string, double> Coefficients(const Answer& answer) {
  std::map<std::string, double> coefficients;
  for (const Json& term : answer.Document.at("equation").at("coefficients")) {
    coefficients[term.at("mass").get<std::string>()] = term.at("coefficient").get<double>();
  }
  return coefficients;
}

// A coefficient of the method: the printed figure, the one recomputed
// here from the bundled abundances, and how far the two may lie apart
// because the abundances changed since the method was written.
struct Printed {
  const char* Family;
  const char* At;
  const char* Through;
  double Figure;
  double Today;
  double Apart;  // relative
};

// US EPA Method 200.8 (revision 5.4, 1994), the table of recommended
// elemental equations for data calculations: arsenic corrected at m/z 75
// for argon chloride through m/z 77, whose selenium is taken out through
// m/z 82; cadmium at 111 for molybdenum oxide through 108, whose cadmium
// is taken out through 106; molybdenum at 98 for ruthenium through 99;
// indium at 115 for tin through 118; vanadium at 51 for chlorine oxide
// through 53, whose chromium is taken out through 52.  Lead is the sum of
// 206, 207 and 208 (isotopic variability, not a correction); the other
// elements are read at one mass with no correction.  The method's notes
// take the sample to hold no palladium (Cd), the argon's krypton to be
// removed by the blank (Se at 82), 82 to be selenium only (no BrH) and 52
// chromium only (no ArC); those elements are absent here.
TEST(CorrectionAnswers, ReproduceTheRegulatoryMethodsElementalEquations) {
  AnalysisHost host;
  const auto a = [&](const char* isotope) { return Abundance(host, isotope); };
  // Argon chloride at 75 holds 38Ar37Cl beside 40Ar35Cl.
  const double arCl = (a("40Ar") * a("35Cl") + a("38Ar") * a("37Cl")) / (a("40Ar") * a("37Cl"));
  const double moO = (a("95Mo") * a("16O") + a("94Mo") * a("17O")) / (a("92Mo") * a("16O"));

  struct MethodCase {
    Question Ask;
    const char* Ascii;  // the equation as the answer writes it today
    std::vector<Printed> Coefficients;
  };
  const MethodCase cases[] = {
      {{"75As", "Ar,Cl", "Kr"},
       "m75 - 3.127 * (m77 - 0.8617 * m82)",
       // The method's 0.815 is 77Se/82Se of older tables (7.6/9.3); today 7.60/8.82.
       {{"ClAr", "m75", "m77", 3.127, arCl, 0.001}, {"Se", "m77", "m82", 0.815, a("77Se") / a("82Se"), 0.06}}},
      {{"111Cd", "O,Mo", "Pd"},
       "m111 - 1.084 * (m108 - 0.7133 * m106)",
       // 95Mo/92Mo: 15.92/14.84 then, 15.84/14.649 now.
       {{"MoO", "m111", "m108", 1.073, moO, 0.011}, {"Cd", "m108", "m106", 0.712, a("108Cd") / a("106Cd"), 0.003}}},
      // The method monitors ruthenium at 99; left to choose, the answer
      // takes 101, as free and more abundant (0.1096 x m101).
      {{"98Mo", "H", nullptr, "99Ru"}, "m98 - 0.1466 * m99", {{"Ru", "m98", "m99", 0.146, a("98Ru") / a("99Ru"), 0.005}}},
      // 115Sn/118Sn: 0.38/24.0 then, 0.34/24.22 now.
      {{"115In", "H"}, "m115 - 0.01404 * m118", {{"Sn", "m115", "m118", 0.016, a("115Sn") / a("118Sn"), 0.13}}},
      {{"206Pb", "H"}, "m206", {}},
      {{"207Pb", "H"}, "m207", {}},
      {{"208Pb", "H"}, "m208", {}},
  };
  for (const MethodCase& c : cases) {
    SCOPED_TRACE(c.Ask.Target);
    const Answer answer = Correct(host, c.Ask);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    EXPECT_EQ(answer.Document.at("equation").at("ascii"), c.Ascii);
    const std::vector<const Json*> steps = Steps(answer);
    ASSERT_EQ(steps.size(), c.Coefficients.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Json& step = *steps[i];
      const Printed& printed = c.Coefficients[i];
      EXPECT_EQ(step.at("family"), printed.Family);
      EXPECT_EQ(step.at("at"), printed.At);
      EXPECT_EQ(step.at("through"), printed.Through);
      const double coefficient = step.at("coefficient").get<double>();
      EXPECT_NEAR(coefficient, printed.Today, 1e-9 * printed.Today);
      EXPECT_NEAR(coefficient, printed.Figure, printed.Apart * printed.Figure) << step.at("family");
      EXPECT_EQ(step.at("source"), "isotopologue abundances");
    }
  }

  // Vanadium: 35Cl17O at 52 is the chlorine oxide again, so the chain is
  // solved as a system; the method's m51 - 3.127 (m53 - 0.113 m52) written
  // out is m51 - 3.127 m53 + 0.3534 m52.  37Cl16O and 35Cl18O at 53, and
  // the 35Cl17O at 52, make today's figures.
  const Answer vanadium = Correct(host, {"51V", "O,Cl"});
  ASSERT_EQ(vanadium.Status, KALVO_ANALYSIS_OK) << vanadium.Error;
  EXPECT_TRUE(vanadium.Document.at("equation").at("solved_as_system").get<bool>());
  const double at51 = a("35Cl") * a("16O");
  const double at53 = a("37Cl") * a("16O") + a("35Cl") * a("18O");
  const double at52 = a("35Cl") * a("17O");
  const double chromium = a("53Cr") / a("52Cr");
  const double scale = at51 / (at53 - chromium * at52);
  std::map<std::string, double> coefficients = Coefficients(vanadium);
  ASSERT_EQ(coefficients.size(), 3U);
  EXPECT_NEAR(coefficients["m53"], -scale, 1e-9);
  EXPECT_NEAR(coefficients["m52"], scale * chromium, 1e-9);
  EXPECT_NEAR(coefficients["m53"], -3.127, 0.007 * 3.127);
  EXPECT_NEAR(coefficients["m52"], 3.127 * 0.113, 0.004 * 3.127 * 0.113);

  // The elements the method reads at one mass, uncorrected.
  for (const char* target : {"27Al", "123Sb", "137Ba", "9Be", "52Cr", "59Co", "63Cu", "55Mn", "202Hg", "60Ni", "82Se",
                             "107Ag", "205Tl", "232Th", "238U", "66Zn", "209Bi", "45Sc", "159Tb", "89Y", "165Ho"}) {
    SCOPED_TRACE(target);
    // Tellurium at 123 and krypton at 82 are, as the method has it, absent.
    const Answer answer = Correct(host, {target, "H", "Kr,Te"});
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const std::string mass = std::string("m") + std::to_string(std::stoi(target));
    EXPECT_EQ(answer.Document.at("equation").at("ascii"), mass);
  }
}

// Smith et al., J. Anal. At. Spectrom. 34 (2019) 2094: the doubly charged
// rare earths on 75As and 78Se are better estimated at a half mass, where
// no singly charged ion lies (their example: 143Nd2+ at m/z 71.5 for
// 150Nd2+ on 75As), than at a unit mass with its direct overlaps.
TEST(CorrectionAnswers, MonitorDoublyChargedRareEarthsAtAHalfMass) {
  AnalysisHost host;
  struct HalfMass {
    const char* Target;
    const char* Interference;
    const char* Through;
    const char* Ion;
  };
  for (const HalfMass& c : {HalfMass{"75As", "150Nd++", "m71.5", "143Nd++"}, HalfMass{"75As", "150Sm++", "m73.5", "147Sm++"},
                            HalfMass{"78Se", "156Gd++", "m78.5", "157Gd++"}}) {
    SCOPED_TRACE(c.Interference);
    Question q{c.Target, "Ar,Cl", "Kr"};
    q.Charges = nullptr;
    q.InterferenceFile = nullptr;
    const Answer answer = Correct(host, q);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const Json* found = nullptr;
    for (const Json& correction : answer.Document.at("corrections")) {
      if (correction.at("interference") == c.Interference) found = &correction;
    }
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->at("made").get<bool>()) << found->at("reason");
    const Json& step = found->at("steps").at(0);
    EXPECT_EQ(step.at("through"), c.Through);
    EXPECT_EQ(step.at("denominator").at("isotopologues").at(0).at("ion"), c.Ion);
    EXPECT_TRUE(step.at("inside").empty());  // nothing else lies at a half mass
  }
}

TEST(CorrectionAnswers, SayWhyAnEquationCannotBeMade) {
  AnalysisHost host;
  struct Unmade {
    Question Ask;
    const char* Interference;
    std::vector<const char*> Says;
  };
  const Unmade cases[] = {
      // Thorium has one isotope: nothing shows how much 232Th++ there is.
      {{"116Sn", "H", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, "232Th++", {"232Th++ has one isotope only"}},
  };
  for (const Unmade& c : cases) {
    SCOPED_TRACE(c.Interference);
    const Answer answer = Correct(host, c.Ask);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const Json* found = nullptr;
    for (const Json& correction : answer.Document.at("corrections")) {
      if (correction.at("interference") == c.Interference) found = &correction;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->at("made").get<bool>());
    EXPECT_TRUE(found->at("steps").empty());
    const std::string reason = found->at("reason").get<std::string>();
    for (const char* says : c.Says) EXPECT_NE(reason.find(says), std::string::npos) << reason;
  }
}

// Two families whose every monitor holds the other in the same proportion
// cannot be told apart: the chain cycles.  A fixture of two elements, Ge
// under the Ga target at 69, each showing at 70 and 71 what the other does.
// A monitor that is itself beyond correction: the only other mass of the
// interferent holds an element of one isotope.  Fixture: 69Ge on 69Ga,
// germanium's other isotope at 70 under a one-isotope element.
TEST(CorrectionAnswers, RefuseAMonitorThatCannotBeCorrected) {
  TempDir dir;
  const std::filesystem::path file = dir.Write("monitor.els",
                                               "Ga 68.9255735 60.0 1.0\n"
                                               "Ga 70.9247026 40.0 1.0\n"
                                               "Ge 68.9279645 30.0 1.0\n"
                                               "Ge 69.9242487 70.0 1.0\n"
                                               "As 69.9250000 100.0 1.0\n"
                                               "H 1.0078250319 100.0 1.0\n");
  AnalysisHost host;
  ASSERT_EQ(KalvoAnalysisReadElements(host.Context(), file.string().c_str(), nullptr), KALVO_ANALYSIS_OK);
  const Answer answer = Correct(host, {"69Ga", "H"});
  ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
  const Json& corrections = answer.Document.at("corrections");
  ASSERT_EQ(corrections.size(), 1U);
  EXPECT_FALSE(corrections[0].at("made").get<bool>());
  EXPECT_EQ(corrections[0].at("reason"),
            "no monitor for 69Ge: through m70: m70 also carries 70As, which cannot be subtracted: 70As has one "
            "isotope only: no other mass shows how much of it there is");
}

TEST(CorrectionAnswers, RefuseAChainThatCycles) {
  TempDir dir;
  const std::filesystem::path file = dir.Write("cycle.els",
                                               "Ga 68.9255735 50.0 1.0\n"
                                               "Ga 69.926022 25.0 1.0\n"
                                               "Ga 70.9247026 25.0 1.0\n"
                                               "Ge 68.9279645 10.0 1.0\n"
                                               "Ge 69.9242487 45.0 1.0\n"
                                               "Ge 70.9249510 45.0 1.0\n"
                                               "H 1.0078250319 100.0 1.0\n");
  AnalysisHost host;
  ASSERT_EQ(KalvoAnalysisReadElements(host.Context(), file.string().c_str(), nullptr), KALVO_ANALYSIS_OK);
  const Answer answer = Correct(host, {"69Ga", "H"});
  ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
  const Json& corrections = answer.Document.at("corrections");
  ASSERT_EQ(corrections.size(), 1U);
  EXPECT_EQ(corrections[0].at("interference"), "69Ge");
  EXPECT_FALSE(corrections[0].at("made").get<bool>());
  EXPECT_NE(corrections[0].at("reason").get<std::string>().find("a cycle that does not separate them"),
            std::string::npos)
      << corrections[0].at("reason");
  EXPECT_EQ(answer.Document.at("equation").at("ascii"), "m69");
}

TEST(CorrectionAnswers, ShowCostsAndTakeMeasuredRatios) {
  AnalysisHost host;
  // The chained equation costs two masses; its noise, at equal amounts of
  // every species, is sqrt(S75 + 3.127^2 S77 + (3.127 x 0.8617)^2 S82)
  // over sqrt(S75).
  Question q{"75As", "Ar,Cl", "Kr"};
  const Answer chained = Correct(host, q);
  ASSERT_EQ(chained.Status, KALVO_ANALYSIS_OK) << chained.Error;
  const Json& equation = chained.Document.at("equation");
  EXPECT_EQ(equation.at("added_masses"), Json::parse(R"(["m77", "m82"])"));
  std::map<std::string, double> signal;
  for (const Json& s : chained.Document.at("signals")) signal[s.at("mass")] = s.at("signal").get<double>();
  const std::map<std::string, double> c = Coefficients(chained);
  double variance = 0.0;
  for (const auto& [mass, weight] : c) variance += weight * weight * signal.at(mass);
  EXPECT_NEAR(equation.at("noise_amplification").get<double>(), std::sqrt(variance / signal.at("m75")), 1e-9);
  EXPECT_GT(equation.at("noise_amplification").get<double>(), 1.0);

  // A measured ratio replaces the coefficient, and the answer keeps what
  // the abundances give beside it.
  q.Ratios = "40Ar37Cl/40Ar35Cl=0.3200";
  const Answer measured = Correct(host, q);
  ASSERT_EQ(measured.Status, KALVO_ANALYSIS_OK) << measured.Error;
  const Json& step = measured.Document.at("corrections").at(0).at("steps").at(0);
  EXPECT_DOUBLE_EQ(step.at("coefficient").get<double>(), 1.0 / 0.32);
  EXPECT_EQ(step.at("source"), "measured ratio");
  EXPECT_NEAR(step.at("from_abundances").get<double>(), 3.1268, 1e-4);
  EXPECT_EQ(measured.Document.at("equation").at("ascii"), "m75 - 3.125 * (m77 - 0.8617 * m82)");

  // Counts: the noise at the signals given.
  q.Ratios = nullptr;
  q.Counts = "m75=10000,m77=40000,m82=1000";
  const Answer counted = Correct(host, q);
  ASSERT_EQ(counted.Status, KALVO_ANALYSIS_OK) << counted.Error;
  const std::map<std::string, double> k = Coefficients(counted);
  const double expected = std::sqrt((10000 + k.at("m77") * k.at("m77") * 40000 + k.at("m82") * k.at("m82") * 1000) / 10000);
  EXPECT_NEAR(counted.Document.at("equation").at("noise_amplification").get<double>(), expected, 1e-9);
  EXPECT_TRUE(counted.Document.at("signals_measured").get<bool>());

  // At R 3000 argon chloride is left, the doubly charged rare earths are
  // separated; at R 8000 what is left of argon chloride (38Ar37Cl) is
  // negligible beside arsenic.
  Question doubly{"75As", "Ar,Cl", "Kr"};
  doubly.InterferenceFile = nullptr;
  doubly.Charges = nullptr;
  const Answer at3000 = Correct(host, doubly, 3000);
  ASSERT_EQ(at3000.Status, KALVO_ANALYSIS_OK) << at3000.Error;
  // 38Ar37Cl is negligible at R 3000: 40Ar35Cl alone is left.
  EXPECT_EQ(at3000.Document.at("equation").at("ascii"), "m75 - 3.126 * (m77 - 0.8617 * m82)");
  const Answer at8000 = Correct(host, doubly, 8000);
  ASSERT_EQ(at8000.Status, KALVO_ANALYSIS_OK) << at8000.Error;
  EXPECT_EQ(at8000.Document.at("equation").at("ascii"), "m75");
  EXPECT_TRUE(at8000.Document.at("corrections").empty());
}

TEST(CorrectionAnswers, RejectBadArguments) {
  AnalysisHost host;
  struct Bad {
    Question Ask;
    int32_t Status;
    const char* Says;
  };
  const Bad cases[] = {
      {{"As"}, KALVO_ANALYSIS_BAD_ARGUMENT, "for an isotope"},
      {{"76As"}, KALVO_ANALYSIS_NOT_FOUND, "76As"},
      {{"75As", nullptr, nullptr, nullptr, "", "40Ar37Cl/37Cl=1"}, KALVO_ANALYSIS_BAD_ARGUMENT, "two isotopologues"},
      {{"75As", nullptr, nullptr, nullptr, "", "40Ar37Cl/40Ar35Cl=-1"}, KALVO_ANALYSIS_BAD_ARGUMENT, "above 0"},
      {{"75As", nullptr, nullptr, nullptr, "", "40Ar37Cl"}, KALVO_ANALYSIS_BAD_ARGUMENT, "ION/ION=VALUE"},
      {{"75As", nullptr, nullptr, nullptr, "", nullptr, "m75=x"}, KALVO_ANALYSIS_BAD_ARGUMENT, "MASS=COUNTS"},
      {{"75As", nullptr, "Xx"}, KALVO_ANALYSIS_BAD_ARGUMENT, "absent"},
      {{"75As", nullptr, nullptr, "Ru"}, KALVO_ANALYSIS_BAD_ARGUMENT, "monitor"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.Says);
    const Answer answer = Correct(host, c.Ask);
    EXPECT_EQ(answer.Status, c.Status) << answer.Error;
    EXPECT_NE(answer.Error.find(c.Says), std::string::npos) << answer.Error;
  }
  const char* json = "untouched";
  EXPECT_EQ(KalvoAnalysisCorrect(host.Context(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.01, 0,
                                 0, nullptr, &json),
            KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_EQ(json, nullptr);
  EXPECT_EQ(KalvoAnalysisCorrect(host.Context(), "75As", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.01, 0,
                                 9, nullptr, &json),
            KALVO_ANALYSIS_BAD_ARGUMENT);
}

}  // namespace
}  // namespace kalvo_test
