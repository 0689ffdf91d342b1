// Files off Windows: opened through the C library by their UTF-8 names.
#include <cstdlib>

#include "platform/file_contents.hpp"
#include "platform/platform.hpp"
#include "platform/posix/file_name.hpp"

namespace kalvo::platform {
namespace {

File Open(WStringView path, std::size_t room, const char* mode) {
  const std::optional<std::string> name = FileNameOf(path, room);
  if (!name || name->empty()) return nullptr;
  return File(std::fopen(name->c_str(), mode));
}

}  // namespace

File OpenTextForReading(WStringView path, std::size_t room) { return Open(path, room, "r"); }

File OpenTextForWriting(WStringView path, std::size_t room) { return Open(path, room, "w"); }

std::optional<std::string> ReadSettingsFile() {
  const char* name = std::getenv("KALVO_SETTINGS");
  if (name == nullptr || name[0] == 0) return std::nullopt;
  File file(std::fopen(name, "rb"));
  if (!file) return std::nullopt;
  return ReadContents(file.get());
}

}  // namespace kalvo::platform
