// A headless frame of the game scene on day 1 with every day-1 item active: the snacks and the
// breakfast on the kitchen table, the paper box from under the kitchen's cardboard box, the
// energy bar and the run and drink buttons, the player awake and running. Target: at most 0.5 ms. Run the release build:
//   build/release/bench/bench_day_items
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "items/containers/boxes.hpp"
#include "items/energy/energy_items.hpp"
#include "player/energy_controller.hpp"
#include "game_scene.hpp"
#include "session/game_session_data.hpp"

namespace {

void BM_DayOneFrameWithItems(benchmark::State& state) {
  auto world = bench::GameSceneOnDay(state, 1);
  if (!world) return;
  np::GameObject* player = world->FindObject("Player");
  auto* brain = player ? player->GetComponent<nightpaw::BrainPlayer>() : nullptr;
  auto* energy = player ? player->GetComponent<nightpaw::EnergyController>() : nullptr;
  if (!brain || !energy) {
    state.SkipWithError("no player with energy");
    return;
  }
  bool awake = false;
  brain->PlayerReload.Subscribe([&] { awake = true; });
  for (int i = 0; i < 60 * 30 && !awake; ++i) world->Step();
  if (!awake) {
    state.SkipWithError("the player never woke");
    return;
  }
  // The paper box under the cardboard box joins the rest once the cover is lifted.
  for (auto* cover : world->FindComponents<nightpaw::BoxHider>()) cover->ExecuteAction();
  world->Step();
  energy->ToggleRunEnergy();
  double items = 0;
  for (auto* item : world->FindComponents<nightpaw::EnergyItem>()) items += item->isActiveAndEnabled() ? 1 : 0;
  for (auto _ : state) {
    world->Step();
    if (np::Log::Entries().size() > 10000) {
      state.PauseTiming();
      np::Log::Clear();
      state.ResumeTiming();
    }
  }
  state.counters["energy items"] = items;
  state.counters["running"] = energy->IsRunning();
}
BENCHMARK(BM_DayOneFrameWithItems)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
