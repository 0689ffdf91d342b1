// Nothing a person types or names is taken in silence: every list has one
// rule for an entry named twice (it counts once, as first named, and a
// warning says so) and one for zero (taken where it is a figure that can be
// zero, refused where the entry would name nothing), numbers are bounded
// where they are read, and an interference file that yields no entry is
// said to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis_host.hpp"
#include "support/test_support.hpp"

namespace kalvo_test {
namespace {

struct ListCase {
  const char* What;
  const char* Text;
  int32_t Status;
  const char* Said;  // in the message or the warnings; null: no warning at all
};

Answer SetSample(AnalysisHost& host, const char* matrix, const char* tune) {
  return host.Ask([&](KalvoAnalysis* c, const char** json) {
    return KalvoAnalysisSetSample(c, matrix, nullptr, tune, nullptr, nullptr, json);
  });
}

Answer Correct(AnalysisHost& host, const char* absent, const char* ratios, const char* monitors, const char* counts) {
  return host.Ask([&](KalvoAnalysis* c, const char** json) {
    return KalvoAnalysisCorrect(c, "75As", "Ar,Cl", absent, ratios, monitors, counts, nullptr, 0.01, 0.0, 0, nullptr,
                                json);
  });
}

Answer Ask(AnalysisHost& host, const ListCase& list) {
  const std::string what = list.What;
  if (what == "matrix") return SetSample(host, list.Text, nullptr);
  if (what == "tune") return SetSample(host, nullptr, list.Text);
  if (what == "components") return host.Interferences({"75As"}, list.Text);
  if (what == "formation") {
    return host.Ask([&](KalvoAnalysis* c, const char** json) {
      return KalvoAnalysisChoose(c, "Fe", nullptr, nullptr, list.Text, nullptr, 0.01, 4000.0, json);
    });
  }
  if (what == "absent") return Correct(host, list.Text, nullptr, nullptr, nullptr);
  if (what == "ratios") return Correct(host, nullptr, list.Text, nullptr, nullptr);
  if (what == "monitors") return Correct(host, nullptr, nullptr, list.Text, nullptr);
  return Correct(host, nullptr, nullptr, nullptr, list.Text);
}

TEST(TypedLists, OneRuleForRepeatsAndOneForZero) {
  const ListCase cases[] = {
      // Named twice: the first counts, and the warning names the entry.
      {"matrix", "Ca:1000mg/L,Na,Ca:5mg/L", KALVO_ANALYSIS_OK, "matrix element Ca is named more than once"},
      {"tune", "CeO/Ce=0.02,Ba++/Ba+=0.03,CeO+/Ce+=0.05", KALVO_ANALYSIS_OK,
       "tune ratio CeO/Ce is named more than once"},
      {"tune", "Ba2+/Ba+=0.03,Ba++/Ba=1%", KALVO_ANALYSIS_OK, "tune ratio Ba++/Ba+ is named more than once"},
      {"components", "Ar,Cl,O,argon", KALVO_ANALYSIS_OK, "component Ar is named more than once"},
      {"formation", "oxide=0.1,doubly-charged=0.2,oxide=0.3", KALVO_ANALYSIS_OK,
       "formation factor of oxide is named more than once"},
      {"absent", "Kr,krypton", KALVO_ANALYSIS_OK, "absent element Kr is named more than once"},
      {"ratios", "40Ar37Cl/40Ar35Cl=0.32,40Ar37Cl/40Ar35Cl=0.33", KALVO_ANALYSIS_OK,
       "ratio 40Ar37Cl/40Ar35Cl is named more than once"},
      {"monitors", "40Ar37Cl,40Ar37Cl", KALVO_ANALYSIS_OK, "is named more than once"},
      {"counts", "m75=1e5,75=2e5", KALVO_ANALYSIS_OK, "counts of mass m75 is named more than once"},
      // Zero: a figure that can be zero is taken; an entry that would name
      // nothing is refused, in whatever unit.
      {"matrix", "Ca:0", KALVO_ANALYSIS_BAD_ARGUMENT, "Ca"},
      {"matrix", "Ca:0mg/L", KALVO_ANALYSIS_BAD_ARGUMENT, "concentration of Ca is not above 0"},
      {"matrix", "Ca:0%", KALVO_ANALYSIS_BAD_ARGUMENT, "concentration of Ca is not above 0"},
      {"tune", "CeO/Ce=0", KALVO_ANALYSIS_OK, nullptr},
      {"components", "Ar,O:0", KALVO_ANALYSIS_OK, nullptr},
      {"formation", "oxide=0", KALVO_ANALYSIS_OK, nullptr},
      {"counts", "m75=0", KALVO_ANALYSIS_OK, nullptr},
      {"ratios", "40Ar37Cl/40Ar35Cl=0", KALVO_ANALYSIS_BAD_ARGUMENT, "above 0"},
      // Bounded where read, the refusal naming the entry.
      {"tune", "CeO/Ce=1e308", KALVO_ANALYSIS_BAD_ARGUMENT, "tune: the ratio in 'CeO/Ce=1e308' is above"},
      {"tune", "Ba++/Ba+=2e6", KALVO_ANALYSIS_BAD_ARGUMENT, "'Ba++/Ba+=2e6'"},
      {"tune", "CeO/Ce=1e6", KALVO_ANALYSIS_OK, nullptr},
  };
  for (const ListCase& list : cases) {
    AnalysisHost host;
    const Answer answer = Ask(host, list);
    const std::string label = std::string(list.What) + " " + list.Text;
    ASSERT_EQ(answer.Status, list.Status) << label << ": " << answer.Error;
    if (list.Status != KALVO_ANALYSIS_OK) {
      EXPECT_NE(answer.Error.find(list.Said), std::string::npos) << label << ": " << answer.Error;
      continue;
    }
    const std::string warnings = answer.Document.at("warnings").dump();
    if (list.Said == nullptr) {
      EXPECT_EQ(warnings.find("more than once"), std::string::npos) << label << ": " << warnings;
    } else {
      EXPECT_NE(warnings.find(list.Said), std::string::npos) << label << ": " << warnings;
    }
  }
}

// The first of two entries is the one that counts.
TEST(TypedLists, TheFirstOfTwoEntriesCounts) {
  AnalysisHost host;
  const Answer sample = SetSample(host, nullptr, "CeO/Ce=0.02,CeO/Ce=0.5");
  ASSERT_EQ(sample.Status, KALVO_ANALYSIS_OK) << sample.Error;
  EXPECT_NE(sample.Document.dump().find("0.02"), std::string::npos) << sample.Document.dump();
  EXPECT_EQ(sample.Document.at("sample").dump().find("0.5"), std::string::npos) << sample.Document.dump();

  const Answer counted = Correct(host, nullptr, nullptr, nullptr, "m75=1e5,m75=7e7");
  ASSERT_EQ(counted.Status, KALVO_ANALYSIS_OK) << counted.Error;
  EXPECT_EQ(counted.Document.dump().find("70000000"), std::string::npos);
}

// An interference file that yields no entry adds no row; the answer says
// so, naming the file, and still answers (the core library reads such a
// file as one of no entries, and hosts rely on that).
TEST(TypedLists, AnInterferenceFileOfNoEntryIsSaid) {
  TempDir dir;
  const struct {
    const char* Name;
    std::string Bytes;
    bool Said;
  } files[] = {
      {"empty.ils", "", true},
      {"noise.ils", std::string("\x01\xFF\xD4\x00\x9C garbage\n\x7F\x80", 14), true},
      {"heading.ils", "mass abundance formula\n\n", true},
      {"one.ils", "55.951382 24.109 112Cd++\n", false},
  };
  for (const auto& file : files) {
    const std::string path = dir.Write(file.Name, file.Bytes).string();
    AnalysisHost host;
    const Answer answer = host.Ask([&](KalvoAnalysis* c, const char** json) {
      const char* const targets[] = {"56Fe"};
      return KalvoAnalysisInterferences(c, targets, 1, nullptr, path.c_str(), 0.01, 0.0, json);
    });
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << file.Name << ": " << answer.Error;
    bool said = false;
    for (const Json& warning : answer.Document.at("warnings")) {
      if (warning.at("file") == path &&
          warning.at("message").get<std::string>().find("no entry") != std::string::npos) {
        said = true;
      }
    }
    EXPECT_EQ(said, file.Said) << file.Name << ": " << answer.Document.at("warnings").dump();
    EXPECT_EQ(RowOf(answer, "112Cd++") != nullptr, true) << "the isotope's own row stays";
  }
}

}  // namespace
}  // namespace kalvo_test
