// Draws a world's cameras, lights, renderers, particles and interface with OpenGL 3.3 / ES 3.0.
// The picture is drawn into an offscreen target (so hidden windows and screenshots work the
// same), then shown in the window; a shown window's tone-mapping pass draws into it directly.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_system.hpp"

namespace np {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current context. Answers false with a reason when shaders don't build.
  bool Init(bool gles, std::string& error);
  // Draws a frame of the given size (pixels) into the offscreen target.
  void DrawFrame(RenderSystem& system, RenderStats& stats, int width, int height);
  // A shown window: with a light target, the picture is tone-mapped into the window's back buffer
  // instead of an offscreen output (read back from there for screenshots, before it is shown).
  void SetDrawsToWindow(bool shown);
  // Copies the last frame to the window's framebuffer (nothing to copy when drawn there).
  void BlitToScreen(int windowWidth, int windowHeight);
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace np
