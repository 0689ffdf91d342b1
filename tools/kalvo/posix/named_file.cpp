// Files the tool writes, off Windows: by their byte names, through the
// system calls that say what a name stands for (a link, a FIFO, a device)
// and that create a file no other process can have made first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "named_file.hpp"

namespace kalvo::tool {
namespace {

// The system's own words for an error, as a clause of a message.
std::string Reason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "no space left on device";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENOENT:
      return "no such file or directory";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case EROFS:
      return "read-only file system";
    case ELOOP:
      return "too many symbolic links";
    case ENAMETOOLONG:
      return "the name is too long";
    case EISDIR:
      return "is a directory";
    default:
      break;
  }
  std::string text = std::strerror(error);
  if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z')
    text.front() = static_cast<char>(text.front() - 'A' + 'a');
  return text;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  // Closes it, with the error a late write-back reports (network file
  // systems report a full disk only here); 0 when it closed cleanly.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The part file until it takes the target's place: removed when the write
// fails on the way.
class PartFile {
 public:
  explicit PartFile(std::string name) : name_(std::move(name)) {}
  ~PartFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  const std::string& Name() const { return name_; }
  void Placed() { name_.clear(); }

 private:
  std::string name_;
};

// 0 when the whole text went out, else the error.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (wrote == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

enum class InPlace { kFile, kFifo, kDevice };

std::optional<std::string> WriteInPlace(const std::string& path, std::string_view text, InPlace kind) {
  // A FIFO opened without a reader would wait for one for ever; opened so
  // as not to wait, it says there is none.
  const int nonblocking = kind == InPlace::kFifo ? O_NONBLOCK : 0;
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | nonblocking));
  if (!file.Open()) {
    if (kind == InPlace::kFifo && errno == ENXIO) return "a FIFO that no program reads from; nothing is written";
    return Reason(errno);
  }
  if (kind == InPlace::kFifo) {
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Reason(errno);
  }
  if (kind == InPlace::kFile) {
    // Room first: a disk too full for the text leaves the file untouched.
    // A file system that reserves nothing says so, and is written all the same.
    const int reserved = ::posix_fallocate(file.Get(), 0, static_cast<off_t>(text.size()));
    if (reserved == ENOSPC || reserved == EDQUOT || reserved == EFBIG) {
      return Reason(reserved) + "; the file is as it was";
    }
  }
  if (const int error = WriteAll(file.Get(), text)) return Reason(error);
  if (kind == InPlace::kFile && ::ftruncate(file.Get(), static_cast<off_t>(text.size())) != 0) return Reason(errno);
  if (const int error = file.Close()) return Reason(error);
  return std::nullopt;
}

// A name for the part file in the target's folder, so that the rename
// that puts it in place stays on one file system.
std::string PartName(const std::string& folder) {
  static std::random_device seed;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(seed()));
  return folder + "/.kalvo-" + digits + ".part";
}

// Replaces the regular file `target` (or makes it, when `earlier` is
// null) by a part file renamed over it.
std::optional<std::string> Replace(const std::string& target, std::string_view text, const struct stat* earlier) {
  const std::string folder = FolderOf(target);
  constexpr int kTries = 16;
  std::string name;
  int fd = -1;
  for (int attempt = 0; attempt < kTries && fd < 0; ++attempt) {
    name = PartName(folder);
    // A new picture takes the mode the umask gives; the part of one that
    // replaces another is the owner's alone until it takes that one's mode.
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                earlier != nullptr ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) {
      const int error = errno;
      // A folder that takes no new file: a file that is there is still
      // written, in place.
      if (earlier != nullptr && (error == EACCES || error == EPERM)) return WriteInPlace(target, text, InPlace::kFile);
      if (error == ENOENT) return std::string("no such folder");
      return "its folder " + folder + " takes no new file: " + Reason(error);
    }
  }
  if (fd < 0) return "its folder " + folder + " takes no new file: " + Reason(EEXIST);
  PartFile part(name);
  Descriptor file(fd);
  if (earlier != nullptr) {
    // The owner first: a change of owner clears the set-id bits that the
    // mode then sets again.  Only root can give a file away; anyone else
    // keeps it as theirs.
    if (earlier->st_uid != ::geteuid() || earlier->st_gid != ::getegid()) {
      [[maybe_unused]] const int kept = ::fchown(file.Get(), earlier->st_uid, earlier->st_gid);
    }
    if (::fchmod(file.Get(), earlier->st_mode & 07777) != 0) return Reason(errno);
  }
  if (const int error = WriteAll(file.Get(), text)) {
    return Reason(error) + (earlier != nullptr ? "; the earlier file is kept" : "");
  }
  if (const int error = file.Close()) return Reason(error) + (earlier != nullptr ? "; the earlier file is kept" : "");
  if (::rename(part.Name().c_str(), target.c_str()) != 0) return Reason(errno);
  part.Placed();
  return std::nullopt;
}

// The name a chain of symbolic links ends in when it leads to no file
// yet: the file the last link names is the one to make.
std::optional<std::string> EndOfLinks(std::string path, std::string& reason) {
  constexpr int kMostLinks = 40;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
      reason = Reason(length < 0 ? errno : ENAMETOOLONG);
      return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  reason = Reason(ELOOP);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteNamedFile(const std::string& path, std::string_view text) {
  if (path.empty()) return std::string("no file named");
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return Reason(errno);
    std::string reason;
    const std::optional<std::string> end = EndOfLinks(path, reason);
    if (!end) return reason;
    return Replace(*end, text, nullptr);
  }
  if (S_ISDIR(status.st_mode)) return Reason(EISDIR);
  if (S_ISFIFO(status.st_mode)) return WriteInPlace(path, text, InPlace::kFifo);
  if (S_ISCHR(status.st_mode)) return WriteInPlace(path, text, InPlace::kDevice);
  if (S_ISBLK(status.st_mode)) return std::string("a block device (a disk), not a file; nothing is written");
  if (S_ISSOCK(status.st_mode)) return std::string("a socket, not a file; nothing is written");
  if (!S_ISREG(status.st_mode)) return std::string("not a regular file; nothing is written");
  if (status.st_nlink > 1) return WriteInPlace(path, text, InPlace::kFile);
  // The file itself, behind whatever links lead to it.
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (real == nullptr) return Reason(errno);
  return Replace(real.get(), text, &status);
}

}  // namespace kalvo::tool
