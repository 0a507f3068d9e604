#include "engine/ui/text_layout.hpp"

namespace np {

TextLayout LayoutText(const TextLayoutKey&) { return {}; }
std::shared_ptr<const TextLayout> CachedLayoutText(const TextLayoutKey& key) {
  return std::make_shared<const TextLayout>(LayoutText(key));
}
int FontCount() { return 0; }
std::string FontName(int) { return ""; }
std::string GlyphName(int, uint32_t) { return ""; }

}  // namespace np
