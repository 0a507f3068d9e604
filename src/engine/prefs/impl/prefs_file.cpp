/*
 * Does the disk work behind Prefs through POSIX calls, with std::filesystem for paths and folder
 * listing. Prefs takes the WriterLock and clears leftover temporaries before it reads with
 * ReadWhole or saves with ReplaceAtomically, and calls MoveAside when what it read cannot be used.
 * Failures come back as text or a status, so the caller decides what to log; only a failed folder
 * flush is logged here. The state kept between calls is the stage hook, the per-process token and
 * the lock's descriptor.
 */
#include "engine/prefs/impl/prefs_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "engine/core/log.hpp"

namespace np::prefs_file {
namespace fs = std::filesystem;
namespace {

void (*gStageHook)(Stage) = nullptr;
void Reached(Stage stage) {
  if (gStageHook) gStageHook(stage);
}

// Takes the error number as an argument because a close or unlink made before the message is built
// may change errno.
std::string Reason(const char* what, const std::string& path, int err) {
  return Log::Concat(what, " ", path, ": ", std::strerror(err));
}

// A bare name such as "prefs.json" has an empty parent, which could not be opened or created as a
// folder, so it becomes ".".
std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// write may accept only part of the data: if 4096 of 10000 bytes go through, the view shrinks to
// the remaining 5904 and the loop goes on. Empty data succeeds without a write.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

ReadStatus ReadWhole(const std::string& path, std::string& contents, std::string& error) {
  contents.clear();
  // O_NONBLOCK: opening a pipe must not wait for a writer; the kind is checked before reading.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A missing file leaves `error` empty, so the caller can treat it as a normal first start.
    if (errno == ENOENT) return ReadStatus::Missing;
    error = Reason("cannot open", path, errno);
    return ReadStatus::Failed;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the kind checked belongs to the very file that is
  // read below.
  if (::fstat(fd, &st) != 0) {
    error = Reason("cannot look at", path, errno);
    ::close(fd);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + " is " + KindOf(st.st_mode) + ", not a regular file";
    return ReadStatus::NotRegular;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason("cannot read", path, errno);
      ::close(fd);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadStatus::Ok;
}

void SetStageHook(void (*hook)(Stage)) { gStageHook = hook; }

std::string TempPathFor(const std::string& path) {
  // Drawn again in a forked child, so two processes never share a token.
  static pid_t owner = -1;
  static std::string token;
  if (owner != ::getpid()) {
    owner = ::getpid();
    std::random_device device;
    // Two draws fill the 64-bit seed, one for the upper half and one for the lower; the token is
    // then 16 hex digits, and the buffer's 17th byte holds the terminator.
    std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    token = text;
  }
  return path + ".tmp-" + token;
}

std::string ReplaceAtomically(const std::string& path, std::string_view contents) {
  const std::string folder = FolderOf(path);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "cannot create the folder " + folder + ": " + ec.message();

  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    return path + " is " + KindOf(existing.st_mode) + ", not a regular file: it is left as it is";

  const std::string temp = TempPathFor(path);
  // The temporary lies in the target's own folder because rename cannot cross file systems.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Reason("cannot create", temp, errno);
  Reached(Stage::TempOpened);
  const bool written = WriteAll(fd, contents);
  if (written) Reached(Stage::TempWritten);
  // The data must reach the disk before the rename; otherwise a power loss could leave the new
  // name on incomplete contents.
  if (!written || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Reason("cannot write", temp, err);
  }
  // close can still report a delayed write error, so it is checked while the old file is in place.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Reason("cannot write", temp, err);
  }
  Reached(Stage::TempSynced);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Reason("cannot replace", path, err);
  }
  Reached(Stage::Renamed);
  // The rename is only durable once the folder's entry is on disk.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    // EINVAL means the file system cannot sync a folder. Other failures only warn, since the new
    // contents are already in place.
    if (::fsync(dirFd) != 0 && errno != EINVAL)
      Log::Warning("Preferences: could not flush the folder ", folder, ": ", std::strerror(errno));
    ::close(dirFd);
  }
  return {};
}

bool WriterLock::TryTake(const std::string& path) {
  // A held lock answers true whatever `path` is, so Release must come before moving to another
  // folder, as Prefs::Load does.
  if (held()) return true;
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // The descriptor stays open because the lock lives only as long as it does.
  fd_ = fd;
  return true;
}

void WriterLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

void RemoveStaleTemps(const std::string& path) {
  const std::string prefix = fs::path(path).filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code kindError;
    // symlink_status does not follow links, so a link with a matching name is kept, as is a
    // folder.
    if (!fs::is_regular_file(fs::symlink_status(it->path(), kindError))) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
  }
}

std::string MoveAside(const std::string& path, std::string& error) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path + ".damaged-" + stamp;
  std::string target = base;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + " is not a regular file; it is left where it is";
    return {};
  }
  // lstat also counts a dangling link as taken. If the stamped name exists, "-2" is tried, then
  // "-3", because rename would silently replace an existing file.
  for (int n = 2; ::lstat(target.c_str(), &st) == 0; ++n) target = base + "-" + std::to_string(n);
  if (::rename(path.c_str(), target.c_str()) != 0) {
    error = Reason("cannot rename", path, errno);
    return {};
  }
  return target;
}

}  // namespace np::prefs_file
