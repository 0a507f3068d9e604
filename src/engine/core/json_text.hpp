// Limits every JSON text the game reads is held to before it is parsed: its size and how deeply
// its lists and objects nest. The parser itself would take any depth, but describing or writing
// such a value recurses once a level, and no file of ours nests beyond a dozen levels.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace np {

struct JsonLimits {
  size_t maxDepth = 64;
  size_t maxBytes = size_t{64} << 20;
};

// Answers an empty string when `text` keeps within `limits`, else what is wrong and where
// ("nested deeper than 64 levels at line 3"). Comments (// and /* */) are allowed, as our data
// files use them; strings are skipped whole. The text need not be valid JSON: the parser says
// what else is wrong with it.
std::string CheckJsonText(std::string_view text, const JsonLimits& limits = {});

// A value's text as an error message shows it: whole when short, else its first characters and
// its length ("\"aaaa…\" (20000000 characters)").
std::string ShortText(std::string_view text, size_t shown = 40);

}  // namespace np
