// The preference file as found on disk: whatever it holds, the store opens it (or sets it aside),
// and what the game then writes comes back exactly after a restart.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("nightpaw-fuzz-prefs-" + std::to_string(::getpid()));
  static bool quiet = (np::Log::SetEcho(false), true);
  (void)quiet;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.json").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  np::Prefs::Open(path);
  np::Prefs& prefs = np::Prefs::Get();
  (void)prefs.GetInt("saved_day");
  (void)prefs.GetString("rbl");
  const bool writable = prefs.writable();
  prefs.SetInt("fuzz_day", 3);
  prefs.SetString("fuzz_text", std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
  prefs.Save();
  // A save can fail for reasons of the machine (a full disk): the changes then stay pending and
  // there is nothing to read back yet.
  const bool saved = !prefs.dirty();
  np::Prefs::Open(path);
  if (writable && saved && (np::Prefs::Get().GetInt("fuzz_day") != 3 ||
                   np::Prefs::Get().GetString("fuzz_text") != std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64)))
    std::abort();  // a value written was not read back
  np::Prefs::Close();
  np::Log::Clear();
  return 0;
}
