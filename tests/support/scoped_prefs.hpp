// A preference store of its own for one test: a fresh file in a new temporary folder, closed and
// removed at the end. Link np_prefs to use it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/prefs/prefs.hpp"

namespace np::test {

class ScopedPrefs {
 public:
  // `base`: the folder to create the temporary folder in (default: the system's).
  explicit ScopedPrefs(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string pattern = (base / "nightpaw-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    dir_ = pattern;
    path_ = dir_ + "/prefs.json";
    Prefs::Open(path_);
  }
  ~ScopedPrefs() {
    Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScopedPrefs(const ScopedPrefs&) = delete;
  ScopedPrefs& operator=(const ScopedPrefs&) = delete;

  const std::string& dir() const { return dir_; }
  const std::string& path() const { return path_; }
  Prefs& prefs() { return Prefs::Get(); }
  // Saves and reads the file back, as the next start of the game would.
  Prefs& Restart() {
    Prefs::Open(path_);
    return Prefs::Get();
  }

 private:
  std::string dir_, path_;
};

}  // namespace np::test
