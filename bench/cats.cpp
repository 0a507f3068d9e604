// The cats' bodies: what one cat costs.
// - Headless, one frame of the pet walking: its Animator advancing 26 bones (27 curves) and the
//   CPU skinning of its mesh (done when the mesh is drawn; called here as a draw would).
//   Budget: a share of the pet's 50 us a frame.
// - Drawn at 1280 x 720 in a hidden window: the pet seen from a standing player 1.5 m away, lit by
//   a lamp that casts shadows,
//   against the same view with the cat's renderer switched off; the difference is the cat's
//   skinned draw. Budget: 1 ms on llvmpipe.
// Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1:
//   LIBGL_ALWAYS_SOFTWARE=1 DISPLAY=:99 build/release/bench/bench_cats
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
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
  size_t vertices = 0;
  for (auto _ : state) {
    world.Step();
    const np::Mesh* m = skin->drawnMesh();
    vertices = m ? m->positions.size() : 0;
    benchmark::DoNotOptimize(m);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["bones"] = static_cast<double>(skin->_bones.size());
}
BENCHMARK(BM_PetAnimationAndSkinning)->Unit(benchmark::kMicrosecond);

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
    np::GameObject* lamp = world.CreateObject("Lamp");
    lamp->transform().SetPosition({0.4f, 1.2f, 0.8f});
    auto* light = lamp->AddComponent<np::Light>();
    light->_type = np::LightType::Point;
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
  auto& rs = view.world.GetSystem<np::RenderSystem>();
  view.world.StepFrames(2);
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    view.world.Step();
    rs.backend()->Finish();
  }
  state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = rs.stats().drawCalls;
  state.SetLabel(state.range(0) == 1 ? "with the walking pet" : "the same view without it");
}
BENCHMARK(BM_PetSkinnedDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
