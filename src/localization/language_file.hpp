// Language files: { "items": [ { "key": "...", "value": "..." }, ... ] }, one per language.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/field_types.hpp"

namespace nightpaw {

struct LocalizationItem {
  std::string key;
  std::string value;
};

struct LocalizationData {
  std::vector<LocalizationItem> items;
};

// Turns backslash escapes inside a text into the characters they stand for: \n \t \r \" \\ \/
// \b \f and \uXXXX (UTF-16, surrogate pairs joined). Never fails: a lone trailing backslash, a
// short or bad \u and an unknown escape stay as they were written; a lone surrogate becomes U+FFFD.
std::string UnescapeText(std::string_view text);

// Parses a language file's content (`fileName` names it in messages). Answers false with the
// reasons in `errors` when the document is not a language file (the data is then empty); records
// with a missing or non-text key or value are skipped with an error naming their index and
// field, the others are kept.
bool ParseLanguageFile(std::string_view content, const std::string& fileName, LocalizationData& data,
                       std::vector<std::string>& errors);

}  // namespace nightpaw

NP_DECLARE_RECORD(nightpaw::LocalizationItem)
NP_DECLARE_RECORD(nightpaw::LocalizationData)
