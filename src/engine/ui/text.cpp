/*
 * Turns a label's string into textured triangles for a draw list. Draw packs the content, style,
 * rectangle and scale into a key, gets a layout for it from CachedLayoutText, has BuildQuads turn
 * that into quads measured from the rectangle's corner, then submits a copy moved to the screen
 * position and tinted. key_ and layout_ stay between calls, and the two measuring methods start
 * from that stored key because they are given no rectangle or scale. BuildQuads needs layout_ to
 * be set before it is called.
 */
#include "engine/ui/text.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/ui/impl/glyph_atlas.hpp"

namespace np {

void Text::SetText(std::string text) { _text = std::move(text); }

std::string Text::LaidOutText() const {
  // The limit counts bytes, not characters. If a three-byte character starts at byte 8190, byte
  // 8192 is its last continuation byte, so the cut steps back to 8190 and the character is dropped
  // whole.
  if (_text.size() <= kMaxTextBytes) return _text;
  // Cut on a character boundary and mark the cut.
  size_t cut = kMaxTextBytes;
  while (cut > 0 && (static_cast<unsigned char>(_text[cut]) & 0xC0) == 0x80) --cut;
  if (!warnedLong_) {
    warnedLong_ = true;
    Log::Warning("Text on \"", gameObject().name(), "\" is ", _text.size(), " bytes long; only its first ", cut,
                 " are shown");
  }
  return _text.substr(0, cut) + "\u2026";
}

TextLayoutKey Text::KeyFor(const UiRect& screenRect, float scale) const {
  TextLayoutKey k;
  k.text = LaidOutText();
  k.fontSize = _fontSize;
  k.pixelScale = scale;
  // Screen pixels become canvas units here: 300 pixels at scale 2 wrap at 150. The scale test
  // avoids a division by zero, and 0 means no wrapping.
  k.wrapWidth = _wrap && scale > 0 ? screenRect.width / scale : 0;
  k.lineSpacing = _lineSpacing;
  k.bold = _bold;
  return k;
}

Vec2 Text::preferredSize() {
  TextLayoutKey k = key_;
  k.text = LaidOutText();
  k.fontSize = _fontSize;
  k.lineSpacing = _lineSpacing;
  k.bold = _bold;
  k.wrapWidth = 0;
  return CachedLayoutText(k)->size;
}

const TextLayout& Text::layout() {
  // The wrapping width and pixel scale come from the stored key; before the first Draw these are
  // its defaults, no wrapping and scale 1.
  TextLayoutKey k = key_;
  k.text = LaidOutText();
  k.fontSize = _fontSize;
  k.lineSpacing = _lineSpacing;
  k.bold = _bold;
  if (!layout_ || !(k == key_)) {
    key_ = k;
    layout_ = CachedLayoutText(key_);
  }
  return *layout_;
}

void Text::BuildQuads(const UiRect& r, float scale) {
  auto& atlas = World::Current().GetSystem<ui_impl::GlyphAtlas>();
  vertices_.clear();
  indices_.clear();
  const TextLayout& l = *layout_;
  // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, giving column 2
  // and row 1.
  const int a = static_cast<int>(_alignment);
  const int column = a % 3, row = a / 3;
  const float blockHeight = l.size.y * scale;
  // y grows upwards from the rectangle's bottom. With height 100 and a block of 40, the block's
  // top lies at 100, 70 or 40 for the upper, middle and lower rows.
  const float top = row == 0 ? r.height : row == 1 ? (r.height + blockHeight) * 0.5f : blockHeight;
  const int pixelSize = static_cast<int>(std::lround(_fontSize * scale));
  // Read before the first Find, because a lookup can restart the atlas and so outdate the texture
  // coordinates already stored.
  const uint64_t generation = atlas.generation();
  for (const TextLine& line : l.lines) {
    // Right-to-left paragraphs read from the right: their "left" alignment is the right edge.
    int c = column;
    if (line.rightToLeft && c != 1) c = 2 - c;
    const float free = r.width - line.width * scale;
    const float x0 = c == 0 ? 0 : c == 1 ? free * 0.5f : free;
    const float baseline = std::round(top - line.baseline * scale);
    for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
      const PositionedGlyph& g = l.glyphs[static_cast<size_t>(i)];
      const auto& e = atlas.Find(g.font, g.glyph, pixelSize);
      if (e.empty) continue;
      const float x = std::round(x0 + g.position.x * scale) + e.bearing.x;
      const float y = baseline + std::round(g.position.y * scale) + e.bearing.y;  // top edge
      const auto base = static_cast<uint32_t>(vertices_.size());
      // Corners run bottom-left, bottom-right, top-right, top-left; the two triangles share the
      // diagonal from 0 to 2.
      vertices_.push_back({{x, y - e.size.y}, {e.uv.x, e.uv.w}, {}});
      vertices_.push_back({{x + e.size.x, y - e.size.y}, {e.uv.z, e.uv.w}, {}});
      vertices_.push_back({{x + e.size.x, y}, {e.uv.z, e.uv.y}, {}});
      vertices_.push_back({{x, y}, {e.uv.x, e.uv.y}, {}});
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + k);
    }
  }
  // The atlas started again while this text was placed: place it once more on the fresh atlas.
  if (atlas.generation() != generation) return BuildQuads(r, scale);
  atlasGeneration_ = generation;
  builtSize_ = {r.width, r.height};
  builtAlignment_ = _alignment;
}

void Text::Draw(UiDrawList& list, const UiRect& r, float scale, int sortKey) {
  if (_text.empty()) return;
  const Color color = drawnColor();
  const TextLayoutKey k = KeyFor(r, scale);
  bool rebuild = false;
  if (!layout_ || !(k == key_)) {
    key_ = k;
    layout_ = CachedLayoutText(key_);
    rebuild = true;
  }
  if (layout_->fontsMissing || color.a <= 0) return;
  auto& atlas = World::Current().GetSystem<ui_impl::GlyphAtlas>();
  if (rebuild || atlasGeneration_ != atlas.generation() || builtSize_ != Vec2(r.width, r.height) ||
      builtAlignment_ != _alignment)
    BuildQuads(r, scale);
  if (indices_.empty()) return;
  // Position and colour are applied to a copy, so moving or recolouring the text leaves the stored
  // quads usable.
  placed_.resize(vertices_.size());
  for (size_t i = 0; i < vertices_.size(); ++i) {
    placed_[i].position = vertices_[i].position + Vec2(r.x, r.y);
    placed_[i].uv = vertices_[i].uv;
    placed_[i].color = color;
  }
  list.AddTriangles(placed_, indices_, atlas.texture(), sortKey);
}

}  // namespace np
