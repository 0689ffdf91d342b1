#include "elements/elements_stream.hpp"

#include <algorithm>

#include "common/character_classes.hpp"
#include "common/decimal_number.hpp"
#include "platform/file_limits.hpp"

namespace kalvo {
int ElementsStream::Peek(std::size_t ahead) {
  while (Position_ + ahead >= Buffer_.size()) {
    // Drop what was read already; at most the few bytes of a lookahead
    // remain and move.
    Buffer_.erase(0, Position_);
    Position_ = 0;
    char chunk[4096];
    const std::size_t room = std::min(sizeof chunk, platform::kElementsFileLimit - Read_);
    const std::size_t got = room == 0 ? 0 : std::fread(chunk, 1, room, File_);
    if (got == 0) return EOF;
    Read_ += got;
    Buffer_.append(chunk, got);
  }
  return static_cast<unsigned char>(Buffer_[Position_ + ahead]);
}

void ElementsStream::SkipWhiteSpace() {
  for (int c = Peek(); IsWhiteSpace(c); c = Peek()) {
    if (c == '\n') ++Line_;
    Advance();
  }
}

bool ElementsStream::AtWordEnd() {
  const int c = Peek();
  return c == EOF || c == 0 || IsWhiteSpace(c);
}

bool ElementsStream::ReadWord(std::string& word) {
  word.clear();
  if (Failed_) return false;
  SkipWhiteSpace();
  for (int c = Peek(); c != EOF && c != 0 && !IsWhiteSpace(c); c = Peek()) {
    if (word.size() == kWordRoom) {
      Failed_ = true;
      WordTooLong_ = true;
      return false;
    }
    word.push_back(static_cast<char>(c));
    Advance();
  }
  if (Peek() == EOF) AtEnd_ = true;
  if (word.empty()) Failed_ = true;
  return !Failed_;
}

bool ElementsStream::ReadNumber(double& number) {
  if (Failed_) return false;
  SkipWhiteSpace();
  // Gather the candidate text: sign, digits and point, then an exponent
  // only when a digit follows it.
  std::string& text = Number_;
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
  if (Peek() == EOF) AtEnd_ = true;
  const std::optional<double> value = ScanDecimal(text) == text.size() ? LeadingDecimal(text) : std::nullopt;
  if (!value) {
    Failed_ = true;
    return false;
  }
  number = *value;
  return true;
}

}  // namespace kalvo
