/*
 * Keeps the innermost live collector in one global pointer; a collector puts its predecessor back
 * when destroyed, so collectors must end in reverse order of creation.
 */
#include "localization/text_key.hpp"

namespace nightpaw {
namespace {
TextKeyCollector* gCollector = nullptr;
}

TextKeyCollector::TextKeyCollector() : previous_(gCollector) { gCollector = this; }
TextKeyCollector::~TextKeyCollector() { gCollector = previous_; }

void TextKeyCollector::Record(const std::string& key) {
  if (gCollector && !key.empty()) gCollector->keys_.push_back(key);
}

}  // namespace nightpaw
