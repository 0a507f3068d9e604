// TextKey: a configuration field that names a localized text.
//
// Every field that holds a text key is declared with this type, never as a plain string: the
// language-file check finds the keys of every scene and template through it, so a key that some
// language file lacks fails the build's tests. Keys used from code are listed in text_keys.hpp.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/field_codecs.hpp"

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

template <>
struct np::FieldCodec<nightpaw::TextKey> {
  static std::string TypeName() { return "text key"; }
  static bool Read(const nlohmann::json& v, nightpaw::TextKey& out, LoadContext& ctx) {
    if (v.is_null()) {
      out = {};
      return true;
    }
    if (!v.is_string()) {
      ctx.Error("expected a text key, got " + detail::DescribeJson(v));
      return false;
    }
    out.key = v.get<std::string>();
    nightpaw::TextKeyCollector::Record(out.key);
    return true;
  }
  static void Write(const nightpaw::TextKey& in, nlohmann::json& j, SaveContext&) { j = in.key; }
};
