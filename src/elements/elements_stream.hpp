// Reads an elements file as a sequence of white-space separated words and
// decimal numbers, with the sticky failure and end-of-file conditions of a
// text stream.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kalvo {

class ElementsStream {
 public:
  // Room of a word, terminator excluded.  A longer word fails the read.
  static constexpr std::size_t kWordRoom = 79;

  explicit ElementsStream(std::FILE* file) : file_(file) {}

  // Skips white space and takes the characters up to the next white space,
  // zero character or end of file.  Fails when there is none to take.
  bool ReadWord(std::string& word);
  // Skips white space and takes the longest text that forms a number.
  bool ReadNumber(double& number);

  // True once a read failed or the end of the file was reached.
  bool HasCondition() const { return failed_ || atEnd_; }
  bool Failed() const { return failed_; }
  bool AtEnd() const { return atEnd_; }
  // Whether a read failed on a word longer than kWordRoom.
  bool WordTooLong() const { return wordTooLong_; }
  // The text the last ReadNumber took (or tried to take).
  const std::string& NumberText() const { return number_; }
  // Whether the next character ends a word: white space, a zero
  // character or the end of the file.
  bool AtWordEnd();
  // The line of the read position, counted from 1.
  std::size_t Line() const { return line_; }

 private:
  // The byte `ahead` places past the read position, or EOF.
  int Peek(std::size_t ahead = 0);
  void Advance(std::size_t count = 1) { position_ += count; }
  void SkipWhiteSpace();

  std::FILE* file_;
  std::string buffer_;
  std::size_t position_ = 0;
  std::size_t line_ = 1;
  std::string number_;
  bool failed_ = false;
  bool atEnd_ = false;
  bool wordTooLong_ = false;
};

}  // namespace kalvo
