/*
 * Keeps an image's bytes on the CPU beside an optional GPU copy, and lets the bytes go when they
 * can be produced again. Loading by name or path records a source; ReleasePixels frees memory only
 * when there is one, and pixels() brings the bytes back through Restore. Edits in code clear the
 * source, since the image no longer matches it, and raise the version so that a stale GPU copy can
 * be noticed. Release and restore work on const textures through mutable members and leave the
 * version alone.
 */
#include "engine/render/texture.hpp"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include "engine/core/log.hpp"
#include "engine/render/impl/gpu_types.hpp"
#include "engine/render/procedural_textures.hpp"
#include "engine/scene/field_codecs.hpp"

namespace np {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(std::move(rgba)) {
  // Computed from the clamped sizes, so a 0 x 5 request still gets 1 x 5 x 4 = 20 bytes. Widening
  // to size_t first keeps the product out of int range limits.
  const size_t want = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
  if (pixels_.size() != want) {
    if (!pixels_.empty())
      Log::Error("Texture ", width_, "x", height_, ": got ", pixels_.size(), " bytes of pixels, expected ", want);
    pixels_.assign(want, 0);
  }
}

// Defined here rather than in the header because unique_ptr needs the complete Gpu type to delete
// it.
Texture::~Texture() = default;

void Texture::SetGpu(std::unique_ptr<Gpu> gpu) const { gpu_ = std::move(gpu); }

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<uint8_t> rgba) {
  return std::make_shared<Texture>(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::CreateCoverage(int width, int height) {
  auto t = Create(width, height);
  // Create has filled the buffer at four bytes a pixel; the count and the buffer must change
  // together, as later size checks multiply by bytesPerPixel_.
  t->bytesPerPixel_ = 1;
  t->pixels_.assign(static_cast<size_t>(t->width_) * static_cast<size_t>(t->height_), 0);
  return t;
}

std::shared_ptr<Texture> Texture::Solid(Color c) {
  // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Clamping first keeps the cast
  // within a byte.
  auto to8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  auto t = Create(1, 1, {to8(c.r), to8(c.g), to8(c.b), to8(c.a)});
  t->mipmaps = false;
  return t;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = [] {
    auto t = Solid(Color::White());
    t->name = "white";
    return t;
  }();
  return white;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& fullPath) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb expand any channel count to RGBA, so the buffer is w * h * 4 whatever n
  // reports.
  stbi_uc* data = stbi_load(fullPath.c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::Error("Texture \"", fullPath, "\" cannot be read: ", stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
    return nullptr;
  }
  std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  auto t = Create(w, h, std::move(px));
  t->name = fullPath;
  t->source_ = fullPath;
  return t;
}

void Texture::ReleasePixels() const {
  // Without a source the pixels could not be recovered, so they stay; this covers coverage
  // textures too.
  if (source_.empty() || released_) return;
  released_ = true;
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
}

const std::vector<uint8_t>& Texture::pixels() const {
  Restore();
  return pixels_;
}

void Texture::Restore() const {
  if (!released_) return;
  released_ = false;
  std::shared_ptr<Texture> again;
  if (source_.starts_with("procedural:")) {
    const size_t at = source_.find('@');
    // The prefix "procedural:" is 11 characters long, so "procedural:x@64" yields kind "x" and
    // size 64.
    again = MakeProceduralTexture(source_.substr(11, at - 11), at == std::string::npos ? 256 : std::atoi(source_.c_str() + at + 1));
  } else {
    again = LoadFile(source_);
  }
  // The file may have changed since it was first read; a different size would break the indexing
  // that relies on width_ and height_.
  if (again && again->width_ == width_ && again->height_ == height_) {
    pixels_ = std::move(again->pixels_);
  } else {
    // Transparent black of the same size: whatever reads the pixels stays inside them.
    Log::Error("Texture \"", name, "\" could not be read again from ", source_, "; it shows transparent black");
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  }
}

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& name) {
  // Weak pointers let a texture die with its last user; an expired entry fails to lock, and the
  // reload overwrites it.
  static std::unordered_map<std::string, std::weak_ptr<Texture>> cache;
  if (auto it = cache.find(name); it != cache.end())
    if (auto t = it->second.lock()) return t;
  std::shared_ptr<Texture> t;
  if (name.starts_with("procedural:")) {
    std::string kind = name.substr(11);
    int size = 256;
    if (const size_t at = kind.find('@'); at != std::string::npos) {
      size = std::clamp(std::atoi(kind.c_str() + at + 1), 8, 2048);
      kind.resize(at);
    }
    t = MakeProceduralTexture(kind, size);
    if (!t) Log::Error("Unknown procedural texture \"", name, "\"");
    // The clamped size is recorded, not the requested one: "@9000" is stored as "@2048", so
    // Restore makes an image of matching dimensions.
    if (t) t->source_ = "procedural:" + kind + "@" + std::to_string(size);
  } else {
    const std::string full = Assets::Resolve(name);
    if (full.empty())
      Log::Error("Texture \"", name, "\" not found");
    else
      t = LoadFile(full);
  }
  if (!t) return nullptr;
  t->name = name;
  cache[name] = t;
  return t;
}

Color Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  // Coordinates are clamped to the edge above, so the index stays inside the buffer; going through
  // pixels() restores released bytes first.
  if (bytesPerPixel_ == 1) return {1, 1, 1, pixels()[at] / 255.0f};
  const uint8_t* p = &pixels()[at * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  const size_t want = static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerPixel_);
  if (rgba.size() != want) {
    Log::Error("Texture ", name, ": SetPixels got ", rgba.size(), " bytes, expected ", want);
    return;
  }
  // The whole buffer is replaced, so released pixels are not restored first; the flag must still
  // drop, or a later read would overwrite the new content.
  released_ = false;
  source_.clear();  // changed in code: nothing to read them again from
  pixels_ = std::move(rgba);
  ++version_;
}

void Texture::SetRegion(int x, int y, int w, int h, const uint8_t* rgba) {
  if (!rgba || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_) {
    Log::Error("Texture ", name, ": region ", x, ",", y, " ", w, "x", h, " is outside ", width_, "x", height_);
    return;
  }
  // Only part of the image is written, so the rest must be back in memory first, and before
  // source_ is cleared, because Restore reads from it.
  Restore();
  source_.clear();
  const auto bpp = static_cast<size_t>(bytesPerPixel_);
  // Source rows are tightly packed at w pixels each, while destination rows are width_ pixels
  // apart, hence one copy per row.
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[(static_cast<size_t>(y + row) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * bpp],
                rgba + static_cast<size_t>(row) * static_cast<size_t>(w) * bpp, static_cast<size_t>(w) * bpp);
  ++version_;
}

void Texture::Resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  released_ = false;
  source_.clear();
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerPixel_), 0);
  ++version_;
}

}  // namespace np
