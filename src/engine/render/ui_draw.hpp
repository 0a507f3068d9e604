// The interface's per-frame 2D draw list: coloured and textured quads and triangles in screen
// pixels, drawn by the renderer on top of the 3D picture.
//
// Coordinates are pixels with the origin at the BOTTOM-LEFT of the window, y up (as Input's).
// Commands are drawn in order of their sort key (lower first), and in the order they were added
// within one key. Colours are straight (not premultiplied) alpha, sRGB as authored; they multiply
// the texture. A command without a texture is a plain colour.
//
// The list is emptied at the start of every frame; the interface fills it before drawing (in its
// AfterLateUpdate), so after world.Step() a test can read what the frame drew.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/types.hpp"

namespace np {

class Texture;

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size, pixels
  friend bool operator==(const UiRect&, const UiRect&) = default;
  UiRect Intersect(const UiRect& o) const;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

struct UiVertex {
  Vec2 position;  // pixels
  Vec2 uv;        // texture coordinates, (0, 0) the texture's top-left
  Color color;
};

class UiDrawList {
 public:
  struct Command {
    int sortKey = 0;
    uint32_t sequence = 0;  // insertion order
    std::shared_ptr<Texture> texture;  // none: plain colour
    std::optional<UiRect> clip;        // scissor rectangle in pixels
    uint32_t firstIndex = 0, indexCount = 0;
  };

  // A rectangle; uv = (u0, v0, u1, v1), where (u0, v0) maps to the rectangle's top-left corner.
  void AddQuad(const UiRect& rect, Color color, std::shared_ptr<Texture> texture = nullptr,
               Vec4 uv = {0, 0, 1, 1}, int sortKey = 0);
  // Triangles from vertices and indices into them (three per triangle).
  void AddTriangles(std::span<const UiVertex> vertices, std::span<const uint32_t> indices,
                    std::shared_ptr<Texture> texture = nullptr, int sortKey = 0);

  // Clipping: commands added while a clip is pushed are cut to it (nested clips intersect).
  void PushClip(const UiRect& rect);
  void PopClip();
  std::optional<UiRect> currentClip() const;

  void Clear();
  bool empty() const { return commands_.empty(); }
  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<Command>& commands() const { return commands_; }
  // Commands in drawing order.
  std::vector<const Command*> Sorted() const;

  // What the renderer draws: runs of commands in drawing order that share a texture (a plain
  // colour goes with any texture) and a clip. A clip that cuts nothing is dropped, a command its
  // clip hides entirely is left out (clips count in whole pixels, as the scissor does). `vertices` and `indices` get the geometry laid out run after
  // run; plain-colour vertices get kPlainUv, which the interface shader reads as white.
  struct Batch {
    std::shared_ptr<Texture> texture;  // none: every command of the run is a plain colour
    std::optional<UiRect> clip;
    uint32_t firstIndex = 0, indexCount = 0;
  };
  static constexpr float kPlainUv = -1e6f;  // far outside any texture coordinate an interface uses
  void Batches(std::vector<UiVertex>& vertices, std::vector<uint32_t>& indices, std::vector<Batch>& batches) const;

  // The current world's list.
  static UiDrawList& Current();

 private:
  Command& Begin(std::shared_ptr<Texture> texture, int sortKey);
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Command> commands_;
  std::vector<UiRect> clips_;
  uint32_t sequence_ = 0;
};

}  // namespace np
