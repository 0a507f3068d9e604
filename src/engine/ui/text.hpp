// Text: a label or a paragraph in any of the game's scripts.
//
// The content is UTF-8. "\n" starts a new line; with _wrap, lines also break at spaces (or inside
// a word longer than the line) to fit the rectangle's width. Text is shaped with HarfBuzz on the
// game's fonts (Latin with the accents of the European languages, Cyrillic, Arabic) and laid out
// by the Unicode bidirectional algorithm: a paragraph whose first strong letter is Arabic runs
// right to left, and numbers and Latin words inside it keep their own order. _fontSize is in
// canvas units (the em size); body text should be at least 12 sp on a phone.
//
// A text longer than kMaxTextBytes is cut there (on a character boundary) with an ellipsis and
// one warning: no label needs more, and shaping and drawing stay bounded whatever the data says.
//
// Shaping and line layout are cached and redone only when the content, the size, the wrapping
// width or the scale of the canvas change.
#pragma once
#include <memory>
#include <string>

#include "engine/ui/graphic.hpp"
#include "engine/ui/text_layout.hpp"

namespace np {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  std::string _text;
  float _fontSize = 36;
  TextAnchor _alignment = TextAnchor::UpperLeft;
  bool _wrap = true;
  float _lineSpacing = 1;  // times the font's line height
  bool _bold = false;

  static constexpr size_t kMaxTextBytes = 8192;

  const std::string& text() const { return _text; }
  void SetText(std::string text);
  float fontSize() const { return _fontSize; }
  void SetFontSize(float size) { _fontSize = size; }
  TextAnchor alignment() const { return _alignment; }
  void SetAlignment(TextAnchor a) { _alignment = a; }

  // Size the text needs without wrapping (canvas units).
  Vec2 preferredSize();
  // The layout drawn last (or made now for the current rectangle): lines and positioned glyphs in
  // canvas units from the rectangle's top-left corner.
  const TextLayout& layout();

  void Draw(UiDrawList& list, const UiRect& screenRect, float canvasScale, int sortKey) override;

 private:
  TextLayoutKey KeyFor(const UiRect& screenRect, float canvasScale) const;
  std::string LaidOutText() const;  // _text, cut to kMaxTextBytes
  void BuildQuads(const UiRect& screenRect, float canvasScale);

  TextLayoutKey key_;
  std::shared_ptr<const TextLayout> layout_;
  // Glyph quads in screen pixels from the rectangle's bottom-left corner, rebuilt when the layout,
  // the rectangle's size, the alignment or the glyph atlas change.
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  uint64_t atlasGeneration_ = 0;
  Vec2 builtSize_{-1};
  TextAnchor builtAlignment_ = TextAnchor::UpperLeft;
  std::vector<UiVertex> placed_;
  mutable bool warnedLong_ = false;
};

}  // namespace np
