// The peak model: what R means on each instrument, the tails, the window,
// and the resolving power a row needs, against the definitions and the
// published figures they must reproduce.
#include "analysis/peaks/peak_model.hpp"
#include "analysis/peaks/peak_data.hpp"
#include "analysis/peaks/separation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "analysis/figures/figures.hpp"
#include "analysis/names/instrument.hpp"

namespace kalvo::analysis {
namespace {

// Masses as data/elements.els gives them (AME2020).
constexpr double kFe56 = 55.93493554;
constexpr double kAr40 = 39.962383122;
constexpr double kO16 = 15.9949146193;
constexpr double kAs75 = 74.9215946;
constexpr double kCl35 = 34.96885269;
constexpr double kV51 = 50.94395766;
constexpr double kCu63 = 62.9295971;
constexpr double kNa23 = 22.989769282;
constexpr double kSe80 = 79.9165218;
constexpr double kK39 = 38.963706485;

PeakConstants Bundled(Instrument instrument) {
  Outcome<PeakConstants> constants = DefaultPeakConstants(instrument);
  EXPECT_TRUE(constants) << constants.Failure().Message;
  return constants ? *constants : PeakConstants{};
}

PeakModel ModelOf(Instrument instrument) { return {Bundled(instrument), kDefaultTolerancePercent}; }

TEST(PeakData, TheBundledFileReadsForBothInstrumentsAndABadFileIsRefusedWithItsLine) {
  const PeakConstants sector = Bundled(Instrument::kSectorField);
  EXPECT_EQ(sector.Kind, Instrument::kSectorField);
  EXPECT_GT(sector.Window, 0.0);
  EXPECT_GT(sector.AbundanceSensitivityLow, 0.0);
  EXPECT_EQ(Bundled(Instrument::kQuadrupole).Kind, Instrument::kQuadrupole);

  const std::string complete =
      "[quadrupole]\nwindow=0.5\nabundance_sensitivity_low=1e-6\nabundance_sensitivity_high=1e-7\n"
      "tail_exponent=1\ntail_flat_within=0.02\nvalley_level=0.5\n";
  EXPECT_TRUE(ReadPeakConstants(complete, Instrument::kQuadrupole));
  // A sector field needs its flat top; a misspelt key and a value out of
  // range are errors that name the line.
  EXPECT_FALSE(ReadPeakConstants("[sector-field]\n" + complete.substr(13), Instrument::kSectorField));
  const Outcome<PeakConstants> misspelt = ReadPeakConstants(complete + "windw=0.2\n", Instrument::kQuadrupole);
  ASSERT_FALSE(misspelt);
  EXPECT_NE(misspelt.Failure().Message.find("line 8"), std::string::npos) << misspelt.Failure().Message;
  EXPECT_FALSE(ReadPeakConstants("[quadrupole]\nwindow=-1\n" + complete.substr(13), Instrument::kQuadrupole));
  EXPECT_FALSE(ReadPeakConstants("[quadrupole]\nwindow=nan\n" + complete.substr(13), Instrument::kQuadrupole));
}

TEST(PeakData, WingsAndTransmissionAreOptionalAndCheckedWhenGiven) {
  const std::string base =
      "[sector-field]\nflat_top=0.5\nwindow=0.8\nabundance_sensitivity_low=1e-6\nabundance_sensitivity_high=1e-6\n"
      "tail_exponent=1\ntail_flat_within=0.02\nvalley_level=0.5\n";
  // Without them a peak has no wings and passes the same share at every R.
  const Outcome<PeakConstants> plain = ReadPeakConstants(base, Instrument::kSectorField);
  ASSERT_TRUE(plain) << plain.Failure().Message;
  EXPECT_EQ(plain->WingLevel, 0.0);
  EXPECT_EQ(TransmissionAt(*plain, 10000.0), 1.0);
  struct Case {
    const char* Lines;
    bool Reads;
  };
  const Case cases[] = {
      {"wing_level=0.02\nwing_exponent=5\ntransmission=300:1, 4000:0.1, 10000:0.02\n", true},
      {"wing_level=0.02\n", false},                   // a level needs its exponent
      {"wing_level=0.05\nwing_exponent=5\n", false},  // the wings would fill the 5 % that defines R
      {"wing_level=0.01\nwing_exponent=1\n", false},  // an exponent of 1 has no finite area
      {"transmission=4000:0.1, 300:1\n", false},      // R descending
      {"transmission=300:1, 4000:1.5\n", false},      // a share above 1
      {"transmission=300 1\n", false},                // no colon
      {"transmission=300:1,,4000:0.1\n", false},      // an empty entry
  };
  for (const Case& c : cases) {
    const Outcome<PeakConstants> read = ReadPeakConstants(base + c.Lines, Instrument::kSectorField);
    EXPECT_EQ(static_cast<bool>(read), c.Reads) << c.Lines << (read ? "" : read.Failure().Message);
  }
  const Outcome<PeakConstants> badShare =
      ReadPeakConstants(base + "transmission=300:1, 4000:0\n", Instrument::kSectorField);
  ASSERT_FALSE(badShare);
  EXPECT_NE(badShare.Failure().Message.find("line 9"), std::string::npos) << badShare.Failure().Message;
}

// A sector field passes less as its slits narrow: the bundled shares at the
// low, medium and high settings, log-log between them and along the last
// two beyond; a quadrupole passes the same at every R.
TEST(PeakModel, TransmissionFollowsTheResolutionSettingOnASectorFieldOnly) {
  const PeakConstants sector = Bundled(Instrument::kSectorField);
  struct Case {
    double Resolution;
    double Share;
  };
  const Case cases[] = {
      {100.0, 1.0},
      {300.0, 1.0},
      {4000.0, 0.1},
      {10000.0, 0.02},
      {std::sqrt(4000.0 * 10000.0), std::sqrt(0.1 * 0.02)},  // halfway on a log scale
      {25000.0, 0.02 * std::pow(0.2, std::log(2.5) / std::log(2.5))},
  };
  for (const Case& c : cases) EXPECT_NEAR(TransmissionAt(sector, c.Resolution) / c.Share, 1.0, 1e-9) << c.Resolution;
  const PeakConstants quadrupole = Bundled(Instrument::kQuadrupole);
  for (const double resolution : {100.0, 300.0, 10000.0}) EXPECT_EQ(TransmissionAt(quadrupole, resolution), 1.0);
}

TEST(PeakModel, RMeansWhatEachInstrumentStates) {
  // Sector field: two equal peaks m/R apart leave a valley of 10 % of
  // their height (the heavier peak is wider by 1/R, which adds a little
  // at a low R; the tails add a trace at a high one).
  const PeakConstants sector = Bundled(Instrument::kSectorField);
  for (const double resolution : {300.0, 4000.0, 10000.0}) {
    const double dm = kFe56 / resolution;
    EXPECT_NEAR(ValleyRatio(sector, resolution, {kFe56, 1.0}, {kFe56 + dm, 1.0}), 0.10, 2.0 / resolution + 0.001)
        << resolution;
    // Flat-topped: the top is level across the flat part.
    const PeakShape shape(sector, kFe56, resolution);
    EXPECT_NEAR(shape.Height(dm * 0.2), shape.Height(0.0), 1e-3);
  }
  // Quadrupole: a single peak is m/R wide at 10 % of its height.
  const PeakConstants quadrupole = Bundled(Instrument::kQuadrupole);
  const double resolution = kFe56 / 0.75;  // 0.75 u at 10 % height
  const PeakShape shape(quadrupole, kFe56, resolution);
  EXPECT_NEAR(shape.Height(0.375), 0.10, 1e-4);
  EXPECT_NEAR(shape.Height(-0.375), 0.10, 1e-4);
  // Wings take their share of the 10 % and keep the meaning of R: on a
  // quadrupole given wings, and on a sector field with wings of another
  // level and exponent.
  PeakConstants winged = quadrupole;
  winged.WingLevel = 0.03;
  winged.WingExponent = 3.0;
  const PeakShape wingedShape(winged, kFe56, resolution);
  EXPECT_NEAR(wingedShape.Height(0.375) / wingedShape.Height(0.0), 0.10, 1e-4);
  PeakConstants wingedSector = sector;
  wingedSector.WingLevel = 0.04;
  wingedSector.WingExponent = 2.5;
  const double dm = kFe56 / 4000.0;
  EXPECT_NEAR(ValleyRatio(wingedSector, 4000.0, {kFe56, 1.0}, {kFe56 + dm, 1.0}), 0.10, 0.002);
}

// A big interferent's wings reach into the analyte's window: 40Ar16O at
// the signal of 56Fe needs about its m/dm (2501), at 17 times it (the
// plasma blank beside 1 ug/L Fe) well above, and ten times more above
// the medium setting, as analysts find on sector fields: the ArO peak is so large that
// it tails into Fe and a higher setting than m/dm is needed (the
// University of Missouri Research Reactor's notes on its sector-field
// ICP-MS).  Weighed by abundance there are no wings to speak of, at R 4000
// (the medium setting in which Fe is commonly measured) 17 times is
// separated, and with no wings the needed R stays below m/dm at every
// ratio, as it did when peaks had none.
TEST(PeakModel, TheRARowNeedsRisesWithItsSignalOverTheAnalytes) {
  PeakModel model = ModelOf(Instrument::kSectorField);
  const double argonOxide = kAr40 + kO16;
  const double massOverDelta = *DistanceBetween(kFe56, argonOxide).ResolvingPower;
  double previous = 0.0;
  for (const double ratio : {1.0, 17.0, 170.0}) {
    const NeededResolution needed = ResolutionNeeded(model, {kFe56, 1.0}, {argonOxide, ratio});
    ASSERT_TRUE(needed.Value) << ratio;
    EXPECT_GT(*needed.Value, previous * 1.15) << ratio;
    previous = *needed.Value;
    if (ratio == 1.0) {
      EXPECT_LT(*needed.Value, massOverDelta);
    }
    if (ratio == 17.0) {
      EXPECT_GT(*needed.Value, 1.1 * massOverDelta);
      EXPECT_LT(*needed.Value, 4000.0);
      EXPECT_EQ(Assess(model, std::ceil(massOverDelta), {kFe56, 1.0}, {argonOxide, ratio}).Kind,
                Verdict::kNotSeparated);
    }
    if (ratio == 170.0) {
      EXPECT_GT(*needed.Value, 4000.0);
    }
  }
  model.Constants.WingLevel = 0.0;
  EXPECT_LT(*ResolutionNeeded(model, {kFe56, 1.0}, {argonOxide, 17.0}).Value, massOverDelta);
}

TEST(PeakModel, AWindowOneMassUnitAwayTakesTheAbundanceSensitivityOfEachSide) {
  for (const Instrument instrument : {Instrument::kQuadrupole, Instrument::kSectorField}) {
    const PeakConstants constants = Bundled(instrument);
    // 40Ar at 39 u (the analyte below the peak) and at 41 u (above it); the
    // analyte's window is as wide as its own mass makes it.  At the low
    // setting a sector field's peaks have no wings, and at a higher one
    // theirs fall to nothing within a mass unit.
    const double below = kAr40 - 1.0;
    const double above = kAr40 + 1.0;
    for (const double resolution : {300.0, 4000.0}) {
      EXPECT_NEAR(WindowShare(constants, resolution, below, kAr40) / constants.AbundanceSensitivityLow, below / kAr40,
                  0.005);
      EXPECT_NEAR(WindowShare(constants, resolution, above, kAr40) / constants.AbundanceSensitivityHigh, above / kAr40,
                  0.005);
    }
    // Half a mass unit away (a doubly charged ion at M/2) the tail is
    // larger, and the tail is drawn: the height beside the core is not 0.
    EXPECT_GT(WindowShare(constants, 300.0, kAr40 - 0.5, kAr40), constants.AbundanceSensitivityLow);
    EXPECT_GT(PeakShape(constants, kAr40, 300.0).Height(-0.5), 0.0);
  }
}

// Ebdon et al., "An introduction to analytical atomic spectrometry"
// (Wiley, 1998), table 5.1: the resolution needed to separate each
// analyte from a molecular ion at equal heights, m/dm from masses of four
// decimals.  The masses of the data give the same figures within the
// rounding of those masses (0.5 %).
struct PublishedPair {
  const char* Name;
  double Analyte;
  double Interferent;
  double Published;
};
const PublishedPair kPublished[] = {
    {"56Fe / 40Ar16O", kFe56, kAr40 + kO16, 2510.0},
    {"75As / 40Ar35Cl", kAs75, kAr40 + kCl35, 7771.0},
    {"51V / 35Cl16O", kV51, kCl35 + kO16, 2580.0},
    {"63Cu / 40Ar23Na", kCu63, kAr40 + kNa23, 2778.0},
};

TEST(PeakModel, PublishedResolutionsRequiredAreMetOnASectorField) {
  const PeakModel model = ModelOf(Instrument::kSectorField);
  for (const PublishedPair& pair : kPublished) {
    SCOPED_TRACE(pair.Name);
    const double massOverDelta = *DistanceBetween(pair.Analyte, pair.Interferent).ResolvingPower;
    EXPECT_NEAR(massOverDelta / pair.Published, 1.0, 0.005);
    // At the published figure equal peaks stand apart (a valley of 10 %
    // at most) and leave less than the tolerance; the model needs a little
    // less, since a window narrower than dm takes no flank of the other.
    const PeakSignal analyte{pair.Analyte, 1.0};
    const PeakSignal interferent{pair.Interferent, 1.0};
    const Separation at = Assess(model, std::ceil(massOverDelta), analyte, interferent);
    EXPECT_EQ(at.Kind, Verdict::kSeparated);
    EXPECT_LE(ValleyRatio(model.Constants, std::ceil(massOverDelta), analyte, interferent), 0.101);
    const NeededResolution needed = ResolutionNeeded(model, analyte, interferent);
    ASSERT_TRUE(needed.Value);
    EXPECT_GT(*needed.Value, 0.8 * massOverDelta);
    EXPECT_LE(*needed.Value, std::ceil(massOverDelta));
  }
}

TEST(PeakModel, TheNeededResolutionIsRoundedUpSoThatItSeparates) {
  for (const Instrument instrument : {Instrument::kQuadrupole, Instrument::kSectorField}) {
    const PeakModel model = ModelOf(instrument);
    for (const PublishedPair& pair : kPublished) {
      for (const double ratio : {0.5, 1.0, 30.0}) {
        const PeakSignal analyte{pair.Analyte, 1.0};
        const PeakSignal interferent{pair.Interferent, ratio};
        const NeededResolution needed = ResolutionNeeded(model, analyte, interferent);
        ASSERT_TRUE(needed.Value) << pair.Name;
        EXPECT_EQ(*needed.Value, std::ceil(*needed.Value));
        EXPECT_LT(Assess(model, *needed.Value, analyte, interferent).RemainingPercent, model.TolerancePercent);
        EXPECT_GE(Assess(model, *needed.Value - 1.0, analyte, interferent).RemainingPercent, model.TolerancePercent);
        EXPECT_NE(Assess(model, *needed.Value, analyte, interferent).Kind, Verdict::kNotSeparated);
      }
    }
  }
}

// Whether a row is below the tolerance (not "not separated") at every R
// from `needed` up: at the whole Rs just above it, and on a logarithmic
// grid (a factor of 1.005 a step) to 10^7, where tails rise and fall over
// factors of 2.
bool BelowFromThereOn(const PeakModel& model, double needed, const PeakSignal& analyte, const PeakSignal& interferent,
                      double& firstAbove) {
  const auto below = [&](double r) {
    return WindowShare(model.Constants, r, analyte.Mass, interferent.Mass) * interferent.Signal / analyte.Signal *
               100.0 <
           model.TolerancePercent;
  };
  for (double r = needed; r < needed + 32.0; r += 1.0) {
    firstAbove = r;
    if (!below(r)) return false;
  }
  for (double r = needed + 32.0; r < 1e7; r *= 1.005) {
    firstAbove = r;
    if (!below(r)) return false;
  }
  return true;
}

// The finder's R against the plain halving search's first R below the
// tolerance: over a randomised sweep of pairs (masses, distances from
// coincident to past the window, signal ratios over twelve decades), for
// both instruments, with the bundled tails, with none and with a tail of
// another exponent, at five tolerances down to 10^-4 %, one finder serving
// every pair of a model as an answer's rows do, with the bundled wings,
// none and others.  No pair is "not
// separated" at or above the finder's R.  What remains is not monotonic
// in R (a tail's flat part beside the window can make it rise again after
// a first fall below the tolerance): there, and only there, the finder's R
// is a later fall than the halving search's, each an R below the tolerance
// after one that is not.
TEST(PeakModel, TheFinderGivesTheHalvingSearchsResolutionWhereNoRiseFollows) {
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Instrument instrument : {Instrument::kQuadrupole, Instrument::kSectorField}) {
    for (const int tails : {0, 1, 2, 3, 4}) {
      for (const double tolerance : {1.0, 0.05, 20.0, 0.01, 0.0001}) {
        PeakModel model = ModelOf(instrument);
        model.TolerancePercent = tolerance;
        if (tails == 0) model.Constants.AbundanceSensitivityLow = model.Constants.AbundanceSensitivityHigh = 0.0;
        if (tails == 2) model.Constants.TailExponent = 1.7;
        // The wings: none, and high ones falling slowly (on a quadrupole
        // too, whose bundled peaks have none).
        if (tails == 3) model.Constants.WingLevel = 0.0;
        if (tails == 4) {
          model.Constants.WingLevel = 0.04;
          model.Constants.WingExponent = 2.5;
        }
        ResolutionFinder finder(model);
        for (int i = 0; i < 150; ++i) {
          const double mass = 2.0 + 248.0 * unit(random);
          const double distance = (unit(random) < 0.5 ? -1.0 : 1.0) * std::pow(10.0, -6.0 + 6.5 * unit(random));
          const PeakSignal analyte{mass, std::pow(10.0, 2.0 - 6.0 * unit(random))};
          const PeakSignal interferent{mass + (i % 50 == 0 ? 0.0 : distance), std::pow(10.0, 2.0 - 6.0 * unit(random))};
          SCOPED_TRACE(testing::Message() << InstrumentName(instrument) << " tails " << tails << " tolerance "
                                          << tolerance << ": " << analyte.Mass << " (" << analyte.Signal << ") and "
                                          << interferent.Mass << " (" << interferent.Signal << ")");
          const NeededResolution found = finder.Needed(analyte, interferent);
          const NeededResolution halved = BisectedResolutionNeeded(model, analyte, interferent);
          double above = 0.0;
          if (found.Any) {
            EXPECT_TRUE(BelowFromThereOn(model, 1.0, analyte, interferent, above)) << above;
          } else if (!found.Value) {
            EXPECT_FALSE(halved.Value || halved.Any);  // never below at 10^9
          }
          if (!found.Value) continue;
          EXPECT_TRUE(BelowFromThereOn(model, *found.Value, analyte, interferent, above)) << above;
          EXPECT_LT(Assess(model, *found.Value, analyte, interferent).RemainingPercent, tolerance);
          if (*found.Value > 1.0) {
            EXPECT_GE(Assess(model, *found.Value - 1.0, analyte, interferent).RemainingPercent, tolerance);
          }
          if (halved.Value && *found.Value == *halved.Value) continue;
          // A later fall: the halving search's R is followed by one not below.
          ASSERT_TRUE(halved.Value || halved.Any);
          if (halved.Value) {
            EXPECT_LT(*halved.Value, *found.Value);
          }
          EXPECT_FALSE(BelowFromThereOn(model, halved.Value.value_or(1.0), analyte, interferent, above));
        }
      }
    }
  }
}

// Rows of the whole table (every element a component, three atoms, weighed
// by abundance) that fall below a 0.01 % tolerance and rise above it again:
// each needs the R of its last fall, so that it is not "not separated" at
// a higher R.
TEST(PeakModel, ARowThatRisesAgainNeedsTheROfItsLastFall) {
  PeakModel model = ModelOf(Instrument::kSectorField);
  model.TolerancePercent = 0.01;
  // Without wings, whose share in the window at these Rs would hide the
  // first fall.
  model.Constants.WingLevel = 0.0;
  struct Case {
    const char* Name;
    PeakSignal Analyte;
    PeakSignal Interferent;
    double FirstFall;  // an R below the tolerance, once taken for the needed R
    double NotBelowAt;
  };
  const Case cases[] = {
      {"71Ga / 19F51V1H", {70.9247026, 39.892}, {70.950185854, 99.734464935}, 2541.0, 4000.0},
      {"124Xe / 25Mg45Sc54Cr", {123.9058852, 0.095}, {123.88062143, 0.236973}, 4477.0, 5000.0},
  };
  ResolutionFinder finder(model);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Name);
    EXPECT_LT(Assess(model, row.FirstFall, row.Analyte, row.Interferent).RemainingPercent, model.TolerancePercent);
    EXPECT_EQ(Assess(model, row.NotBelowAt, row.Analyte, row.Interferent).Kind, Verdict::kNotSeparated);
    const NeededResolution needed = finder.Needed(row.Analyte, row.Interferent);
    ASSERT_TRUE(needed.Value);
    EXPECT_GT(*needed.Value, row.NotBelowAt);
    double above = 0.0;
    EXPECT_TRUE(BelowFromThereOn(model, *needed.Value, row.Analyte, row.Interferent, above)) << above;
    EXPECT_EQ(Assess(model, *needed.Value - 1.0, row.Analyte, row.Interferent).Kind, Verdict::kNotSeparated);
  }
}

TEST(PeakModel, SmallBigAndCoincidentInterferents) {
  const PeakModel model = ModelOf(Instrument::kSectorField);
  const PeakSignal fe{kFe56, 1.0};
  // A trace below the tolerance needs no resolving power at all, and at a
  // low one it is within tolerance, not separated: the peaks stand together.
  const PeakSignal trace{kAr40 + kO16, 0.001};
  EXPECT_TRUE(ResolutionNeeded(model, fe, trace).Any);
  EXPECT_EQ(Assess(model, 300.0, fe, trace).Kind, Verdict::kWithinTolerance);
  // A neighbour 10^6 times the analyte one mass unit away leaves its tail,
  // about 1 %, at any resolving power: no R is enough (40Ar beside 39K).
  const PeakSignal argon{kAr40, 1e6 * model.TolerancePercent / 100.0 / model.Constants.AbundanceSensitivityLow};
  const PeakSignal potassium{kK39, 1.0};
  EXPECT_FALSE(ResolutionNeeded(model, potassium, argon).Value);
  EXPECT_FALSE(ResolutionNeeded(model, potassium, argon).Any);
  EXPECT_EQ(Assess(model, 1e5, potassium, argon).Kind, Verdict::kNotSeparated);
  // Masses that coincide: never.
  EXPECT_FALSE(ResolutionNeeded(model, fe, {kFe56, 1.0}).Value);
}

TEST(PeakModel, ArgonDimerBeside80SeStandsApartAtR10000) {
  // Weighed by abundance, as the picture of the README does.
  const PeakModel model = ModelOf(Instrument::kSectorField);
  const PeakSignal selenium{kSe80, 49.80};
  const PeakSignal dimer{2.0 * kAr40, 99.6035 * 99.6035 / 100.0};
  EXPECT_EQ(Assess(model, 10000.0, selenium, dimer).Kind, Verdict::kSeparated);
  EXPECT_LT(ValleyRatio(model.Constants, 10000.0, selenium, dimer), 0.1);
  // 56Fe against 40Ar16O at R 3000.
  EXPECT_EQ(Assess(model, 3000.0, {kFe56, 91.754}, {kAr40 + kO16, 99.6035 * 99.76206 / 100.0}).Kind,
            Verdict::kSeparated);
}

}  // namespace
}  // namespace kalvo::analysis
