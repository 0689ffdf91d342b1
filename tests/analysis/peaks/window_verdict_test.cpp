// The picture agrees with the verdict: wherever a row is called
// separated, the sum the picture draws falls between the target's peak and
// the row's below the stated valley level; and its labels never overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "analysis/files/element_data.hpp"
#include "analysis/interferences/interference_answer.hpp"
#include "analysis/peaks/peak_data.hpp"
#include "analysis/picture/window_pictures.hpp"
#include "analysis/picture/window_plot.hpp"

namespace kalvo::analysis {
namespace {

const ElementData& Data() {
  static const std::unique_ptr<ElementData> data = [] {
    Outcome<ElementReading> reading = ReadElementsFile(KALVO_SOURCE_DATA_DIR "/elements.els");
    EXPECT_TRUE(reading);
    return std::move(reading->Data);
  }();
  return *data;
}

InterferenceQuery QueryOf(const char* components, Instrument instrument, double resolution) {
  InterferenceQuery query;
  query.Components = ParseComponents(components)->Choices;
  query.InterferencePath = KALVO_SOURCE_DATA_DIR "/interfer.ils";
  query.Resolution = resolution;
  query.Peaks = PeakModel{*DefaultPeakConstants(instrument), kDefaultTolerancePercent};
  return query;
}

// The drawn sum's value at a mass the curve holds (each peak's own mass).
double SumAt(const std::vector<std::pair<double, double>>& sum, double mass) {
  const auto at = std::min_element(sum.begin(), sum.end(), [&](const auto& a, const auto& b) {
    return std::abs(a.first - mass) < std::abs(b.first - mass);
  });
  return at->second;
}

TEST(WindowVerdict, EverySeparatedRowHasAValleyInTheDrawnSum) {
  std::size_t separated = 0;
  for (const Instrument instrument : {Instrument::kQuadrupole, Instrument::kSectorField}) {
    const double valley = DefaultPeakConstants(instrument)->ValleyLevel;
    for (const double resolution : {300.0, 2000.0, 3000.0, 4000.0, 10000.0}) {
      const InterferenceQuery query = QueryOf("Ar,O,N,H,C,Cl,S,Na,Ca", instrument, resolution);
      Outcome<std::vector<Target>> targets =
          ResolveTargets(Data(), {"K", "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Cu", "Zn", "As", "Se"});
      ASSERT_TRUE(targets);
      for (const Target& target : *targets) {
        const TargetAnswer answer = AnswerTarget(Data(), query, target);
        // A target buried under a row that is not separated (40K under
        // 40Ar) has no peak of its own to show a valley beside.
        if (std::any_of(answer.Rows.begin(), answer.Rows.end(), [](const InterferenceRow& row) {
              return row.Separated && row.Separated->Kind == Verdict::kNotSeparated && row.Signal >= 1.0;
            })) {
          continue;
        }
        const Picture picture = InterferencesPicture(query, {answer});
        const std::vector<std::pair<double, double>> sum = DrawnSum(picture.Panels.front());
        ASSERT_FALSE(sum.empty());
        for (const InterferenceRow& row : answer.Rows) {
          if (!row.Separated || row.Separated->Kind != Verdict::kSeparated || row.Tail) continue;
          const double low = std::min(target.Mass, row.Mass);
          const double high = std::max(target.Mass, row.Mass);
          // A peak between the two that is itself not separated from the
          // target (the table says so), or as high as this one, fills the
          // valley from the target's side: the valley is then its, and the
          // rows next to the target are checked.
          const bool hidden = std::any_of(answer.Rows.begin(), answer.Rows.end(), [&](const InterferenceRow& other) {
            return !other.Tail && other.Mass > low && other.Mass < high &&
                   (other.Signal >= valley * row.Signal ||
                    (other.Separated && other.Separated->Kind == Verdict::kNotSeparated));
          });
          if (hidden) continue;
          ++separated;
          double lowest = std::numeric_limits<double>::infinity();
          for (const auto& [mass, value] : sum) {
            if (mass > low && mass < high) lowest = std::min(lowest, value);
          }
          const double smaller = std::min(SumAt(sum, target.Mass), SumAt(sum, row.Mass));
          EXPECT_LT(lowest, valley * smaller)
              << row.Notation << " at " << target.Text << ", R " << resolution << ' ' << InstrumentName(instrument);
        }
      }
    }
  }
  EXPECT_GT(separated, 100u);
}

TEST(WindowVerdict, TheDoneWhenCases) {
  // 56Fe against 40Ar16O at R 3000 on a sector field (112Cd++ stands
  // between them, so the sum falls to about 15 % of 56Fe), and 40Ar40Ar
  // beside 80Se at R 10000 (the README's picture, below a tenth):
  // separated, with a valley in the drawn sum.
  struct Case {
    const char* Target;
    const char* Interferent;
    double Resolution;
    double Valley;
  };
  for (const Case& c : {Case{"56Fe", "40Ar16O", 3000.0, 0.2}, Case{"80Se", "40Ar40Ar", 10000.0, 0.1}}) {
    const InterferenceQuery query = QueryOf("Ar,O,N,H,C", Instrument::kSectorField, c.Resolution);
    const Target target = (*ResolveTargets(Data(), {c.Target})).front();
    const TargetAnswer answer = AnswerTarget(Data(), query, target);
    const auto row = std::find_if(answer.Rows.begin(), answer.Rows.end(),
                                  [&](const InterferenceRow& r) { return r.Notation == c.Interferent; });
    ASSERT_NE(row, answer.Rows.end()) << c.Interferent;
    ASSERT_TRUE(row->Separated);
    EXPECT_EQ(row->Separated->Kind, Verdict::kSeparated) << c.Target;
    const std::vector<std::pair<double, double>> sum = DrawnSum(InterferencesPicture(query, {answer}).Panels.front());
    double lowest = std::numeric_limits<double>::infinity();
    for (const auto& [mass, value] : sum) {
      if (mass > std::min(target.Mass, row->Mass) && mass < std::max(target.Mass, row->Mass)) {
        lowest = std::min(lowest, value);
      }
    }
    EXPECT_LT(lowest, c.Valley * std::min(SumAt(sum, target.Mass), SumAt(sum, row->Mass))) << c.Target;
  }
  // Below its 10 % valley's R (about 2139 here) the same row is not
  // separated, and the table says so.
  const InterferenceQuery low = QueryOf("Ar,O,N,H,C", Instrument::kSectorField, 2000.0);
  const TargetAnswer iron = AnswerTarget(Data(), low, (*ResolveTargets(Data(), {"56Fe"})).front());
  for (const InterferenceRow& row : iron.Rows) {
    if (row.Notation == "40Ar16O") {
      EXPECT_EQ(row.Separated->Kind, Verdict::kNotSeparated);
    }
  }
}

struct LabelBox {
  double Left, Top, Right, Bottom;
};

TEST(WindowVerdict, LabelsNeverOverlapInACrowdedWindow) {
  // 63Cu with twelve components: the crowd of a real sample's window.
  for (const bool whole : {false, true}) {
    const InterferenceQuery query = QueryOf("Ar,O,N,H,C,Na,Cl,S,P,Ca,Mg,Ti", Instrument::kSectorField, 4000.0);
    const TargetAnswer answer = AnswerTarget(Data(), query, (*ResolveTargets(Data(), {"63Cu"})).front());
    ASSERT_GT(answer.Rows.size(), 12u);
    const std::string svg = InterferencesPicture(query, {answer}, whole).Svg();
    // Each label stands on a pale ground of its own size.
    const std::regex ground(
        "<rect x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\" fill=\"#FFFFFF\" "
        "fill-opacity=\"0.75\"/>");
    std::vector<LabelBox> boxes;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), ground); it != std::sregex_iterator(); ++it) {
      const double x = std::stod((*it)[1]);
      const double y = std::stod((*it)[2]);
      boxes.push_back({x, y, x + std::stod((*it)[3]), y + std::stod((*it)[4])});
    }
    EXPECT_GE(boxes.size(), 5u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        const LabelBox& a = boxes[i];
        const LabelBox& b = boxes[j];
        EXPECT_FALSE(a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
            << "labels " << i << " and " << j << (whole ? " (whole window)" : "");
      }
    }
    // The caption says what R means.
    EXPECT_NE(svg.find("10 % valley"), std::string::npos);
  }
}

}  // namespace
}  // namespace kalvo::analysis
