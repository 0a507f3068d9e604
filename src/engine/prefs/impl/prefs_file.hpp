// File operations of the preference store (POSIX): crash-safe replacement of a file and the
// housekeeping around it.
#pragma once
#include <string>
#include <string_view>

namespace np::prefs_file {

enum class ReadStatus { Ok, Missing, Failed };

// Reads a whole file; on failure `error` says why.
ReadStatus ReadWhole(const std::string& path, std::string& contents, std::string& error);

// Replaces `path` with `contents`: writes a temporary file beside it, fsyncs it, renames it over
// the old file and fsyncs the folder, creating the folder first when needed. At every moment the
// file holds either its old or its new contents. Answers an empty string, or what went wrong (the
// old file is then untouched).
std::string ReplaceAtomically(const std::string& path, std::string_view contents);

// The steps of ReplaceAtomically, for tests that stop a writer at each of them.
enum class Stage { TempOpened, TempWritten, TempSynced, Renamed };
void SetStageHook(void (*hook)(Stage));

// The temporary file this process writes beside `path`.
std::string TempPathFor(const std::string& path);

// Removes temporary files left beside `path` by writers that no longer run (killed mid-save).
void RemoveStaleTemps(const std::string& path);

// Renames a damaged file to "<path>.damaged-<UTC time>" (with a counter if that exists).
// Answers the new name, or an empty string with `error` set.
std::string MoveAside(const std::string& path, std::string& error);

}  // namespace np::prefs_file
