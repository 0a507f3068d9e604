// Draws a world's cameras, lights, renderers, particles and interface with OpenGL 3.3 / ES 3.0.
// The picture is drawn into an offscreen target (so hidden windows and screenshots work the
// same), then shown in the window.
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
  // Copies the last frame to the window's framebuffer.
  void BlitToScreen(int windowWidth, int windowHeight);
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace np
