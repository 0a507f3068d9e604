// Rasterised glyphs packed into one texture per world, in rows (shelves). When the texture is
// full it grows up to 4096 pixels square, then starts again empty; generation() changes every
// time glyphs move, so texts rebuild their quads.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/world.hpp"
#include "engine/render/texture.hpp"

namespace np::ui_impl {

class GlyphAtlas final : public EngineSystem {
 public:
  explicit GlyphAtlas(World&);

  struct Entry {
    Vec4 uv{0};          // u0, v0 (top-left), u1, v1
    Vec2 size{0};        // pixels
    Vec2 bearing{0};     // left, top from the pen position on the baseline
    bool empty = true;   // nothing to draw (a space)
  };
  const Entry& Find(int font, uint32_t glyph, int pixelSize);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  uint64_t generation() const { return generation_; }

 private:
  bool Place(int w, int h, int& x, int& y);
  void Reset(int size);
  std::shared_ptr<Texture> texture_;
  std::unordered_map<uint64_t, Entry> entries_;
  int size_ = 512;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint64_t generation_ = 1;
};

}  // namespace np::ui_impl
