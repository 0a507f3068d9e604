/*
 * Answers texts through one replaceable lookup, or with the caller's fallback.
 */
#include "platform/platform_texts.hpp"

namespace nightpaw {

namespace {
PlatformTexts::Lookup& CurrentLookup() {
  static PlatformTexts::Lookup lookup;
  return lookup;
}
}  // namespace

void PlatformTexts::SetLookup(Lookup lookup) { CurrentLookup() = std::move(lookup); }

std::string PlatformTexts::Get(std::string_view key, std::string_view fallback) {
  // An unset std::function tests false; calling it would throw std::bad_function_call.
  if (const Lookup& lookup = CurrentLookup()) {
    std::string text = lookup(key);
    if (!text.empty()) return text;
  }
  return std::string(fallback);
}

}  // namespace nightpaw
