// The text lookup every interface component uses: derive from TextManager or hold one, and ask
// GetTextByKey whenever a text is filled.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "localization/text_key.hpp"

namespace nightpaw {

class TextManager : public np::Component {
 public:
  // The empty text for an empty key; the current language's text otherwise, or the key itself
  // when the language has no such key or no language manager exists.
  static std::string GetTextByKey(std::string_view key);
  static std::string GetTextByKey(const TextKey& key) { return GetTextByKey(std::string_view(key.key)); }
  static std::string GetTextByKey(const std::string& key) { return GetTextByKey(std::string_view(key)); }
  static std::string GetTextByKey(const char* key) { return GetTextByKey(std::string_view(key ? key : "")); }
};

}  // namespace nightpaw
