/*
 * Lays the explain answer out as two table sections, elements and then masses, under one shared
 * set of columns. ExplainColumns fixes the order of the columns, and ExplainSections fills its
 * rows by position, so a change to one has to be made in the other and in both kinds of row. Cells
 * pair a text for display with a value, and the small helpers build them. Flags and warnings about
 * the answer as a whole follow the elements section as lines of text.
 */
#include <cstdint>
#include <string>

#include "analysis/documents/sample_document.hpp"
#include "analysis/explaining/explain_document.hpp"
#include "analysis/figures/figures.hpp"

namespace kalvo::analysis {
namespace {

// People read amounts and intensities to four significant digits, shares
// to three.
constexpr int kDigits = 4;
constexpr int kShareDigits = 3;

TableCell TextOf(const std::string& text) { return {text, text}; }
// Only the text is rounded; the value keeps the full double, so whatever reads it loses no digits.
TableCell NumberOf(double value) { return {SignificantText(value, kDigits), value}; }
// The monostate says that there is no value, which a 0 or an empty string would not.
TableCell Empty() { return {"", std::monostate{}}; }

// The caller's `none` stands in for an empty list, so a cell can say "nothing" or stay blank as
// its column needs.
std::string Joined(const std::vector<std::string>& items, const char* none) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text.empty() ? none : text;
}

std::string WindowText(const TimeWindow& window) {
  return ShortestNumber(window.From) + ":" + ShortestNumber(window.To);
}

}  // namespace

// Eleven columns, matched one to one by the cells of each row below. "kind" is for programs, which
// need it to tell element rows from mass rows; people have the section headings.
std::vector<TableColumn> ExplainColumns() {
  return {
      {"kind", "Kind", false, Audience::kPrograms},
      {"item", "Element or m/z", false, Audience::kEveryone},
      {"value", "Value", true, Audience::kEveryone},
      {"unit", "Unit", false, Audience::kEveryone},
      {"low", "Low", true, Audience::kEveryone},
      {"high", "High", true, Audience::kEveryone},
      {"measured", "Measured", true, Audience::kEveryone},
      {"explained", "Explained", true, Audience::kEveryone},
      {"residual", "Residual", true, Audience::kEveryone},
      {"made_of", "Rests on / made of", false, Audience::kEveryone},
      {"flags", "Flags", false, Audience::kEveryone},
  };
}

std::vector<TableSection> ExplainSections(const ExplainAnswer& answer) {
  TableSection elements;
  elements.Lines.push_back("What " + answer.Sample + " holds" +
                           (answer.Standard.empty() ? std::string() : ", calibrated on " + answer.Standard));
  if (answer.Signal) {
    std::string windows = "Signal " + WindowText(*answer.Signal) + " " + answer.TimeUnit + ", blank ";
    std::vector<std::string> blanks;
    for (const TimeWindow& window : answer.BlankWindows) blanks.push_back(WindowText(window));
    // With a signal window but no blank windows, the line reads "blank measured apart".
    windows += Joined(blanks, "measured apart") + (answer.FoundWindows ? " (found from the data)" : " (as given)");
    elements.Lines.push_back(windows);
  }
  elements.Lines.push_back(ProfileLine(answer.Profile));
  elements.Before.push_back(answer.Note);
  for (const ElementAmount& element : answer.Elements) {
    elements.Rows.push_back({TextOf("element"), TextOf(element.Symbol), NumberOf(element.Value), TextOf(element.Unit),
                             NumberOf(element.Low), NumberOf(element.High), Empty(), Empty(), Empty(),
                             TextOf(Joined(element.Isotopes, "no free isotope")), TextOf(Joined(element.Flags, ""))});
    // Runs parallel to Rows, one entry for each row, so the two must be pushed together; an
    // element with a flag is marked.
    elements.Marked.push_back(!element.Flags.empty());
  }
  elements.WhenEmpty = "No element explains any mass.";
  for (const ExplainFlag& flag : answer.Flags) elements.After.push_back(flag.Kind + ": " + flag.Message);
  for (const std::string& warning : answer.Warnings) elements.After.push_back("warning: " + warning);

  TableSection masses;
  masses.Lines.push_back("Each mass: measured, explained by the fit, and what makes it up (counts/s)");
  // Stays empty because both sections use the columns from ExplainColumns.
  masses.Columns = {};
  for (const MassAnswer& mass : answer.Masses) {
    std::vector<std::string> parts;
    for (const MassContributor& contributor : mass.Contributors) {
      // Tested before adding, so four contributors show in full and a fifth turns into "..."; as
      // they come largest first, the cut drops the smallest.
      if (parts.size() == 4) {
        parts.push_back("...");
        break;
      }
      // The share is a fraction, so 0.123 is shown as 12.3 %.
      parts.push_back(contributor.Ion + " " + SignificantText(100.0 * contributor.Share, kShareDigits) + " %");
    }
    masses.Rows.push_back({TextOf("mass"),
                           {mass.Channel, static_cast<std::int64_t>(mass.Mz)},
                           Empty(),
                           Empty(),
                           Empty(),
                           Empty(),
                           NumberOf(mass.Measured),
                           NumberOf(mass.Explained),
                           NumberOf(mass.Residual),
                           TextOf(Joined(parts, "nothing")),
                           TextOf(Joined(mass.Flags, ""))});
    masses.Marked.push_back(!mass.Flags.empty());
  }
  masses.WhenEmpty = "No mass measured.";
  return {std::move(elements), std::move(masses)};
}

}  // namespace kalvo::analysis
