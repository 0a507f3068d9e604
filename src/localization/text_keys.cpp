/*
 * Expands the shared key list into a static array, so the returned span stays valid after the
 * call.
 */
#include "localization/text_keys.hpp"

namespace nightpaw::textkeys {

std::span<const std::string_view> All() {
#define NIGHTPAW_LIST_TEXT_KEY(name, key) name,
  static constexpr std::string_view kAll[] = {NIGHTPAW_CODE_TEXT_KEYS(NIGHTPAW_LIST_TEXT_KEY)};
#undef NIGHTPAW_LIST_TEXT_KEY
  return kAll;
}

}  // namespace nightpaw::textkeys
