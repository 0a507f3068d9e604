// The game scene for the house benchmarks: a deterministic world on a given day at the normal
// difficulty, its first frame run.
#pragma once
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "session/game_session_data.hpp"

namespace bench {

// Nothing, and the benchmark skipped with the reason, when the scene does not load.
inline std::unique_ptr<np::World> GameSceneOnDay(benchmark::State& state, int day) {
  np::Log::SetEcho(false);
  nightpaw::GameSessionData::Reset();
  nightpaw::GameSessionData::CurrentDay = day;
  nightpaw::GameSessionData::CurrentValueDifficulty = nightpaw::GameSessionData::NormalMode;
  np::WorldConfig config;
  config.deterministic = true;
  config.frameDelta = 1.0f / 60.0f;
  config.seed = 1;
  auto world = std::make_unique<np::World>(config);
  np::ProjectSettings::Load();
  if (!world->GetSystem<np::SceneManager>().LoadScene("Game")) {
    state.SkipWithError("the game scene did not load");
    return nullptr;
  }
  world->Step();
  return world;
}

}  // namespace bench
