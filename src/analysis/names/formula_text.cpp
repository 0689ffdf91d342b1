#include "analysis/names/formula_text.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "analysis/names/argument_text.hpp"
#include "analysis/names/notation.hpp"
#include "common/character_classes.hpp"

namespace kalvo::analysis {
namespace {

// A formula's atoms by atomic number and mass number (0: natural).
using AtomCounts = std::map<std::pair<int, int>, std::int64_t>;

// Groups nest this deep at most, so that no text runs the reader's stack
// out.
constexpr int kDeepestGroup = 8;
// The longest count and mass number.
constexpr std::size_t kCountDigits = 6;
constexpr std::size_t kMassNumberDigits = 3;
constexpr int kLargestMassNumber = 299;
// The fully spelled notation is written for isotopic formulas of up to
// this many atoms; longer ones are counted.
constexpr std::int64_t kMostSpelledAtoms = 8;

class Reader {
 public:
  Reader(std::string_view text, const IsotopeKnown& known) : Text_(text), Known_(known) {}

  Outcome<WrittenFormula> Read() {
    AtomCounts counts;
    if (!Group(counts, 0)) return Failure();
    if (At_ < Text_.size() && Text_[At_] == ')') return Refuse("a ')' that closes no '('");
    int charge = 0;
    const char sign = At_ < Text_.size() ? Text_[At_] : '\0';
    if (sign == '+' || sign == '-') {
      while (At_ < Text_.size() && Text_[At_] == sign) ++At_, ++charge;
      if (charge > kMostFormulaCharges)
        return Refuse(std::string("more than ") + std::to_string(kMostFormulaCharges) + " charges");
      if (sign == '-') charge = -charge;
    }
    if (At_ != Text_.size()) {
      if (charge != 0) return Refuse("the charge signs end a formula");
      std::string why(1, '\'');
      why.append(1, Text_[At_]).append("' is not part of a formula");
      return Refuse(why);
    }
    WrittenFormula formula;
    formula.ChargeWritten = charge != 0;
    formula.Charge = charge != 0 ? charge : 1;
    formula.Parts = PartsOf(counts);
    return formula;
  }

  static std::vector<FormulaPart> PartsOf(const AtomCounts& counts) {
    // In the notation's order of writing: its rule sorts the parts.
    std::vector<FormulaIsotope> isotopes;
    for (const auto& [key, count] : counts) {
      const std::optional<Element> element = ElementOfNumber(static_cast<std::uint16_t>(key.first));
      isotopes.push_back({element ? element->Symbol : std::string(), key.second, key.first});
    }
    std::vector<FormulaPart> parts;
    for (const FormulaIsotope& isotope : SpelledFormula(std::move(isotopes), 1).Isotopes) {
      parts.push_back({*ElementOfNumber(static_cast<std::uint16_t>(isotope.AtomicNumber)), isotope.MassNumber,
                       counts.at({isotope.AtomicNumber, isotope.MassNumber})});
    }
    return parts;
  }

 private:
  Error Failure() const { return *Problem_; }
  Error Refuse(const std::string& why) {
    Problem_ = BadArgument(std::string("formula ") + Quoted(Text_) + ": " + why);
    return *Problem_;
  }
  bool Fail(const std::string& why) {
    Refuse(why);
    return false;
  }

  char Peek(std::size_t ahead = 0) const { return At_ + ahead < Text_.size() ? Text_[At_ + ahead] : '\0'; }

  // The digits at the reader, without taking them.
  std::string_view DigitsAhead() const {
    std::size_t end = At_;
    while (end < Text_.size() && IsDigit(Text_[end])) ++end;
    return Text_.substr(At_, end - At_);
  }

  // A symbol at `at` as the periodic table writes it; none where the text
  // holds no symbol there.
  std::optional<Element> SymbolAt(std::size_t at, std::size_t& length) const {
    if (at >= Text_.size() || !IsUpperCase(Text_[at])) return std::nullopt;
    length = at + 1 < Text_.size() && IsLowerCase(Text_[at + 1]) ? 2 : 1;
    const std::string symbol(Text_.substr(at, length));
    const std::optional<Element> element = ElementOfSymbol(symbol);
    if (!element || element->Symbol != symbol) return std::nullopt;
    return element;
  }

  static std::int64_t NumberOf(std::string_view digits) {
    std::int64_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
  }

  // The count after an atom or a group: 1 where none is written, and
  // where the digits are the next atom's mass number.
  std::optional<std::int64_t> Count() {
    const std::string_view digits = DigitsAhead();
    if (digits.empty()) return 1;
    std::size_t length = 0;
    if (digits.size() >= 2 && digits.size() <= kMassNumberDigits) {
      const std::optional<Element> next = SymbolAt(At_ + digits.size(), length);
      if (next && Known_(next->Number, static_cast<int>(NumberOf(digits)))) return 1;
    }
    if (digits.size() > kCountDigits) {
      Fail(std::string("a count of more than ") + std::to_string(kCountDigits) + " digits");
      return std::nullopt;
    }
    const std::int64_t count = NumberOf(digits);
    if (count == 0) {
      Fail("a count of 0");
      return std::nullopt;
    }
    At_ += digits.size();
    return count;
  }

  bool Add(AtomCounts& into, std::pair<int, int> key, std::int64_t count) {
    std::int64_t& held = into[key];
    held += count;
    Total_ += count;
    if (Total_ > kMostFormulaAtoms)
      return Fail(std::string("more than ") + std::to_string(kMostFormulaAtoms) + " atoms");
    return true;
  }

  bool Group(AtomCounts& into, int depth) {
    bool any = false;
    for (;;) {
      const char c = Peek();
      if (c == '(') {
        if (depth >= kDeepestGroup)
          return Fail(std::string("groups nested more than ") + std::to_string(kDeepestGroup) + " deep");
        ++At_;
        AtomCounts inner;
        const std::int64_t before = Total_;
        if (!Group(inner, depth + 1)) return false;
        if (Peek() != ')') return Fail("a '(' that no ')' closes");
        ++At_;
        const std::optional<std::int64_t> count = Count();
        if (!count) return false;
        // The group's atoms were counted once; its count makes them more.
        Total_ = before;
        for (const auto& [key, held] : inner) {
          if (held > kMostFormulaAtoms / *count + 1 || !Add(into, key, held * *count)) {
            return Fail(std::string("more than ") + std::to_string(kMostFormulaAtoms) + " atoms");
          }
        }
      } else if (IsDigit(c) || IsUpperCase(c)) {
        int massNumber = 0;
        const std::string_view digits = DigitsAhead();
        if (!digits.empty()) {
          if (digits.size() > kMassNumberDigits) return Fail("a mass number of more than three digits");
          massNumber = static_cast<int>(NumberOf(digits));
          if (massNumber < 1 || massNumber > kLargestMassNumber) {
            return Fail(std::string("a mass number from 1 to ") + std::to_string(kLargestMassNumber) + ", not " +
                        std::string(digits));
          }
          At_ += digits.size();
        }
        std::size_t length = 0;
        const std::optional<Element> element = SymbolAt(At_, length);
        if (!element) {
          if (!IsUpperCase(Peek())) return Fail("a mass number is followed by an element symbol");
          length = IsLowerCase(Peek(1)) ? 2 : 1;
          std::string why(1, '\'');
          why.append(Text_.substr(At_, length))
              .append(
                  "' is no element symbol (symbols are written as the periodic table writes them: Co is "
                  "cobalt, CO carbon and oxygen)");
          return Fail(why);
        }
        At_ += length;
        const std::optional<std::int64_t> count = Count();
        if (!count || !Add(into, {element->Number, massNumber}, *count)) return false;
      } else if (IsLowerCase(c)) {
        std::string why("an element symbol starts with a capital letter: '");
        why.append(1, c).append(1, '\'');
        return Fail(why);
      } else {
        break;
      }
      any = true;
    }
    if (!any) return Fail(depth == 0 ? "no atom" : "a group of no atom");
    return true;
  }

  std::string_view Text_;
  const IsotopeKnown& Known_;
  std::size_t At_ = 0;
  std::int64_t Total_ = 0;
  std::optional<Error> Problem_;
};

// The text in the tables' notation, read as the notation reads it, when
// the elements file holds every isotope of it.
std::optional<WrittenFormula> NotationFormula(std::string_view text, const IsotopeKnown& known) {
  const Formula formula = ReadFormula(text);
  if (formula.Isotopes.empty()) return std::nullopt;
  AtomCounts counts;
  for (const FormulaIsotope& isotope : formula.Isotopes) {
    if (isotope.AtomicNumber == 0 || !known(isotope.AtomicNumber, isotope.MassNumber)) return std::nullopt;
    ++counts[{isotope.AtomicNumber, isotope.MassNumber}];
  }
  WrittenFormula written;
  written.Parts = Reader::PartsOf(counts);
  written.Charge = formula.Charge;
  written.ChargeWritten = text.back() == '+';
  return written;
}

}  // namespace

bool WrittenFormula::Isotopic() const {
  return std::all_of(Parts.begin(), Parts.end(), [](const FormulaPart& part) { return part.MassNumber != 0; });
}

std::int64_t WrittenFormula::AtomCount() const {
  std::int64_t atoms = 0;
  for (const FormulaPart& part : Parts) atoms += part.Count;
  return atoms;
}

std::string ChargeText(int charge) {
  if (charge == 1) return "";
  return std::string(static_cast<std::size_t>(charge < 0 ? -charge : charge), charge < 0 ? '-' : '+');
}

std::string WrittenFormula::Text() const {
  std::string text;
  if (Isotopic() && AtomCount() <= kMostSpelledAtoms) {
    for (const FormulaPart& part : Parts) {
      for (std::int64_t i = 0; i < part.Count; ++i) text += std::to_string(part.MassNumber) + part.Of.Symbol;
    }
  } else {
    for (const FormulaPart& part : Parts) {
      if (part.MassNumber == 0) {
        text.append(part.Of.Symbol);
      } else {
        text.append(1, '(').append(std::to_string(part.MassNumber)).append(part.Of.Symbol).append(1, ')');
      }
      if (part.Count != 1) text.append(std::to_string(part.Count));
    }
  }
  text.append(ChargeText(Charge));
  return text;
}

Outcome<WrittenFormula> ReadFormulaText(std::string_view typed, const IsotopeKnown& known) {
  const std::string text = LoweredFormula(Trimmed(typed));
  if (text.empty()) return BadArgument("no formula given");
  if (std::optional<WrittenFormula> notation = NotationFormula(text, known)) return std::move(*notation);
  return Reader(text, known).Read();
}

}  // namespace kalvo::analysis
