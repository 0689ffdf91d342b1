// Files the tool reads itself (a targets file), within a bound, with the
// reason a person can act on when one does not read.
#pragma once

#include <cstddef>
#include <string>

namespace kalvo::tool {

// The text of the file, at most `limit` bytes of UTF-8; a data error
// naming the file (as `what`, "targets file") and saying why otherwise: no
// such file or directory, permission denied, is a directory, longer than
// the limit, not UTF-8 (with the line).
std::string ReadTextFile(const std::string& path, const char* what, std::size_t limit);

// The same bytes as they are, in any encoding: a measurement an instrument
// exported, which the library reads.
std::string ReadFileBytes(const std::string& path, const char* what, std::size_t limit);

// Whether the text is UTF-8 throughout.
bool IsUtf8(const std::string& text);

// A path or a message as stderr shows it: as it is where it is UTF-8,
// each byte of it that is not written \xFF, so that a message stays
// UTF-8 and still tells one file apart from another.
std::string ShownText(const std::string& path);

// "16 MiB", a limit in messages.
std::string SizeText(std::size_t bytes);

}  // namespace kalvo::tool
