// Texts that the platform layer puts on the screen itself (the advert stand-in's badge, close
// button and countdown). The platform cannot read the language files; the localization layer
// hands it a lookup when it starts.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace nightpaw {

class PlatformTexts {
 public:
  // Answers the current language's text of a key, or an empty text when it has none.
  using Lookup = std::function<std::string(std::string_view key)>;
  static void SetLookup(Lookup lookup);
  // The text of `key`; `fallback` while no lookup is set or the lookup has nothing for the key.
  static std::string Get(std::string_view key, std::string_view fallback);
};

}  // namespace nightpaw
