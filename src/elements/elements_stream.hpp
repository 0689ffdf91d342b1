// Reads an elements file as a sequence of white-space separated words and
// decimal numbers, with the sticky failure and end-of-file conditions of a
// text stream.  The file ends, for the stream, after the most an elements
// file holds (platform/file_limits.hpp).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kalvo {

class ElementsStream {
 public:
  // Room of a word, terminator excluded.  A longer word fails the read.
  static constexpr std::size_t kWordRoom = 79;

  explicit ElementsStream(std::FILE* file) : File_(file) {}

  // Skips white space and takes the characters up to the next white space,
  // zero character or end of file.  Fails when there is none to take.
  bool ReadWord(std::string& word);
  // Skips white space and takes the longest text that forms a number.
  bool ReadNumber(double& number);

  // True once a read failed or the end of the file was reached.
  bool HasCondition() const { return Failed_ || AtEnd_; }
  bool Failed() const { return Failed_; }
  bool AtEnd() const { return AtEnd_; }
  // Whether a read failed on a word longer than kWordRoom.
  bool WordTooLong() const { return WordTooLong_; }
  // The text the last ReadNumber took (or tried to take).
  const std::string& NumberText() const { return Number_; }
  // Whether the next character ends a word: white space, a zero
  // character or the end of the file.
  bool AtWordEnd();
  // The line of the read position, counted from 1.
  std::size_t Line() const { return Line_; }

 private:
  // The byte `ahead` places past the read position, or EOF.
  int Peek(std::size_t ahead = 0);
  void Advance(std::size_t count = 1) { Position_ += count; }
  void SkipWhiteSpace();

  std::FILE* File_;
  std::size_t Read_ = 0;  // bytes taken from the file, at most kElementsFileLimit
  std::string Buffer_;
  std::size_t Position_ = 0;
  std::size_t Line_ = 1;
  std::string Number_;
  bool Failed_ = false;
  bool AtEnd_ = false;
  bool WordTooLong_ = false;
};

}  // namespace kalvo
