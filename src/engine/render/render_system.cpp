/*
 * Keeps the lists of registered cameras, lights, renderers, particle systems and ambient zones,
 * picks from them what a view needs, and drives the backend through a frame. The lists hold plain
 * pointers and own nothing, so a component must be removed before it is destroyed. In a frame,
 * BeginFrame empties the interface list, Animate advances the particles, and Render draws,
 * captures the pixels if wanted and presents.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/impl/frustum.hpp"
#include "engine/render/light.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/renderer.hpp"

namespace np {

RenderSystem::RenderSystem(World&) {}
RenderSystem::~RenderSystem() = default;

namespace {
template <class T>
void AddUnique(std::vector<T*>& v, T* p) {
  // Each pointer is listed once, so adding twice does not draw twice and one removal is enough.
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void RemoveOne(std::vector<T*>& v, T* p) {
  // Erasing keeps the order of the rest, which decides ties between cameras of equal depth. A
  // pointer that is not listed is ignored.
  if (auto it = std::find(v.begin(), v.end(), p); it != v.end()) v.erase(it);
}

}  // namespace

void RenderSystem::Add(Camera* c) { AddUnique(cameras_, c); }
void RenderSystem::Remove(Camera* c) { RemoveOne(cameras_, c); }
void RenderSystem::Add(Light* l) { AddUnique(lights_, l); }
void RenderSystem::Remove(Light* l) { RemoveOne(lights_, l); }
void RenderSystem::Add(Renderer* r) { AddUnique(renderers_, r); }
void RenderSystem::Remove(Renderer* r) { RemoveOne(renderers_, r); }
void RenderSystem::Add(ParticleSystem* p) { AddUnique(particles_, p); }
void RenderSystem::Add(AmbientZone* z) { AddUnique(zones_, z); }
void RenderSystem::Remove(AmbientZone* z) { RemoveOne(zones_, z); }
void RenderSystem::Remove(ParticleSystem* p) { RemoveOne(particles_, p); }

std::vector<Camera*> RenderSystem::SortedCameras() const {
  std::vector<Camera*> out;
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->_depth < b->_depth; });
  return out;
}

std::vector<Renderer*> RenderSystem::VisibleRenderers(const Camera& camera, float aspect) const {
  std::vector<Renderer*> out;
  const uint32_t mask = camera.cullingMask();
  // Projection times view gives a frustum in world space, the space of the renderer bounds tested
  // against it.
  const Frustum frustum(camera.projectionMatrix(aspect) * camera.viewMatrix());
  for (Renderer* r : renderers_) {
    // Layer n is drawn when bit n of the mask is set: mask 5 draws layers 0 and 2. This test comes
    // before drawnMesh(), which may have to pose a skinned mesh on the CPU.
    if (!r->isActiveAndEnabled() || !((mask >> r->gameObject().layer()) & 1u)) continue;
    const Mesh* mesh = r->drawnMesh();
    if (!mesh || mesh->indexCount() == 0) continue;
    if (!frustum.Sees(r->bounds())) continue;
    out.push_back(r);
  }
  return out;
}

std::vector<Light*> RenderSystem::PickLights(Vec3 eye, int max) const {
  struct Scored {
    Light* light;
    float score;
  };
  std::vector<Scored> scored;
  for (Light* l : lights_) {
    if (!l->isActiveAndEnabled() || l->_intensity <= 0) continue;
    float s;
    if (l->_type == LightType::Directional) {
      // The large offset puts directional lights ahead of lights with a position, since distance
      // means nothing for them.
      s = 1e9f + l->_intensity;
    } else {
      // With intensity 2 and range 10, a light 5 away scores 20 / 6, about 3.3; at 20 away it
      // scores 20 / (1 + 40 + 20), about 0.33.
      const float d = glm::distance(eye, l->transform().position());
      // Lights whose reach ends far from the eye matter least.
      s = l->_intensity * std::max(l->_range, 0.01f) / (1 + std::max(0.0f, d - l->_range) * 4 + d);
    }
    scored.push_back({l, s});
  }
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
  std::vector<Light*> out;
  // The index is compared as a signed number, so a max of zero or less picks no lights.
  for (size_t i = 0; i < scored.size() && static_cast<int>(i) < max; ++i) out.push_back(scored[i].light);
  return out;
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }

void RenderSystem::BeginFrame() {
  ui_.Clear();
}

void RenderSystem::Animate(float dt) {
  // Particles advance headless too, so that tests and the runner see what a window would show.
  const float budget = QualitySettings::current().particleBudget;
  // The loop walks a copy, so a system that is added or removed during Simulate cannot invalidate
  // the iteration.
  const std::vector<ParticleSystem*> live = particles_;
  for (ParticleSystem* p : live) p->Simulate(dt, budget);
}

void RenderSystem::Render() {
  // Cleared before the backend is checked, so a headless world reports zeros.
  stats_ = {};
  if (!backend_) return;
  backend_->DrawFrame(*this, stats_);
  // Pixels are read back only when somebody wants them, as this makes the CPU wait for the GPU. It
  // must happen before Present, after which the back buffer's contents may be undefined.
  if (!screenshotPath_.empty() || onFrameDrawn) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (backend_->ReadPixels(w, h, px)) {
      if (onFrameDrawn) onFrameDrawn(w, h, px);
      if (!screenshotPath_.empty()) {
        if (WritePng(screenshotPath_, w, h, px)) Log::Info("Screenshot saved to ", screenshotPath_);
        // The request ends here even if the file could not be written. If the pixels could not be
        // read it stays, and the next frame tries again.
        screenshotPath_.clear();
      }
    }
  }
  backend_->Present();
}

bool RenderSystem::RequestScreenshot(const std::string& path) {
  if (!backend_) {
    Log::Warning("Screenshot \"", path, "\" not taken: nothing is drawn without a window");
    return false;
  }
  // A second request before the next drawn frame replaces the first.
  screenshotPath_ = path;
  return true;
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  if (!backend_ || !backend_->ReadPixels(w, h, px)) {
    Log::Warning("Screenshot \"", path, "\" not taken: no drawn frame");
    return false;
  }
  return WritePng(path, w, h, px);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widening before multiplying avoids int overflow. A 1920 by 1080 picture needs 8,294,400 bytes;
  // a longer buffer is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("Screenshot \"", path, "\": no pixels to write");
    return false;
  }
  // The last argument is the row stride in bytes: rows are packed without padding.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("Screenshot \"", path, "\" cannot be written");
    return false;
  }
  return true;
}

}  // namespace np
