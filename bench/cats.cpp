// The cats' bodies: what one cat costs.
// - Headless, one frame of the pet walking: its Animator advancing 26 bones (27 curves) and what
//   a draw asks of the CPU for the skinned mesh: its bone matrices and posed bounds (the GPU
//   deforms the mesh); and, for comparison, the whole mesh posed on the CPU.
//   Budget: a share of the pet's 50 us a frame.
// - Drawn at 1280 x 720 in a hidden window: the pet seen from a standing player 1.5 m away, lit by
//   a lamp that casts shadows, beside a toy box, against the same view with the cat's renderer
//   switched off; the difference is the cat's
//   skinned draw (with the lamp's shadows: the cat drawn into its shadow map too, and without).
//   Budget: 1 ms on llvmpipe. BM_PetSkinnedDrawPaired takes the difference within one run.
// Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1:
//   LIBGL_ALWAYS_SOFTWARE=1 DISPLAY=:99 build/release/bench/bench_cats
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

np::WorldConfig Deterministic() {
  np::WorldConfig c;
  c.deterministic = true;
  return c;
}

np::GameObject* PetBody(np::World&) {
  np::Assets::SetRoots({std::string(NIGHTPAW_SOURCE_DIR) + "/assets"});
  std::string error;
  const std::string path = "templates/cats/pet_cat_body.json";
  return np::Instantiate(np::TemplateRef{path, np::SceneLoader::LoadTemplate(path, error)});
}

void BM_PetAnimationAndSkinning(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  np::GameObject* cat = PetBody(world);
  if (!cat) {
    state.SkipWithError("the pet's body template did not load");
    return;
  }
  auto* animator = cat->GetComponent<np::Animator>();
  auto* skin = cat->GetComponent<np::SkinnedMeshRenderer>();
  animator->SetBool("Walk", true);
  world.StepFrames(3);
  const bool onCpu = state.range(0) == 1;
  np::Mesh posed;
  for (auto _ : state) {
    world.Step();
    if (onCpu) {
      skin->BakeMesh(posed);
      benchmark::DoNotOptimize(posed.positions.data());
    } else {
      const np::Bounds b = skin->bounds();
      benchmark::DoNotOptimize(b);
    }
  }
  state.counters["vertices"] = static_cast<double>(skin->sharedMesh()->positions.size());
  state.counters["bones"] = static_cast<double>(skin->_bones.size());
  state.SetLabel(onCpu ? "the mesh posed on the CPU" : "bone matrices and bounds (GPU skinning)");
}
BENCHMARK(BM_PetAnimationAndSkinning)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same frame without the skinning: what the Animator alone costs.
void BM_PetAnimationOnly(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  np::GameObject* cat = PetBody(world);
  if (!cat) {
    state.SkipWithError("the pet's body template did not load");
    return;
  }
  cat->GetComponent<np::Animator>()->SetBool("Walk", true);
  world.StepFrames(3);
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_PetAnimationOnly)->Unit(benchmark::kMicrosecond);

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

struct CatView {
  np::World world;
  np::SkinnedMeshRenderer* skin = nullptr;
  np::Light* light = nullptr;
  bool open = false;
  CatView() : world(Deterministic()) {
    np::Log::SetEcho(false);
    np::WindowOptions o;
    o.hidden = true;
    o.width = 1280;
    o.height = 720;
    o.vSync = false;
    if (!np::Window::Open(world, o)) return;
    np::GameObject* cat = PetBody(world);
    if (!cat) return;
    cat->transform().SetEulerAngles({0, 90, 0});
    cat->GetComponent<np::Animator>()->SetBool("Walk", true);
    skin = cat->GetComponent<np::SkinnedMeshRenderer>();
    np::GameObject* eyes = world.CreateObject("Eyes");
    // Where the player's eyes are when the pet is near: standing, a metre and a half away.
    eyes->transform().SetPosition({0, 1.6f, 1.5f});
    eyes->transform().SetEulerAngles({-42, 0, 0});
    eyes->AddComponent<np::Camera>()->_fieldOfView = 65;
    // A toy box beside it, so that the view without the cat still draws something: an empty
    // frame skips work that any drawn one does, which is no part of the cat's cost.
    np::GameObject* toy = world.CreateObject("Toy");
    toy->transform().SetPosition({-0.5f, 0.06f, 0.3f});
    toy->transform().SetLocalScale(np::Vec3(0.12f));
    toy->AddComponent<np::MeshFilter>()->SetMesh(np::Mesh::Primitive(np::PrimitiveType::Box));
    auto wood = std::make_shared<np::Material>();
    wood->color = {0.45f, 0.35f, 0.28f, 1};
    wood->mainTexture = np::Texture::LoadAsset("procedural:wood");
    toy->AddComponent<np::MeshRenderer>()->SetMaterial(wood);
    np::GameObject* lamp = world.CreateObject("Lamp");
    lamp->transform().SetPosition({0.4f, 1.2f, 0.8f});
    light = lamp->AddComponent<np::Light>();
    lamp->transform().SetEulerAngles({-56, 25, 0});  // down at the cat: a spot's shadows are drawn
    light->_type = np::LightType::Spot;
    light->_spotAngle = 100;
    light->_range = 4;
    light->_shadows = np::LightShadows::Soft;
    world.StepFrames(3);
    open = true;
  }
};

void BM_PetSkinnedDraw(benchmark::State& state) {
  static CatView view;
  if (!view.open) {
    state.SkipWithError("no display, or the pet's body did not load (run under Xvfb)");
    return;
  }
  np::QualitySettings::SetQualityLevel(1);
  view.skin->SetEnabled(state.range(0) == 1);
  view.light->_shadows = state.range(1) == 1 ? np::LightShadows::Soft : np::LightShadows::None;
  auto& rs = view.world.GetSystem<np::RenderSystem>();
  rs.gpuSkinning = state.range(2) == 1;
  view.world.StepFrames(2);
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    view.world.Step();
    rs.backend()->Finish();
  }
  if (std::getenv("CAT_SHOT")) rs.SaveScreenshot(std::getenv("CAT_SHOT"));
  state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = rs.stats().drawCalls;
  state.SetLabel(std::string(state.range(0) == 1 ? "with the walking pet" : "the same view without it") +
                 (state.range(1) == 1 ? ", the lamp casting shadows" : ", no shadows") +
                 (state.range(0) == 0 ? "" : state.range(2) == 1 ? ", skinned on the GPU" : ", posed on the CPU and uploaded"));
}
// Arguments: the pet drawn, the lamp's shadows, GPU skinning.
BENCHMARK(BM_PetSkinnedDraw)
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({1, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);


// The same cat's cost measured in one run, so that a busy machine weighs on both sides alike: blocks
// of frames with the pet and without it, in turn; the counter cat_ms is the difference of the
// blocks' trimmed mean frame times (a tenth cut at each end). Blocks, not single frames, because a
// still view keeps its shadow map and a moving pet has its shadow drawn every other frame.
// Argument: the lamp's shadows.
void BM_PetSkinnedDrawPaired(benchmark::State& state) {
  static CatView view;
  if (!view.open) {
    state.SkipWithError("no display, or the pet's body did not load (run under Xvfb)");
    return;
  }
  np::QualitySettings::SetQualityLevel(1);
  view.light->_shadows = state.range(0) == 1 ? np::LightShadows::Soft : np::LightShadows::None;
  auto& rs = view.world.GetSystem<np::RenderSystem>();
  rs.gpuSkinning = true;
  constexpr int kBlock = 8;
  std::vector<double> with, without;
  for (auto _ : state) {
    for (int shown = 1; shown >= 0; --shown) {
      view.skin->SetEnabled(shown == 1);
      view.world.Step();  // the change itself
      rs.backend()->Finish();
      for (int f = 0; f < kBlock; ++f) {
        const auto start = std::chrono::steady_clock::now();
        view.world.Step();
        rs.backend()->Finish();
        (shown ? with : without).push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
    }
  }
  view.skin->SetEnabled(true);
  auto trimmedMean = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t cut = v.size() / 10;
    double total = 0;
    for (size_t i = cut; i < v.size() - cut; ++i) total += v[i];
    return total / static_cast<double>(v.size() - 2 * cut);
  };
  state.counters["with_ms"] = trimmedMean(with);
  state.counters["without_ms"] = trimmedMean(without);
  state.counters["cat_ms"] = trimmedMean(with) - trimmedMean(without);
  state.SetLabel(state.range(0) == 1 ? "the lamp casting shadows" : "no shadows");
}
BENCHMARK(BM_PetSkinnedDrawPaired)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
