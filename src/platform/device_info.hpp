// Facts about the device the game runs on: its system language and the product name.
#pragma once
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
};

}  // namespace nightpaw
