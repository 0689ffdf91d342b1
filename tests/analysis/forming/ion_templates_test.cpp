// Which ions an interference answer lists: at the defaults the ions that
// form (the templates of data/ion-templates.csv and the plasma species of
// the blank), every combination on request; through the C interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis_host.hpp"

namespace kalvo_test {
namespace {

const char* const kPlasmaComponents = "Ar,O,N,H,C";

Answer UseTemplates(AnalysisHost& host, const char* file, int32_t every) {
  return host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetIonTemplates(context, file, every, json);
  });
}

// An ion's isotopes ("40Ar16O1H"), sorted, with its charge: the same ion
// whatever order a row writes it in.
std::pair<std::vector<std::string>, int> IonIdentity(const std::string& ion) {
  std::vector<std::string> isotopes;
  const std::regex isotope("[0-9]+[A-Z][a-z]?");
  for (std::sregex_iterator i(ion.begin(), ion.end(), isotope), end; i != end; ++i) isotopes.push_back(i->str());
  std::sort(isotopes.begin(), isotopes.end());
  return {isotopes, ion.ends_with("++") ? 2 : 1};
}

const Json* ListedIon(const Answer& answer, const std::string& ion) {
  const auto wanted = IonIdentity(ion);
  for (const Json& row : Rows(answer)) {
    if (IonIdentity(row["formula"]) == wanted) return &row;
  }
  return nullptr;
}

// A file of the test's own, removed at the end.
class TemplateFile {
 public:
  explicit TemplateFile(const std::string& text)
      : Path_(std::filesystem::temp_directory_path() /
              ("kalvo-templates-" + std::to_string(std::random_device{}()) + ".csv")) {
    std::ofstream(Path_, std::ios::binary) << text;
  }
  ~TemplateFile() { std::filesystem::remove(Path_); }
  TemplateFile(const TemplateFile&) = delete;
  TemplateFile& operator=(const TemplateFile&) = delete;
  std::string Path() const { return Path_.string(); }

 private:
  std::filesystem::path Path_;
};

std::string BundledTemplateText() {
  std::ifstream in(KALVO_SOURCE_DATA_DIR "/ion-templates.csv", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(IonTemplates, TheDefaultsListTheIonsThatFormAndEveryCombinationTheRest) {
  AnalysisHost host;
  const Answer formed = host.Interferences({"56Fe"});
  ASSERT_EQ(formed.Status, KALVO_ANALYSIS_OK) << formed.Error;
  EXPECT_EQ(formed.Document["listed"], "ions that form");
  EXPECT_EQ(formed.Document["templates_file"], "bundled");
  // 40Ar16O and ArNH+, the doubly charged ions, and the tails beside the
  // window (ArNH+ at 55, ArOH+ at 57, the ++ ions half a unit away).
  for (const char* ion : {"40Ar16O", "40Ar15N1H", "112Cd++", "112Sn++", "40Ar14N1H", "40Ar16O1H", "111Cd++"}) {
    const Json* row = RowOf(formed, ion);
    ASSERT_NE(row, nullptr) << ion;
    EXPECT_FALSE((*row)["template"].is_null()) << ion;
  }
  EXPECT_TRUE((*RowOf(formed, "40Ar16O1H"))["tail"].get<bool>());
  EXPECT_EQ((*RowOf(formed, "40Ar16O"))["template"], "plasma species");
  const char* invented[] = {"14N14N14N14N", "12C14N14N16O", "12C12C16O16O", "40Ar14N1H1H"};
  for (const char* ion : invented) EXPECT_EQ(RowOf(formed, ion), nullptr) << ion << " forms in no published table";

  ASSERT_EQ(UseTemplates(host, nullptr, 1).Status, KALVO_ANALYSIS_OK);
  const Answer every = host.Interferences({"56Fe"});
  EXPECT_EQ(every.Document["listed"], "every combination");
  for (const char* ion : invented) {
    const Json* row = RowOf(every, ion);
    ASSERT_NE(row, nullptr) << ion;
    EXPECT_TRUE((*row)["template"].is_null()) << ion;
  }
  // The ions that form are every combination's rows that fit a template.
  std::vector<std::string> fitting;
  for (const Json& row : Rows(every)) {
    if (!row["template"].is_null() || row["source"] == "file") fitting.push_back(row["formula"]);
  }
  std::vector<std::string> listed;
  for (const Json& row : Rows(formed)) listed.push_back(row["formula"]);
  EXPECT_EQ(listed, fitting);

  // Back to the defaults.
  ASSERT_EQ(UseTemplates(host, "", 0).Status, KALVO_ANALYSIS_OK);
  EXPECT_EQ(host.Interferences({"56Fe"}).Document, formed.Document);
}

// Every entry of the published tables in tests/analysis/data is found at the
// defaults, with a template, given the sample elements it needs.
TEST(IonTemplates, EveryIonOfPublishedTablesIsStillFound) {
  std::ifstream in(KALVO_ANALYSIS_TEST_DATA "/published_interferences.csv");
  ASSERT_TRUE(in) << "the fixture";
  AnalysisHost host;
  std::string line;
  bool header = true;
  std::size_t entries = 0;
  std::size_t found = 0;
  std::vector<std::string> classes;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (std::exchange(header, false)) continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 4u) << line;
    std::string components = kPlasmaComponents;
    std::stringstream elements(fields[2]);
    for (std::string element; elements >> element;) {
      components.push_back(',');
      components.append(element);
    }
    const Answer answer = host.Interferences({fields[0]}, components.c_str());
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    ++entries;
    const Json* row = ListedIon(answer, fields[1]);
    EXPECT_NE(row, nullptr) << fields[1] << " at " << fields[0] << " (" << fields[3] << ")";
    if (row == nullptr) continue;
    ++found;
    EXPECT_FALSE((*row)["template"].is_null()) << fields[1];
    classes.push_back((*row)["class"]);
  }
  EXPECT_EQ(found, entries);
  std::sort(classes.begin(), classes.end());
  classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
  const std::vector<std::string> expected = {"argide",           "chloride",  "dioxide", "doubly charged",
                                             "hydride",          "hydroxide", "isobar",  "nitride",
                                             "other polyatomic", "oxide",     "plasma",  "sulfide"};
  EXPECT_EQ(classes, expected) << "each class of the tables is among the entries";
}

// Each class's example (kalvo classes) is listed at the defaults where it
// says, given its elements as components.
TEST(IonTemplates, EveryClassExampleIsListed) {
  AnalysisHost host;
  const Answer classes =
      host.Ask([](KalvoAnalysis* context, const char** json) { return KalvoAnalysisClasses(context, json); });
  ASSERT_EQ(classes.Status, KALVO_ANALYSIS_OK);
  const std::regex example("([0-9A-Za-z+]+) at ([0-9]+[A-Z][a-z]?)");
  const std::regex element("[0-9]+([A-Z][a-z]?)");
  std::size_t examples = 0;
  for (const Json& known : classes.Document["classes"]) {
    const std::string text = known["example"];
    for (std::sregex_iterator i(text.begin(), text.end(), example), end; i != end; ++i) {
      const std::string ion = (*i)[1].str();
      std::string components = kPlasmaComponents;
      for (std::sregex_iterator e(ion.begin(), ion.end(), element); e != end; ++e) {
        components.push_back(',');
        components.append((*e)[1].str());
      }
      const Answer answer = host.Interferences({(*i)[2].str()}, components.c_str());
      const Json* row = ListedIon(answer, ion);
      ASSERT_NE(row, nullptr) << ion << " at " << (*i)[2].str();
      EXPECT_EQ((*row)["class"], known["name"]) << ion;
      ++examples;
    }
  }
  EXPECT_GE(examples, classes.Document["classes"].size());
}

// A sample element's ions fit their class only with the atoms it carries:
// a hydroxide one O (or two) and one H.
TEST(IonTemplates, AClassCarriesItsAtomsAlone) {
  AnalysisHost host;
  const struct {
    const char* Target;
    const char* Components;
    const char* Ion;
    bool Listed;
  } cases[] = {
      {"62Ni", "Ar,O,N,H,C,Ca", "44Ca16O1H1H", false}, {"60Ni", "Ar,O,N,H,C,Ca", "42Ca16O1H1H", false},
      {"60Ni", "Ar,O,N,H,C,Ca", "44Ca16O", true},      {"153Eu", "Ar,O,N,H,C,Ba", "135Ba16O1H1H", false},
      {"153Eu", "Ar,O,N,H,C,Ba", "137Ba16O", true},    {"59Co", "Ar,O,N,H,C,Ca", "43Ca16O", true},
      {"57Fe", "Ar,O,N,H,C,Ca", "40Ca16O1H", true},    {"65Cu", "Ar,O,N,H,C,S", "32S16O16O1H", true},
      {"75As", "Ar,O,N,H,C,Cl", "35Cl40Ar", true},     {"91Zr", "Ar,O,N,H,C,Cl", "35Cl40Ar16O", false},
  };
  for (const auto& c : cases) {
    const Answer answer = host.Interferences({c.Target}, c.Components);
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    EXPECT_EQ(ListedIon(answer, c.Ion) != nullptr, c.Listed) << c.Ion << " at " << c.Target;
  }
  // Every combination has each of them.
  ASSERT_EQ(UseTemplates(host, nullptr, 1).Status, KALVO_ANALYSIS_OK);
  for (const auto& c : cases)
    EXPECT_NE(ListedIon(host.Interferences({c.Target}, c.Components), c.Ion), nullptr) << c.Ion;
}

// The blank in use says which plasma ions form: a measured blank without
// ArNH lists no 40Ar15N1H at 56Fe.
TEST(IonTemplates, TheBlankInUseNamesThePlasmaSpecies) {
  AnalysisHost host;
  const TemplateFile blank("species,bec_ug_per_l\nAr,1e5\nArO,50\n");
  const Answer sample = host.Ask([&](KalvoAnalysis* context, const char** json) {
    return KalvoAnalysisSetSample(context, nullptr, nullptr, nullptr, blank.Path().c_str(), nullptr, json);
  });
  ASSERT_EQ(sample.Status, KALVO_ANALYSIS_OK) << sample.Error;
  const Answer answer = host.Interferences({"56Fe"});
  EXPECT_NE(RowOf(answer, "40Ar16O"), nullptr);
  EXPECT_EQ(RowOf(answer, "40Ar15N1H"), nullptr);
  EXPECT_NE(RowOf(answer, "112Cd++"), nullptr);
}

// A user's templates take the place of the bundled ones; a file that does
// not read is refused and leaves the templates as they were.
TEST(IonTemplates, AUsersTemplatesReplaceTheBundledOnesAndBadOnesAreRefused) {
  AnalysisHost host;
  const std::string bundled = BundledTemplateText();
  std::string withoutOxide;
  std::stringstream lines(bundled);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("oxide,")) withoutOxide += line + "\n";
  }
  const TemplateFile own(withoutOxide);
  const Answer set = UseTemplates(host, own.Path().c_str(), 0);
  ASSERT_EQ(set.Status, KALVO_ANALYSIS_OK) << set.Error;
  EXPECT_EQ(set.Document["templates_file"], own.Path());
  const Answer answer = host.Interferences({"56Fe"}, "Ar,O,N,H,C,Ca");
  EXPECT_EQ(RowOf(answer, "40Ca16O"), nullptr);
  EXPECT_NE(RowOf(answer, "40Ar16O"), nullptr);
  EXPECT_EQ(answer.Document["templates_file"], own.Path());

  const std::string header = "template,class,plasma_atoms,sample_atoms,example,source\n";
  const std::pair<std::string, int32_t> refused[] = {
      {header + "oxide,oxides,O,1,48Ca16O at 64Zn,x\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {header + "oxide,oxide,Fe,1,48Ca16O at 64Zn,x\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {header + "oxide,oxide,Q2,1,48Ca16O at 64Zn,x\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {header + "oxide,oxide,O,7,48Ca16O at 64Zn,x\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {header + "oxide,oxide,O,1.5,48Ca16O at 64Zn,x\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {header + "oxide,oxide,O,one,48Ca16O at 64Zn,x\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {header + "oxide,oxide,O2,1,48Ca16O at 64Zn,x\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {header + "oxide,oxide,O,1,nothing,x\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {header + ",oxide,O,1,48Ca16O at 64Zn,x\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {header + "oxide,oxide,O,1\n", KALVO_ANALYSIS_BAD_ARGUMENT},
      {"template,class,plasma_atoms,example\noxide,oxide,O,48Ca16O at 64Zn\n", KALVO_ANALYSIS_BAD_ARGUMENT},
  };
  for (const auto& [text, status] : refused) {
    const TemplateFile bad(text);
    const Answer answer = UseTemplates(host, bad.Path().c_str(), 1);
    EXPECT_EQ(answer.Status, status) << text;
    EXPECT_FALSE(answer.Error.empty());
  }
  const Answer missing = UseTemplates(host, "/nonexistent/kalvo/templates.csv", 1);
  EXPECT_EQ(missing.Status, KALVO_ANALYSIS_FILE_ERROR);
  const Answer after = host.Interferences({"56Fe"}, "Ar,O,N,H,C,Ca");
  EXPECT_EQ(after.Document["listed"], "ions that form");
  EXPECT_EQ(after.Document["templates_file"], own.Path());
}

// Choices weigh only the ions that form: no water adduct of an oxide is
// "most of the bias".
TEST(IonTemplates, AChoiceNamesNoIonThatDoesNotForm) {
  AnalysisHost host;
  const struct {
    const char* Element;
    const char* Matrix;
    const char* Ion;
  } cases[] = {{"Ni", "Ca:1000mg/L", "44Ca16O1H1H"}, {"Eu", "Ba:1000mg/L", "135Ba16O1H1H"}};
  for (const auto& c : cases) {
    const Answer answer = host.Ask([&](KalvoAnalysis* context, const char** json) {
      return KalvoAnalysisChoose(context, c.Element, nullptr, c.Matrix, nullptr, nullptr,
                                 KALVO_ANALYSIS_DEFAULT_THRESHOLD, 300.0, json);
    });
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    EXPECT_EQ(answer.Document.dump().find(c.Ion), std::string::npos) << c.Ion;
  }
}

}  // namespace
}  // namespace kalvo_test
