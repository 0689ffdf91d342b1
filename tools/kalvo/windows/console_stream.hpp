// Output of the tool on Windows.  The tool writes UTF-8.  To a console it
// goes as UTF-16 through WriteConsoleW, so names and notation show
// correctly whatever the console's code page; to a file or a pipe it goes
// as the UTF-8 bytes themselves, for programs to read.
#pragma once

#include <windows.h>

#include <cstddef>
#include <streambuf>

namespace kalvo::tool {

class HandleStreamBuffer : public std::streambuf {
 public:
  explicit HandleStreamBuffer(HANDLE handle);
  ~HandleStreamBuffer() override;
  HandleStreamBuffer(const HandleStreamBuffer&) = delete;
  HandleStreamBuffer& operator=(const HandleStreamBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes what the buffer holds; to a console, an incomplete UTF-8
  // sequence at its end waits for the rest unless `everything`.
  bool Drain(bool everything);
  bool Write(const char* bytes, std::size_t size);

  HANDLE handle_;
  bool console_;
  char buffer_[4096];
};

}  // namespace kalvo::tool
