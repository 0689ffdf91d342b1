// Files off Windows: opened through the C library by their UTF-8 names.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "common/utf8_encoding.hpp"
#include "platform/file_contents.hpp"
#include "platform/file_limits.hpp"
#include "platform/platform.hpp"
#include "platform/posix/file_name.hpp"

namespace kalvo::platform {
namespace {

File Open(WStringView path, std::size_t room, const char* mode) {
  const std::optional<std::string> name = FileNameOf(path, room);
  if (!name || name->empty()) return nullptr;
  return File(std::fopen(name->c_str(), mode));
}

// A change this many seconds ago gets another time when the file changes
// again, on every file system whose times are at least this fine.
constexpr std::time_t kSettledSeconds = 2;

// Whether `time` lies more than kSettledSeconds before `now`; compared
// field by field, so that no time overflows.
bool SettledBefore(const timespec& time, const timespec& now) {
  const std::time_t limit = now.tv_sec - kSettledSeconds;
  return time.tv_sec < limit || (time.tv_sec == limit && time.tv_nsec < now.tv_nsec);
}

std::mutex& SharedStateMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

std::optional<FileVersion> SettledVersionOf(WStringView path, std::size_t room) {
  const std::optional<std::string> name = FileNameOf(path, room);
  if (!name || name->empty()) return std::nullopt;
  struct stat status {};
  if (::stat(name->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  // A time in the future is not settled either.
  if (!SettledBefore(status.st_mtim, now)) return std::nullopt;
  return FileVersion{
      static_cast<std::uint64_t>(status.st_dev),
      static_cast<std::uint64_t>(status.st_ino),
      static_cast<std::uint64_t>(status.st_size),
      {static_cast<std::int64_t>(status.st_mtim.tv_sec), static_cast<std::int64_t>(status.st_mtim.tv_nsec)}};
}

SharedStateLock::SharedStateLock() { SharedStateMutex().lock(); }

SharedStateLock::~SharedStateLock() { SharedStateMutex().unlock(); }

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  // More processors than the set holds, or no affinity to ask.
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

File OpenTextForReading(WStringView path, std::size_t room) {
  File file = Open(path, room, "r");
  // A folder opens for reading here but holds no text: it is no file, and
  // errno says why.
  struct stat status {};
  if (file && fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
    file.reset();
    errno = EISDIR;
  }
  return file;
}

std::string PathAsOpened(WStringView path) {
  constexpr std::size_t kAnyRoom = 1u << 20;
  return FileNameOf(path, kAnyRoom).value_or(EncodeUtf8(path));
}

File OpenTextForWriting(WStringView path, std::size_t room) {
  const std::optional<std::string> name = FileNameOf(path, room);
  if (!name || name->empty()) return nullptr;
  // Opened so as not to wait: a FIFO that no program reads from would
  // hold the caller for ever, and says ENXIO instead.
  const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  struct stat status {};
  const bool writable =
      fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode));
  // A disk or a socket is no text file; a regular file is cut to length 0
  // as "w" would, a FIFO or a terminal written as it is.
  const int flags = writable ? ::fcntl(fd, F_GETFL) : -1;
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return nullptr;
  }
  File file(::fdopen(fd, "w"));
  if (!file) ::close(fd);
  return file;
}

std::optional<std::string> ReadSettingsFile() {
  const char* name = std::getenv("KALVO_SETTINGS");
  if (name == nullptr || name[0] == 0) return std::nullopt;
  File file(std::fopen(name, "rb"));
  if (!file) return std::nullopt;
  return ReadContents(file.get(), kSettingsFileLimit);
}

}  // namespace kalvo::platform
