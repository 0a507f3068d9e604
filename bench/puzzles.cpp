// The bomb's blast in its frame: bricks and dust created, an impulse on 30 bodies around it, the
// death zone's first check and the alarm, then the physics step that carries the push. Target:
// at most 2 ms headless.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/field_types.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/breaking/explosion.hpp"
#include "house.hpp"

namespace {

np::WorldConfig Deterministic() {
  np::WorldConfig c;
  c.deterministic = true;
  c.frameDelta = c.fixedDelta;
  return c;
}

class Listener : public np::Component, public nightpaw::IBlastAlarmListener {
 public:
  int heard = 0;
  void HearBlastAlarm(np::Vec3) override { ++heard; }
};

// state.range(0): 1 with the bricks and dust, 0 the push, death zone and alarm alone, 2 the same
// frame of the house without a blast (what the blast adds is the difference), 3 the blast's call
// alone with the bricks and dust (no physics step), 4 the blast's call alone without them.
void BM_BombBlastWithThirtyBodies(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::Assets::SetDefaultRootsFromEnvironment();
  std::string error;
  const np::TemplateRef bricks{"templates/puzzles/blast_bricks.json",
                               np::SceneLoader::LoadTemplate("templates/puzzles/blast_bricks.json", error)};
  const np::TemplateRef dust{"templates/puzzles/blast_dust.json",
                             np::SceneLoader::LoadTemplate("templates/puzzles/blast_dust.json", error)};
  if (!bricks || !dust) {
    state.SkipWithError(("the blast's templates: " + error).c_str());
    return;
  }
  // The world of the last round is torn down while the clock is stopped.
  std::unique_ptr<np::World> round;
  for (auto _ : state) {
    state.PauseTiming();
    round.reset();
    round = std::make_unique<np::World>(Deterministic());
    np::World& world = *round;
    bench::BuildHouse(world);
    for (int i = 0; i < 30; ++i) {
      auto* g = world.CreateObject("Body" + std::to_string(i));
      g->transform().SetPosition(np::Vec3(-2.5f + static_cast<float>(i % 6), 1.0f + static_cast<float>(i / 6) * 0.3f, 2));
      g->AddComponent<np::BoxCollider>();
      g->AddComponent<np::Rigidbody>();
    }
    auto* blastObject = world.CreateObject("Blast");
    blastObject->transform().SetPosition(np::Vec3(0, 1, 2.5f));
    auto* blast = blastObject->AddComponent<nightpaw::BlastEffects>();
    if (state.range(0) == 1 || state.range(0) == 3) {
      blast->_bricks = bricks;
      blast->_dust = dust;
    }
    blast->_radius = 5;
    blast->_deathZoneRadius = 1.5f;
    blast->_pushLayers.value = 1u;             // the bodies' layer, as the house sets it apart from its walls
    blast->_deathZoneLayers.value = 1u << 6;  // the player's layer
    auto* listener = world.CreateObject("Cat")->AddComponent<Listener>();
    blast->_alarmListeners.emplace_back(listener);
    world.Step();
    np::Physics::SyncTransforms();
    state.ResumeTiming();
    if (state.range(0) != 2) blast->RunBlast();
    if (state.range(0) < 3) world.Step();
    benchmark::DoNotOptimize(listener->heard);
  }

}
BENCHMARK(BM_BombBlastWithThirtyBodies)->Arg(1)->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
