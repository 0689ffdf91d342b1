// Instrument profiles: a blank and tune synthesised from stated figures
// (the bundled abundances, plasma species at stated levels, CeO+/Ce+ and
// Ba++/Ba+ at stated ratios, a stated sensitivity curve and abundance
// sensitivity, Poisson counts of a fixed seed) calibrate back to those
// figures within their counting error; the profile's text reads back and
// is refused, with its line, where it is wrong; and a profile in use
// changes what the answers predict.
#include "analysis/calibration/instrument_calibration.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "analysis/analysis_context.hpp"
#include "analysis/signal/predicted_signal.hpp"

namespace kalvo::analysis {
namespace {

using Json = nlohmann::json;

// What the synthetic instrument is, stated.
struct Stated {
  double CeO = 0.031;
  double Ba2 = 0.047;
  double AbundanceLow = 1e-6;  // at M-1 of every peak
  double AbundanceHigh = 5e-7;
  // Blank levels as the blank table states them, ug/L equivalent.
  std::map<std::string, double> Blank = {{"ArO", 32.0}, {"Ar2", 41.0}, {"ArH", 75.0},
                                         {"ArN", 3.2},  {"ArOH", 6.5}, {"NO", 900.0}};
  // The tune, ug/L: the usual elements across the mass range, with U high
  // enough that its neighbours show the abundance sensitivity.
  std::map<std::string, double> Tune = {{"Li", 10.0}, {"Co", 10.0}, {"Y", 10.0},  {"In", 10.0},
                                        {"Ce", 10.0}, {"Ba", 10.0}, {"Tl", 10.0}, {"U", 1000.0}};
  // cps per ug/L of a monoisotopic, fully ionised element: a power law,
  // which the profile's log-log interpolation follows exactly.
  static double Sensitivity(double mz) { return 1e5 * std::pow(mz / 7.0, 0.3); }
};

struct Isotope {
  std::string Symbol;
  int A = 0;
  double Mass = 0.0;
  double Abundance = 0.0;
};

class Synthesis {
 public:
  explicit Synthesis(const ElementData& elements) {
    for (const IsotopeFacts& isotope : elements.AllIsotopes()) {
      if (!(isotope.AbundancePercent > 0.0)) continue;
      Isotopes_[isotope.Of.Symbol].push_back(
          {isotope.Of.Symbol, isotope.MassNumber, isotope.Mass, isotope.AbundancePercent / 100.0});
      Sums_[isotope.Of.Symbol].first += isotope.Mass * isotope.AbundancePercent;
      Sums_[isotope.Of.Symbol].second += isotope.AbundancePercent;
    }
  }

  double Weight(const std::string& symbol) const { return Sums_.at(symbol).first / Sums_.at(symbol).second; }
  const std::vector<Isotope>& Of(const std::string& symbol) const { return Isotopes_.at(symbol); }
  Isotope Main(const std::string& symbol) const {
    Isotope main;
    for (const Isotope& isotope : Of(symbol)) {
      if (isotope.Abundance > main.Abundance) main = isotope;
    }
    return main;
  }
  double Ionised(const std::string& symbol) const {
    const Sample sample;
    const SignalData& data = SignalData::Bundled();
    return SignalModel(data, sample, data.Of(Instrument::kQuadrupole).PlasmaBlank, {}, symbol).IonisedFraction(symbol);
  }

  // The mean signal at each nominal mass (and half mass) of the blank,
  // and of the tune with `withTune`.
  std::map<double, double> Spectrum(const Stated& stated, bool withTune) const {
    std::map<double, double> cps;
    for (int mz = 2; mz <= 250; ++mz) cps[mz] = 1.0;  // the quadrupole's dark noise
    for (const auto& [species, level] : stated.Blank) {
      const std::optional<AtomCounts> atoms = ReadSpecies(species);
      double mass = 0.0;
      double abundance = 1.0;
      int a = 0;
      for (const auto& [symbol, count] : *atoms) {
        const Isotope main = Main(symbol);
        mass += main.Mass * count;
        a += main.A * count;
        abundance *= std::pow(main.Abundance, count);
      }
      cps[a] += level * abundance * Stated::Sensitivity(mass);
    }
    if (!withTune) return cps;
    const Isotope oxygen = Main("O");
    for (const auto& [symbol, concentration] : stated.Tune) {
      const double atoms = concentration * Ionised(symbol) / Weight(symbol);
      for (const Isotope& isotope : Of(symbol)) {
        const double peak = atoms * isotope.Mass * isotope.Abundance * Stated::Sensitivity(isotope.Mass);
        cps[isotope.A] += peak;
        cps[isotope.A - 1] += peak * stated.AbundanceLow;
        cps[isotope.A + 1] += peak * stated.AbundanceHigh;
        if (symbol == "Ce") {
          const double mass = isotope.Mass + oxygen.Mass;
          cps[isotope.A + oxygen.A] +=
              atoms * mass * isotope.Abundance * oxygen.Abundance * stated.CeO * Stated::Sensitivity(mass);
        }
        if (symbol == "Ba") {
          cps[isotope.A / 2.0] +=
              atoms * isotope.Mass * isotope.Abundance * stated.Ba2 * Stated::Sensitivity(isotope.Mass / 2.0);
        }
      }
    }
    return cps;
  }

 private:
  std::map<std::string, std::vector<Isotope>> Isotopes_;
  std::map<std::string, std::pair<double, double>> Sums_;
};

// Counted for the model's counting time, Poisson noise of a fixed seed,
// and written as an instrument exports a spectrum of one value a mass.
std::string Counted(const std::map<double, double>& cps, std::mt19937& random) {
  const double seconds = SignalData::Bundled().Constants().CountingTime;
  std::string text = "m/z,counts per second\n";
  for (const auto& [mz, mean] : cps) {
    std::poisson_distribution<long long> counts(mean * seconds);
    char line[64];
    std::snprintf(line, sizeof line, "%g,%.10g\n", mz, static_cast<double>(counts(random)) / seconds);
    text += line;
  }
  return text;
}

class Calibrated : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.ReadElements(KALVO_SOURCE_DATA_DIR "/elements.els").Ok());
    ASSERT_TRUE(context.SetInstrument("quadrupole", 0.0, nullptr, nullptr).Ok());
    Outcome<ElementReading> reading = ReadElementsFile(KALVO_SOURCE_DATA_DIR "/elements.els");
    ASSERT_TRUE(reading.Ok());
    elements = std::move(reading->Data);
  }

  Json CalibrateStated(const Stated& stated, unsigned seed = 20270105) {
    const Synthesis synthesis(*elements);
    std::mt19937 random(seed);
    blankMeans = synthesis.Spectrum(stated, false);
    tuneMeans = synthesis.Spectrum(stated, true);
    for (const auto& [role, name, means] : {std::tuple{KALVO_ANALYSIS_MEASURED_BLANK, "blank.csv", &blankMeans},
                                            std::tuple{KALVO_ANALYSIS_MEASURED_TUNE, "tune.csv", &tuneMeans}}) {
      const std::string text = Counted(*means, random);
      const Outcome<std::string> read = context.ReadMeasurement(role, name, text.data(), text.size());
      EXPECT_TRUE(read.Ok()) << read.Failure().Message;
    }
    std::string values = "element,value_ug_per_l\n";
    for (const auto& [symbol, concentration] : stated.Tune)
      values += symbol + "," + std::to_string(concentration) + "\n";
    Outcome<std::string> document = context.Calibrate(values);
    EXPECT_TRUE(document.Ok()) << document.Failure().Message;
    return document ? Json::parse(*document) : Json();
  }

  // The relative counting error of a net signal: tune less blank at a
  // mass, over the tune's counts at another.
  double RelativeError(double mz, double over) const {
    const double seconds = SignalData::Bundled().Constants().CountingTime;
    const double net = tuneMeans.at(mz) - blankMeans.at(mz);
    const double base = tuneMeans.at(over) - blankMeans.at(over);
    return std::sqrt((tuneMeans.at(mz) + blankMeans.at(mz)) / seconds) / net +
           std::sqrt((tuneMeans.at(over) + blankMeans.at(over)) / seconds) / base;
  }

  Context context;
  std::unique_ptr<ElementData> elements;
  std::map<double, double> blankMeans;
  std::map<double, double> tuneMeans;
};

TEST_F(Calibrated, TheStatedFiguresComeBackWithinTheirCountingError) {
  const Stated stated;
  const Json answer = CalibrateStated(stated);
  ASSERT_TRUE(answer.is_object());
  // Four counting errors either way (and the profile's four figures).
  const auto within = [](double recovered, double expected, double relative) {
    return std::fabs(recovered / expected - 1.0) <= 4.0 * relative + 5e-4;
  };
  const double ceo = answer["oxide_ratio"];
  EXPECT_TRUE(within(ceo, stated.CeO, RelativeError(156, 140))) << ceo;
  const double ba2 = answer["doubly_charged_ratio"];
  EXPECT_TRUE(within(ba2, stated.Ba2, RelativeError(69, 137))) << ba2;

  // Every tune element gives a point, each where the tune's other ions do
  // not reach: Ba at 137, clear of 138Ce and 138La.
  std::map<std::string, double> points;
  for (const Json& point : answer["sensitivity"]) points[point["isotope"]] = point["cps_per_ug_per_l"];
  EXPECT_EQ(points.size(), stated.Tune.size());
  ASSERT_EQ(points.count("137Ba"), 1u);
  const Synthesis synthesis(*elements);
  for (const auto& [label, cps] : points) {
    const double mass = std::stod(label);
    EXPECT_TRUE(within(cps, Stated::Sensitivity(mass), RelativeError(mass, mass) / 2.0)) << label << " " << cps;
  }

  std::map<std::string, double> levels;
  for (const Json& level : answer["blank_levels"]) levels[level["species"]] = level["bec_ug_per_l"];
  for (const auto& [species, level] : stated.Blank) {
    ASSERT_EQ(levels.count(species), 1u) << species;
    EXPECT_NEAR(levels[species], level, level * 0.01) << species;
  }
  // A species the blank does not show reads as nothing there, not as the
  // bundled estimate.
  EXPECT_LT(levels["ArC"], 0.01);

  // U is the strongest peak with both neighbours free of the tune's ions;
  // its M+1 side is within its own hydride as the model predicts it.
  const Json& sides = answer["abundance_sensitivity"];
  EXPECT_EQ(sides["peak"], "238U");
  const double low = sides["low"];
  EXPECT_TRUE(within(low, stated.AbundanceLow, RelativeError(237, 238))) << low;
  EXPECT_TRUE(sides["high"].is_null());

  // Warnings say what the measurements left to the bundled estimates.
  const std::string warnings = answer["warnings"].dump();
  EXPECT_NE(warnings.find("N2 and CO share m/z 28"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("hydride"), std::string::npos) << warnings;
}

TEST_F(Calibrated, TheProfileIsTheSameBytesEachTimeAndReadsBack) {
  const Stated stated;
  const Json first = CalibrateStated(stated);
  const Json again = CalibrateStated(stated);
  const std::string text = first["profile"];
  EXPECT_EQ(text, again["profile"].get<std::string>());
  Outcome<InstrumentProfile> profile = ParseProfile(text, "tuned.csv");
  ASSERT_TRUE(profile.Ok()) << profile.Failure().Message;
  EXPECT_EQ(profile->Kind, Instrument::kQuadrupole);
  EXPECT_DOUBLE_EQ(*profile->CeO, first["oxide_ratio"].get<double>());
  EXPECT_EQ(profile->Response.Points.size(), first["sensitivity"].size());
  EXPECT_DOUBLE_EQ(*profile->AbundanceSensitivityLow, first["abundance_sensitivity"]["low"].get<double>());
  EXPECT_FALSE(profile->AbundanceSensitivityHigh);
  // Applied, the profile predicts the tune it came from.
  const SignalData measured = WithProfile(SignalData::Bundled(), *profile);
  EXPECT_EQ(measured.Constants().TuneCeO, *profile->CeO);
  EXPECT_NEAR(measured.Of(Instrument::kQuadrupole).Response.At(100.0), Stated::Sensitivity(100.0),
              Stated::Sensitivity(100.0) * 0.01);
  EXPECT_NEAR(measured.Of(Instrument::kQuadrupole).PlasmaBlank.Find({{"Ar", 1}, {"O", 1}})->EquivalentUgPerL, 32.0,
              0.5);
  // The other instrument keeps the bundled figures.
  EXPECT_EQ(measured.Of(Instrument::kSectorField).Response.At(100.0),
            SignalData::Bundled().Of(Instrument::kSectorField).Response.At(100.0));
}

TEST(InstrumentProfile, BadTextsAreRefusedWithTheirLine) {
  const std::string head = "quantity,key,value\ninstrument,,quadrupole\n";
  const struct {
    std::string Text;
    const char* Message;
  } cases[] = {
      {"quantity,key,value\noxide_ratio,CeO+/Ce+,0.02\n", "no instrument line"},
      {head + "instrument,,quadrupole\n", "line 3: instrument is given twice"},
      {head + "instrument_kind,,x\n", "line 3: 'instrument_kind' is no quantity of a profile"},
      {"quantity,key,value\ninstrument,,orbit\n", "line 2: "},
      {head + "oxide_ratio,LaO+/La+,0.02\n", "line 3: oxide_ratio is of CeO+/Ce+"},
      {head + "oxide_ratio,CeO+/Ce+,-0.02\n", "line 3: oxide_ratio is below 0"},
      {head + "doubly_charged_ratio,Ba++/Ba+,nan\n", "line 3: value is not a number"},
      {head + "blank_bec_ug_per_l,Xx,3\n", "line 3: 'Xx' is no species"},
      {head + "blank_bec_ug_per_l,ArO,3\nblank_bec_ug_per_l,OAr,3\n", "line 4: blank_bec_ug_per_l OAr is given twice"},
      {head + "sensitivity_cps_per_ug_per_l,59,5e4\nsensitivity_cps_per_ug_per_l,7,1e4\n",
       "line 4: m/z not above the sensitivity's line before"},
      {head + "sensitivity_cps_per_ug_per_l,0,5e4\n", "line 3: the m/z '0' is not a number above 0"},
      {head + "sensitivity_cps_per_ug_per_l,59,0\n", "line 3: the sensitivity is not above 0"},
      {head + "abundance_sensitivity,middle,1e-6\n", "line 3: abundance_sensitivity is of the side low"},
      {head + "abundance_sensitivity,low,2\n", "line 3: the abundance sensitivity is beyond any instrument's"},
      {head + "blank_bec_ug_per_l,ArO\n", "line 3: 2 fields where the header names 3"},
      {std::string(kLongestProfile + 1, '#'), "longer than any instrument profile"},
  };
  for (const auto& c : cases) {
    const Outcome<InstrumentProfile> read = ParseProfile(c.Text, "p.csv");
    ASSERT_FALSE(read.Ok()) << c.Text;
    EXPECT_NE(read.Failure().Message.find(c.Message), std::string::npos) << read.Failure().Message;
  }
}

TEST(InstrumentProfile, TuneValuesAreRefusedWithTheirLine) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"element,value_ug_per_l\nCe,10\nce,5\n", "line 3: Ce is listed twice"},
      {"element,value_ug_per_l\nQq,10\n", "line 2: "},
      {"element,value_ug_per_l\nCe,0\n", "line 2: the concentration of Ce is not above 0"},
      {"element,value_ug_per_l\n", "no element of the tune"},
      {"element,ppb\nCe,1\n", "no column 'value_ug_per_l'"},
  };
  for (const auto& c : cases) {
    const Outcome<std::vector<TuneValue>> read = ParseTuneValues(c.Text, "tune.csv");
    ASSERT_FALSE(read.Ok()) << c.Text;
    EXPECT_NE(read.Failure().Message.find(c.Message), std::string::npos) << read.Failure().Message;
  }
}

}  // namespace
}  // namespace kalvo::analysis
