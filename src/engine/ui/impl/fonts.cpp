/*
 * Finds the font files, arranges them in a regular and a bold fallback chain, and renders single
 * glyphs to 8-bit coverage. The constructor resolves the paths and opens faces just until each
 * chain starts with a readable one; face() opens the others through Open when they are first asked
 * for. A font index is a position in faces_, which grows only in the constructor, so indices stay
 * valid for the library's life.
 */
#include "engine/ui/impl/fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include "engine/core/log.hpp"
#include "engine/scene/field_codecs.hpp"

namespace np::ui_impl {

namespace {
// Latin, Greek and Cyrillic first, then Arabic, then a broad fallback for anything else.
constexpr const char* kRegular[] = {"NotoSans-Regular.ttf", "NotoSansArabic-Regular.ttf", "DejaVuSans.ttf"};
constexpr const char* kBold[] = {"NotoSans-Bold.ttf", "NotoSansArabic-Bold.ttf", "DejaVuSans-Bold.ttf"};
}  // namespace

// Asks the asset roots directly and not FontLibrary, so the check opens no font.
std::vector<std::string> MissingFontFiles() {
  std::vector<std::string> missing;
  for (const auto* list : {&kRegular, &kBold})
    for (const char* file : *list)
      if (Assets::Resolve(std::string("fonts/") + file).empty()) missing.push_back(std::string("fonts/") + file);
  return missing;
}

FontLibrary& FontLibrary::Get() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() {
  FT_Library ft = nullptr;
  // On failure both chains stay empty and ftLibrary_ stays null, which makes Open return at once.
  if (FT_Init_FreeType(&ft) != 0) {
    Log::Error("Text: FreeType could not start; texts will not be drawn");
    return;
  }
  ftLibrary_ = ft;
  // The fallbacks of a chain are opened when a text first has a letter the fonts before them
  // lack: a game in English never reads the Arabic fonts.
  auto add = [&](const char* file) -> int {
    // A file already added gives back its index, so a name used in both lists would share one
    // face.
    for (size_t i = 0; i < faces_.size(); ++i)
      if (faces_[i].file == file) return static_cast<int>(i);
    const std::string path = Assets::Resolve(std::string("fonts/") + file);
    if (path.empty()) {
      Log::Error("Text: font fonts/", file, " not found in the game's data");
      return -1;
    }
    FontFace f;
    f.file = file;
    f.path = path;
    faces_.push_back(f);
    return static_cast<int>(faces_.size() - 1);
  };
  for (const char* file : kRegular)
    if (int i = add(file); i >= 0) regular_.push_back(i);
  for (const char* file : kBold)
    if (int i = add(file); i >= 0) bold_.push_back(i);
  // A first font that can't be read leaves its chain to the next.
  for (auto* chain : {&regular_, &bold_})
    while (!chain->empty()) {
      Open(chain->front());
      // A null hb after Open means the file could not be read. Only the chain drops the index; the
      // face stays in faces_ so that the other indices don't shift.
      if (faces_[static_cast<size_t>(chain->front())].hb) break;
      chain->erase(chain->begin());
    }
  // With no readable bold font, bold text uses the regular chain, which may itself be empty.
  if (bold_.empty()) bold_ = regular_;
}

void FontLibrary::Open(int i) const {
  FontFace& f = faces_[static_cast<size_t>(i)];
  if (f.opened || !ftLibrary_) return;
  // Set before the attempt, so a file that can't be read is tried and logged once.
  f.opened = true;
  // One mapping of the file serves both: HarfBuzz's blob, and FreeType reading from its bytes.
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(f.path.c_str());
  unsigned int size = 0;
  const char* bytes = blob ? hb_blob_get_data(blob, &size) : nullptr;
  FT_Face face = nullptr;
  // FreeType does not copy this memory, so the blob has to live as long as the face. On failure hb
  // and ft stay null, which the callers take as a font without glyphs.
  if (!bytes || FT_New_Memory_Face(static_cast<FT_Library>(ftLibrary_), reinterpret_cast<const FT_Byte*>(bytes),
                                   static_cast<FT_Long>(size), 0, &face) != 0) {
    Log::Error("Text: font ", f.path, " cannot be read");
    if (blob) hb_blob_destroy(blob);
    return;
  }
  f.blob = blob;
  hb_face_t* hbFace = hb_face_create(blob, 0);
  f.unitsPerEm = static_cast<int>(hb_face_get_upem(hbFace));
  if (f.unitsPerEm <= 0) f.unitsPerEm = 1000;
  f.hb = hb_font_create(hbFace);
  // The HarfBuzz font holds its own reference to the face, so this gives up only the local one.
  hb_face_destroy(hbFace);
  // With the scale equal to the units per em, HarfBuzz answers in font units, and dividing by the
  // same number gives ems: 800 of 1000 is 0.8. Without extents in the font, the defaults in
  // FontFace remain.
  hb_font_set_scale(f.hb, f.unitsPerEm, f.unitsPerEm);
  hb_font_extents_t e{};
  if (hb_font_get_h_extents(f.hb, &e)) {
    const float upem = static_cast<float>(f.unitsPerEm);
    f.ascender = static_cast<float>(e.ascender) / upem;
    f.descender = static_cast<float>(e.descender) / upem;
    f.lineGap = static_cast<float>(e.line_gap) / upem;
  }
  f.ft = face;
}

FontLibrary::~FontLibrary() {
  for (FontFace& f : faces_) {
    if (f.hb) hb_font_destroy(f.hb);
    if (f.ft) FT_Done_Face(f.ft);
    if (f.blob) hb_blob_destroy(f.blob);  // after the FreeType face that reads it
  }
  // Comes last because closing the library also destroys the faces still open in it.
  if (ftLibrary_) FT_Done_FreeType(static_cast<FT_Library>(ftLibrary_));
}

bool FontLibrary::HasGlyph(int font, uint32_t codepoint) const {
  hb_codepoint_t glyph = 0;
  hb_font_t* hb = face(font).hb;
  return hb && hb_font_get_nominal_glyph(hb, codepoint, &glyph) != 0;
}

bool FontLibrary::Rasterize(int font, uint32_t glyph, int pixelSize, Bitmap& out) {
  out = {};
  // The range is checked here because face() indexes without a check.
  if (font < 0 || font >= count() || pixelSize <= 0) return false;
  FT_Face ft = face(font).ft;
  if (!ft) return false;
  // A width of 0 tells FreeType to use the same size as the height.
  if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
  const FT_Bitmap& bm = ft->glyph->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = ft->glyph->bitmap_left;
  out.top = ft->glyph->bitmap_top;
  out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // Rows are pitch bytes apart, which can be more than the width, so the copy goes row by row
    // into tightly packed coverage.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < out.width; ++x) {
      uint8_t v = 0;
      // Grey pixels are copied; one-bit pixels are unpacked from the highest bit down, so x 10
      // reads byte 1 with mask 0x20. Other modes leave 0.
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
        v = row[x];
      else if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      out.coverage[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = v;
    }
  }
  return true;
}

}  // namespace np::ui_impl
