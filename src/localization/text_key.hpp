// TextKey: a configuration field that names a localized text.
//
// Every field that holds a text key is declared with this type, never as a plain string: the
// language-file check finds the keys of every scene and template through it, so a key that some
// language file lacks fails the build's tests. Keys used from code are listed in text_keys.hpp.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/field_types.hpp"

namespace nightpaw {

struct TextKey {
  std::string key;

  TextKey() = default;
  TextKey(std::string k) : key(std::move(k)) {}  // NOLINT: a key reads as its text
  TextKey(const char* k) : key(k ? k : "") {}     // NOLINT

  bool empty() const { return key.empty(); }
  operator const std::string&() const { return key; }  // NOLINT
  friend bool operator==(const TextKey&, const TextKey&) = default;
};

// While one is alive, every text key read from scene data is added to its list (the check of the
// language files uses it; nothing else should).
class TextKeyCollector {
 public:
  TextKeyCollector();
  ~TextKeyCollector();
  TextKeyCollector(const TextKeyCollector&) = delete;
  TextKeyCollector& operator=(const TextKeyCollector&) = delete;

  const std::vector<std::string>& keys() const { return keys_; }
  static void Record(const std::string& key);

 private:
  std::vector<std::string> keys_;
  TextKeyCollector* previous_ = nullptr;
};

}  // namespace nightpaw

// Scene data writes a text key as its text; null is no key.
template <>
struct np::TextField<nightpaw::TextKey> {
  static constexpr const char* kTypeName = "text key";
  static constexpr bool kNullable = true;
  static void Set(nightpaw::TextKey& out, std::string text) {
    out.key = std::move(text);
    if (!out.key.empty()) nightpaw::TextKeyCollector::Record(out.key);
  }
  static const std::string& Text(const nightpaw::TextKey& in) { return in.key; }
};
