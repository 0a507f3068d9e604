// Drawing cost: 2,000 boxes in 100 materials lit by 8 lights at 1280 x 720, in a hidden window;
// and the house's hall (docs/pictures/views/hall.json) at Medium, drawn as light into the
// half-float target and tone-mapped by its own pass, against tone-mapping in the shaders (the
// cost of the pictures before the light target: one pass less, 8-bit colour).
// Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software rasterizer:
//   LIBGL_ALWAYS_SOFTWARE=1 DISPLAY=:99 build/release/bench/bench_render
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <sys/resource.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

struct BoxRoom {
  np::World world;
  bool open = false;

  BoxRoom() : world(Config()) {
    np::Log::SetEcho(false);
    np::WindowOptions o;
    o.hidden = true;
    o.width = 1280;
    o.height = 720;
    o.vSync = false;
    open = np::Window::Open(world, o);
    if (!open) return;
    std::vector<std::shared_ptr<np::Material>> materials;
    const char* textures[] = {"procedural:wood", "procedural:tiles", "procedural:wallpaper", "procedural:carpet", nullptr};
    for (int i = 0; i < 100; ++i) {
      auto m = std::make_shared<np::Material>();
      m->color = {0.3f + 0.007f * static_cast<float>(i), 0.5f, 1.0f - 0.006f * static_cast<float>(i), 1};
      if (const char* t = textures[i % 5]) m->mainTexture = np::Texture::LoadAsset(t);
      materials.push_back(m);
    }
    auto box = np::Mesh::Primitive(np::PrimitiveType::Box);
    // A 50 x 40 grid of boxes on the floor of a big hall, seen from one end.
    for (int i = 0; i < 2000; ++i) {
      np::GameObject* g = world.CreateObject("Box");
      g->transform().SetPosition({static_cast<float>(i % 50) * 1.2f - 30, 0.5f, -static_cast<float>(i / 50) * 1.2f});
      g->transform().SetEulerAngles({0, static_cast<float>(i * 37 % 90), 0});
      g->AddComponent<np::MeshFilter>()->SetMesh(box);
      g->AddComponent<np::MeshRenderer>()->SetMaterial(materials[static_cast<size_t>(i % 100)]);
    }
    np::GameObject* cam = world.CreateObject("Eyes");
    cam->transform().SetPosition({0, 6, 8});
    cam->transform().SetEulerAngles({-25, 0, 0});
    cam->AddComponent<np::Camera>()->_farClipPlane = 80;
    for (int i = 0; i < 8; ++i) {
      np::GameObject* l = world.CreateObject("Lamp");
      l->transform().SetPosition({static_cast<float>(i % 4) * 14 - 21, 3, -static_cast<float>(i / 4) * 20 - 5});
      l->transform().SetEulerAngles({-90, 0, 0});
      auto* light = l->AddComponent<np::Light>();
      light->_type = i == 0 ? np::LightType::Spot : np::LightType::Point;
      light->_spotAngle = 90;
      light->_shadows = i == 0 ? np::LightShadows::Soft : np::LightShadows::None;
      light->_range = 14;
      light->_intensity = 3;
    }
    np::RenderSettings::SetFog(true);
    world.StepFrames(3);  // uploads
  }
  static np::WorldConfig Config() {
    np::WorldConfig c;
    c.deterministic = true;
    return c;
  }
};

// CPU time of every thread (the software rasterizer's too): the work a frame takes, whatever
// else the machine is busy with.
double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

void BM_Render2000Boxes(benchmark::State& state) {
  static BoxRoom room;
  if (!room.open) {
    state.SkipWithError("no display or OpenGL context (run under Xvfb)");
    return;
  }
  np::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  auto& rs = room.world.GetSystem<np::RenderSystem>();
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    room.world.Step();
    rs.backend()->Finish();
  }
  state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = rs.stats().drawCalls;
  state.counters["visible"] = rs.stats().visibleRenderers;
  state.counters["lights"] = rs.stats().lights;
  state.SetLabel(np::QualitySettings::current().name);
}
BENCHMARK(BM_Render2000Boxes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

struct HouseView {
  np::World world;
  bool open = false;
  HouseView() : world(BoxRoom::Config()) {
    np::Log::SetEcho(false);
    np::ProjectSettings::Load();
    np::WindowOptions o;
    o.hidden = true;
    o.width = 1280;
    o.height = 720;
    o.vSync = false;
    open = np::Window::Open(world, o) &&
           world.GetSystem<np::SceneManager>().LoadSceneFile(std::string(NIGHTPAW_SOURCE_DIR) + "/docs/pictures/views/hall.json");
    if (open) world.StepFrames(3);
  }
};

void BM_RenderHouseHallMedium(benchmark::State& state) {
  static HouseView house;
  if (!house.open) {
    state.SkipWithError("no display, or the hall view did not load");
    return;
  }
  np::QualitySettings::SetQualityLevel(1);
  auto& rs = house.world.GetSystem<np::RenderSystem>();
  rs.allowLightTarget = state.range(0) == 1;
  house.world.StepFrames(2);
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    house.world.Step();
    rs.backend()->Finish();
  }
  state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = rs.stats().drawCalls;
  state.SetLabel(rs.allowLightTarget ? "light target and tone-mapping pass" : "tone-mapped in the shaders");
}
BENCHMARK(BM_RenderHouseHallMedium)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
