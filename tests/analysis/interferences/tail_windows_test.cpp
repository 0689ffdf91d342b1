// A question keeps, once, the combinations its tails' queries find at every
// mass, and each target's tails' windows take their part of them: the rows
// must be those the windows' own searches give, row for row and bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "analysis/interferences/tail_rows.hpp"

namespace kalvo::analysis {
namespace {

const ElementData& TailData() {
  static const std::unique_ptr<ElementData> data = [] {
    Outcome<ElementReading> reading = ReadElementsFile(KALVO_SOURCE_DATA_DIR "/elements.els");
    EXPECT_TRUE(reading);
    return std::move(reading->Data);
  }();
  return *data;
}

TEST(TailWindows, KeptCombinationsGiveTheWindowsOwnRows) {
  const struct {
    const char* Components;
    double Threshold;
    int Atoms;
  } cases[] = {
      {"Ar,O,N,H,C", 0.01, 4},
      {"Ar,O,N,H,C,Cl,S,Ca,Na,Zr,Ba,Nd", 0.001, 3},
      {"Ar:50,O,H:0,Fe,Sr", 0.0, 2},
  };
  std::size_t tails = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Components);
    InterferenceQuery query;
    query.Components = ParseComponents(c.Components)->Choices;
    query.ThresholdPercent = c.Threshold;
    query.MaxAtoms = c.Atoms;
    InterferenceQuery keeping = query;
    KeepComponentIsotopes(TailData(), keeping);
    ASSERT_TRUE(keeping.Isotopes->NeighbourTails);
    ASSERT_TRUE(keeping.Isotopes->HalfMassTails);
    Outcome<std::vector<Target>> targets =
        // The last two put 40Ar at the ends of their neighbours' windows.
        ResolveTargets(TailData(), {"K", "Ca", "Sc", "Ti", "Mn", "Fe", "Se", "Sr", "Cd", "Ba", "56.5", "80.0",
                                    "38.7623831237", "41.1623831237"});
    ASSERT_TRUE(targets);
    for (const Target& target : *targets) {
      const std::vector<InterferenceRow> searched = TailRows(TailData(), query, target);
      const std::vector<InterferenceRow> kept = TailRows(TailData(), keeping, target);
      ASSERT_EQ(kept.size(), searched.size()) << target.Text;
      for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].Notation, searched[i].Notation) << target.Text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(kept[i].Mass), std::bit_cast<std::uint64_t>(searched[i].Mass));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(kept[i].AbundancePercent),
                  std::bit_cast<std::uint64_t>(searched[i].AbundancePercent));
        EXPECT_EQ(kept[i].LibraryFormula, searched[i].LibraryFormula) << target.Text << " " << kept[i].Notation;
        EXPECT_EQ(kept[i].LibraryAbundancePercent, searched[i].LibraryAbundancePercent) << target.Text;
      }
      tails += kept.size();
    }
  }
  EXPECT_GT(tails, 100u);
}

}  // namespace
}  // namespace kalvo::analysis
