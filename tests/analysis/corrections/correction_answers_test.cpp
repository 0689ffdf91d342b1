// Correction equations through the C interface: the elemental equations
// of a regulatory method reproduced from today's abundances, the half-mass
// monitors of doubly charged rare earths, and the equations that cannot
// be made, each with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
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

// Every element of the periodic table but those named: what a sample the
// question describes holds nothing of.
std::string AbsentBut(AnalysisHost& host, const std::vector<std::string>& present) {
  const Answer table =
      host.Ask([&](KalvoAnalysis* context, const char** json) { return KalvoAnalysisPeriodicTable(context, json); });
  if (table.Status != KALVO_ANALYSIS_OK) throw std::runtime_error(table.Error);
  std::string absent;
  for (const Json& element : table.Document.at("elements")) {
    const std::string symbol = element.at("symbol").get<std::string>();
    if (std::find(present.begin(), present.end(), symbol) != present.end()) continue;
    absent += (absent.empty() ? "" : ",") + symbol;
  }
  return absent;
}

void UseMatrix(AnalysisHost& host, const char* matrix, const char* analyte = nullptr) {
  const Answer sample = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetSample(context, matrix, analyte, nullptr, nullptr, nullptr, json);
  });
  ASSERT_EQ(sample.Status, KALVO_ANALYSIS_OK) << sample.Error;
}

void UseMethodSample(AnalysisHost& host, const char* instrument, const char* matrix, const char* analyte) {
  const Answer kind = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetInstrument(context, instrument, 0.0, nullptr, nullptr, json);
  });
  ASSERT_EQ(kind.Status, KALVO_ANALYSIS_OK) << kind.Error;
  const Answer sample = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetSample(context, matrix, analyte, nullptr, nullptr, nullptr, json);
  });
  ASSERT_EQ(sample.Status, KALVO_ANALYSIS_OK) << sample.Error;
}

// US EPA Method 200.8, revision 5.4 (J.T. Creed, C.A. Brockhoff, T.D. Martin,
// 1994), "Determination of trace
// elements in waters and wastes by inductively coupled plasma - mass
// spectrometry", its table of recommended elemental equations: arsenic at
// m/z 75 corrected for argon chloride through 77, whose selenium is taken
// out through 82; cadmium at 111 for molybdenum oxide through 108, whose
// cadmium is taken out through 106; indium at 115 for tin through 118;
// molybdenum at 98 for ruthenium through 99; vanadium at 51 for chlorine
// oxide through 53, whose chromium is taken out through 52; selenium at 82
// for krypton through 83.  Here in the method's conditions: a quadrupole
// without a cell, a digest of nitric and hydrochloric acid (chloride at
// 0.5 %), molybdenum and tin at 1 mg/L, the argon's krypton (from the
// bundled blank), and the traces each equation reckons with at the
// analyte's concentration; every other element absent, as the method's
// equations take it.  Arsenic's chain goes on through 83, where the
// method stops at 82: with strontium present, 84 is refused for krypton.
TEST(CorrectionAnswers, ReproduceTheRegulatoryMethodsElementalEquations) {
  AnalysisHost host;
  const auto a = [&](const char* isotope) { return Abundance(host, isotope); };
  // Argon chloride at 75 holds 38Ar37Cl beside 40Ar35Cl.
  const double arCl = (a("40Ar") * a("35Cl") + a("38Ar") * a("37Cl")) / (a("40Ar") * a("37Cl"));
  const double moO = (a("95Mo") * a("16O") + a("94Mo") * a("17O")) / (a("92Mo") * a("16O"));
  // Chlorine oxide at 53 holds 35Cl18O beside 37Cl16O.
  const double clO = a("35Cl") * a("16O") / (a("37Cl") * a("16O") + a("35Cl") * a("18O"));

  struct MethodCase {
    const char* Target;
    std::vector<std::string> Traces;  // beside Cl, Mo, Sn, Kr and the plasma's elements
    const char* Monitors;
    const char* Analyte;
    const char* Ascii;  // the equation as the answer writes it today
    std::vector<Printed> Coefficients;
  };
  const MethodCase cases[] = {
      {"75As",
       {"As", "Se", "Sr", "Ga", "Ge"},
       nullptr,
       "1ug/L",
       "m75 - 3.127 * (m77 - 0.8617 * (m82 - 1.008 * m83))",
       // The method's 0.815 is 77Se/82Se of older tables (7.6/9.3); today 7.60/8.82.
       {{"ClAr", "m75", "m77", 3.127, arCl, 0.001},
        {"Se", "m77", "m82", 0.815, a("77Se") / a("82Se"), 0.06},
        {"Kr", "m82", "m83", 1.008, a("82Kr") / a("83Kr"), 0.001}}},
      {"111Cd",
       {"Cd", "In"},
       nullptr,
       "1ug/L",
       "m111 - 1.084 * (m108 - 0.7133 * m106)",
       // 95Mo/92Mo: 15.92/14.84 then, 15.84/14.649 now.
       {{"MoO", "m111", "m108", 1.073, moO, 0.011}, {"Cd", "m108", "m106", 0.712, a("108Cd") / a("106Cd"), 0.003}}},
      // 115Sn/118Sn: 0.38/24.0 then, 0.34/24.22 now.
      {"115In",
       {"In", "Cd", "Te"},
       nullptr,
       "1ug/L",
       "m115 - 0.01404 * m118",
       {{"Sn", "m115", "m118", 0.016, a("115Sn") / a("118Sn"), 0.13}}},
      // The method measures ruthenium at 99, and so does the question; left
      // to choose, the answer takes 101 (below), as free and more abundant.
      {"98Mo",
       {"Ru", "Pd"},
       "99Ru",
       "1ug/L",
       "m98 - 0.1466 * m99",
       {{"Ru", "m98", "m99", 0.146, a("98Ru") / a("99Ru"), 0.005}}},
      // The method's 3.127 is 35Cl/37Cl; today's takes in 35Cl18O at 53.
      // At 10 ug/L: at 1 ug/L the blank's 40Ar12C and 36Ar16O at 52 would
      // leave more than the tolerance through the chromium step, which the
      // method's equation does not correct.
      {"51V",
       {"V", "Cr", "Mn"},
       nullptr,
       "10ug/L",
       "m51 - 3.107 * (m53 - 0.1134 * m52)",
       {{"ClO", "m51", "m53", 3.127, clO, 0.007}, {"Cr", "m53", "m52", 0.113, a("53Cr") / a("52Cr"), 0.004}}},
      {"82Se",
       {"Se", "Sr"},
       nullptr,
       "1ug/L",
       "m82 - 1.008 * m83",
       {{"Kr", "m82", "m83", 1.008, a("82Kr") / a("83Kr"), 0.001}}},
  };
  for (const MethodCase& c : cases) {
    SCOPED_TRACE(c.Target);
    std::vector<std::string> present = c.Traces;
    for (const char* symbol : {"Ar", "O", "N", "H", "C", "Cl", "Mo", "Sn", "Kr"}) present.push_back(symbol);
    const std::string absent = AbsentBut(host, present);
    // The traces at the analyte's concentration.
    std::string matrix = "Cl:0.5%,Mo:1mg/L,Sn:1mg/L";
    for (const std::string& trace : c.Traces) matrix += "," + trace;
    UseMethodSample(host, "quadrupole", matrix.c_str(), c.Analyte);
    Question q{c.Target, "Ar,O,N,H,C,Cl", absent.c_str(), c.Monitors};
    const Answer answer = Correct(host, q);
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

  // Ruthenium left to the answer: 101 carries more of it than 99, and
  // nothing else that matters.
  UseMethodSample(host, "quadrupole", "Cl:0.5%,Mo:1mg/L,Sn:1mg/L,Ru,Pd", "1ug/L");
  const std::string absent = AbsentBut(host, {"Mo", "Ru", "Pd", "Ar", "O", "N", "H", "C", "Cl", "Sn", "Kr"});
  const Answer ruthenium = Correct(host, {"98Mo", "Ar,O,N,H,C,Cl", absent.c_str()});
  ASSERT_EQ(ruthenium.Status, KALVO_ANALYSIS_OK) << ruthenium.Error;
  EXPECT_EQ(ruthenium.Document.at("equation").at("ascii"), "m98 - 0.1096 * m101");
}

// Smith et al., J. Anal. At. Spectrom. 34 (2019) 2094: the doubly charged
// rare earths on 75As and 78Se are better estimated at a half mass, where
// no singly charged ion lies (their example: 143Nd2+ at m/z 71.5 for
// 150Nd2+ on 75As), than at a unit mass with its direct overlaps.
TEST(CorrectionAnswers, MonitorDoublyChargedRareEarthsAtAHalfMass) {
  AnalysisHost host;
  // A digest rich in rare earths, beside chloride.
  UseMatrix(host, "Cl:1%,Nd:1mg/L,Sm:1mg/L,Gd:1mg/L,Se");
  struct HalfMass {
    const char* Target;
    const char* Interference;
    const char* Through;
    const char* Ion;
  };
  for (const HalfMass& c :
       {HalfMass{"75As", "150Nd++", "m71.5", "143Nd++"}, HalfMass{"75As", "150Sm++", "m73.5", "147Sm++"},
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
  UseMatrix(host, "Th:10mg/L");
  struct Unmade {
    Question Ask;
    const char* Interference;
    std::vector<const char*> Says;
  };
  const Unmade cases[] = {
      // Thorium has one isotope: nothing shows how much 232Th++ there is.
      {{"116Sn", "H", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
       "232Th++",
       {"232Th++ has one isotope only"}},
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
  UseMatrix(host, "Ge,As");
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
  UseMatrix(host, "Ge");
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
  UseMatrix(host, "Cl:1%,Se");
  // The chained equation costs two masses; its noise, at the predicted
  // signals, is sqrt(S75 + 3.127^2 S77 + (3.127 x 0.8617)^2 S82) over
  // sqrt(S75).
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

  // Counts: the noise at the signals given, the masses not given scaled
  // from the target's; they also weigh the choice of monitor.
  q.Ratios = nullptr;
  q.Counts = "m75=10000,m77=40000,m82=1000";
  const Answer counted = Correct(host, q);
  ASSERT_EQ(counted.Status, KALVO_ANALYSIS_OK) << counted.Error;
  std::map<std::string, double> counts;
  for (const Json& s : counted.Document.at("signals")) counts[s.at("mass")] = s.at("signal").get<double>();
  EXPECT_EQ(counts.at("m75"), 10000);
  EXPECT_EQ(counts.at("m77"), 40000);
  double countedVariance = 0.0;
  for (const auto& [mass, weight] : Coefficients(counted)) countedVariance += weight * weight * counts.at(mass);
  EXPECT_NEAR(counted.Document.at("equation").at("noise_amplification").get<double>(),
              std::sqrt(countedVariance / 10000), 1e-9);
  EXPECT_TRUE(counted.Document.at("signals_measured").get<bool>());

  // At R 3000 argon chloride is left (38Ar37Cl with it, its peak not apart
  // from arsenic's), the doubly charged rare earths are not in the sample;
  // at R 12000 what is left of argon chloride is below the tolerance (at
  // R 8000 its peak's wings still leave some 4 % of arsenic's signal).
  Question doubly{"75As", "Ar,Cl", "Kr"};
  doubly.InterferenceFile = nullptr;
  doubly.Charges = nullptr;
  const Answer at3000 = Correct(host, doubly, 3000);
  ASSERT_EQ(at3000.Status, KALVO_ANALYSIS_OK) << at3000.Error;
  EXPECT_EQ(at3000.Document.at("equation").at("ascii"), "m75 - 3.127 * (m77 - 0.8617 * m82)");
  const Answer at12000 = Correct(host, doubly, 12000);
  ASSERT_EQ(at12000.Status, KALVO_ANALYSIS_OK) << at12000.Error;
  EXPECT_EQ(at12000.Document.at("equation").at("ascii"), "m75");
  EXPECT_TRUE(at12000.Document.at("corrections").empty());
}

// Krypton from the argon on 82Se: monitored where it carries the most
// counts (84) where the sample holds no strontium, and through the next
// free mass (83) where it may (a trace, as an element the sample neither
// names nor lists as absent is).  An interferent the sample gives too
// little of to reach the tolerance is not corrected at all.
TEST(CorrectionAnswers, WeighMonitorsByThePredictedSignals) {
  struct Case {
    const char* Absent;
    const char* Ascii;
  };
  // The doubly charged rare earths absent, as the method has them.
  for (const Case& c : {Case{"Sr,Er,Dy,Gd", "m82 - 0.2034 * m84"}, Case{"Er,Dy,Gd", "m82 - 1.008 * m83"}}) {
    SCOPED_TRACE(c.Absent);
    AnalysisHost host;
    UseMethodSample(host, "quadrupole", "", "1ug/L");
    const Answer answer = Correct(host, {"82Se", "Ar,O,N,H,C", c.Absent});
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    EXPECT_EQ(answer.Document.at("equation").at("ascii"), c.Ascii);
    const Json& krypton = answer.Document.at("corrections").at(0);
    EXPECT_EQ(krypton.at("interference"), "82Kr");
    EXPECT_GT(krypton.at("left_percent").get<double>(), 1.0);
  }
  // Molybdenum as a trace leaves far less than the tolerance as its oxide
  // on 111Cd: nothing to correct.  At 1 mg/L it is corrected, through the
  // mass that carries the most of it and no tin.
  AnalysisHost host;
  const Answer trace = Correct(host, {"111Cd", "Ar,O,N,H,C,Mo"}, 300);
  ASSERT_EQ(trace.Status, KALVO_ANALYSIS_OK) << trace.Error;
  EXPECT_EQ(trace.Document.at("equation").at("ascii"), "m111");
  UseMatrix(host, "Mo:1mg/L,Sn:1mg/L");
  const Answer matrix = Correct(host, {"111Cd", "Ar,O,N,H,C,Mo", "Pd,Zr,In"}, 300);
  ASSERT_EQ(matrix.Status, KALVO_ANALYSIS_OK) << matrix.Error;
  EXPECT_EQ(matrix.Document.at("equation").at("ascii"), "m111 - 1.084 * (m108 - 0.7133 * m106)");
  EXPECT_LT(matrix.Document.at("equation").at("noise_amplification").get<double>(), 1.5);
}

// The work of a question is bounded: a chain longer than the context's
// limit is not made and says which setting lifts it; the limit's range.
TEST(CorrectionAnswers, BoundTheChains) {
  AnalysisHost host;
  UseMethodSample(host, "quadrupole", "Cl:1%,Se,Sr,Ga,Ge", "1ug/L");
  ASSERT_EQ(KalvoAnalysisSetCorrectionChain(host.Context(), 1), KALVO_ANALYSIS_OK);
  const Answer shallow = Correct(host, {"75As", "Ar,O,N,H,C,Cl"});
  ASSERT_EQ(shallow.Status, KALVO_ANALYSIS_OK) << shallow.Error;
  EXPECT_EQ(shallow.Document.at("max_chain"), 1);
  const Json& argonChloride = shallow.Document.at("corrections").at(0);
  EXPECT_FALSE(argonChloride.at("made").get<bool>());
  EXPECT_NE(argonChloride.at("reason").get<std::string>().find("more than 1 monitor masses"), std::string::npos);
  EXPECT_NE(argonChloride.at("reason").get<std::string>().find("--max-chain"), std::string::npos);
  ASSERT_EQ(KalvoAnalysisSetCorrectionChain(host.Context(), 0), KALVO_ANALYSIS_OK);
  const Answer deep = Correct(host, {"75As", "Ar,O,N,H,C,Cl"});
  ASSERT_EQ(deep.Status, KALVO_ANALYSIS_OK) << deep.Error;
  EXPECT_EQ(deep.Document.at("equation").at("ascii"), "m75 - 3.127 * (m77 - 0.8617 * (m82 - 1.008 * m83))");
  EXPECT_LE(deep.Document.at("windows_searched").get<int>(), deep.Document.at("window_budget").get<int>());
  for (int32_t refused : {-1, KALVO_ANALYSIS_MOST_CHAIN + 1}) {
    EXPECT_EQ(KalvoAnalysisSetCorrectionChain(host.Context(), refused), KALVO_ANALYSIS_BAD_ARGUMENT);
  }
  EXPECT_EQ(KalvoAnalysisSetCorrectionChain(nullptr, 2), KALVO_ANALYSIS_BAD_ARGUMENT);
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
