#include "windows/console_stream.hpp"

#include <climits>
#include <cstring>
#include <string>

namespace kalvo::tool {
namespace {

// The length of the longest start of `bytes` that ends on a whole UTF-8
// sequence.  Only a lead byte among the last three can begin a sequence
// that the buffer cut.
std::size_t WholeSequences(const char* bytes, std::size_t size) {
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

}  // namespace

HandleStreamBuffer::HandleStreamBuffer(HANDLE handle) : handle_(handle) {
  DWORD mode = 0;
  console_ = GetConsoleMode(handle, &mode) != 0;
  setp(buffer_, buffer_ + sizeof buffer_);
}

HandleStreamBuffer::~HandleStreamBuffer() { Drain(true); }

HandleStreamBuffer::int_type HandleStreamBuffer::overflow(int_type c) {
  if (!Drain(false)) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    if (pptr() == epptr() && !Drain(true)) return traits_type::eof();
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int HandleStreamBuffer::sync() { return Drain(false) ? 0 : -1; }

bool HandleStreamBuffer::Drain(bool everything) {
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  const std::size_t ready = console_ && !everything ? WholeSequences(pbase(), size) : size;
  const bool written = Write(pbase(), ready);
  const std::size_t rest = size - ready;
  std::memmove(buffer_, buffer_ + ready, rest);
  setp(buffer_, buffer_ + sizeof buffer_);
  pbump(static_cast<int>(rest));
  return written;
}

bool HandleStreamBuffer::Write(const char* bytes, std::size_t size) {
  if (size == 0) return true;
  if (size > static_cast<std::size_t>(INT_MAX)) return false;
  if (console_) {
    const int length = static_cast<int>(size);
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
    if (units <= 0) return false;
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes, length, text.data(), units);
    for (std::size_t done = 0; done < text.size();) {
      DWORD wrote = 0;
      if (!WriteConsoleW(handle_, text.data() + done, static_cast<DWORD>(text.size() - done), &wrote, nullptr) ||
          wrote == 0) {
        return false;
      }
      done += wrote;
    }
    return true;
  }
  for (std::size_t done = 0; done < size;) {
    DWORD wrote = 0;
    if (!WriteFile(handle_, bytes + done, static_cast<DWORD>(size - done), &wrote, nullptr) || wrote == 0) {
      return false;
    }
    done += wrote;
  }
  return true;
}

}  // namespace kalvo::tool
