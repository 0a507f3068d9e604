// Physics costs in a furnished two-storey house: ray casts and one fixed step with the character
// and twenty dynamic bodies.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/log.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "house.hpp"

namespace {

// Times 1,000 ray casts, and a step with a moving character among loose bodies, in the house that
// BuildHouse lays out. Each benchmark builds its own world before its timing loop, so construction
// stays out of the figures. Fixed seeds for the rays and the furniture make runs comparable.
np::WorldConfig Deterministic() {
  np::WorldConfig c;
  c.deterministic = true;
  c.frameDelta = c.fixedDelta;  // one physics step per frame
  return c;
}

void BM_ThousandRaycastsInTheHouse(benchmark::State& state) {
  np::World world(Deterministic());
  bench::BuildHouse(world);
  // The casts run without any world step, so the colliders just placed are handed to the physics
  // here.
  np::Physics::SyncTransforms();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-9.5f, 9.5f), dir(-1, 1), level(0, 1);
  std::vector<std::pair<np::Vec3, np::Vec3>> rays;
  // Origins lie 1.5 m above either floor, since a storey is 3 m; scaling y by 0.3 keeps most rays
  // closer to level.
  for (int i = 0; i < 1000; ++i)
    rays.emplace_back(np::Vec3(pos(rng), level(rng) < 0.5f ? 1.5f : 4.5f, pos(rng)),
                      np::Vec3(dir(rng), dir(rng) * 0.3f, dir(rng)));
  int hits = 0;
  for (auto _ : state) {
    for (auto& [o, d] : rays) hits += np::Physics::Raycast(o, d, nullptr, 10.0f);
  }
  benchmark::DoNotOptimize(hits);
  // Hits add up over all iterations, hence the division by both counts: 7,000 hits in 10
  // iterations give 0.7.
  state.counters["hit share"] = static_cast<double>(hits) / (1000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThousandRaycastsInTheHouse)->Unit(benchmark::kMicrosecond);

// state.range(0): 1 keeps the bodies tumbling (re-dropped every second), 0 lets them come to rest.
void BM_PhysicsStepHouseCharacterTwentyBodies(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  bench::BuildHouse(world);
  np::GameObject* player = world.CreateObject("Player");
  player->transform().SetPosition(np::Vec3(-7, 1.05f, 7));
  auto* cc = player->AddComponent<np::CharacterController>();
  cc->SetRadius(0.3f);
  cc->SetHeight(1.8f);
  std::vector<np::GameObject*> bodies;
  for (int i = 0; i < 20; ++i) {
    np::GameObject* g = world.CreateObject("Body");
    // Rows of five, stacked four high: i = 7 lands at x = -6.6, y = 1.6. The gaps exceed the 0.3 m
    // bodies, so none overlap at the start.
    g->transform().SetPosition(np::Vec3(-8 + (i % 5) * 0.7f, 1 + (i / 5) * 0.6f, 2.5f));
    if (i % 2)
      g->AddComponent<np::BoxCollider>()->SetSize(np::Vec3(0.3f));
    else
      g->AddComponent<np::SphereCollider>()->SetRadius(0.15f);
    g->AddComponent<np::Rigidbody>();
    bodies.push_back(g);
  }
  const bool tumbling = state.range(0) == 1;
  // Untimed: 0.2 s leaves the bodies in motion, 5 s gives them time to settle.
  world.StepSeconds(tumbling ? 0.2 : 5.0);
  int step = 0;
  float walk = 0.05f;
  for (auto _ : state) {
    if (tumbling && ++step % 50 == 0) {
      state.PauseTiming();
      // Same grid as at creation; only positions are set here.
      for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->transform().SetPosition(np::Vec3(-8 + (i % 5) * 0.7f, 1 + (i / 5) * 0.6f, 2.5f));
      state.ResumeTiming();
    }
    if (player->transform().position().x > -3 || player->transform().position().x < -8) walk = -walk;
    // The small downward part presses the character towards the floor while it walks.
    cc->Move(np::Vec3(walk, -0.05f, 0));
    world.Step();
  }
}
BENCHMARK(BM_PhysicsStepHouseCharacterTwentyBodies)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
