/*
 * Makes textures by calling a shading function for each pixel. MakeProceduralTexture finds the
 * kind in a table, evaluates its function at each pixel's centre and packs the colour into opaque
 * RGBA bytes. Most of the functions build on a hash of cell coordinates, smoothed into tiling
 * value noise and stacked into octaves by Fbm. Randomness comes from that hash alone, so changing
 * it or a seed changes the look of the kinds that use it.
 */
#include "engine/render/procedural_textures.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.hpp"

namespace np {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps 24 bits, as many as a float holds exactly, and divides by their largest value, so both 0
// and 1 can occur.
float Rand01(uint32_t x, uint32_t y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xffffff) / 16777215.0f; }

// Value noise that tiles with the given period (in cells).
float Noise(float x, float y, int period, uint32_t seed) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  auto at = [&](int cx, int cy) {
    // % keeps the sign of cx, so the period is added and the remainder taken again: with period 4,
    // cell -1 becomes 3 and cell 4 becomes 0, which makes opposite edges share corner values.
    const int px = ((cx % period) + period) % period, py = ((cy % period) + period) % period;
    return Rand01(static_cast<uint32_t>(px), static_cast<uint32_t>(py), seed);
  };
  // Eases the blend so its slope is zero at the cell corners and the grid leaves no creases: 0.25
  // becomes 0.156.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * sx;
  const float b = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * sx;
  return a + (b - a) * sy;
}

// Value noise with its own period along each axis (stretched cells: hair, grain).
float NoiseXY(float x, float y, int px, int py, uint32_t seed) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  auto at = [&](int cx, int cy) {
    return Rand01(static_cast<uint32_t>(((cx % px) + px) % px), static_cast<uint32_t>(((cy % py) + py) % py), seed);
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * sx;
  const float b = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * sx;
  return a + (b - a) * sy;
}

// Each octave doubles the period and the coordinates together, so the sum still tiles over u and v
// from 0 to 1. Three octaves weigh 0.5, 0.25 and 0.125; dividing by their sum, 0.875, brings the
// result back to 0..1. It needs at least one octave.
float Fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + static_cast<uint32_t>(o));
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

Vec3 Mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

using Shader = Vec3 (*)(float u, float v, int size);

Vec3 Wood(float u, float v, int) {
  // Eight boards across; each board has its own tint, grain along v and a dark gap.
  const float boards = 8;
  const float bu = u * boards;
  const int board = static_cast<int>(bu);
  const float inBoard = bu - static_cast<float>(board);
  const float tint = Rand01(static_cast<uint32_t>(board), 0, 7);
  const float stagger = Rand01(static_cast<uint32_t>(board), 1, 7);
  // Each board starts its grain and end joint at its own offset, so the joints do not line up; the
  // noise repeats over v, so the wrap shows no seam.
  float vv = std::fmod(v + stagger, 1.0f);
  const float grain = Fbm(inBoard * 0.25f + static_cast<float>(board) * 0.125f, vv, 4, 4, 11);
  const float rings = 0.5f + 0.5f * std::sin((inBoard * 6 + grain * 9) * 3.14159f);
  Vec3 light(0.55f, 0.38f, 0.22f), dark(0.32f, 0.2f, 0.1f);
  Vec3 c = Mix(dark, light, 0.35f + 0.4f * rings * grain + 0.25f * tint);
  const float edge = std::min(inBoard, 1 - inBoard);
  const float endJoint = std::abs(vv - 0.5f) < 0.004f ? 0.5f : 1.0f;
  if (edge < 0.025f) c *= 0.35f;
  return c * endJoint;
}

Vec3 Tiles(float u, float v, int) {
  const float n = 6;
  const float tu = u * n, tv = v * n;
  const float fu = tu - std::floor(tu), fv = tv - std::floor(tv);
  const float grout = 0.05f;
  // Grout lies only on the low sides of a tile; the next tile, or the next repeat of the texture,
  // closes the other two.
  if (fu < grout || fv < grout) return {0.42f, 0.42f, 0.4f};
  const float shade = Rand01(static_cast<uint32_t>(tu), static_cast<uint32_t>(tv), 3) * 0.08f;
  const float speck = Fbm(u, v, 16, 3, 5) * 0.08f;
  return Vec3(0.78f, 0.8f, 0.82f) - Vec3(shade + speck);
}

Vec3 Wallpaper(float u, float v, int) {
  const float stripes = 0.5f + 0.5f * std::cos(u * 6.28318f * 10);
  // A faint repeating flower: rings round cell centres.
  const float cu = u * 5 - std::floor(u * 5) - 0.5f, cv = v * 5 - std::floor(v * 5) - 0.5f;
  const float r = std::sqrt(cu * cu + cv * cv);
  const float petal = 0.5f + 0.5f * std::cos(std::atan2(cv, cu) * 6);
  // Fades to nothing at radius 0.3, inside the cell's half width of 0.5, so flowers never reach a
  // cell border.
  const float flower = r < 0.3f ? (0.3f - r) * 2 * petal : 0;
  const float aged = Fbm(u, v, 4, 4, 9);
  Vec3 base(0.45f, 0.5f, 0.42f), stripe(0.38f, 0.43f, 0.36f);
  Vec3 c = Mix(base, stripe, stripes * 0.6f) + Vec3(0.12f, 0.1f, 0.06f) * flower;
  return c * (0.85f + 0.15f * aged);
}

Vec3 Carpet(float u, float v, int size) {
  const float s = static_cast<float>(size);
  // u * s lands in the pixel's own cell, so the weave is one pixel fine at any size.
  const float weave = Rand01(static_cast<uint32_t>(u * s), static_cast<uint32_t>(v * s), 21);
  const float cloud = Fbm(u, v, 4, 4, 23);
  const float border = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
  Vec3 c = Mix(Vec3(0.35f, 0.08f, 0.08f), Vec3(0.5f, 0.14f, 0.12f), cloud) * (0.85f + 0.15f * weave);
  if (border < 0.06f && border > 0.03f) c = Vec3(0.6f, 0.5f, 0.25f) * (0.85f + 0.15f * weave);
  return c;
}

Vec3 Plaster(float u, float v, int) {
  const float n = Fbm(u, v, 8, 5, 31);
  return Vec3(0.72f, 0.7f, 0.66f) * (0.88f + 0.12f * n);
}

Vec3 Checker(float u, float v, int) {
  const bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) & 1;
  return odd ? Vec3(0.85f) : Vec3(0.2f);
}

Vec3 NoiseTex(float u, float v, int) { return Vec3(Fbm(u, v, 8, 5, 41)); }

// Fur: fine hairs along v (the length of a limb or the body), over soft patches. It stays
// between about 0.55 and 1, so a material's colour gives the fur's light tone and the texture its
// darker second tone.
Vec3 Fur(float u, float v, int) {
  // The periods must equal the multipliers of u and v for the hairs to tile.
  const float hairs = NoiseXY(u * 96, v * 12, 96, 12, 51) * 0.6f + NoiseXY(u * 192, v * 20, 192, 20, 52) * 0.4f;
  const float patches = Fbm(u, v, 3, 3, 53);
  // The sum runs from 0.5 to 1.1, so the clamp trims only the brightest hairs.
  const float t = std::clamp(0.55f + 0.3f * hairs + 0.3f * (patches - 0.5f) + 0.1f, 0.5f, 1.0f);
  return Vec3(t);
}

struct Kind {
  const char* name;
  Shader shader;
};
// Both functions below walk this table, so besides its shading function a new kind needs only an
// entry here.
constexpr Kind kKinds[] = {{"wood", Wood},     {"tiles", Tiles},     {"wallpaper", Wallpaper}, {"carpet", Carpet},
                           {"plaster", Plaster}, {"checker", Checker}, {"noise", NoiseTex},
                           {"fur", Fur}};

}  // namespace

const std::vector<std::string>& ProceduralTextureKinds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Kind& k : kKinds) n.emplace_back(k.name);
    return n;
  }();
  return names;
}

std::shared_ptr<Texture> MakeProceduralTexture(std::string_view kind, int size) {
  size = std::clamp(size, 8, 2048);
  for (const Kind& k : kKinds) {
    if (kind != k.name) continue;
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Sampling at the centre keeps u and v strictly between 0 and 1, so a cast such as u * 8
        // in Checker stays in 0..7.
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
        // Converting a float outside the byte's range would be undefined, so the clamp comes
        // first; a full 1 gives 255.5 below, cut to 255.
        const Vec3 c = glm::clamp(k.shader(u, v, size), Vec3(0), Vec3(1));
        uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
        p[0] = static_cast<uint8_t>(c.r * 255 + 0.5f);
        p[1] = static_cast<uint8_t>(c.g * 255 + 0.5f);
        p[2] = static_cast<uint8_t>(c.b * 255 + 0.5f);
        p[3] = 255;
      }
    auto t = Texture::Create(size, size, std::move(px));
    t->name = std::string("procedural:") + k.name;
    return t;
  }
  return nullptr;
}

}  // namespace np
