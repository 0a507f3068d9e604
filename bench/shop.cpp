// Opening the computer shop's window and showing every category's page in turn, with the frame
// that lays each out (target: at most 2 ms), then closing it again.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "session/game_session_data.hpp"
#include "shop/pc/pc_shop.hpp"

namespace {

constexpr const char* kScene = R"({ "objects": [
  { "name": "Scene", "components": [ { "type": "SceneController" } ] },
  { "name": "Wallet", "components": [ { "type": "WalletPlayer", "_money": 40 } ] },
  { "name": "PcShop", "template": "templates/shop/pc_shop.json",
    "overrides": [ { "type": "PCUserInterface", "_walletPlayer": "@/Wallet:WalletPlayer" },
                   { "path": "Window", "type": "PCShopUI", "_sceneController": "@/Scene:SceneController" },
                   { "path": "Window/Money", "type": "MoneyDisplay", "_wallet": "@/Wallet:WalletPlayer" } ] }
] })";

void BM_OpenShopWithEveryCategory(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::ProjectSettings::Load();
  nightpaw::GameSessionData::CurrentDay = 1;
  np::WorldConfig config;
  config.deterministic = true;
  np::World world(config);
  auto staged = world.CreateStagedScene("Bench", -1);
  const auto result = np::SceneLoader::LoadJsonInto(world, *staged, nlohmann::json::parse(kScene), "bench.json");
  if (!result.ok()) {
    state.SkipWithError(result.Describe().c_str());
    return;
  }
  world.ActivateScene(std::move(staged));
  // Without a starting panel the window hides on the first frames, as in a scene after its start.
  world.Step();
  world.Step();
  auto* pc = world.activeScene().Find("PcShop")->GetComponent<nightpaw::PCUserInterface>();
  if (auto* window = pc->_window.Get(); window && window->activeSelf()) {
    state.SkipWithError("the shop window did not hide after the scene's start");
    return;
  }
  if (pc->_categories.size() < 6) {
    state.SkipWithError("the shop has fewer than six categories");
    return;
  }
  for (auto _ : state) {
    pc->Show();
    world.Step();
    for (auto& category : pc->_categories) {
      pc->ShowCategory(category.Get());
      world.Step();
    }
    state.PauseTiming();
    pc->Close();
    world.Step();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(pc->IsOpen());
}
BENCHMARK(BM_OpenShopWithEveryCategory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
