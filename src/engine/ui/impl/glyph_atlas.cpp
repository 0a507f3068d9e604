/*
 * Caches rendered glyphs in one texture. Find returns a known entry, or has FontLibrary render the
 * glyph, Place choose its spot and the texture take its pixels. When Place finds no room, Reset
 * empties the atlas and raises the generation, which makes texture coordinates handed out earlier
 * stale.
 */
#include "engine/ui/impl/glyph_atlas.hpp"

#include <algorithm>

#include "engine/ui/impl/fonts.hpp"

namespace np::ui_impl {

namespace {
constexpr int kPadding = 1;
constexpr int kMaxSize = 4096;
}  // namespace

GlyphAtlas::GlyphAtlas(World&) { Reset(size_); }

void GlyphAtlas::Reset(int size) {
  size_ = size;
  if (!texture_) {
    texture_ = Texture::CreateCoverage(size, size);
    texture_->name = "interface glyphs";
    texture_->filter = TextureFilter::Linear;
    texture_->wrap = TextureWrap::Clamp;
    texture_->mipmaps = false;
  } else {
    texture_->Resize(size, size);
  }
  entries_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  ++generation_;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  if (w + kPadding > size_ || h + kPadding > size_) return false;
  // Starts a new shelf above the tallest glyph of this one. At size 512 with shelfX_ at 500, a
  // glyph 20 wide needs 521 and moves on.
  if (shelfX_ + w + kPadding > size_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPadding > size_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h + kPadding);
  return true;
}

const GlyphAtlas::Entry& GlyphAtlas::Find(int font, uint32_t glyph, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  // Font in the top 8 bits, pixel size in the next 16, glyph in the low 40, so the parts don't
  // overlap.
  const uint64_t key = (static_cast<uint64_t>(font & 0xFF) << 56) | (static_cast<uint64_t>(pixelSize & 0xFFFF) << 40) | glyph;
  if (auto it = entries_.find(key); it != entries_.end()) return it->second;
  FontLibrary::Bitmap bm;
  Entry e;
  if (FontLibrary::Get().Rasterize(font, glyph, pixelSize, bm) && bm.width > 0 && bm.height > 0) {
    int x = 0, y = 0;
    if (!Place(bm.width, bm.height, x, y)) {
      // Full: grow while we may, else start again; glyphs drawn this frame are placed anew.
      Reset(size_ < kMaxSize ? size_ * 2 : size_);
      // A glyph that doesn't fit even the emptied atlas is stored as empty.
      if (!Place(bm.width, bm.height, x, y)) return entries_[key] = e;
    }
    texture_->SetRegion(x, y, bm.width, bm.height, bm.coverage.data());
    const float s = static_cast<float>(size_);
    e.uv = {x / s, y / s, (x + bm.width) / s, (y + bm.height) / s};
    e.size = {static_cast<float>(bm.width), static_cast<float>(bm.height)};
    e.bearing = {static_cast<float>(bm.left), static_cast<float>(bm.top)};
    e.empty = false;
  }
  // Blank and failed glyphs are stored too, so they aren't rendered again at each lookup. The
  // returned reference holds until a Reset clears the map.
  return entries_[key] = e;
}

}  // namespace np::ui_impl
