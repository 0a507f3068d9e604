/*
 * Answers questions about the device from one process-wide state that setters can change, and
 * opens web addresses. The system language comes from an override or from the locale variables,
 * looked up in a table of two-letter codes. An address is checked first, then goes to a
 * replacement opener if one is set, else to the desktop browser.
 */
#include "platform/device_info.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/core/log.hpp"

namespace nightpaw {
namespace {
struct DeviceState {
  std::optional<int> languageOverride;
  std::string productName = "Nightpaw";
  std::string applicationVersion = "1.0";
  DeviceInfo::Reachability reachability = DeviceInfo::Reachability::ViaLocalArea;
  std::function<bool(const std::string&)> urlOpener;
};
DeviceState& State() {
  static DeviceState s;
  return s;
}

// Several codes may share one number: "nb", "no" and "nn" all give 26.
struct LocaleLanguage {
  std::string_view iso;
  int code;
};
// ISO 639-1 codes of the languages in the engine's list.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15},
    {"el", 16}, {"he", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"nb", 26}, {"no", 26}, {"nn", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29},
    {"ru", 30}, {"sh", 31}, {"sr", 31}, {"hr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35},
    {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39}, {"hi", 42},
};
// The scheme is matched in lower case at the very start. Spaces, control characters and addresses
// over 2048 bytes are refused; bytes above 0x7f pass.
bool IsWebAddress(const std::string& url) {
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!scheme || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// The desktop browser: xdg-open, detached so that the game neither waits for it nor leaves a
// finished child behind.
bool OpenInDesktopBrowser(const std::string& url) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::setsid();
    // The second fork does the work while the middle process exits at once. The wait below is
    // therefore short, and the orphaned browser process is reaped by the system instead of the
    // game.
    if (::fork() == 0) {
      char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
      ::execvp("xdg-open", argv);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return true;
}
}  // namespace

// Takes the leading letters only: "pt-BR" stops at the dash and "pt" gives 28. The whole run of
// letters has to match, so "eng" or an empty text gives Unknown.
int DeviceInfo::LanguageCodeFromLocale(std::string_view locale) {
  std::string iso;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    iso += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const auto& l : kLocaleLanguages)
    if (l.iso == iso) return l.code;
  return SystemLanguage::Unknown;
}

int DeviceInfo::SystemLanguageCode() {
  if (State().languageOverride) return *State().languageOverride;
  // The first variable that is set and not empty decides, even when its language is not in the
  // table. With LC_ALL=C and LANG=ru_RU.UTF-8 the answer is Unknown, not Russian.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      // "C" and "POSIX" say nothing about the player's language.
      const std::string_view s(v);
      if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return SystemLanguage::Unknown;
      return LanguageCodeFromLocale(s);
    }
  }
  return SystemLanguage::Unknown;
}

void DeviceInfo::SetSystemLanguageCode(std::optional<int> code) { State().languageOverride = code; }

std::string DeviceInfo::ProductName() { return State().productName; }
void DeviceInfo::SetProductName(std::string name) { State().productName = std::move(name); }
std::string DeviceInfo::ApplicationVersion() { return State().applicationVersion; }
void DeviceInfo::SetApplicationVersion(std::string version) { State().applicationVersion = std::move(version); }

DeviceInfo::Reachability DeviceInfo::InternetReachability() { return State().reachability; }
void DeviceInfo::SetInternetReachability(Reachability reachability) { State().reachability = reachability; }

bool DeviceInfo::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    np::Log::Error("Not opening \"", url, "\": only http and https addresses are opened");
    return false;
  }
  // The address check comes before this, so a replacement opener sees the same refusals as the
  // real browser.
  if (State().urlOpener) return State().urlOpener(url);
  return OpenInDesktopBrowser(url);
}
void DeviceInfo::SetUrlOpener(std::function<bool(const std::string&)> opener) { State().urlOpener = std::move(opener); }

}  // namespace nightpaw
