// Every text key that code names directly, in one place. Keys that scenes name are declared as
// TextKey fields instead. Add a key here, then add it to all eight files under assets/lang/.
#pragma once
#include <span>
#include <string_view>

// X(Constant, "key")
#define NIGHTPAW_CODE_TEXT_KEYS(X)  \
  X(Day, "day")                     \
  X(Loading, "loading")

namespace nightpaw::textkeys {

#define NIGHTPAW_DECLARE_TEXT_KEY(name, key) inline constexpr std::string_view name = key;
NIGHTPAW_CODE_TEXT_KEYS(NIGHTPAW_DECLARE_TEXT_KEY)
#undef NIGHTPAW_DECLARE_TEXT_KEY

// All of the above, for the language-file check.
std::span<const std::string_view> All();

}  // namespace nightpaw::textkeys
