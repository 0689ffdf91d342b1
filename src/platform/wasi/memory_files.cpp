// Files in WebAssembly.  The module runs without a file system: the host
// (the browser page, or node in the tests) puts each file's contents in
// memory under a name through the two exports below, and the library opens
// them by that name as it would open files on disk.  Nothing is read from,
// or written to, anywhere else.
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "common/utf8_encoding.hpp"
#include "platform/file_contents.hpp"
#include "platform/file_limits.hpp"
#include "platform/platform.hpp"
#include "platform/posix/file_name.hpp"

namespace kalvo::platform {
namespace {

using Contents = std::shared_ptr<const std::string>;

// A file's contents, and the number of the store that put them there: no
// two stores get the same number, so it tells the contents' versions apart.
struct StoredFile {
  Contents Data;
  std::uint64_t Version = 0;
};

// Names as FileNameOf gives them (UTF-8, '/' separators).  A file that is
// open keeps its contents alive, so replacing or removing it meanwhile
// changes nothing for the reader.
std::map<std::string, StoredFile, std::less<>>& Files() {
  static std::map<std::string, StoredFile, std::less<>> files;
  return files;
}

void Store(std::string name, Contents contents) {
  static std::uint64_t stores = 0;
  Files()[std::move(name)] = StoredFile{std::move(contents), ++stores};
}

struct Reader {
  Contents Data;
  std::size_t Position = 0;
};

ssize_t ReadChunk(void* cookie, char* buffer, std::size_t size) {
  auto& reader = *static_cast<Reader*>(cookie);
  const std::string& text = *reader.Data;
  const std::size_t count = std::min(size, text.size() - reader.Position);
  std::memcpy(buffer, text.data() + reader.Position, count);
  reader.Position += count;
  return static_cast<ssize_t>(count);
}

int SeekTo(void* cookie, off_t* offset, int whence) {
  auto& reader = *static_cast<Reader*>(cookie);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  const off_t size = static_cast<off_t>(reader.Data->size());
  const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(reader.Position) : size;
  if (*offset < -base || *offset > size - base) return -1;
  *offset += base;
  reader.Position = static_cast<std::size_t>(*offset);
  return 0;
}

int CloseReader(void* cookie) {
  std::unique_ptr<Reader> owned(static_cast<Reader*>(cookie));
  return 0;
}

// A file being written replaces the stored one when it is closed.
struct Writer {
  std::string Name;
  std::string Data;
};

ssize_t WriteChunk(void* cookie, const char* buffer, std::size_t size) {
  static_cast<Writer*>(cookie)->Data.append(buffer, size);
  return static_cast<ssize_t>(size);
}

int CloseWriter(void* cookie) {
  std::unique_ptr<Writer> owned(static_cast<Writer*>(cookie));
  Store(std::move(owned->Name), std::make_shared<const std::string>(std::move(owned->Data)));
  return 0;
}

File OpenStored(const std::string& name) {
  const auto found = Files().find(name);
  if (found == Files().end()) {
    errno = ENOENT;
    return nullptr;
  }
  auto reader = std::make_unique<Reader>(Reader{found->second.Data});
  File file(fopencookie(reader.get(), "r", {ReadChunk, nullptr, SeekTo, CloseReader}));
  if (file) reader.release();
  return file;
}

}  // namespace

File OpenTextForReading(WStringView path, std::size_t room) {
  const std::optional<std::string> name = FileNameOf(path, room);
  if (!name || name->empty()) return nullptr;
  return OpenStored(*name);
}

std::string PathAsOpened(WStringView path) {
  constexpr std::size_t kAnyRoom = 1u << 20;
  return FileNameOf(path, kAnyRoom).value_or(EncodeUtf8(path));
}

File OpenTextForWriting(WStringView path, std::size_t room) {
  std::optional<std::string> name = FileNameOf(path, room);
  if (!name || name->empty()) return nullptr;
  auto writer = std::make_unique<Writer>(Writer{std::move(*name), {}});
  File file(fopencookie(writer.get(), "w", {nullptr, WriteChunk, nullptr, CloseWriter}));
  if (file) writer.release();
  return file;
}

// Stored files change only through the host's calls below, each of which
// gives a new version: every version is settled.
std::optional<FileVersion> SettledVersionOf(WStringView path, std::size_t room) {
  const std::optional<std::string> name = FileNameOf(path, room);
  if (!name || name->empty()) return std::nullopt;
  const auto found = Files().find(*name);
  if (found == Files().end()) return std::nullopt;
  return FileVersion{0, found->second.Version, found->second.Data->size(), {}};
}

// The module runs on one thread.
SharedStateLock::SharedStateLock() = default;

SharedStateLock::~SharedStateLock() = default;

unsigned UsableProcessors() { return 1; }

std::optional<std::string> ReadSettingsFile() {
  const char* name = std::getenv("KALVO_SETTINGS");
  if (name == nullptr || name[0] == 0) return std::nullopt;
  File file = OpenStored(name);
  if (!file) return std::nullopt;
  return ReadContents(file.get(), kSettingsFileLimit);
}

}  // namespace kalvo::platform

// The host's side: UTF-8 names of `nameSize` bytes and contents of `size`
// bytes, both copied.  1 on success, 0 for an empty or null name (or null
// contents with a size).  Names are the library's file names: '/'
// separators, no folder needed.
extern "C" {

__attribute__((export_name("kalvo_file_put"))) int kalvo_file_put(const char* name, std::size_t nameSize,
                                                                  const char* data, std::size_t size) {
  if (name == nullptr || nameSize == 0 || (data == nullptr && size != 0)) return 0;
  auto contents = std::make_shared<const std::string>(data == nullptr ? std::string() : std::string(data, size));
  kalvo::platform::Store(std::string(name, nameSize), std::move(contents));
  return 1;
}

// 1 when a file of that name was there, 0 otherwise.
__attribute__((export_name("kalvo_file_remove"))) int kalvo_file_remove(const char* name, std::size_t nameSize) {
  if (name == nullptr || nameSize == 0) return 0;
  auto& files = kalvo::platform::Files();
  const auto found = files.find(std::string_view(name, nameSize));
  if (found == files.end()) return 0;
  files.erase(found);
  return 1;
}
}
