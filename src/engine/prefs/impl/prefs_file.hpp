// File operations of the preference store (POSIX): crash-safe replacement of a file and the
// housekeeping around it.
#pragma once
#include <string>
#include <string_view>

namespace np::prefs_file {

enum class ReadStatus { Ok, Missing, NotRegular, Failed };

// Reads a whole regular file; on failure `error` says why. A path that is something else (a
// folder, a device, a pipe, a socket) is never read from: opening it cannot block, and its kind
// is checked before the first read.
ReadStatus ReadWhole(const std::string& path, std::string& contents, std::string& error);

// Replaces `path` with `contents`: writes a temporary file beside it, fsyncs it, renames it over
// the old file and fsyncs the folder, creating the folder first when needed. At every moment the
// file holds either its old or its new contents. Answers an empty string, or what went wrong (the
// old file is then untouched). Only a regular file (or nothing) at `path` is ever replaced.
std::string ReplaceAtomically(const std::string& path, std::string_view contents);

// The steps of ReplaceAtomically, for tests that stop a writer at each of them.
enum class Stage { TempOpened, TempWritten, TempSynced, Renamed };
void SetStageHook(void (*hook)(Stage));

// The temporary file this process writes beside `path`: "<path>.tmp-<token>", the token drawn at
// random once per process (a process id could be reused by the time anyone looks).
std::string TempPathFor(const std::string& path);

// The writer's lock on the folder of a preference file. Whoever holds it is the only live writer
// there, so any temporary file left beside the file is a killed writer's and can go. The lock is
// advisory (flock on the folder itself, so it leaves no file behind) and ends with the holder.
class WriterLock {
 public:
  WriterLock() = default;
  ~WriterLock() { Release(); }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  // Takes the lock on the folder of `path` without waiting; answers whether it is held now.
  bool TryTake(const std::string& path);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Removes the temporary files left beside `path` (call it only while holding its WriterLock).
void RemoveStaleTemps(const std::string& path);

// Renames a damaged regular file to "<path>.damaged-<UTC time>" (with a counter if that exists).
// Answers the new name, or an empty string with `error` set; anything but a regular file stays.
std::string MoveAside(const std::string& path, std::string& error);

}  // namespace np::prefs_file
