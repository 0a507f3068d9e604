// Navigation costs in a furnished two-storey house: building the mesh, loading it from its bake,
// one path query from a corner of the ground floor to the far corner of the upper floor, and a
// frame of agents walking.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/field_codecs.hpp"
#include "house.hpp"

namespace {

np::WorldConfig Deterministic() {
  np::WorldConfig c;
  c.deterministic = true;
  return c;
}

np::NavMeshSurface* Surface(np::World& world) {
  auto* s = world.CreateObject("Navigation")->AddComponent<np::NavMeshSurface>();
  s->_buildOnStart = false;
  return s;
}

void BM_NavMeshBuildHouse(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  bench::BuildHouse(world);
  np::NavMeshSurface* surface = Surface(world);
  for (auto _ : state) benchmark::DoNotOptimize(surface->Build());
  np::NavMeshPath path;
  np::NavMesh::CalculatePath(np::Vec3(-8, 0, 8), np::Vec3(-8, 3, -8), path);
  state.counters["upstairs path complete"] = path.status == np::NavMeshPathStatus::Complete;
}
BENCHMARK(BM_NavMeshBuildHouse)->Unit(benchmark::kMillisecond);

// What the game scene pays instead of a build: collecting and hashing the triangles, then reading
// the tiles the build baked.
void BM_NavMeshLoadHouseFromBake(benchmark::State& state) {
  np::Log::SetEcho(false);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "nightpaw-bench-bake";
  fs::remove_all(dir);
  np::World world(Deterministic());
  bench::BuildHouse(world);
  np::NavMeshSurface* surface = Surface(world);
  surface->_cacheFile = "navmesh/House.nav";
  np::NavMeshSurface::SetBakeFolder(dir.string());
  surface->Build();
  np::NavMeshSurface::SetBakeFolder("");
  const auto roots = np::Assets::Roots();
  np::Assets::SetRoots({dir.string()});
  for (auto _ : state) {
    benchmark::DoNotOptimize(surface->Build());
    if (!surface->lastBuildFromCache()) {
      state.SkipWithError("the baked mesh was not loaded");
      break;
    }
  }
  np::Assets::SetRoots(roots);
  state.counters["file KiB"] = static_cast<double>(fs::file_size(dir / "navmesh/House.nav")) / 1024.0;
  fs::remove_all(dir);
}
BENCHMARK(BM_NavMeshLoadHouseFromBake)->Unit(benchmark::kMillisecond);

void BM_PathAcrossTheHouse(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  bench::BuildHouse(world);
  Surface(world)->Build();
  np::NavMeshPath path;
  for (auto _ : state) benchmark::DoNotOptimize(np::NavMesh::CalculatePath(np::Vec3(-8, 0, 8), np::Vec3(-8, 3, -8), path));
  state.counters["complete"] = path.status == np::NavMeshPathStatus::Complete;
  state.counters["corners"] = static_cast<double>(path.corners.size());
  state.counters["length m"] = path.Length();
}
BENCHMARK(BM_PathAcrossTheHouse)->Unit(benchmark::kMicrosecond);

void BM_PathAcrossOneFloor(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  bench::BuildHouse(world);
  Surface(world)->Build();
  np::NavMeshPath path;
  for (auto _ : state) benchmark::DoNotOptimize(np::NavMesh::CalculatePath(np::Vec3(-8, 0, 8), np::Vec3(8, 0, -2), path));
  state.counters["complete"] = path.status == np::NavMeshPathStatus::Complete;
  state.counters["length m"] = path.Length();
}
BENCHMARK(BM_PathAcrossOneFloor)->Unit(benchmark::kMicrosecond);

// One frame of eight agents walking to and fro across the ground floor: steering, and standing
// each on the floor under it.
void BM_EightAgentsWalkTheGroundFloor(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  bench::BuildHouse(world);
  Surface(world)->Build();
  std::vector<np::NavMeshAgent*> agents;
  for (int i = 0; i < 8; ++i) {
    np::GameObject* g = world.CreateObject("Agent" + std::to_string(i));
    g->transform().SetPosition(np::Vec3(-8.5f + static_cast<float>(i % 2), 0, -8.5f + static_cast<float>(i)));
    auto* a = g->AddComponent<np::NavMeshAgent>();
    a->_radius = 0.2f;
    agents.push_back(a);
  }
  bool east = true;
  for (auto _ : state) {
    if (agents.front()->remainingDistance() < 0.5f) {
      east = !east;
      for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->SetDestination(np::Vec3(east ? 8.5f : -8.5f, 0, -8.5f + static_cast<float>(i)));
    }
    world.Step();
  }
}
BENCHMARK(BM_EightAgentsWalkTheGroundFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
