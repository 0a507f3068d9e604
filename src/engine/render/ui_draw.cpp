/*
 * Collects 2D geometry into shared vertex and index arrays, with one command per added shape
 * naming its index range, texture, clip and sort key. Each command captures the clip on top of the
 * stack when it is added, so later pushes and pops don't affect it. Batches then walks the
 * commands in sorted order, drops hidden ones and merges compatible neighbours into fewer draws,
 * leaving the list itself unchanged.
 */
#include "engine/render/ui_draw.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/render_system.hpp"
#include "engine/render/texture.hpp"

namespace np {

UiRect UiRect::Intersect(const UiRect& o) const {
  const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
  // Rectangles that don't meet give size zero, not a negative one: spans 0..10 and 20..30 give x0
  // = 20, x1 = 10 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UiDrawList::Command& UiDrawList::Begin(std::shared_ptr<Texture> texture, int sortKey) {
  Command c;
  c.sortKey = sortKey;
  c.sequence = sequence_++;
  c.texture = std::move(texture);
  c.clip = currentClip();
  // The range starts at the current end of the index array, so Begin must run before the caller
  // appends its indices. The returned reference holds only until commands_ changes again.
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  commands_.push_back(std::move(c));
  return commands_.back();
}

void UiDrawList::AddQuad(const UiRect& r, Color color, std::shared_ptr<Texture> texture, Vec4 uv, int sortKey) {
  if (r.width <= 0 || r.height <= 0) return;
  Command& c = Begin(std::move(texture), sortKey);
  const auto base = static_cast<uint32_t>(vertices_.size());
  // Bottom-left, bottom-right, top-right, top-left; uv (u0, v0) is the top-left corner.
  vertices_.push_back({{r.x, r.y}, {uv.x, uv.w}, color});
  vertices_.push_back({{r.x + r.width, r.y}, {uv.z, uv.w}, color});
  vertices_.push_back({{r.x + r.width, r.y + r.height}, {uv.z, uv.y}, color});
  vertices_.push_back({{r.x, r.y + r.height}, {uv.x, uv.y}, color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  c.indexCount = 6;
}

void UiDrawList::AddTriangles(std::span<const UiVertex> vertices, std::span<const uint32_t> indices,
                              std::shared_ptr<Texture> texture, int sortKey) {
  // Leftover indices that don't complete a triangle are ignored: 7 indices leave 6 usable.
  const size_t usable = indices.size() - indices.size() % 3;
  if (usable == 0 || vertices.empty()) return;
  Command& c = Begin(std::move(texture), sortKey);
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  uint32_t added = 0;
  for (size_t i = 0; i < usable; i += 3) {
    // A triangle that names a vertex that isn't there is dropped rather than read out of bounds.
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) continue;
    for (size_t k = 0; k < 3; ++k) indices_.push_back(base + indices[i + k]);
    added += 3;
  }
  c.indexCount = added;
  // Removing a command without triangles keeps every stored command's range non-empty, which the
  // bounds computed in Batches count on.
  if (added == 0) commands_.pop_back();
}

void UiDrawList::PushClip(const UiRect& rect) {
  // Storing the intersection with the parent means the top entry alone is the full effective clip.
  clips_.push_back(clips_.empty() ? rect : clips_.back().Intersect(rect));
}
void UiDrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}
std::optional<UiRect> UiDrawList::currentClip() const {
  if (clips_.empty()) return std::nullopt;
  return clips_.back();
}

void UiDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clips_.clear();
  sequence_ = 0;
}

std::vector<const UiDrawList::Command*> UiDrawList::Sorted() const {
  std::vector<const Command*> out;
  out.reserve(commands_.size());
  for (const Command& c : commands_) out.push_back(&c);
  // Stability keeps insertion order within equal keys. The pointers refer into commands_, so they
  // last only until the list is changed.
  std::stable_sort(out.begin(), out.end(), [](const Command* a, const Command* b) { return a->sortKey < b->sortKey; });
  return out;
}

void UiDrawList::Batches(std::vector<UiVertex>& vertices, std::vector<uint32_t>& indices, std::vector<Batch>& batches) const {
  // All vertices are copied unchanged in position, so the original indices stay valid; only the
  // index order is rebuilt.
  vertices = vertices_;
  indices.clear();
  batches.clear();
  for (const Command* c : Sorted()) {
    std::optional<UiRect> clip = c->clip;
    if (clip) {
      Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
      for (uint32_t i = c->firstIndex; i < c->firstIndex + c->indexCount; ++i) {
        lo = glm::min(lo, vertices_[indices_[i]].position);
        hi = glm::max(hi, vertices_[indices_[i]].position);
      }
      // The scissor's whole pixels: geometry inside them covers no pixel the scissor would cut.
      const float x0 = std::trunc(clip->x), y0 = std::trunc(clip->y);
      const float x1 = x0 + std::trunc(std::max(0.0f, clip->width)), y1 = y0 + std::trunc(std::max(0.0f, clip->height));
      if (x1 <= x0 || y1 <= y0 || hi.x <= x0 || hi.y <= y0 || lo.x >= x1 || lo.y >= y1) continue;
      // Dropping a clip that cuts nothing lets this command join an unclipped neighbour.
      if (lo.x >= x0 && lo.y >= y0 && hi.x <= x1 && hi.y <= y1) clip.reset();
    }
    if (!c->texture)
      for (uint32_t i = c->firstIndex; i < c->firstIndex + c->indexCount; ++i) vertices[indices_[i]].uv = Vec2(kPlainUv);
    Batch* run = batches.empty() ? nullptr : &batches.back();
    // Only the latest run is considered, which preserves drawing order. Plain, A, plain, B under
    // one clip gives two batches: the first three commands with A, then B.
    const bool joins = run && run->clip == clip && (!c->texture || !run->texture || run->texture == c->texture);
    if (!joins) {
      batches.push_back({nullptr, clip, static_cast<uint32_t>(indices.size()), 0});
      run = &batches.back();
    }
    // A run begun by plain colours takes the texture of the first textured command that joins it.
    if (c->texture) run->texture = c->texture;
    indices.insert(indices.end(), indices_.begin() + c->firstIndex, indices_.begin() + c->firstIndex + c->indexCount);
    run->indexCount += c->indexCount;
  }
}

UiDrawList& UiDrawList::Current() { return RenderSystem::Get().uiDrawList(); }

}  // namespace np
