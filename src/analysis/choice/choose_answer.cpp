/*
 * Turns a question about an element into a recommended isotope and a one-line verdict, and reads
 * the text of formation factors a caller may give. AnswerChoose searches the window of each
 * isotope the elements data lists, reduces each result to the few numbers the ranking needs, and
 * hands them all to ChooseIsotope at once, since rivals exist only relative to the best. Isotopes,
 * choices and rankings share one index order, and an interference keeps its row's index, so the
 * positions the ranking returns can be used directly on the answer. The verdict is built last,
 * from the finished ranking.
 */
#include "analysis/choice/choose_answer.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/figures/figures.hpp"
#include "analysis/names/argument_text.hpp"
#include "analysis/names/ion_classes.hpp"

namespace kalvo::analysis {
namespace {

// The names of the classes a formation factor is given for, as a
// formation argument writes them: a hyphen for a space ("doubly-charged").
std::string ClassNamesText() {
  std::string text;
  for (const IonClass& known : IonClasses()) {
    if (!TakesCallerFactor(known)) continue;
    if (!text.empty()) text += ", ";
    std::string name(known.Name);
    std::replace(name.begin(), name.end(), ' ', '-');
    text += name;
  }
  return text;
}

// Pushes one interference for each row, in row order and skipping none: the ranking's Worst and
// Hardest are positions in this list, and VerdictOf uses Worst to index Answer.Rows.
ChoiceIsotope ChoiceOf(const TargetAnswer& answer) {
  ChoiceIsotope isotope;
  isotope.AbundancePercent = answer.Of.Isotope ? answer.Of.Isotope->AbundancePercent : 0.0;
  isotope.Cps = answer.Of.Signal.value_or(0.0);
  for (const InterferenceRow& row : answer.Rows) {
    ChoiceInterference interference;
    // From percent to a share of the isotope's own signal: 2 % left becomes 0.02. A row without a
    // separation result counts as 0 and adds no bias.
    interference.Remaining = row.Separated ? row.Separated->RemainingPercent / 100.0 : 0.0;
    // Where the row does not say whether it is resolved, it counts as separated only if it has no
    // signal above 0.
    interference.Separated = row.Resolved.value_or(!(row.Signal > 0.0));
    // A row with no signal in the sample needs no resolving power.
    interference.Needs = row.Needs.Any || !(row.Signal > 0.0) ? std::optional<double>(0.0) : row.Needs.Value;
    // Without a prediction the factor stays 1, so the row adds the same amount to the low, middle
    // and high bias.
    if (row.Predicted) {
      interference.Factor = row.Predicted->Factor;
      interference.OfAnalyte = row.Predicted->OfAnalyte;
    }
    isotope.Interferences.push_back(interference);
  }
  return isotope;
}

// Two significant figures, as many as ChooseIsotope compares, so the verdict shows no difference
// the ranking ignored.
std::string Figure(double value) { return ShortestNumber(RoundedSignificant(value, 2)); }

// A share of the signal as a percentage with two figures: "0.27 %".
std::string Percent(double share) { return Figure(share * 100.0) + " %"; }

// Needs answer.Recommended set and every Ranking filled in; it dereferences the first unchecked.
std::string VerdictOf(const ChooseAnswer& answer, double resolution) {
  const IsotopeWindow& chosen = answer.Isotopes[*answer.Recommended];
  const IsotopeAssessment& ranking = chosen.Ranking;
  const std::string isotope = chosen.Answer.Of.Text;
  const std::string power = "R " + ShortestNumber(resolution);
  std::string text = answer.Isotopes.size() == 1
                         ? isotope + " is the only isotope of " + answer.Of.Symbol + "; at " + power
                         : isotope + " has the least bias at " + power;
  // Precision is infinite when the isotope has no counts, and no percentage could then be given.
  if (!std::isfinite(ranking.Precision)) return text + ", though it gives no signal at the analyte's concentration.";
  // Bias leaves out rows proportional to the analyte, so it can be 0 even when the window holds
  // interferences.
  if (!(ranking.Bias > 0.0)) {
    return text + ": nothing left in its window adds to it; counting precision " + Percent(ranking.Precision) + ".";
  }
  // A single row leaving 0.02 with a factor of 3 reads as 2 %, with a range of 0.67 % to 6 %.
  text += ": what R leaves adds " + Percent(ranking.Bias) + " of its own signal (" + Percent(ranking.BiasLow) + " to " +
          Percent(ranking.BiasHigh) + ")";
  if (ranking.Worst) {
    const InterferenceRow& worst = chosen.Answer.Rows[*ranking.Worst];
    text +=
        ", most of it " + worst.Notation + (worst.Predicted ? " (" + BasisText(*worst.Predicted) + ")" : std::string());
  }
  text += "; counting precision " + Percent(ranking.Precision) + ".";
  if (answer.Rivals.empty()) return text;
  // The ranking holds only as far as the model's ranges allow: say which
  // isotopes they do not tell apart from the one recommended.
  std::string rivals;
  // Two rivals are joined as "A or B", three as "A, B or C".
  for (std::size_t i = 0; i < answer.Rivals.size(); ++i) {
    if (i > 0) rivals += i + 1 == answer.Rivals.size() ? " or " : ", ";
    rivals += answer.Isotopes[answer.Rivals[i]].Answer.Of.Text;
  }
  return text + " The model's ranges do not tell it from " + rivals + ": a measured blank and tune narrow them.";
}

}  // namespace

Outcome<std::vector<FormationFactor>> ParseFormation(std::string_view text, std::vector<std::string>& warnings) {
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, "formation");
  if (!entries) return entries.Failure();
  std::vector<FormationFactor> factors;
  for (std::string_view entry : *entries) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      return BadArgument("formation: " + Quoted(entry) + " is not CLASS=FACTOR");
    }
    // Brings the name to lower case with spaces, so "Doubly-Charged" and "doubly_charged" both
    // become "doubly charged" for the lookup and for the duplicate check below.
    std::string name = LowerAscii(Trimmed(entry.substr(0, equals)));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '-' || c == '_'; }, ' ');
    const IonClass* known = ClassNamed(name);
    if (known == nullptr) {
      return BadArgument("formation: " + Quoted(Trimmed(entry.substr(0, equals))) + " is no class (" +
                         ClassNamesText() + ")");
    }
    // A factor the model would never use is refused, not taken in silence.
    if (!TakesCallerFactor(*known)) {
      return BadArgument("formation: " + name + " has no formation ratio to replace (" +
                         (known->Forms == Formation::kBlank
                              ? "its ions come from the blank: --blank takes a measured one"
                              : "its ions are the element's own") +
                         "); the classes that have one: " + ClassNamesText());
    }
    const std::string_view number = Trimmed(entry.substr(equals + 1));
    const std::optional<double> factor = ParseNumber(number);
    // The negated comparison also refuses a value that is not a number.
    if (!factor || !(*factor >= 0.0)) {
      return BadArgument("formation: the factor of " + name + " is not a number of 0 or more: " + Quoted(number));
    }
    if (*factor > kLargestFormationFactor) {
      return BadArgument("formation: the factor of " + name + " is above " + ShortestNumber(kLargestFormationFactor) +
                         ": " + Quoted(number));
    }
    // Runs after the checks above, so a repeated entry must still be valid:
    // "oxide=0.02,Oxide=0.05" keeps 0.02 and warns, while a malformed second entry fails the whole
    // text.
    if (std::any_of(factors.begin(), factors.end(),
                    [&](const FormationFactor& other) { return other.Class == name; })) {
      warnings.push_back(NamedTwiceWarning("formation factor of", name));
      continue;
    }
    factors.push_back({name, *factor});
  }
  return factors;
}

Outcome<ChooseAnswer> AnswerChoose(const ElementData& data, const ChooseQuery& query, const Element& element) {
  if (!query.Search.Resolution || !(*query.Search.Resolution > 0.0)) {
    return BadArgument("choosing an isotope needs the instrument's resolving power, above 0");
  }
  const std::vector<IsotopeFacts> isotopes = data.IsotopesOf(element);
  // Past this point there is at least one isotope, which guarantees that ChooseIsotope sets
  // Recommended.
  if (isotopes.empty()) return NotFound("no isotope of " + element.Symbol + " in " + data.Path());

  if (!query.Search.Predict) return BadArgument("choosing an isotope needs a sample");
  ChooseAnswer answer;
  answer.Of = element;
  std::vector<ChoiceIsotope> choices;
  for (const IsotopeFacts& isotope : isotopes) {
    // The reference holds only until the next emplace_back, so the window is filled and reduced
    // within the same pass.
    IsotopeWindow& window = answer.Isotopes.emplace_back();
    window.Answer = AnswerTarget(data, query.Search, {isotope.Label(), isotope.Mass, isotope, std::nullopt});
    choices.push_back(ChoiceOf(window.Answer));
  }
  // These set the counting precision: 10000 counts/s for 1 s, with no interference left and no
  // dark noise, gives sqrt(10000)/10000, or 1 %.
  ChoiceConditions conditions;
  const SampleSignal& sample = *query.Search.Predict;
  conditions.CountingTime = sample.DataInUse().Constants().CountingTime;
  conditions.DarkNoise = sample.DataInUse().Of(sample.Conditions.Kind).DarkNoise;
  IsotopeChoice choice = ChooseIsotope(choices, conditions);
  for (std::size_t i = 0; i < answer.Isotopes.size(); ++i) answer.Isotopes[i].Ranking = choice.Isotopes[i];
  answer.Recommended = choice.Recommended;
  answer.Rivals = choice.Rivals;
  answer.Verdict = VerdictOf(answer, *query.Search.Resolution);
  return answer;
}

}  // namespace kalvo::analysis
