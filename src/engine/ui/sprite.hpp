// Sprite: a texture, or a region of one (an atlas), with an optional nine-slice border.
//
// Scene data:
//   "_sprite": "ui/button.png"                                       a whole texture
//   "_sprite": { "texture": "ui/atlas.png", "rect": [x, y, w, h],     a region, pixels from the
//                "border": [left, bottom, right, top] }              texture's top-left corner
//   "_sprite": { "atlas": "ui/atlas.json", "name": "button" }        a named region of an atlas
// An atlas file is { "texture": "ui/atlas.png", "sprites": { "button": { "rect": [...],
// "border": [...] } } }. null is no sprite (the image draws a plain colour). Files that register
// sprite fields include sprite_codec.hpp.
#pragma once
#include <memory>
#include <string>

#include "engine/core/types.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/field_types.hpp"

namespace np {

struct Sprite {
  std::shared_ptr<Texture> texture;
  Vec4 rect{0, 0, 0, 0};    // x, y, width, height in texture pixels from the top-left; 0 size = whole texture
  Vec4 border{0, 0, 0, 0};  // left, bottom, right, top in texture pixels (nine-slice)
  std::string atlas, name;  // the atlas file and the sprite's name in it, when it came from one

  explicit operator bool() const { return texture != nullptr; }
  friend bool operator==(const Sprite& a, const Sprite& b) {
    return a.texture == b.texture && a.rect == b.rect && a.border == b.border;
  }
  // Size in pixels of the region.
  Vec2 size() const;
  // Texture coordinates of the region: (u0, v0, u1, v1), (u0, v0) the top-left corner.
  Vec4 uv() const;
  bool hasBorder() const { return border != Vec4(0); }

  static Sprite FromTexture(std::shared_ptr<Texture> texture);
  // A named sprite of an atlas file under the asset roots; none (logged) when missing.
  static Sprite FromAtlas(const std::string& atlasPath, const std::string& name);
};

}  // namespace np
