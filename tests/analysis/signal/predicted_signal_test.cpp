// The predicted-signal model against its bundled data: the data files read,
// the sample and tune as people write them, and predictions against
// published figures.
#include "analysis/signal/predicted_signal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "analysis/signal/table_file.hpp"

namespace kalvo::analysis {
namespace {

const std::string kFolder = std::string(KALVO_SOURCE_DATA_DIR) + "/signal";

const SignalData& Bundled() { return SignalData::Bundled(); }

// Standard atomic weights of the elements the cases use.
const std::map<std::string, double> kWeights = {{"As", 74.9216}, {"Se", 78.971}, {"Nd", 144.242}, {"Gd", 157.25},
                                                {"S", 32.06},    {"Zn", 65.38},  {"Ce", 140.116}, {"La", 138.905},
                                                {"Ca", 40.078},  {"Cl", 35.45},  {"Fe", 55.845},  {"Na", 22.99}};

Ion IonOf(std::vector<IonAtom> atoms, double mass, double abundance, int charge = 1) {
  return {std::move(atoms), charge, mass, abundance, nullptr};
}

TEST(SignalData, TheBundledFolderReads) {
  // The files of data/signal as they stand read whole, and as the build
  // built them in.
  Outcome<SignalData> read = SignalData::ReadFolder(kFolder);
  ASSERT_TRUE(read.Ok()) << read.Failure().Message;
  const SignalData& data = Bundled();
  EXPECT_EQ(data.Folder(), "bundled");
  EXPECT_EQ(read->Constants().TuneCeO, data.Constants().TuneCeO);
  EXPECT_EQ(data.EnergiesOf("Ba").SecondIonisation, 10.00383);
  EXPECT_EQ(data.EnergiesOf("Ce").OxideBond, 790.0);
  EXPECT_FALSE(data.EnergiesOf("Ar").OxideBond.has_value());
  ASSERT_NE(data.Of(Instrument::kQuadrupole).PlasmaBlank.Find({{"Ar", 1}, {"O", 1}}), nullptr);
  // The curve passes through its points and is flat beyond its ends.
  const Sensitivity& response = data.Of(Instrument::kQuadrupole).Response;
  EXPECT_NEAR(response.At(59.0), 5e4, 1e-6);
  EXPECT_EQ(response.At(1.0), response.Points.front().CpsPerUgPerL);
  EXPECT_GT(data.Of(Instrument::kSectorField).Response.At(100.0), response.At(100.0));
}

TEST(SignalData, BadTablesAreRefusedWithTheirLine) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"species,bec_ug_per_l\nArO,50,3\n", "line 2: 3 fields where the header names 2"},
      {"# only a comment\n", "no header line"},
      {"species\nArO\n", "no column 'bec_ug_per_l'"},
      {"species,bec_ug_per_l\n\nArO,lots\n", "line 3: bec_ug_per_l is not a number: 'lots'"},
  };
  for (const auto& c : cases) {
    Outcome<TableFile> table = ParseTable(c.Text, "blank.csv", {"species", "bec_ug_per_l"});
    if (table) {
      Outcome<std::optional<double>> number = NumberField(*table, table->Records[0], 1);
      ASSERT_FALSE(number.Ok()) << c.Text;
      EXPECT_NE(number.Failure().Message.find(c.Message), std::string::npos) << number.Failure().Message;
    } else {
      EXPECT_NE(table.Failure().Message.find(c.Message), std::string::npos) << table.Failure().Message;
    }
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kalvo_signal_blank_test";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "blank.csv") << "species,bec_ug_per_l\nArO,1\nArXx,2\n";
  Outcome<Blank> blank = ReadBlankFile((folder / "blank.csv").string());
  ASSERT_FALSE(blank.Ok());
  EXPECT_NE(blank.Failure().Message.find("line 3: 'ArXx' is no species"), std::string::npos);
  EXPECT_EQ(SignalData::ReadFolder(folder.string()).Failure().Code, Status::kFileError);
  // A whole folder whose element factors name a class the model scales by
  // a tune ratio, or no element, or one twice, is refused by its line.
  for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
    std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  const struct {
    const char* Rows;
    const char* Message;
  } factors[] = {
      {"oxide,Cl,1e-3\n", "line 2: 'oxide' is no class"},
      {"argide,Xx,1e-6\n", "line 2: 'Xx' is no element symbol"},
      {"argide,Cl,1e-6\nargide,Cl,2e-6\n", "line 3: argide of Cl is listed twice"},
      {"hydride,Se,-1\n", "line 2: factor is below 0"},
  };
  for (const auto& c : factors) {
    std::ofstream(folder / "class-factors.csv") << "class,element,factor\n" << c.Rows;
    Outcome<SignalData> read = SignalData::ReadFolder(folder.string());
    ASSERT_FALSE(read.Ok()) << c.Rows;
    EXPECT_NE(read.Failure().Message.find(c.Message), std::string::npos) << read.Failure().Message;
  }
  std::filesystem::remove_all(folder);
}

TEST(Sample, ConcentrationsTuneAndMatrixRead) {
  const struct {
    const char* Text;
    double UgPerL;
  } concentrations[] = {{"1000mg/L", 1e6}, {"2%", 2e7},   {"10 ug/L", 10.0}, {"10\xC2\xB5g/L", 10.0},
                        {"5ng/L", 5e-3},   {"1g/L", 1e6}, {"3ppm", 3e3},     {"0.5ppb", 0.5}};
  for (const auto& c : concentrations) {
    Outcome<double> value = ParseConcentration(c.Text);
    ASSERT_TRUE(value.Ok()) << c.Text;
    EXPECT_DOUBLE_EQ(*value, c.UgPerL) << c.Text;
  }
  for (const char* bad : {"1000", "mg/L", "-1mg/L", "1 furlong"}) EXPECT_FALSE(ParseConcentration(bad).Ok()) << bad;

  std::vector<std::string> tuneWarnings;
  Outcome<TuneRatios> tune = ParseTune("CeO/Ce=0.02, Ba++/Ba+=3%, Nd2+/Nd+=0.01, LaO+/La+=0.015", tuneWarnings);
  ASSERT_TRUE(tune.Ok()) << tune.Failure().Message;
  EXPECT_DOUBLE_EQ(tune->Oxide.at("Ce"), 0.02);
  EXPECT_DOUBLE_EQ(tune->DoublyCharged.at("Ba"), 0.03);
  EXPECT_DOUBLE_EQ(tune->DoublyCharged.at("Nd"), 0.01);
  EXPECT_DOUBLE_EQ(tune->Oxide.at("La"), 0.015);
  for (const char* bad : {"CeO=0.02", "CeO/Ce", "CeO/Ce=-1", "CeH/Ce=0.1", "XxO/Xx=0.1"}) {
    EXPECT_FALSE(ParseTune(bad, tuneWarnings).Ok()) << bad;
  }

  std::vector<std::string> warnings;
  Outcome<std::vector<MatrixEntry>> matrix = ParseSampleMatrix("Ca:1000mg/L, Cl:2%, Na, Mg:50, Ca:1", warnings);
  ASSERT_TRUE(matrix.Ok()) << matrix.Failure().Message;
  const std::map<std::string, double> at = MatrixConcentrations(*matrix, 2.0);
  EXPECT_DOUBLE_EQ(at.at("Ca"), 1e6);
  EXPECT_DOUBLE_EQ(at.at("Cl"), 2e7);
  EXPECT_DOUBLE_EQ(at.at("Na"), 2.0);    // as the analyte
  EXPECT_DOUBLE_EQ(at.at("Mg"), 100.0);  // 50 times the analyte
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_FALSE(ParseSampleMatrix("Ca:lots", warnings).Ok());
  EXPECT_EQ(ParseInstrument("Sector Field").Value(), Instrument::kSectorField);
  EXPECT_FALSE(ParseInstrument("orbitrap").Ok());
}

// Smith et al., J. Anal. At. Spectrom. 34 (2019) 2094: on a quadrupole
// with a helium cell, 50 ug/L of Nd and of Gd read as 0.8 ug/L of As
// (150Nd++ on 75As) and 19 ug/L of Se (156Gd++ on 78Se) under their lower
// helium flow.  Given one doubly charged ratio for both rare earths, set by
// the As figure, the model's Se figure lies within a factor of 3 of theirs.
TEST(PredictedSignal, DoublyChargedRareEarthsOnArsenicAndSeleniumAsSmithEtAlFound) {
  const SignalData& data = Bundled();
  const auto falseReading = [&](double ratio, const std::string& analyte, const AnalyteIsotope& isotope,
                                const Ion& ion) {
    Sample sample;
    sample.MatrixUgPerL = {{"Nd", 50.0}, {"Gd", 50.0}};
    sample.Kind = Instrument::kQuadrupole;
    sample.Tune.DoublyCharged = {{"Nd", ratio}, {"Gd", ratio}};
    const SignalModel model(data, sample, data.Of(sample.Kind).PlasmaBlank, kWeights, analyte);
    return model.Predict(ion).Cps / model.AnalyteCps(isotope) * sample.AnalyteUgPerL;
  };
  // Abundances as the bundled elements file gives them.
  const AnalyteIsotope as75{"As", 74.921595, 1.0};
  const AnalyteIsotope se78{"Se", 77.917309, 0.2369};
  const Ion nd150 = IonOf({{"Nd", 150}}, 149.920902, 0.05638, 2);
  const Ion gd156 = IonOf({{"Gd", 156}}, 155.922131, 0.2047, 2);
  const double perUnitRatio = falseReading(1.0, "As", as75, nd150);
  const double ratio = 0.8 / perUnitRatio;
  const double selenium = falseReading(ratio, "Se", se78, gd156);
  EXPECT_GT(selenium, 19.0 / 3.0) << "ratio " << ratio;
  EXPECT_LT(selenium, 19.0 * 3.0) << "ratio " << ratio;
}

// The rare earths' oxides from one CeO+/Ce+: the model keeps Ce's own, puts
// La beside it and the weak oxide formers (Eu, Yb, Tm) lowest, as the
// series of monoxide bond energies runs.
TEST(PredictedSignal, OxideRatiosFollowTheBondEnergiesFromOneCeriumRatio) {
  const SignalData& data = Bundled();
  Sample sample;
  sample.Tune.Oxide = {{"Ce", 0.02}};
  const SignalModel model(data, sample, data.Of(sample.Kind).PlasmaBlank, kWeights, "Ce");
  EXPECT_DOUBLE_EQ(model.OxideRatio("Ce"), 0.02);
  EXPECT_NEAR(model.OxideRatio("La") / 0.02, 1.0, 0.2);
  for (const char* weak : {"Eu", "Tm", "Yb"}) EXPECT_LT(model.OxideRatio(weak), model.OxideRatio("Nd") / 3.0) << weak;
  // A measured ratio of the element wins over the scaled one.
  sample.Tune.Oxide["Eu"] = 0.004;
  EXPECT_DOUBLE_EQ(model.OxideRatio("Eu"), 0.004);
}

// O. Mestek, Collect. Czech. Chem. Commun. 63 (1998) 347: on a quadrupole
// without a cell, 1000 mg/L of chloride reads as about 3 ug/L of arsenic
// through 40Ar35Cl+ (with 38Ar37Cl+ at the same mass).  Chlorine's own
// argide factor (class-factors.csv) rests on that figure; the chain from it
// (chlorine's atoms, the isotopologue abundances, arsenic's own ionisation
// and the sensitivity) has to give it back, on the sector field too, with
// the same plasma.  The figure is chlorine's: other argides (40Ar23Na+)
// keep the class's constant.
TEST(PredictedSignal, ArgonChlorideOnArsenicAsMestekFound) {
  const SignalData& data = Bundled();
  const AnalyteIsotope as75{"As", 74.921595, 1.0};
  const Ion argonChloride = IonOf({{"Ar", 40}, {"Cl", 35}}, 74.931236, 0.996035 * 0.7576);
  const Ion heavyPair = IonOf({{"Ar", 38}, {"Cl", 37}}, 74.928625, 0.000629 * 0.2424);
  for (const Instrument kind : {Instrument::kQuadrupole, Instrument::kSectorField}) {
    Sample sample;
    sample.MatrixUgPerL = {{"Cl", 1e6}};
    sample.Kind = kind;
    const SignalModel model(data, sample, data.Of(kind).PlasmaBlank, kWeights, "As");
    const Prediction main = model.Predict(argonChloride);
    const double apparent = (main.Cps + model.Predict(heavyPair).Cps) / model.AnalyteCps(as75) * sample.AnalyteUgPerL;
    EXPECT_EQ(main.Basis, "argide");
    EXPECT_GT(apparent, 3.0 / 2.0) << InstrumentName(kind);
    EXPECT_LT(apparent, 3.0 * 2.0) << InstrumentName(kind);
  }
  Sample sodium;
  sodium.MatrixUgPerL = {{"Na", 1e6}, {"Cl", 1e6}};
  const SignalModel model(data, sodium, data.Of(sodium.Kind).PlasmaBlank, kWeights, "Cu");
  const double perSodiumAtom = model.Predict(IonOf({{"Ar", 40}, {"Na", 23}}, 62.95, 1.0)).Cps / (1e6 / 22.99 * 62.95);
  const double perChlorineAtom = model.Predict(IonOf({{"Ar", 40}, {"Cl", 35}}, 62.95, 1.0)).Cps / (1e6 / 35.45 * 62.95);
  EXPECT_NEAR(perSodiumAtom / perChlorineAtom, data.Constants().Argide / *data.ElementFactor("argide", "Cl"), 1e-9);
}

// No measured La-Lu series bounds the slope of the scaling, so a ratio
// scaled from cerium's claims the wide range and one the tune gives the
// narrow one; an element without a bond energy has the class factor's.
TEST(PredictedSignal, AnOxideRatioScaledFromCeriumCarriesTheWiderRange) {
  const SignalData& data = Bundled();
  const SignalConstants& c = data.Constants();
  ASSERT_GT(c.FactorOxideScaled, c.FactorOxide);
  Sample sample;
  sample.MatrixUgPerL = {{"Ce", 100.0}, {"La", 100.0}, {"Yb", 100.0}, {"Eu", 100.0}, {"Hg", 100.0}};
  sample.Tune.Oxide = {{"Ce", 0.02}, {"Eu", 0.004}};
  const SignalModel model(data, sample, data.Of(sample.Kind).PlasmaBlank, kWeights, "Gd");
  const struct {
    Ion Oxide;
    const char* Basis;
    double Factor;
  } cases[] = {
      {IonOf({{"Ce", 140}, {"O", 16}}, 155.90, 0.88), "oxide", c.FactorOxide},        // the tune's reference
      {IonOf({{"Eu", 153}, {"O", 16}}, 168.92, 0.52), "oxide", c.FactorOxide},        // the tune's own ratio
      {IonOf({{"La", 139}, {"O", 16}}, 154.90, 0.99), "oxide", c.FactorOxideScaled},  // scaled from CeO/Ce
      {IonOf({{"Yb", 174}, {"O", 16}}, 189.93, 0.32), "oxide", c.FactorOxideScaled},
      {IonOf({{"Yb", 174}, {"O", 16}, {"H", 1}}, 190.94, 0.32), "hydroxide",
       std::max(c.FactorHydroxide, c.FactorOxideScaled)},
      {IonOf({{"Hg", 202}, {"O", 16}}, 217.96, 0.30), "oxide", c.FactorClass},  // no bond energy
  };
  for (const auto& one : cases) {
    const Prediction prediction = model.Predict(one.Oxide);
    EXPECT_EQ(prediction.Basis, one.Basis) << one.Oxide.Atoms.front().Symbol;
    EXPECT_EQ(prediction.Factor, one.Factor) << one.Oxide.Atoms.front().Symbol << " " << one.Basis;
  }
}

// A caller's factor of a class stands for that class's formation ratio
// once: that of the doubly charged polyatomic class for the step from
// 138Ba16O+ to 138Ba16O++, that of the oxide class for 138Ba16O+ itself.
TEST(PredictedSignal, ACallersClassFactorTakesTheOneStepOfItsClass) {
  const SignalData& data = Bundled();
  const Ion oxide = IonOf({{"Ba", 138}, {"O", 16}}, 153.90, 0.717);
  const Ion doubly = IonOf({{"Ba", 138}, {"O", 16}}, 153.90, 0.717, 2);
  const auto predicted = [&](const Ion& ion, std::map<std::string, double> factors) {
    Sample sample;
    sample.MatrixUgPerL = {{"Ba", 1e4}};
    sample.ClassFactors = std::move(factors);
    const SignalModel model(data, sample, data.Of(sample.Kind).PlasmaBlank, kWeights, "Se");
    return model.Predict(ion).Cps;
  };
  const double step1 = predicted(doubly, {{"doubly charged polyatomic", 1e-4}});
  const double step10 = predicted(doubly, {{"doubly charged polyatomic", 1e-3}});
  EXPECT_NEAR(step10 / step1, 10.0, 1e-9);
  // The parent is an oxide: the oxide factor scales it, and the doubly
  // charged ion with it; the doubly charged class's factor leaves the oxide.
  const double oxide1 = predicted(doubly, {{"oxide", 0.01}});
  const double oxide2 = predicted(doubly, {{"oxide", 0.02}});
  EXPECT_NEAR(oxide2 / oxide1, 2.0, 1e-9);
  EXPECT_EQ(predicted(oxide, {{"doubly charged polyatomic", 1e-3}}), predicted(oxide, {}));
  const double response = data.Of(kDefaultInstrument).Response.At(153.90);
  EXPECT_NEAR(step1 / predicted(oxide, {}), 1e-4 * data.Of(kDefaultInstrument).Response.At(76.95) / response, 1e-12);
}

TEST(PredictedSignal, AMatrixFactorAppliesPerIonNotPerAtom) {
  const SignalData& data = Bundled();
  const auto s2 = [&](double sulfur) {
    Sample sample;
    sample.MatrixUgPerL = {{"S", sulfur}};
    const SignalModel model(data, sample, data.Of(sample.Kind).PlasmaBlank, kWeights, "Zn");
    return model.Predict(IonOf({{"S", 32}, {"S", 32}}, 63.944142, 0.9023)).Cps;
  };
  // Ten times the sulfur, ten times the S2+: not a hundred.
  EXPECT_NEAR(s2(1e7) / s2(1e6), 10.0, 1e-9);
  const auto sulfurOxide = [&](double sulfur) {
    Sample sample;
    sample.MatrixUgPerL = {{"S", sulfur}};
    const SignalModel model(data, sample, data.Of(sample.Kind).PlasmaBlank, kWeights, "Zn");
    return model.Predict(IonOf({{"S", 32}, {"O", 16}, {"O", 16}}, 63.961900, 0.9426)).Cps;
  };
  EXPECT_NEAR(sulfurOxide(1e7) / sulfurOxide(1e6), 10.0, 1e-9);
}

TEST(PredictedSignal, EachKindOfIonRestsOnItsData) {
  const SignalData& data = Bundled();
  Sample sample;
  sample.MatrixUgPerL = {{"Ca", 1e6}, {"Cl", 1e6}};
  sample.Kind = Instrument::kQuadrupole;
  const SignalModel model(data, sample, data.Of(sample.Kind).PlasmaBlank, kWeights, "Fe");
  const double response56 = data.Of(Instrument::kQuadrupole).Response.At(55.957);
  const Prediction argonOxide = model.Predict(IonOf({{"Ar", 40}, {"O", 16}}, 55.957, 0.9936));
  EXPECT_EQ(argonOxide.Basis, "plasma blank");
  EXPECT_NEAR(argonOxide.Cps, 50.0 * 0.9936 * response56, 1e-6 * argonOxide.Cps);
  EXPECT_EQ(model.Predict(IonOf({{"N", 14}, {"N", 14}, {"O", 16}}, 44.0, 0.99)).Basis, "plasma, not in the blank");
  EXPECT_EQ(model.Predict(IonOf({{"Ca", 40}, {"O", 16}}, 55.958, 0.9671)).Basis, "oxide");
  EXPECT_EQ(model.Predict(IonOf({{"Cl", 37}, {"O", 16}, {"H", 1}}, 53.97, 0.24)).Basis, "hydroxide");
  EXPECT_EQ(model.Predict(IonOf({{"Ar", 40}, {"Cl", 35}}, 74.93, 0.755)).Basis, "argide");
  EXPECT_EQ(model.Predict(IonOf({{"Ca", 40}, {"Cl", 35}}, 74.93, 0.73)).Basis, "two sample atoms");
  // Titanium, which the sample neither holds nor lacks, is a trace at the
  // analyte's concentration; said to be absent, it forms nothing.
  const Prediction trace = model.Predict(IonOf({{"Ti", 48}, {"O", 16}}, 63.94, 0.73));
  EXPECT_EQ(trace.Basis, "oxide");
  EXPECT_TRUE(trace.UnknownTrace);
  EXPECT_FALSE(model.Predict(IonOf({{"Ca", 40}, {"O", 16}}, 55.958, 0.9671)).UnknownTrace);
  Sample lacking = sample;
  lacking.Absent = {"Ti"};
  const SignalModel without(data, lacking, data.Of(sample.Kind).PlasmaBlank, kWeights, "Fe");
  const Prediction absent = without.Predict(IonOf({{"Ti", 48}, {"O", 16}}, 63.94, 0.73));
  EXPECT_EQ(absent.Basis, "not in the sample");
  EXPECT_EQ(absent.Cps, 0.0);
  EXPECT_FALSE(absent.UnknownTrace);
  // A trace at the analyte's concentration gives what the same element in
  // the matrix at that concentration gives.
  Sample named = sample;
  named.MatrixUgPerL["Ti"] = named.AnalyteUgPerL;
  const SignalModel withTitanium(data, named, data.Of(sample.Kind).PlasmaBlank, kWeights, "Fe");
  EXPECT_DOUBLE_EQ(withTitanium.Predict(IonOf({{"Ti", 48}, {"O", 16}}, 63.94, 0.73)).Cps, trace.Cps);
  EXPECT_TRUE(model.Predict(IonOf({{"Fe", 54}, {"H", 1}}, 54.95, 0.058)).OfAnalyte);
  // Ionisation: Na nearly whole, Cl hardly, As about half.
  EXPECT_GT(model.IonisedFraction("Na"), 0.99);
  EXPECT_LT(model.IonisedFraction("Cl"), 0.05);
  EXPECT_NEAR(model.IonisedFraction("As"), 0.5, 0.2);
}

}  // namespace
}  // namespace kalvo::analysis
