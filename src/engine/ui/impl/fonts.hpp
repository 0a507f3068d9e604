// The game's font files, opened once per process: HarfBuzz faces for shaping and FreeType faces
// for rasterising glyphs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct hb_blob_t;
struct hb_font_t;
struct FT_FaceRec_;

namespace np::ui_impl {

struct FontFace {
  std::string file;         // name under fonts/
  std::string path;
  bool opened = false;      // tried: a fallback is opened when a text first needs it
  hb_font_t* hb = nullptr;  // scaled to font units
  FT_FaceRec_* ft = nullptr;
  hb_blob_t* blob = nullptr;  // the file's bytes, which the FreeType face reads
  int unitsPerEm = 1000;
  float ascender = 0.8f, descender = -0.2f, lineGap = 0;  // in ems
};

// The font files the game needs that the asset roots do not hold.
std::vector<std::string> MissingFontFiles();

class FontLibrary {
 public:
  static FontLibrary& Get();
  ~FontLibrary();

  // Font indices to try in order for a regular or a bold text; empty when none could be opened.
  const std::vector<int>& Chain(bool bold) const { return bold ? bold_ : regular_; }
  int count() const { return static_cast<int>(faces_.size()); }
  const FontFace& face(int i) const {
    Open(i);
    return faces_[static_cast<size_t>(i)];
  }
  bool HasGlyph(int font, uint32_t codepoint) const;
  // A glyph's coverage at a pixel size: 8-bit rows, top first. Answers false when it can't.
  struct Bitmap {
    int width = 0, height = 0, left = 0, top = 0;  // top: from the baseline up to the first row
    std::vector<uint8_t> coverage;
  };
  bool Rasterize(int font, uint32_t glyph, int pixelSize, Bitmap& out);

 private:
  FontLibrary();
  // Opens a face the first time it is asked for; one that can't be read has no glyphs.
  void Open(int i) const;
  mutable std::vector<FontFace> faces_;
  std::vector<int> regular_, bold_;
  void* ftLibrary_ = nullptr;
};

}  // namespace np::ui_impl
