// Shaping and line layout of text, without drawing: usable headless and by tests.
//
// LayoutText splits the text into paragraphs at "\n", finds each paragraph's direction and the
// embedding levels of its characters (FriBidi), breaks lines to the wrapping width, cuts each line
// into runs of one level, one script and one font (the first of the game's fonts that has the
// letter: Noto Sans, Noto Sans Arabic, then DejaVu Sans), shapes every run with HarfBuzz and puts
// the runs in visual order. The glyphs of a line are left to right as they appear on screen.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.hpp"

namespace np {

struct TextLayoutKey {
  std::string text;
  float fontSize = 36;     // em size in canvas units
  float pixelScale = 1;    // screen pixels per canvas unit (glyphs are rasterised at this size)
  float wrapWidth = 0;     // canvas units; 0 or less: no wrapping
  float lineSpacing = 1;
  bool bold = false;
  friend bool operator==(const TextLayoutKey&, const TextLayoutKey&) = default;
};

struct PositionedGlyph {
  int font = 0;            // index into the game's font list (see FontName)
  uint32_t glyph = 0;      // glyph index in that font
  uint32_t cluster = 0;    // byte offset in the text of the first character it shows
  Vec2 position{0};        // pen position, canvas units: x from the line's left, y up from the baseline
  float advance = 0;
  bool rightToLeft = false;  // part of a right-to-left run
};

struct TextLine {
  int firstGlyph = 0, glyphCount = 0;
  float width = 0;          // canvas units
  float baseline = 0;       // distance from the top of the text block down to the baseline
  bool rightToLeft = false;  // the paragraph's direction
  uint32_t firstByte = 0, endByte = 0;  // the part of the text it shows
};

struct TextLayout {
  std::vector<PositionedGlyph> glyphs;
  std::vector<TextLine> lines;
  Vec2 size{0};             // widest line, total height (canvas units)
  float lineHeight = 0;
  bool fontsMissing = false;  // no font could be loaded: nothing is drawn
};

TextLayout LayoutText(const TextLayoutKey& key);
// The same, shared from a cache of recent layouts.
std::shared_ptr<const TextLayout> CachedLayoutText(const TextLayoutKey& key);

// The game's fonts (file names under fonts/ in the asset roots) and a glyph's name in one of them
// (as the font file names it, e.g. "uni0628.init"; "" when it has none).
int FontCount();
std::string FontName(int font);
std::string GlyphName(int font, uint32_t glyph);

}  // namespace np
