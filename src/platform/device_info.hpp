// Facts about the device the game runs on: its system language, network reachability, the
// application's version and product name; opening a web address.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nightpaw {

// System-language codes as the engine numbers them (only the ones the game names).
struct SystemLanguage {
  static constexpr int Arabic = 1;
  static constexpr int English = 10;
  static constexpr int French = 14;
  static constexpr int German = 15;
  static constexpr int Italian = 21;
  static constexpr int Japanese = 22;
  static constexpr int Portuguese = 28;
  static constexpr int Russian = 30;
  static constexpr int Spanish = 34;
  static constexpr int Unknown = 43;
};

class DeviceInfo {
 public:
  // The system language: the override when one is set, else read from LC_ALL, LC_MESSAGES or LANG.
  static int SystemLanguageCode();
  // Tests and the runner pretend to be a device with this language; nullopt reads the system again.
  static void SetSystemLanguageCode(std::optional<int> code);
  // "ru_RU.UTF-8", "pt-BR", "de" -> the system-language code; Unknown for anything else.
  static int LanguageCodeFromLocale(std::string_view locale);

  static std::string ProductName();
  static void SetProductName(std::string name);
  static std::string ApplicationVersion();
  static void SetApplicationVersion(std::string version);

  // Whether the device reports any network reachability. The desktop build assumes it does;
  // tests and the runner can pretend to be offline.
  enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };
  static Reachability InternetReachability();
  static void SetInternetReachability(Reachability reachability);

  // Opens a web address in the device's browser. Only http and https addresses are opened; the
  // address is handed to the browser as one argument, never through a shell. Answers whether
  // the browser was asked. Tests replace the opener.
  static bool OpenURL(const std::string& url);
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);
};

}  // namespace nightpaw
