/*
 * Turns an image's settings into triangles in the draw list. Draw first shrinks the rectangle to
 * the sprite's proportions if asked, then chooses by type: a plain quad, the nine-slice grid of
 * AddSliced, a cropped quad for a horizontal or vertical fill, or the triangle fan of AddRadial.
 * Screen y grows upwards while v grows downwards, so the code that works out texture coordinates
 * flips the vertical axis.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace np {

// NaN is tested first because clamp would pass it through.
void Image::SetFillAmount(float amount) { _fillAmount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f); }

namespace {

// Texture coordinates of a screen point inside rectangle r whose corners map to uv.
Vec2 UvAt(const UiRect& r, const Vec4& uv, Vec2 p) {
  const float tx = r.width > 0 ? (p.x - r.x) / r.width : 0;
  const float ty = r.height > 0 ? (r.y + r.height - p.y) / r.height : 0;
  return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
}

void AddSliced(UiDrawList& list, const UiRect& r, const Sprite& s, float scale, Color color, int sortKey) {
  const Vec2 size = s.size();
  const Vec4 uv = s.uv();
  // Border in screen pixels: left, bottom, right, top; shrunk together when the rectangle is too small.
  Vec4 b = s.border * scale;
  // Borders of 30 and 30 in a rectangle 40 wide give 40 / 60, so each shrinks to 20 and the middle
  // column has no width instead of a negative one.
  const float fx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
  const float fy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
  b.x *= fx, b.z *= fx, b.y *= fy, b.w *= fy;
  const float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
  // Texture coordinates per sprite pixel. They are applied to the unscaled border, so a border
  // shrunk on screen still shows its whole artwork.
  const float du = (uv.z - uv.x) / std::max(size.x, 1.0f), dv = (uv.w - uv.y) / std::max(size.y, 1.0f);
  const float us[4] = {uv.x, uv.x + s.border.x * du, uv.z - s.border.z * du, uv.z};
  // v grows downwards: the bottom row of the rectangle is the bottom of the sprite.
  const float vs[4] = {uv.w, uv.w - s.border.y * dv, uv.y + s.border.w * dv, uv.y};
  UiVertex v[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) v[j * 4 + i] = {{xs[i], ys[j]}, {us[i], vs[j]}, color};
  uint32_t idx[54];
  int n = 0;
  for (uint32_t j = 0; j < 3; ++j)
    for (uint32_t i = 0; i < 3; ++i) {
      // Corners of one cell, anticlockwise from the lower left, in rows of four vertices: the
      // first cell is 0, 1, 5, 4. Nine cells of two triangles fill the 54 indices.
      const uint32_t a = j * 4 + i, bb = a + 1, c = a + 5, d = a + 4;
      for (uint32_t k : {a, bb, c, a, c, d}) idx[n++] = k;
    }
  list.AddTriangles(v, std::span<const uint32_t>(idx, static_cast<size_t>(n)), s.texture, sortKey);
}

void AddRadial(UiDrawList& list, const UiRect& r, const Vec4& uv, const std::shared_ptr<Texture>& tex, float amount,
               FillOrigin origin, bool clockwise, Color color, int sortKey) {
  if (amount <= 0) return;
  const Vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const float pi = std::numbers::pi_v<float>;
  float start = 0;
  // Angles are in radians, anticlockwise from the right, as atan2 gives them for the corners
  // below.
  switch (origin) {
    case FillOrigin::Bottom: start = -pi / 2; break;
    case FillOrigin::Right: start = 0; break;
    case FillOrigin::Top: start = pi / 2; break;
    case FillOrigin::Left: start = pi; break;
  }
  const float sweep = amount * 2 * pi * (clockwise ? -1.0f : 1.0f);
  // The sector's edge follows the rectangle: the two ends plus every corner inside the sweep,
  // so consecutive points lie on one side and each fan triangle is exact.
  std::vector<float> angles{0.0f, std::abs(sweep)};
  const float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
  for (float corner : corners) {
    // The angle from the start, measured in the direction of the fill. On a square filled a
    // quarter clockwise from Top, the upper right corner lies at pi/4, inside the sweep of pi/2,
    // and the other three fall outside, so the edge has points at 0, pi/4 and pi/2.
    float rel = clockwise ? start - corner : corner - start;
    rel = std::fmod(rel, 2 * pi);
    // fmod keeps the sign of its input, so a negative angle is moved up into one full turn.
    if (rel < 0) rel += 2 * pi;
    if (rel > 0 && rel < std::abs(sweep)) angles.push_back(rel);
  }
  std::sort(angles.begin(), angles.end());
  std::vector<UiVertex> v;
  v.push_back({c, UvAt(r, uv, c), color});
  for (float rel : angles) {
    const float a = clockwise ? start - rel : start + rel;
    const float ca = std::cos(a), sa = std::sin(a);
    // Distance from the centre to the rectangle's edge along the ray: the nearer of the side and
    // the top or bottom. The 1e9 drops an edge the ray runs parallel to. At angle 0 with hw 50 and
    // hh 30 the result is 50.
    const float t = std::min(std::abs(ca) > 1e-6f ? hw / std::abs(ca) : 1e9f, std::abs(sa) > 1e-6f ? hh / std::abs(sa) : 1e9f);
    const Vec2 p{c.x + ca * t, c.y + sa * t};
    v.push_back({p, UvAt(r, uv, p), color});
  }
  std::vector<uint32_t> idx;
  // Each triangle joins the centre, vertex 0, to two neighbouring edge points.
  for (uint32_t i = 1; i + 1 < v.size(); ++i) idx.insert(idx.end(), {0u, i, i + 1});
  list.AddTriangles(v, idx, tex, sortKey);
}

}  // namespace

void Image::Draw(UiDrawList& list, const UiRect& screenRect, float scale, int sortKey) {
  const Color color = drawnColor();
  if (color.a <= 0 || screenRect.width <= 0 || screenRect.height <= 0) return;
  UiRect r = screenRect;
  const Vec4 uv = _sprite.uv();
  if (_preserveAspect && _sprite && _type != ImageType::Sliced) {
    const Vec2 s = _sprite.size();
    if (s.x > 0 && s.y > 0) {
      // The smaller ratio fits both ways: a 200 by 100 sprite in a 100 by 100 rectangle gets k
      // 0.5, so it is drawn 100 by 50 with 25 left free above and below.
      const float k = std::min(r.width / s.x, r.height / s.y);
      const float w = s.x * k, h = s.y * k;
      r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
  }
  switch (_type) {
    case ImageType::Simple: list.AddQuad(r, color, _sprite.texture, uv, sortKey); break;
    case ImageType::Sliced:
      if (_sprite && _sprite.hasBorder())
        AddSliced(list, r, _sprite, scale, color, sortKey);
      else
        list.AddQuad(r, color, _sprite.texture, uv, sortKey);
      break;
    case ImageType::Filled: {
      // Clamped again because _fillAmount is public and can be set without SetFillAmount.
      const float f = std::clamp(_fillAmount, 0.0f, 1.0f);
      if (f <= 0) return;
      if (_fillMethod == FillMethod::Radial360) {
        if (f >= 1)
          list.AddQuad(r, color, _sprite.texture, uv, sortKey);
        else
          AddRadial(list, r, uv, _sprite.texture, f, _fillOrigin, _fillClockwise, color, sortKey);
        return;
      }
      // Rectangle and texture coordinates are cut by the same share, so the sprite is uncovered,
      // not squeezed. A quarter from the Right of a width of 200 is 50 wide, starts 150 in, and
      // its u starts three quarters along.
      UiRect part = r;
      Vec4 puv = uv;
      if (_fillMethod == FillMethod::Horizontal) {
        part.width = r.width * f;
        if (_fillOrigin == FillOrigin::Right) {
          part.x = r.x + r.width - part.width;
          puv.x = uv.z - (uv.z - uv.x) * f;
        } else {
          puv.z = uv.x + (uv.z - uv.x) * f;
        }
      } else {
        // v is smallest at the top, so a fill from the top keeps the low end of v and one from the
        // bottom keeps the high end.
        part.height = r.height * f;
        if (_fillOrigin == FillOrigin::Top) {
          part.y = r.y + r.height - part.height;
          puv.w = uv.y + (uv.w - uv.y) * f;
        } else {
          puv.y = uv.w - (uv.w - uv.y) * f;
        }
      }
      list.AddQuad(part, color, _sprite.texture, puv, sortKey);
      break;
    }
  }
}

}  // namespace np
