// The renderer's per-world state: the live cameras, lights and renderers, the scene's
// environment, the quality level and the interface draw list; and, when a window is open, the
// drawing backend that turns them into a picture each frame. Headless worlds keep the state and
// draw nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/ui_draw.hpp"

namespace np {

class Camera;
class Light;
class Renderer;
class ParticleSystem;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int visibleRenderers = 0;
  int culledRenderers = 0;  // outside a camera's view or its culling mask
  int lights = 0;
};

// The drawing side (OpenGL); see impl/.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void DrawFrame(class RenderSystem& system, RenderStats& stats) = 0;
  // Reads the last drawn frame as RGBA8, rows top first.
  virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  virtual void Present() = 0;
  // Waits until the GPU has finished the frame (benchmarks).
  virtual void Finish() {}
};

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  static RenderSystem& Get() { return World::Current().GetSystem<RenderSystem>(); }

  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(Renderer* r);
  void Remove(Renderer* r);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(AmbientZone* z);
  void Remove(AmbientZone* z);
  const std::vector<AmbientZone*>& ambientZones() const { return zones_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  // Enabled cameras in drawing order (depth, then the order they were enabled).
  std::vector<Camera*> SortedCameras() const;
  // The renderers a camera draws: in its culling mask and inside its view.
  std::vector<Renderer*> VisibleRenderers(const Camera& camera, float aspect) const;
  // Up to `max` lights for a frame seen from a point: directional first, then by brightness at it.
  std::vector<Light*> PickLights(Vec3 eye, int max) const;

  Environment& environment() { return environment_; }
  UiDrawList& uiDrawList() { return ui_; }
  int qualityLevel = 2;
  float brightness = 1;  // the player's setting (RenderSettings::SetBrightness); scenes keep it
  // Off: every level tone-maps in its shaders, as Low does (benchmarks compare the two paths).
  bool allowLightTarget = true;
  // Off: skinned meshes are posed on the CPU and uploaded each frame (benchmarks compare the two).
  bool gpuSkinning = true;

  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend* backend() const { return backend_.get(); }
  const RenderStats& stats() const { return stats_; }

  // Saves the next drawn frame as PNG (answers false when headless). The result is logged.
  bool RequestScreenshot(const std::string& path);
  // Saves the last drawn frame now.
  bool SaveScreenshot(const std::string& path);
  // Called with the frame's pixels after each drawn frame (tests and tools).
  std::function<void(int width, int height, const std::vector<uint8_t>& rgba)> onFrameDrawn;

  void BeginFrame() override;
  void Animate(float dt) override;
  void Render() override;
  int Order() const override { return 1000; }

 private:
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<Renderer*> renderers_;
  std::vector<ParticleSystem*> particles_;
  std::vector<AmbientZone*> zones_;
  Environment environment_;
  UiDrawList ui_;
  std::unique_ptr<RenderBackend> backend_;
  RenderStats stats_;
  std::string screenshotPath_;
};

// Writes RGBA8 pixels (rows top first) as a PNG file; answers false (logged) on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace np
