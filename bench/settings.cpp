// Opening the settings window in the house: the panel host creates the window from its template
// (its sliders and toggles read the stored settings), then the interface is laid out and drawn
// into a draw list, as one frame does. Target: 2 ms on the development machine.
//   build/release/bench/bench_settings
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/ui_draw.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui_system.hpp"
#include "session/game_session_data.hpp"
#include "ui/ui_group.hpp"

namespace {

np::WorldConfig Config() {
  np::WorldConfig c;
  c.deterministic = true;
  c.frameDelta = 1.0f / 60.0f;
  c.seed = 1;
  return c;
}

void BM_OpenSettingsInTheHouse(benchmark::State& state) {
  np::Log::SetEcho(false);
  // A store of its own: the toggles write the graphics level they show.
  const std::string prefs = std::filesystem::temp_directory_path() / "nightpaw-bench-settings-prefs.json";
  np::Prefs::Open(prefs);
  auto world = std::make_unique<np::World>(Config());
  np::ProjectSettings::Load();
  nightpaw::GameSessionData::CurrentDay = 1;
  world->GetSystem<np::InputSystem>().FeedScreenSize({1920, 1080});
  if (!world->GetSystem<np::SceneManager>().LoadScene("Game")) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  world->StepSeconds(6);  // past the loading panel and the day window
  auto hosts = world->FindComponents<nightpaw::CreatorCanvasUIGroup>();
  if (hosts.empty()) {
    state.SkipWithError("no panel host in the house");
    return;
  }
  nightpaw::CreatorCanvasUIGroup* host = hosts[0];
  std::string error;
  const np::TemplateRef window{"templates/ui/settings_window.json", np::SceneLoader::LoadTemplate("templates/ui/settings_window.json", error)};
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto& ui = world->GetSystem<np::UiSystem>();
  np::UiDrawList list;
  for (auto _ : state) {
    host->ShowGroup(window, 0);
    list.Clear();
    ui.LayoutAndDraw(&list);
    benchmark::DoNotOptimize(list.vertices().data());
    state.PauseTiming();
    host->HideGroup();
    world->Step();  // the replaced window's removal takes effect at the end of a frame
    state.ResumeTiming();
  }
  state.counters["vertices"] = static_cast<double>(list.vertices().size());
  world.reset();
  np::Prefs::Close();
  std::filesystem::remove(prefs);
}
BENCHMARK(BM_OpenSettingsInTheHouse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
