// A headless frame of the game scene on the fourth day with the player underground: the portal
// lit behind him, the underground cat awake and prowling behind the iron grid (its sight rays,
// path and skinned clips), the ritual's rocks, pedestals and crystals waiting, the rope post
// armed-to-be and the claw over the main crystal. Target: at most 0.3 ms, the budget of a game
// frame with the enemies awake. Run the release build:
//   build/release/bench/bench_underground
#include <benchmark/benchmark.h>

#include <memory>

#include "days/missions.hpp"
#include "enemies/cat_enemy.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "player/brain_player.hpp"
#include "player/fps_controller_player.hpp"
#include "game_scene.hpp"
#include "session/game_session_data.hpp"

namespace {

void BM_UndergroundFrame(benchmark::State& state) {
  auto world = bench::GameSceneOnDay(state, 4);
  if (!world) return;
  np::GameObject* player = world->FindObject("Player");
  auto* brain = player ? player->GetComponent<nightpaw::BrainPlayer>() : nullptr;
  np::GameObject* portalObject = world->activeScene().Find("Days/Day4/Portal");
  auto* portal = portalObject ? portalObject->GetComponent<nightpaw::UndergroundPortalController>() : nullptr;
  np::GameObject* catObject = world->activeScene().Find("Enemies/UndergroundCat/Cat");
  auto* cat = catObject ? catObject->GetComponent<nightpaw::CatEmemy>() : nullptr;
  if (!brain || !portal || !cat) {
    state.SkipWithError("no player, portal or underground cat");
    return;
  }
  bool awake = false;
  brain->PlayerReload.Subscribe([&] { awake = true; });
  for (int i = 0; i < 60 * 30 && !awake; ++i) world->Step();
  portal->LaunchMission(nightpaw::MissionType::Halloween);
  world->Step();
  // Down the portal, and on into the rock hall, where the cat wakes.
  for (const char* anchor : {"House/Underground/Anchors/Arrival", "House/Underground/Anchors/EnemyTrigger"}) {
    brain->GetFPSControllerPlayer()->PortingPlayer(world->activeScene().Find(anchor), true);
    for (int i = 0; i < 10; ++i) world->Step();
  }
  for (int i = 0; i < 60 * 20 && !cat->CatCanChasePlayer(); ++i) world->Step();
  if (!cat->CatCanChasePlayer()) {
    state.SkipWithError("the underground cat never woke");
    return;
  }
  brain->GetFPSControllerPlayer()->PortingPlayer(world->activeScene().Find("House/Underground/Anchors/GridFront"), true);
  for (int i = 0; i < 60 * 10; ++i) world->Step();
  for (auto _ : state) {
    world->Step();
    if (np::Log::Entries().size() > 10000) {
      state.PauseTiming();
      np::Log::Clear();
      state.ResumeTiming();
    }
  }
  state.counters["cat awake"] = cat->CatCanChasePlayer();
}
BENCHMARK(BM_UndergroundFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
