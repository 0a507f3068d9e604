// A texture: RGBA8 pixels kept on the CPU and uploaded to the GPU lazily, when a drawing context
// exists (headless runs keep only the pixels).
//
// Pixel rows are stored top row first, as images are written; texture coordinate (0, 0) is the
// top-left pixel and (1, 1) the bottom-right one. Colour values are sRGB-encoded; the renderer
// converts them to linear light where it lights a surface.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.hpp"

namespace np {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Repeat, Clamp };

class Texture {
 public:
  // Pixels must hold width * height * 4 bytes, or be empty for a transparent black texture.
  // Sizes below 1 become 1; a wrong pixel count is logged and replaced by transparent black.
  Texture(int width, int height, std::vector<uint8_t> rgba = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> Create(int width, int height, std::vector<uint8_t> rgba = {});
  // White of one byte a pixel, the byte its coverage (alpha): a glyph atlas in a quarter of the
  // memory. Its pixels, regions and GetPixel count one byte a pixel.
  static std::shared_ptr<Texture> CreateCoverage(int width, int height);
  int bytesPerPixel() const { return bytesPerPixel_; }
  // A 1 x 1 texture of one colour (the white texture stands in for "no texture").
  static std::shared_ptr<Texture> Solid(Color color);
  static const std::shared_ptr<Texture>& White();
  // PNG, JPEG, TGA or BMP from a full path; none (logged) when the file can't be read.
  static std::shared_ptr<Texture> LoadFile(const std::string& fullPath);
  // A file under the asset roots, or a generated one named "procedural:<kind>" (see
  // procedural_textures.hpp). Loaded once and shared.
  static std::shared_ptr<Texture> LoadAsset(const std::string& name);

  int width() const { return width_; }
  int height() const { return height_; }
  // Read again from the texture's file (or made again) when they were released.
  const std::vector<uint8_t>& pixels() const;
  // Once the GPU has a copy: a texture read from a file or made by name lets its pixels go (they
  // come back when asked for, e.g. for a new drawing context); one made or changed in code keeps them.
  void ReleasePixels() const;
  bool holdsPixels() const { return !released_; }
  Color GetPixel(int x, int y) const;

  // Replaces every pixel (same size), or a rectangle (glyph atlases, sprites packed at run time).
  void SetPixels(std::vector<uint8_t> rgba);
  void SetRegion(int x, int y, int width, int height, const uint8_t* rgba);
  // Changes the size; the content becomes transparent black.
  void Resize(int width, int height);

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
  bool mipmaps = true;
  std::string name;

  // Bumped on every change of the pixels; the renderer re-uploads when it differs.
  uint64_t version() const { return version_; }

  // The renderer's GPU copy (opaque to everything else).
  struct Gpu;
  Gpu* gpu() const { return gpu_.get(); }
  void SetGpu(std::unique_ptr<Gpu> gpu) const;

 private:
  void Restore() const;
  int width_ = 1, height_ = 1;
  int bytesPerPixel_ = 4;
  mutable std::vector<uint8_t> pixels_;
  mutable bool released_ = false;
  std::string source_;  // a file path or "procedural:<kind>@<size>": where the pixels come from again
  uint64_t version_ = 1;
  mutable std::unique_ptr<Gpu> gpu_;
};

}  // namespace np
