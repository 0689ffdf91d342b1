// Interferences through the C interface, on the bundled data: isobars
// whatever the components, notation, classes, distances, many targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <tuple>

#include "analysis_host.hpp"

namespace kalvo_test {
namespace {

// Target is the isotope searched for, and Expected is the formula of the row that must turn up
// beside it. Several pairs are listed both ways round, such as 87Sr with 87Rb and 87Rb with 87Sr,
// so that finding an isobar does not depend on which of the two is the target.
struct Isobar {
  const char* Target;
  const char* Expected;
};

TEST(InterferenceAnswers, EveryIsotopeInTheWindowIsAnIsobarWhateverTheComponents) {
  AnalysisHost host;
  const Isobar cases[] = {{"87Sr", "87Rb"}, {"87Rb", "87Sr"}, {"58Fe", "58Ni"}, {"58Ni", "58Fe"},
                          {"40Ar", "40K"},  {"40Ar", "40Ca"}, {"40Ca", "40Ar"}, {"204Pb", "204Hg"}};
  for (const Isobar& isobar : cases) {
    // The second list holds oxygen alone, which is the element of no expected isobar, so a row
    // found with it cannot come from combining components. The first list does name argon: 40Ar at
    // 40Ca is thus looked for once with its element among the components and once without.
    for (const char* components : {"Ar,O,N,H,C", "O"}) {
      const Answer answer = host.Interferences({isobar.Target}, components);
      ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
      const Json* row = RowOf(answer, isobar.Expected);
      // RowOf gives null for a formula the answer lacks, so this has to be an ASSERT: the lines
      // below dereference the row.
      ASSERT_NE(row, nullptr) << isobar.Expected << " at " << isobar.Target << " with " << components;
      EXPECT_EQ((*row)["class"], "isobar");
      EXPECT_EQ((*row)["isotope_count"], 1);
    }
  }
}

// 40K reaches this answer by two routes, as a component, since K is named, and as an isotope lying
// in the window of 40Ar. The two must merge into one row, and that row keeps "components" as its
// source.
TEST(InterferenceAnswers, AnIsobarThatIsAlsoAComponentIsListedOnceAndNeverTheTarget) {
  AnalysisHost host;
  const Answer answer = host.Interferences({"40Ar"}, "Ar,K,Ca");
  int potassium = 0;
  for (const Json& row : Rows(answer)) {
    // The comparison yields a bool, which adds 0 or 1, so the sum is the number of 40K rows. A
    // search with RowOf would not show a duplicate.
    potassium += row["formula"] == "40K";
    EXPECT_NE(row["formula"], "40Ar") << "the target is not its own interference";
  }
  EXPECT_EQ(potassium, 1);
  EXPECT_EQ((*RowOf(answer, "40K"))["source"], "components");
}

// The formulas of one target's rows, in order.
std::vector<std::string> FormulasOf(const Answer& answer) {
  // The order of the rows is kept, so comparing two of these lists checks the sorting of the
  // answers as well as which ions they hold.
  std::vector<std::string> formulas;
  for (const Json& row : Rows(answer)) formulas.push_back(row["formula"]);
  return formulas;
}

TEST(InterferenceAnswers, EachIonHasOneSpellingWhateverTheOrderOfTheComponents) {
  AnalysisHost host;
  const Answer iron = host.Interferences({"56Fe"});
  ASSERT_NE(RowOf(iron, "40Ar16O"), nullptr);
  ASSERT_NE(RowOf(iron, "40Ar14N2H"), nullptr) << "deuterium is 2H, not a count";
  EXPECT_EQ((*RowOf(iron, "40Ar16O"))["isotopes"], Json::parse(R"([{"symbol":"Ar","mass_number":40},
                                                                    {"symbol":"O","mass_number":16}])"));
  EXPECT_NE(RowOf(host.Interferences({"78Se"}), "38Ar40Ar"), nullptr);
  // Repeated atoms are written out one by one. A count would be ambiguous, because 2H already
  // means deuterium: two light hydrogens on 54Fe are 54Fe1H1H, while 40Ar14N2H above holds a
  // single hydrogen of mass 2.
  EXPECT_NE(RowOf(host.Interferences({"56Fe"}, "Fe,H"), "54Fe1H1H"), nullptr);
  EXPECT_NE(RowOf(host.Interferences({"75As"}, "Ar,Cl"), "35Cl40Ar"), nullptr);
  // One target with several orderings of the same components. The answer to the first ordering is
  // the reference that the others must match.
  struct Orders {
    const char* Target;
    std::vector<const char*> Components;
  };
  const Orders cases[] = {
      {"63Cu", {"P,O", "O,P"}},
      {"56Fe", {"Ar,O,N,H,C", "C,H,N,O,Ar", "H,Ar,C,O,N"}},
      {"75As", {"Ar,Cl,H", "Cl,H,Ar", "H,Ar,Cl"}},
      {"57Fe", {"Ca,O,H", "H,O,Ca", "O,Ca,H"}},
  };
  for (const Orders& c : cases) {
    const std::vector<std::string> first = FormulasOf(host.Interferences({c.Target}, c.Components[0]));
    // Two empty lists would compare equal, so the reference must hold at least one row for the
    // comparisons below to mean anything.
    EXPECT_FALSE(first.empty());
    for (const char* components : c.Components) {
      EXPECT_EQ(FormulasOf(host.Interferences({c.Target}, components)), first) << c.Target << " with " << components;
    }
  }
  // Oxygen is named first here, yet phosphorus leads the formula: the spelling does not follow the
  // order of the component list.
  EXPECT_NE(RowOf(host.Interferences({"63Cu"}, "O,P"), "31P16O16O"), nullptr);
}

// 46Ti++ appears near mass 46 / 2 = 23, beside 23Na. One list names titanium and the other does
// not, and in both cases the row must be credited to the interference file, so naming the element
// as a component does not change the source.
TEST(InterferenceAnswers, FileEntriesComeWhateverTheComponents) {
  AnalysisHost host;
  for (const char* components : {"Ti", "Ar,O,N,H,C"}) {
    const Answer sodium = host.Interferences({"23Na"}, components);
    ASSERT_EQ(sodium.Status, KALVO_ANALYSIS_OK) << sodium.Error;
    const Json* titanium = RowOf(sodium, "46Ti++");
    ASSERT_NE(titanium, nullptr) << "with components " << components;
    EXPECT_EQ((*titanium)["source"], "file");
    EXPECT_EQ((*titanium)["class"], "doubly charged");
  }
}

TEST(InterferenceAnswers, EveryIsotopeGivesItsDoublyChargedIonOnce) {
  AnalysisHost host;
  // Isotopes below 0.1 %, which the bundled file leaves out, and one it
  // lists: each ++ ion once, at M/2 with the isotope's abundance.
  struct Doubly {
    const char* Target;
    const char* Ion;
    const char* Source;
  };
  // Each ion has twice the mass number of its target, for example 156 / 2 = 78 for 156Dy++ at
  // 78Se. The last case is the one the file lists: its source must stay "file", and the count
  // below shows that the general rule for isotopes does not add it a second time.
  const Doubly cases[] = {{"23Na", "46Ca++", "elements"},  {"78Se", "156Dy++", "elements"},
                          {"79Br", "158Dy++", "elements"}, {"90Zr", "180Ta++", "elements"},
                          {"92Mo", "184Os++", "elements"}, {"95Mo", "190Pt++", "elements"},
                          {"117Sn", "234U++", "elements"}, {"56Fe", "112Cd++", "file"}};
  for (const Doubly& c : cases) {
    // The helper takes the resolution before the threshold, so this asks for resolution 0 and a
    // minimum abundance of 0.0001 %. The threshold has to be this low for the rarest isotopes to
    // come through.
    const Answer answer = host.Interferences({c.Target}, "Ar", 0.0, 0.0001);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const std::vector<std::string> formulas = FormulasOf(answer);
    EXPECT_EQ(std::count(formulas.begin(), formulas.end(), c.Ion), 1) << c.Ion << " at " << c.Target;
    const Json* row = RowOf(answer, c.Ion);
    // The EXPECT on the count reports a missing ion but does not stop the test, so the null row is
    // skipped here and the remaining cases still run.
    if (row == nullptr) continue;
    EXPECT_EQ((*row)["source"], c.Source) << c.Ion;
    EXPECT_EQ((*row)["charge"], 2) << c.Ion;
    EXPECT_EQ((*row)["class"], "doubly charged") << c.Ion;
  }
  // 46Ca++: half the mass of 46Ca, its 0.004 %; gone under a threshold above it.
  const Answer sodium = host.Interferences({"23Na"}, "Ar", 0.0, 0.001);
  const Json& calcium = *RowOf(sodium, "46Ca++");
  EXPECT_DOUBLE_EQ(calcium["mass"].get<double>(), 45.9536877 / 2);
  EXPECT_DOUBLE_EQ(calcium["abundance_percent"].get<double>(), 0.004);
  // The threshold is compared with the isotope's own abundance in percent: 0.004 passes the 0.001
  // used above and fails 0.005.
  EXPECT_EQ(RowOf(host.Interferences({"23Na"}, "Ar", 0.0, 0.005), "46Ca++"), nullptr);
  // Hydrogen has one electron to lose.
  EXPECT_EQ(RowOf(host.Interferences({"0.5"}, "Ar", 0.0, 0.0), "1H++"), nullptr);
}

TEST(InterferenceAnswers, TheIonsMzBesideItsNeutralMass) {
  AnalysisHost host;
  // 56Fe+ at 55.93493554 u less one electron (CODATA 2022): 55.934387 u,
  // as a mass scale calibrated on ions reads it.
  const Answer mass = host.Interferences({"56.0"});
  const Json& iron = *RowOf(mass, "56Fe");
  EXPECT_NEAR(iron["mz"].get<double>(), 55.934387, 5e-7);
  EXPECT_DOUBLE_EQ(iron["mass"].get<double>(), 55.93493554);
  // A doubly charged ion: (M - 2 me)/2, half the mass less one electron;
  // distances stay on the neutral scale.
  const Answer answer = host.Interferences({"56Fe"});
  const Json& cadmium = *RowOf(answer, "112Cd++");
  // The row's mass is already M/2, so one electron mass is taken off and not two: (M - 2 me)/2 =
  // M/2 - me.
  EXPECT_NEAR(cadmium["mz"].get<double>(), cadmium["mass"].get<double>() - 5.485799090441e-4, 1e-12);
  EXPECT_NEAR(cadmium["delta_mass"].get<double>(), cadmium["mass"].get<double>() - 55.93493554, 1e-9);
  EXPECT_EQ(answer.Document["electron_mass"], 5.485799090441e-4);
  // Without constants there is no m/z, and the rest stays.
  ASSERT_EQ(KalvoAnalysisReadConstants(host.Context(), nullptr, nullptr), KALVO_ANALYSIS_OK);
  const Answer bare = host.Interferences({"56Fe"});
  EXPECT_TRUE((*RowOf(bare, "112Cd++"))["mz"].is_null());
  EXPECT_TRUE(bare.Document["electron_mass"].is_null());
}

TEST(InterferenceAnswers, AConstantsFileThatCannotServeIsRefused) {
  AnalysisHost host;
  const std::string folder = testing::TempDir();
  // A file name with the text to put in it. The cases cover a file that does not exist, a key that
  // is absent, a value with a unit after the number, a negative value and an infinite one. All of
  // them must end in the same status, with the path in the message.
  struct BadConstants {
    const char* Name;
    const char* Text;  // null: no file
  };
  const BadConstants cases[] = {{"missing.ini", nullptr},
                                {"no-key.ini", "[Constants]\nProtonMass=1.007\n"},
                                {"not-a-number.ini", "[Constants]\nElectronMass=0.00055 u\n"},
                                {"negative.ini", "[Constants]\nElectronMass=-5.5e-4\n"},
                                {"not-finite.ini", "[Constants]\nElectronMass=inf\n"}};
  for (const BadConstants& c : cases) {
    const std::string path = folder + "/kalvo-constants-" + c.Name;
    // A file left by an earlier run is deleted first; otherwise the case without text could find
    // one to read. For the other cases, the temporary stream on the next line is closed at the end
    // of its statement, so the text is on disk before the library opens it.
    std::remove(path.c_str());
    if (c.Text) std::ofstream(path) << c.Text;
    const Answer answer = host.Ask([&](KalvoAnalysis* context, const char** json) {
      return KalvoAnalysisReadConstants(context, path.c_str(), json);
    });
    EXPECT_EQ(answer.Status, KALVO_ANALYSIS_FILE_ERROR) << c.Name;
    EXPECT_NE(answer.Error.find(path), std::string::npos) << answer.Error;
  }
  // The earlier constants stay.
  const Answer kept = host.Interferences({"56.0"});
  EXPECT_FALSE((*RowOf(kept, "56Fe"))["mz"].is_null());
  // A replaced constant is what the answer uses.
  const std::string other = folder + "/kalvo-constants-other.ini";
  // The section and key are in lower case, with spaces around the key and value and a comment line
  // on top, so the reader must accept all of these. The value is far from the real one, which
  // makes its effect plain: 55.93493554 - 0.001 = 55.93393554.
  std::ofstream(other) << "; another value\n[constants]\n  electronmass = 0.001 \n";
  const Answer read = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisReadConstants(context, other.c_str(), json);
  });
  ASSERT_EQ(read.Status, KALVO_ANALYSIS_OK) << read.Error;
  EXPECT_EQ(read.Document["electron_mass"], 0.001);
  const Answer replaced = host.Interferences({"56.0"});
  EXPECT_DOUBLE_EQ((*RowOf(replaced, "56Fe"))["mz"].get<double>(), 55.93393554);
}

struct Classified {
  const char* Target;
  const char* Components;
  const char* Formula;
  const char* Class;
};

TEST(InterferenceAnswers, EveryRowHasAClassOfTheClassTable) {
  AnalysisHost host;
  // Several formulas would fit more than one class, and these cases fix which one wins. 40Ar16O
  // counts as plasma and not as an oxide or argide, 40Ca16O1H as a hydroxide and not an oxide or
  // hydride, and 31P16O16O as a dioxide.
  const Classified cases[] = {
      {"87Sr", "Ar", "87Rb", "isobar"},
      {"56Fe", "Ar,O", "112Cd++", "doubly charged"},
      {"56Fe", "Ar,O", "40Ar16O", "plasma"},
      {"80Se", "Ar", "40Ar40Ar", "plasma"},
      {"63Cu", "Ar,Na", "23Na40Ar", "argide"},
      {"57Fe", "Ca,O,H", "40Ca16O1H", "hydroxide"},
      {"64Zn", "Ca,O", "48Ca16O", "oxide"},
      {"63Cu", "P,O", "31P16O16O", "dioxide"},
      {"56Fe", "Fe,H", "54Fe1H1H", "hydride"},
      {"54Fe", "Ca,N", "40Ca14N", "nitride"},
      {"52Cr", "Ca,C", "12C40Ca", "carbide"},
      {"58Ni", "Na,Cl", "23Na35Cl", "chloride"},
      {"59Co", "Ca,F", "19F40Ca", "fluoride"},
      {"64Zn", "S", "32S32S", "sulfide"},
      {"80Se", "Ca", "40Ca40Ca", "other polyatomic"},
  };
  for (const Classified& c : cases) {
    const Answer answer = host.Interferences({c.Target}, c.Components);
    const Json* row = RowOf(answer, c.Formula);
    ASSERT_NE(row, nullptr) << c.Formula << " at " << c.Target;
    EXPECT_EQ((*row)["class"], c.Class) << c.Formula;
  }
  const Answer classes =
      host.Ask([](KalvoAnalysis* context, const char** json) { return KalvoAnalysisClasses(context, json); });
  ASSERT_EQ(classes.Status, KALVO_ANALYSIS_OK);
  std::vector<std::string> names;
  for (const Json& known : classes.Document["classes"]) {
    names.push_back(known["name"]);
    EXPECT_FALSE(known["definition"].get<std::string>().empty());
    EXPECT_FALSE(known["example"].get<std::string>().empty());
  }
  // Comparing whole vectors fixes the order of the class table as well as its names, so adding,
  // renaming or moving a class means changing this list too.
  EXPECT_EQ(names,
            (std::vector<std::string>{"doubly charged", "doubly charged polyatomic", "isobar", "plasma", "argide",
                                      "hydroxide", "oxide", "dioxide", "trioxide", "hydride", "nitride", "carbide",
                                      "chloride", "fluoride", "sulfide", "other polyatomic"}));
  const Answer iron = host.Interferences({"56Fe"});
  for (const Json& row : Rows(iron)) {
    EXPECT_NE(std::find(names.begin(), names.end(), row["class"]), names.end()) << row["class"];
  }
}

TEST(InterferenceAnswers, DistanceAndResolvingPower) {
  AnalysisHost host;
  const Answer answer = host.Interferences({"56Fe"}, nullptr, 3000);
  const Json& cadmium = *RowOf(answer, "112Cd++");
  // Resolving power here is m/dm: 40Ar16O lies 0.0223622 u above 56Fe, and 55.934936 / 0.0223622
  // is about 2501. For 112Cd++ the distance is about 0.01645 u, which gives 3401. At R 3000 the
  // oxide is therefore separated, while the cadmium ion is not but still counts as resolved.
  EXPECT_NEAR(cadmium["resolving_power"].get<double>(), 3401, 1);
  // A quarter of 56Fe's height: at R 3000 it leaves far less than 1 % in
  // the window, though its peak does not stand apart.
  EXPECT_TRUE(cadmium["resolved"].get<bool>());
  EXPECT_EQ(cadmium["verdict"], "within tolerance");
  const Json& oxide = *RowOf(answer, "40Ar16O");
  EXPECT_NEAR(oxide["resolving_power"].get<double>(), 2501, 1);
  EXPECT_TRUE(oxide["resolved"].get<bool>());
  EXPECT_EQ(oxide["verdict"], "separated");
  // The R it needs is rounded up and lies below m/dm: the window is
  // narrower than the 10 % valley's distance.
  const double needed = oxide["needed_resolution"].get<double>();
  EXPECT_EQ(needed, std::ceil(needed));
  EXPECT_LT(needed, 2501);
  EXPECT_EQ(answer.Document["instrument"], "sector-field");
  EXPECT_NEAR(oxide["delta_mass"].get<double>(), 0.0223622, 1e-7);
  EXPECT_NEAR(oxide["delta_ppm"].get<double>(), 399.79, 0.01);
  // The flags are counted again from the rows, so the total stored for the target cannot drift
  // away from what the rows say.
  std::size_t resolved = 0;
  for (const Json& row : Rows(answer)) resolved += row["resolved"].get<bool>();
  EXPECT_EQ(answer.Document["targets"][0]["resolved_count"], resolved);
  const Answer rubidium = host.Interferences({"87Sr"});
  EXPECT_NEAR((*RowOf(rubidium, "87Rb"))["resolving_power"].get<double>(), 287000, 1000);
}

TEST(InterferenceAnswers, NumbersCarryNoBinaryArtefacts) {
  AnalysisHost host;
  const char* json = nullptr;
  // The C function is called directly because the check needs the raw text: parsing would turn the
  // digits into doubles and lose how they were written. Null targets with a count of 0 ask for the
  // whole isotope file.
  ASSERT_EQ(KalvoAnalysisInterferences(host.Context(), nullptr, 0, nullptr, nullptr, 0.01, 3000, &json),
            KALVO_ANALYSIS_OK);
  // A run of zeros or nines before a last digit is what arithmetic leaves.
  const std::regex artefact("[0-9]\\.[0-9]*(0000000|9999999)[0-9]");
  std::cmatch match;
  EXPECT_FALSE(std::regex_search(json, match, artefact)) << match.str();
  EXPECT_EQ(Json::parse(json)["targets"].size(), 288u) << "no targets: every isotope of the file";
}

TEST(InterferenceAnswers, ManyTargetsInTheOrderGiven) {
  AnalysisHost host;
  const Answer answer = host.Interferences({"Fe", "75As", "56.0"});
  ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
  std::vector<std::string> texts;
  for (const Json& target : answer.Document["targets"]) texts.push_back(target["target"]["text"]);
  // An element stands for its isotopes in order of mass, so "Fe" alone fills the first four
  // places. That puts 75As at index 4 and the plain mass 56.0 at index 5, which the lookups below
  // rely on.
  EXPECT_EQ(texts, (std::vector<std::string>{"54Fe", "56Fe", "57Fe", "58Fe", "75As", "56.0"}));
  const Json& mass = answer.Document["targets"][5]["target"];
  EXPECT_EQ(mass["mass"], 56.0);
  EXPECT_TRUE(mass["isotope"].is_null());
  EXPECT_EQ(answer.Document["targets"][1]["target"]["isotope"]["mass_number"], 56);
}

struct BadSearch {
  std::vector<std::string> Targets;
  const char* Components;
  double Threshold;
  double Resolution;
  int32_t Status;
  const char* MessagePart;
};

TEST(InterferenceAnswers, BadSearchesAreRefusedWithTheRange) {
  AnalysisHost host;
  // The status tells two kinds of refusal apart. 59Fe is written correctly but is not in the data,
  // so it is NOT_FOUND; the others are malformed or out of range, so they are BAD_ARGUMENT.
  const BadSearch cases[] = {
      {{"1000"}, nullptr, 0.01, 0, KALVO_ANALYSIS_BAD_ARGUMENT, "299.5 u"},
      {{"-3"}, nullptr, 0.01, 0, KALVO_ANALYSIS_BAD_ARGUMENT, "target mass: must be from 0 u to below 299.5 u: '-3'"},
      {{"Qq"}, nullptr, 0.01, 0, KALVO_ANALYSIS_BAD_ARGUMENT, "not a mass, an isotope"},
      {{"59Fe"}, nullptr, 0.01, 0, KALVO_ANALYSIS_NOT_FOUND, "no isotope 59Fe"},
      {{"56Fe"}, nullptr, 101, 0, KALVO_ANALYSIS_BAD_ARGUMENT, "0 to 100"},
      {{"56Fe"}, nullptr, -1, 0, KALVO_ANALYSIS_BAD_ARGUMENT, "0 to 100"},
      {{"56Fe"}, nullptr, 0.01, -5, KALVO_ANALYSIS_BAD_ARGUMENT, "resolution"},
      {{"56Fe"},
       "Ar,O:150",
       0.01,
       0,
       KALVO_ANALYSIS_BAD_ARGUMENT,
       "components: minimum abundance of O: must be a percentage from 0 to 100: '150'"},
      {{"56Fe"},
       "Ar,O: x",
       0.01,
       0,
       KALVO_ANALYSIS_BAD_ARGUMENT,
       "components: minimum abundance of O: not a number: 'x'"},
      {{"56Fe"}, "Ar,,O", 0.01, 0, KALVO_ANALYSIS_BAD_ARGUMENT, "empty entry"},
      {{"56Fe"}, "Ar,Xq", 0.01, 0, KALVO_ANALYSIS_BAD_ARGUMENT, "unknown element"},
  };
  for (const BadSearch& bad : cases) {
    // The struct holds the threshold before the resolution, but the helper takes them the other
    // way round. Both are doubles, so the compiler would not notice a swap.
    const Answer answer = host.Interferences(bad.Targets, bad.Components, bad.Resolution, bad.Threshold);
    EXPECT_EQ(answer.Status, bad.Status) << bad.Targets[0];
    EXPECT_NE(answer.Error.find(bad.MessagePart), std::string::npos) << answer.Error;
  }
}

TEST(InterferenceAnswers, AComponentNamedTwiceCountsOnceWithAWarning) {
  AnalysisHost host;
  // Argon is given by symbol, by name and by atomic number, 18. The three collapse into one
  // component, leaving two in all, and the two repeats share a single warning.
  const Answer twice = host.Interferences({"56Fe"}, "Ar,O,argon,18");
  ASSERT_EQ(twice.Status, KALVO_ANALYSIS_OK) << twice.Error;
  EXPECT_EQ(twice.Document["components"].size(), 2u);
  ASSERT_EQ(twice.Document["warnings"].size(), 1u);
  EXPECT_NE(twice.Document["warnings"][0]["message"].get<std::string>().find("Ar"), std::string::npos);
  EXPECT_EQ(Rows(twice), Rows(host.Interferences({"56Fe"}, "Ar,O")));
}

TEST(InterferenceAnswers, SeparateContextsAnswerAtOnceAsOneDoes) {
  const std::vector<std::string> targets = {"56Fe", "Se", "87Sr", "40Ar"};
  const Json alone = AnalysisHost().Interferences(targets, nullptr, 3000).Document;
  std::vector<Json> answers(4);
  std::vector<std::thread> threads;
  for (Json& answer : answers) {
    // Each thread has its own host and writes to its own element of the vector. The vector is
    // sized before the loop and does not grow, so the captured references stay valid, and the
    // answers are read after every thread has been joined.
    threads.emplace_back([&] {
      AnalysisHost host;
      for (int round = 0; round < 5; ++round) answer = host.Interferences(targets, nullptr, 3000).Document;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Json& answer : answers) EXPECT_EQ(answer, alone);
}

}  // namespace
}  // namespace kalvo_test

namespace kalvo_test {
namespace {

// Rows beside the window reach it through their tails: published tables
// list 91Zr++ at 45.45 beside 45Sc and 46Ti, and the argon ions beside
// their neighbours; each keeps its class and says it is a tail.
TEST(InterferenceAnswers, TailRowsBesideTheWindow) {
  AnalysisHost host;
  struct Tail {
    const char* Target;
    const char* Formula;
    const char* Class;
  };
  // The targets lie on both sides of the interfering ion. 91Zr++ at 45.45 is about 0.5 u above
  // 45Sc and 0.5 u below 46Ti, and 40Ar is about 1 u from either potassium isotope. Hence the
  // absolute value in the distance check below.
  const Tail tails[] = {
      {"45Sc", "91Zr++", "doubly charged"},
      {"46Ti", "91Zr++", "doubly charged"},
      {"39K", "40Ar", "isobar"},
      {"41K", "40Ar", "isobar"},
      {"55Mn", "40Ar16O", "plasma"},
      {"57Fe", "40Ar16O", "plasma"},
  };
  for (const Tail& tail : tails) {
    const Answer answer = host.Interferences({tail.Target}, nullptr, 3000);
    const Json* row = RowOf(answer, tail.Formula);
    ASSERT_NE(row, nullptr) << tail.Formula << " at " << tail.Target;
    EXPECT_TRUE((*row)["tail"].get<bool>()) << tail.Formula;
    EXPECT_EQ((*row)["class"], std::string(tail.Class)) << tail.Formula;
    EXPECT_GT(std::abs((*row)["delta_mass"].get<double>()), 0.3);
    // Weighed by abundance, a tail leaves far below 1 %.
    EXPECT_EQ((*row)["verdict"], "separated") << tail.Formula << " at " << tail.Target;
  }
  // Rows inside the window are not tails.
  const Answer iron = host.Interferences({"56Fe"}, nullptr, 3000);
  EXPECT_FALSE((*RowOf(iron, "40Ar16O"))["tail"].get<bool>());
}

TEST(InterferenceAnswers, TheInstrumentAndItsFiguresAreTheCallersToSet) {
  // One context serves the whole test, and its settings last from call to call, so the order of
  // the steps matters: later checks read what earlier calls left behind.
  AnalysisHost host;
  const char* json = nullptr;
  ASSERT_EQ(KalvoAnalysisSetInstrument(host.Context(), "quadrupole", 0.0, nullptr, nullptr, &json), KALVO_ANALYSIS_OK);
  const Json set = Json::parse(json);
  EXPECT_EQ(set["instrument"], "quadrupole");
  EXPECT_NE(set["resolution_definition"].get<std::string>().find("10 % of its height"), std::string::npos);
  // The call passed 0.0 as the tolerance, which asks for the default of 1 % and not for a
  // tolerance of nothing.
  EXPECT_EQ(set["tolerance_percent"], 1.0);
  EXPECT_NE(set["peak_note"].get<std::string>().find("weighed by abundance"), std::string::npos);
  EXPECT_EQ(host.Interferences({"56Fe"}, nullptr, 300).Document["instrument"], "quadrupole");
  // With a sample on the context, its answers weigh rows by predicted
  // signal, and the instrument's note says so.
  ASSERT_EQ(KalvoAnalysisSetSample(host.Context(), "Ca:1mg/L", nullptr, nullptr, nullptr, nullptr, &json),
            KALVO_ANALYSIS_OK);
  ASSERT_EQ(KalvoAnalysisSetInstrument(host.Context(), "quadrupole", 0.0, nullptr, nullptr, &json), KALVO_ANALYSIS_OK);
  const std::string weighed = Json::parse(json)["peak_note"];
  EXPECT_EQ(weighed, host.Interferences({"56Fe"}, nullptr, 300).Document["peak_note"]);
  EXPECT_NE(weighed.find("weighed by the sample's predicted signal"), std::string::npos);
  // The sample is taken off again with a null, so that the answers below are weighed by abundance,
  // as their expected figures assume.
  ASSERT_EQ(KalvoAnalysisSetSample(host.Context(), nullptr, nullptr, nullptr, nullptr, nullptr, &json),
            KALVO_ANALYSIS_OK);

  // An abundance sensitivity of 10^-3 each side: 40Ar's tail at 39K leaves
  // about 0.1 % of 39K's signal, which a tolerance of 0.05 % does not
  // allow, whatever R.
  ASSERT_EQ(KalvoAnalysisSetInstrument(host.Context(), "sector-field", 0.05, "1e-3", nullptr, &json),
            KALVO_ANALYSIS_OK);
  const Answer potassium = host.Interferences({"39K"}, nullptr, 10000);
  const Json* argon = RowOf(potassium, "40Ar");
  ASSERT_NE(argon, nullptr);
  EXPECT_EQ((*argon)["verdict"], "not separated");
  // The needed resolution is null because no R would do: the tail comes from the abundance
  // sensitivity, which a higher resolution does not reduce.
  EXPECT_TRUE((*argon)["needed_resolution"].is_null());

  // Errors leave the instrument as it was.
  for (const auto& [instrument, tolerance, sensitivity] :
       {std::tuple<const char*, double, const char*>{"magnetic", 0.0, nullptr},
        {"quadrupole", 100.0, nullptr},
        {"quadrupole", -1.0, nullptr},
        {"quadrupole", 0.0, "0.02"},
        {"quadrupole", 0.0, "1e-6,x"}}) {
    EXPECT_EQ(KalvoAnalysisSetInstrument(host.Context(), instrument, tolerance, sensitivity, nullptr, &json),
              KALVO_ANALYSIS_BAD_ARGUMENT)
        << instrument << ' ' << tolerance;
    EXPECT_NE(std::string(KalvoAnalysisLastError(host.Context())), "");
  }
  // Four of the refused calls named the quadrupole, yet the sensitivity set before them is still
  // in force: a refused call applies none of its arguments.
  EXPECT_EQ(host.Interferences({"39K"}, nullptr, 3000).Document["abundance_sensitivity"]["low"], 1e-3);

  // The user's own peak constants: a file of the bundled one's form.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kalvo-peak-file-test";
  std::filesystem::create_directories(folder);
  const std::string own = (folder / "peaks.ini").string();
  {
    std::ofstream file(own);
    file << "[sector-field]\nflat_top=0\nwindow=0.2\nabundance_sensitivity_low=1e-7\n"
            "abundance_sensitivity_high=1e-7\ntail_exponent=2\ntail_flat_within=0.05\nvalley_level=0.5\n";
  }
  ASSERT_EQ(KalvoAnalysisSetInstrument(host.Context(), nullptr, 0.0, nullptr, own.c_str(), &json), KALVO_ANALYSIS_OK);
  EXPECT_EQ(Json::parse(json)["peak_file"], own);
  const Answer narrow = host.Interferences({"56Fe"}, nullptr, 3000);
  EXPECT_EQ(narrow.Document["abundance_sensitivity"]["low"], 1e-7);
  // A narrower window takes less of 40Ar16O: it needs less R.
  EXPECT_LT((*RowOf(narrow, "40Ar16O"))["needed_resolution"].get<double>(), 2139);
  {
    // Opening the file again empties it, so the section now has its window and nothing else. An
    // incomplete file is a BAD_ARGUMENT whose message says what it lacks, whereas the file that
    // does not exist, further down, is a FILE_ERROR.
    std::ofstream file(own);
    file << "[sector-field]\nwindow=0.2\n";
  }
  EXPECT_EQ(KalvoAnalysisSetInstrument(host.Context(), nullptr, 0.0, nullptr, own.c_str(), &json),
            KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_NE(std::string(KalvoAnalysisLastError(host.Context())).find("lacks"), std::string::npos);
  const std::string missing = (folder / "none.ini").string();
  EXPECT_EQ(KalvoAnalysisSetInstrument(host.Context(), nullptr, 0.0, nullptr, missing.c_str(), &json),
            KALVO_ANALYSIS_FILE_ERROR);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kalvo_test
