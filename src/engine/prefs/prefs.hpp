// The persistent preference store: integer, float and text values by key, kept in one JSON file
// in the user's data folder.
//
// Every write of the file is atomic (temporary file in the same folder, fsync, rename, fsync of
// the folder), so after a crash or power loss each key holds its old or its new value. A damaged
// file is renamed aside with a logged warning and the store starts from defaults. A path that is
// not a regular file, or a file of a format this game does not know, is never read from nor
// written to: the store keeps its values in memory for this run and says so once.
//
// The store flushes itself about half a second after the last change (at most two seconds after
// the first unsaved one) while a World runs, when that World ends and at process exit; Save()
// flushes at once. Everything runs on the main loop; there are no threads and no locks.
#pragma once
#include <map>
#include <string>
#include <variant>

namespace np {

class World;

class Prefs {
 public:
  // The process-wide store; opens DefaultPath() on first use.
  static Prefs& Get();
  // Uses this file from now on (tests, the runner's --prefs). Unsaved changes of the store that
  // was open go to its own file first.
  static void Open(const std::string& filePath);
  // Saves unsaved changes and forgets the store; the next Get() opens the default file again.
  static void Close();
  // $XDG_DATA_HOME/nightpaw/prefs.json, or ~/.local/share/nightpaw/prefs.json.
  static std::string DefaultPath();

  // A key of another kind answers the default, as an absent key does.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the file now, atomically; does nothing when nothing changed. A failed write is logged
  // and the changes stay pending.
  void Save();
  bool dirty() const { return dirty_; }
  // False while the file is left alone (not a regular file, or of an unknown format).
  bool writable() const { return writable_; }
  const std::string& path() const { return path_; }

  // Called by the frame loop's flusher with the world's real time: saves once the debounce ran out.
  void FlushIfDue(double realtime);

  static constexpr double kDebounceSeconds = 0.5;
  static constexpr double kMaxDelaySeconds = 2.0;
  static constexpr double kRetrySeconds = 5.0;

 private:
  using Value = std::variant<int, float, std::string>;
  Prefs() = default;
  static Prefs& Instance();
  void Load(const std::string& filePath);
  void Changed();
  void EnsureFlusher();
  template <class T>
  void Put(const std::string& key, T value);
  template <class T>
  T Read(const std::string& key, T defaultValue) const;

  friend class PrefsFlusher;
  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  // Debounce bookkeeping, in the running world's real time (negative: not yet known).
  double firstChange_ = -1, lastChange_ = -1, retryAt_ = -1;
  World* flusherWorld_ = nullptr;  // the world whose flusher is alive
  bool open_ = false;
  bool writable_ = true;
};

}  // namespace np
