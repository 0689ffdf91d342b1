#include "text_file.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tool.hpp"

namespace kalvo::tool {
namespace {

// The length of the UTF-8 sequence at `at`, or 0 where none starts.
std::size_t SequenceLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  const unsigned char second = byte(at + 1);
  // Overlong forms, surrogates and code points beyond U+10FFFF.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second >= 0x90)) {
    return 0;
  }
  return length;
}

// The line of the first byte that is not UTF-8, counted from 1; 0 for none.
std::size_t FirstLineNotUtf8(const std::string& text) {
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return line;
    if (text[at] == '\n') ++line;
    at += length;
  }
  return 0;
}

}  // namespace

bool IsUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string ShownText(const std::string& path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t length = SequenceLength(path, at);
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(path[at]);
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0x0F];
      ++at;
      continue;
    }
    shown.append(path, at, length);
    at += length;
  }
  return shown;
}

std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kMebibyte = 1024u * 1024u;
  return bytes % kMebibyte == 0 ? std::to_string(bytes / kMebibyte) + " MiB" : std::to_string(bytes) + " bytes";
}

std::string ReadFileBytes(const std::string& path, const char* what, std::size_t limit) {
  const std::filesystem::path name(std::u8string(path.begin(), path.end()));
  const std::string named = std::string(what) + " " + ShownText(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    throw DataError("cannot open " + named + ": no such file or directory");
  }
  if (status.type() == std::filesystem::file_type::directory)
    throw DataError("cannot open " + named + ": is a directory");
  errno = 0;
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    throw DataError("cannot open " + named + ": " +
                    (errno == EACCES || errno == EPERM ? "permission denied" : "it does not open"));
  }
  std::string text;
  char chunk[4096];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got > limit - text.size()) {
      throw DataError("the " + named + " is longer than " + SizeText(limit) +
                      ", more than such a file holds; it is not read");
    }
    text.append(chunk, got);
  }
  if (file.bad()) throw DataError("cannot read " + named);
  return text;
}

std::string ReadTextFile(const std::string& path, const char* what, std::size_t limit) {
  std::string text = ReadFileBytes(path, what, limit);
  if (const std::size_t line = FirstLineNotUtf8(text)) {
    throw DataError(std::string(what) + " " + ShownText(path) + ":" + std::to_string(line) +
                    ": not UTF-8; the file is not read");
  }
  return text;
}

}  // namespace kalvo::tool
