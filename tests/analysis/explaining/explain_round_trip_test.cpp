// Explain's round trips: spectra made by the layer's own forward model from
// known solutions (ug/L over the bundled blank of 2 % nitric acid, oxides
// and doubly charged ions at the tune's stated ratios), with Poisson noise
// from a fixed seed, are explained back within their counting error; a
// missing element's mass and an isotope ratio off the natural one are
// flagged.  Also the least-squares solver on its worked case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "analysis/explaining/explain_answer.hpp"
#include "analysis/explaining/nnls.hpp"

namespace kalvo::analysis {
namespace {

TEST(Nnls, TheWorkedCaseAndAnExactSystem) {
  // The unconstrained answer [5/3, -2/3] has a negative part; the
  // constrained one holds it at 0.
  const DenseMatrix a{3, 2, {1, 0, 0, 1, 1, 1}};
  const NnlsSolution held = SolveNnls(a, {2, -1, 1});
  EXPECT_NEAR(held.X[0], 1.5, 1e-12);
  EXPECT_EQ(held.X[1], 0.0);
  EXPECT_FALSE(held.Passive[1]);
  // Columns nine decades apart (a plasma species beside a trace), solved
  // to the digits the right side carries.
  const DenseMatrix scaled{3, 2, {1e6, 0, 0, 1e-3, 1e6, 1e-3}};
  const NnlsSolution exact = SolveNnls(scaled, {2e6, 3e-3, 2e6 + 3e-3});
  EXPECT_NEAR(exact.X[0], 2.0, 1e-9);
  EXPECT_NEAR(exact.X[1], 3.0, 1e-5);
}

// Counts of a Poisson process from a seeded Mersenne Twister, the same on
// every platform (the standard library's distributions are not): Knuth's
// product of uniforms for small means, the normal approximation above 50.
class Counts {
 public:
  explicit Counts(std::uint32_t seed) : Engine_(seed) {}
  double Of(double mean) {
    if (!(mean > 0.0)) return 0.0;
    if (mean < 50.0) {
      const double limit = std::exp(-mean);
      double product = Uniform();
      double k = 0;
      while (product > limit) {
        product *= Uniform();
        ++k;
      }
      return k;
    }
    const double u1 = Uniform();
    const double u2 = Uniform();
    const double normal = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    return std::max(0.0, std::round(mean + std::sqrt(mean) * normal));
  }

 private:
  double Uniform() { return (static_cast<double>(Engine_()) + 0.5) / 4294967296.0; }
  std::mt19937 Engine_;
};

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    Outcome<ElementReading> read = ReadElementsFile(std::string(KALVO_SOURCE_DATA_DIR) + "/elements.els");
    ASSERT_TRUE(read.Ok());
    Elements_ = std::move(read->Data);
    Setting_.Data = &SignalData::Bundled();
    Setting_.Conditions.Tune.Oxide["Ce"] = 0.02;
    Setting_.Conditions.Tune.DoublyCharged["Ba"] = 0.03;
    Setting_.PlasmaBlank = &Setting_.Data->Of(Setting_.Conditions.Kind).PlasmaBlank;
    Setting_.Elements = Elements_.get();
    std::map<std::string, std::pair<double, double>> sums;
    for (const IsotopeFacts& isotope : Elements_->AllIsotopes()) {
      sums[isotope.Of.Symbol].first += isotope.Mass * isotope.AbundancePercent;
      sums[isotope.Of.Symbol].second += isotope.AbundancePercent;
    }
    for (const auto& [symbol, sum] : sums) {
      if (sum.second > 0.0) Setting_.AtomicWeights[symbol] = sum.first / sum.second;
    }
  }

  // A full scan, m/z 4 to 240, of the solution, counted for the model's
  // counting time a mass; `extra` adds counts/s to masses before the noise.
  Measurement Spectrum(const std::map<std::string, double>& ugPerL, const std::map<int, double>& extra = {}) {
    std::set<int> masses;
    for (int mz = 4; mz <= 240; ++mz) masses.insert(mz);
    const double seconds = Setting_.Data->Constants().CountingTime;
    Counts counts(20270105);
    Measurement spectrum;
    spectrum.Name = "solution.csv";
    for (auto [mz, cps] : ModelIntensities(Setting_, ugPerL, 1.0, masses)) {
      if (extra.count(mz) != 0) cps += extra.at(mz);
      spectrum.Points.push_back({static_cast<double>(mz), counts.Of(cps * seconds) / seconds});
    }
    return spectrum;
  }

  ExplainAnswer Explained(const Measurement& spectrum, const std::string& candidates) {
    ExplainQuestion question;
    question.Sample = &spectrum;
    question.Candidates = candidates;
    Outcome<ExplainAnswer> answer = Explain(question, Setting_);
    EXPECT_TRUE(answer.Ok()) << (answer.Ok() ? "" : answer.Failure().Message);
    return answer.Ok() ? std::move(*answer) : ExplainAnswer{};
  }

  static const ExplainFlag* FlagOf(const ExplainAnswer& answer, const std::string& kind) {
    for (const ExplainFlag& flag : answer.Flags) {
      if (flag.Kind == kind) return &flag;
    }
    return nullptr;
  }

  std::unique_ptr<ElementData> Elements_;
  ColumnSetting Setting_;
};

const std::map<std::string, double> kSolution = {{"Li", 1.0}, {"Mg", 5.0}, {"Co", 0.5}, {"Zn", 2.0}, {"Sr", 1.0},
                                                 {"Cd", 0.5}, {"Ba", 1.0}, {"Ce", 0.5}, {"Pb", 1.0}, {"U", 0.2}};
const char* const kCandidates = "Li,Mg,Co,Zn,Sr,Cd,Ba,Ce,Pb,U,Ni,Tl";

TEST_F(RoundTrip, ASolutionExplainedBackWithinItsCountingError) {
  const ExplainAnswer answer = Explained(Spectrum(kSolution), kCandidates);
  EXPECT_EQ(answer.Unit, "ug/L");
  ASSERT_EQ(answer.Elements.size(), 12u);
  for (const ElementAmount& element : answer.Elements) {
    const auto known = kSolution.find(element.Symbol);
    const double truth = known == kSolution.end() ? 0.0 : known->second;
    EXPECT_NEAR(element.Fitted, truth, 3.0 * element.FittedSigma + 1e-9) << element.Symbol;
    if (known != kSolution.end()) {
      EXPECT_GT(element.FittedSigma, 0.0) << element.Symbol;
      EXPECT_LT(element.FittedSigma, 0.05 * truth) << element.Symbol;
      EXPECT_FALSE(element.Isotopes.empty()) << element.Symbol;
    }
  }
  // Ni and Tl are not in the solution.
  for (const ElementAmount& element : answer.Elements) {
    const bool absent = element.Symbol == "Ni" || element.Symbol == "Tl";
    EXPECT_EQ(std::find(element.Flags.begin(), element.Flags.end(), "not detected") != element.Flags.end(), absent)
        << element.Symbol;
  }
  EXPECT_EQ(FlagOf(answer, "unexplained"), nullptr) << FlagOf(answer, "unexplained")->Message;
  EXPECT_EQ(FlagOf(answer, "isotope ratio"), nullptr);
  // 138Ba++ at 69 and 140Ce16O at 156 are among what makes the masses up.
  bool doubly = false;
  bool oxide = false;
  for (const MassAnswer& mass : answer.Masses) {
    for (const MassContributor& c : mass.Contributors) {
      doubly = doubly || (mass.Mz == 69 && c.Ion == "138Ba++" && c.Share > 0.5);
      oxide = oxide || (mass.Mz == 156 && c.Ion == "140Ce16O" && c.Share > 0.5);
    }
  }
  EXPECT_TRUE(doubly);
  EXPECT_TRUE(oxide);
}

TEST_F(RoundTrip, AMissingElementsMassAndAnOffRatioAreFlagged) {
  std::map<std::string, double> withScandium = kSolution;
  withScandium["Sc"] = 2.0;
  const ExplainAnswer missing = Explained(Spectrum(withScandium), kCandidates);
  const ExplainFlag* unexplained = FlagOf(missing, "unexplained");
  ASSERT_NE(unexplained, nullptr);
  EXPECT_EQ(unexplained->Mz, 45);
  EXPECT_NE(unexplained->Message.find("45Sc"), std::string::npos) << unexplained->Message;

  // Lead with a quarter more 208Pb than its natural share: radiogenic lead.
  std::set<int> at208{208};
  const double natural = ModelIntensities(Setting_, {{"Pb", 1.0}}, 0.0, at208).at(208);
  const ExplainAnswer radiogenic = Explained(Spectrum(kSolution, {{208, 0.25 * natural}}), kCandidates);
  const ExplainFlag* ratio = FlagOf(radiogenic, "isotope ratio");
  ASSERT_NE(ratio, nullptr);
  EXPECT_EQ(ratio->Element, "Pb");
}

}  // namespace
}  // namespace kalvo::analysis
