// The way into the house: loading the game scene (objects, colliders, the navigation mesh loaded
// from the build's bake on Start) and a frame of it, headless. Run the release build:
//   build/release/bench/bench_first_playable
// The start-up, memory and drawing figures come from the runner: --exit-when-scene,
// --peak-memory and --render-stats (src/app/sim/measure_hook.cpp).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

np::WorldConfig Config() {
  np::WorldConfig c;
  c.deterministic = true;
  c.frameDelta = 1.0f / 60.0f;
  c.seed = 1;
  return c;
}

std::unique_ptr<np::World> LoadGame() {
  auto world = std::make_unique<np::World>(Config());
  np::ProjectSettings::Load();
  if (!world->GetSystem<np::SceneManager>().LoadScene("Game")) return nullptr;
  world->Step();  // Awake and Start: the navigation mesh is loaded (or built) here
  return world;
}

// From nothing to the first frame of the game scene.
void BM_LoadGameScene(benchmark::State& state) {
  np::Log::SetEcho(false);
  bool fromBake = false;
  double navMs = 0, objects = 0;
  for (auto _ : state) {
    auto world = LoadGame();
    if (!world) {
      state.SkipWithError("the game scene did not load");
      return;
    }
    state.PauseTiming();
    np::GameObject* holder = world->FindObject("Atmosphere");
    auto* surface = holder ? holder->GetComponent<np::NavMeshSurface>() : nullptr;
    fromBake = surface && surface->lastBuildFromCache();
    navMs = surface ? surface->lastBuildMilliseconds() : 0;
    objects = static_cast<double>(world->ObjectCount());
    world.reset();
    np::Log::Clear();
    state.ResumeTiming();
  }
  state.counters["mesh from bake"] = fromBake;
  state.counters["mesh ms"] = navMs;
  state.counters["objects"] = objects;
  state.SetLabel("until the first frame has run");
}
BENCHMARK(BM_LoadGameScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Rebuilding the navigation mesh of the house from its colliders: what the bake saves.
void BM_BuildHouseNavMesh(benchmark::State& state) {
  np::Log::SetEcho(false);
  auto world = LoadGame();
  if (!world) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  // The scene's own surface settings (it sits with the atmosphere), without its bake.
  np::GameObject* holder = world->FindObject("Atmosphere");
  np::NavMeshSurface* own = holder ? holder->GetComponent<np::NavMeshSurface>() : nullptr;
  np::NavMeshSurface* surface = world->CreateObject("NavMesh")->AddComponent<np::NavMeshSurface>();
  surface->_buildOnStart = false;
  if (own) {
    surface->_agentRadius = own->_agentRadius;
    surface->_agentHeight = own->_agentHeight;
    surface->_agentClimb = own->_agentClimb;
    surface->_agentMaxSlope = own->_agentMaxSlope;
    surface->_cellSize = own->_cellSize;
    surface->_cellHeight = own->_cellHeight;
    surface->_tileSize = own->_tileSize;
    surface->_layerMask = own->_layerMask;
  }
  for (auto _ : state) {
    if (!surface->Build()) {
      state.SkipWithError("no navigation mesh was built");
      return;
    }
  }
}
BENCHMARK(BM_BuildHouseNavMesh)->Unit(benchmark::kMillisecond);

// One headless frame of the game scene, after it settled.
void BM_GameFrame(benchmark::State& state) {
  np::Log::SetEcho(false);
  auto world = LoadGame();
  if (!world) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  for (int i = 0; i < 120; ++i) world->Step();
  for (auto _ : state) {
    world->Step();
    if (np::Log::Entries().size() > 10000) {
      state.PauseTiming();
      np::Log::Clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
