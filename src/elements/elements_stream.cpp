#include "elements/elements_stream.hpp"

#include "common/character_classes.hpp"
#include "common/decimal_number.hpp"

namespace kalvo {
int ElementsStream::Peek(std::size_t ahead) {
  while (position_ + ahead >= buffer_.size()) {
    // Drop what was read already; at most the few bytes of a lookahead
    // remain and move.
    buffer_.erase(0, position_);
    position_ = 0;
    char chunk[4096];
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file_);
    if (got == 0) return EOF;
    buffer_.append(chunk, got);
  }
  return static_cast<unsigned char>(buffer_[position_ + ahead]);
}

void ElementsStream::SkipWhiteSpace() {
  for (int c = Peek(); IsWhiteSpace(c); c = Peek()) {
    if (c == '\n') ++line_;
    Advance();
  }
}

bool ElementsStream::AtWordEnd() {
  const int c = Peek();
  return c == EOF || c == 0 || IsWhiteSpace(c);
}

bool ElementsStream::ReadWord(std::string& word) {
  word.clear();
  if (failed_) return false;
  SkipWhiteSpace();
  for (int c = Peek(); c != EOF && c != 0 && !IsWhiteSpace(c); c = Peek()) {
    if (word.size() == kWordRoom) {
      failed_ = true;
      wordTooLong_ = true;
      return false;
    }
    word.push_back(static_cast<char>(c));
    Advance();
  }
  if (Peek() == EOF) atEnd_ = true;
  if (word.empty()) failed_ = true;
  return !failed_;
}

bool ElementsStream::ReadNumber(double& number) {
  if (failed_) return false;
  SkipWhiteSpace();
  // Gather the candidate text: sign, digits and point, then an exponent
  // only when a digit follows it.
  std::string& text = number_;
  text.clear();
  auto take = [&] {
    text.push_back(static_cast<char>(Peek()));
    Advance();
  };
  if (Peek() == '+' || Peek() == '-') take();
  while (IsDigit(Peek())) take();
  if (Peek() == '.') {
    take();
    while (IsDigit(Peek())) take();
  }
  if (Peek() == 'e' || Peek() == 'E') {
    const std::size_t sign = (Peek(1) == '+' || Peek(1) == '-') ? 1 : 0;
    if (IsDigit(Peek(1 + sign))) {
      take();
      if (sign) take();
      while (IsDigit(Peek())) take();
    }
  }
  if (Peek() == EOF) atEnd_ = true;
  const std::optional<double> value = ScanDecimal(text) == text.size() ? LeadingDecimal(text) : std::nullopt;
  if (!value) {
    failed_ = true;
    return false;
  }
  number = *value;
  return true;
}

}  // namespace kalvo
