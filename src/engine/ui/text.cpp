#include "engine/ui/text.hpp"

namespace np {

void Text::SetText(std::string text) { _text = std::move(text); }

Vec2 Text::preferredSize() {
  TextLayoutKey k;
  k.text = _text;
  k.fontSize = _fontSize;
  k.pixelScale = key_.pixelScale;
  k.lineSpacing = _lineSpacing;
  k.bold = _bold;
  return CachedLayoutText(k)->size;
}

const TextLayout& Text::layout() {
  if (!layout_) layout_ = CachedLayoutText(key_);
  return *layout_;
}

void Text::Draw(UiDrawList&, const UiRect&, float, int) {}

}  // namespace np
