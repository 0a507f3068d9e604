// Drawing cost: 2,000 boxes in 100 materials lit by 8 lights at 1280 x 720, in a hidden window;
// and the house's hall (docs/pictures/views/hall.json) at Medium (tone-mapped in the shaders) and
// at High, drawn as light into the half-float target and tone-mapped by its own pass, and at High
// without the light target (what the target and its pass cost).
// today's house against the box-built one it replaced (the frame-time ratio, same run, same load);
// the game scene loaded in a window; and the cost of reading a material.
// Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software rasterizer:
//   LIBGL_ALWAYS_SOFTWARE=1 DISPLAY=:99 build/release/bench/bench_render
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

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

void BM_RenderHouseHall(benchmark::State& state) {
  static HouseView house;
  if (!house.open) {
    state.SkipWithError("no display, or the hall view did not load");
    return;
  }
  np::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  auto& rs = house.world.GetSystem<np::RenderSystem>();
  rs.allowLightTarget = state.range(1) == 1;
  house.world.StepFrames(2);
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    house.world.Step();
    rs.backend()->Finish();
  }
  state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = rs.stats().drawCalls;
  const bool target = rs.allowLightTarget && np::QualitySettings::current().hdrTarget;
  state.SetLabel(np::QualitySettings::current().name + (target ? ", light target and tone-mapping pass" : ", tone-mapped in the shaders"));
}
BENCHMARK(BM_RenderHouseHall)
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Today's modelled house against the box-built house it replaced (bench/data/box_house.json),
// from the same place in the hall at Medium, in one scene: the frames alternate between the two in
// blocks, so both see the same load on the machine. The counter "ratio" is the modelled house's
// frame time over the boxes' (all threads' CPU time; the wall time's ratio is "wall_ratio").
struct TwoHouses {
  np::World world;
  bool open = false;
  np::GameObject* modelled = nullptr;
  np::GameObject* boxes = nullptr;
  TwoHouses() : world(BoxRoom::Config()) {
    np::Log::SetEcho(false);
    np::ProjectSettings::Load();
    const std::string dir = NIGHTPAW_SOURCE_DIR "/bench/data/";
    std::ifstream in(dir + "two_houses.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string marker = "\"BOX_HOUSE\"";
    if (const size_t at = scene.find(marker); at != std::string::npos) scene.replace(at, marker.size(), "\"" + dir + "box_house.json\"");
    const std::string path = (std::filesystem::temp_directory_path() / "nightpaw_two_houses.json").string();
    std::ofstream(path) << scene;
    np::WindowOptions o;
    o.hidden = true;
    o.width = 1280;
    o.height = 720;
    o.vSync = false;
    open = np::Window::Open(world, o) && world.GetSystem<np::SceneManager>().LoadSceneFile(path);
    if (!open) return;
    modelled = world.FindObject("Modelled");
    boxes = world.FindObject("Boxes");
    open = modelled && boxes;
  }
  void Show(bool modelledHouse) {
    modelled->SetActive(modelledHouse);
    boxes->SetActive(!modelledHouse);
  }
};

void BM_ModelledHouseAgainstBoxes(benchmark::State& state) {
  static TwoHouses houses;
  if (!houses.open) {
    state.SkipWithError("no display, or the two houses did not load");
    return;
  }
  np::QualitySettings::SetQualityLevel(1);
  auto& rs = houses.world.GetSystem<np::RenderSystem>();
  rs.allowLightTarget = true;
  using Clock = std::chrono::steady_clock;
  double cpu[2] = {0, 0}, wall[2] = {0, 0};
  int frames[2] = {0, 0}, draws[2] = {0, 0}, triangles[2] = {0, 0};
  constexpr int kBlock = 5;
  int block = 0;
  for (auto _ : state) {
    const int which = (block++ / kBlock) % 2;  // 0: the modelled house, 1: the boxes
    if (block % kBlock == 1) {
      houses.Show(which == 0);
      houses.world.StepFrames(2);  // the switch settles (lights, zones) before it is timed
      rs.backend()->Finish();
    }
    const double c0 = ProcessCpuMs();
    const auto t0 = Clock::now();
    houses.world.Step();
    rs.backend()->Finish();
    wall[which] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    cpu[which] += ProcessCpuMs() - c0;
    ++frames[which];
    draws[which] = rs.stats().drawCalls;
    triangles[which] = rs.stats().triangles;
  }
  if (frames[0] == 0 || frames[1] == 0) return;
  const double m = cpu[0] / frames[0], b = cpu[1] / frames[1];
  state.counters["modelled_cpu_ms"] = m;
  state.counters["boxes_cpu_ms"] = b;
  state.counters["ratio"] = b > 0 ? m / b : 0;
  state.counters["wall_ratio"] = wall[1] > 0 ? (wall[0] / frames[0]) / (wall[1] / frames[1]) : 0;
  state.counters["modelled_draw_calls"] = draws[0];
  state.counters["boxes_draw_calls"] = draws[1];
  state.counters["modelled_triangles"] = triangles[0];
  state.SetLabel("Medium, the hall; target ratio 1.2");
}
BENCHMARK(BM_ModelledHouseAgainstBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// The game scene loaded in a window: reading it, its first frame drawn (meshes and textures go to
// the device, the navigation mesh comes from the bake) and finished. The window and its shaders
// are made once, before the timing, as the game has them from its menus.
void BM_LoadGameSceneInWindow(benchmark::State& state) {
  static np::World world(BoxRoom::Config());
  static bool open = [] {
    np::Log::SetEcho(false);
    np::ProjectSettings::Load();
    np::WindowOptions o;
    o.hidden = true;
    o.width = 1280;
    o.height = 720;
    o.vSync = false;
    return np::Window::Open(world, o);
  }();
  if (!open) {
    state.SkipWithError("no display or OpenGL context (run under Xvfb)");
    return;
  }
  np::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  auto& scenes = world.GetSystem<np::SceneManager>();
  auto& rs = world.GetSystem<np::RenderSystem>();
  for (auto _ : state) {
    if (!scenes.LoadScene("Game")) {
      state.SkipWithError("the game scene did not load");
      return;
    }
    world.Step();  // Awake and Start, and the first frame drawn
    rs.backend()->Finish();
    state.PauseTiming();
    scenes.LoadSceneFile(NIGHTPAW_SOURCE_DIR "/bench/data/empty.json");
    world.Step();
    np::Log::Clear();
    state.ResumeTiming();
  }
  state.SetLabel(np::QualitySettings::current().name + "; target 0.4 s");
}
BENCHMARK(BM_LoadGameSceneInWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Reading an inline material of every field (its texture is loaded once and shared).
void BM_ReadMaterial(benchmark::State& state) {
  np::Log::SetEcho(false);
  const nlohmann::json data = nlohmann::json::parse(R"({ "name": "bulb", "color": "#ffcc88", "texture": "procedural:wood",
      "tiling": [4, 4], "offset": [0.5, 0], "emission": [1, 0.8, 0.5], "mode": "Cutout", "cutoff": 0.3,
      "smoothness": 0.2, "unlit": true, "doubleSided": true, "fog": false })");
  const auto texture = np::Texture::LoadAsset("procedural:wood");  // kept, as a loaded scene keeps it
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(np::Material::FromJson(data, error));
  if (!error.empty()) state.SkipWithError(error.c_str());
  np::Log::SetEcho(true);
}
BENCHMARK(BM_ReadMaterial)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
