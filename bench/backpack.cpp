// Opening the backpack window with its 12 bought places full, and the frame that lays it out
// (target: at most 1 ms), then closing it again.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/backpack/backpack.hpp"
#include "items/core/pick_up_item.hpp"
#include "session/game_session_data.hpp"

namespace {

// Builds the scene as JSON text, with objects naming each other by path, and by component type
// after a colon. The references run both ways through the list: Panel names Controls, which comes
// later, and BackPack names Panel, which comes earlier. Renaming an object here means changing
// those paths and the Find calls in the benchmark.
std::string Scene() {
  std::string items;
  // Each item's text begins with a comma, because the items are appended straight after the Hand
  // object inside the same array. Thirteen are made, one more than the twelve places, and the
  // benchmark looks them up as Item0 to Item12.
  for (int i = 0; i < 13; ++i)
    items += R"(, { "name": "Item)" + std::to_string(i) + R"(", "components": [ { "type": "SimplePickUpItem" }, { "type": "BackPackItem" } ] })";
  return R"({ "objects": [
    { "name": "GameManager", "id": "m", "components": [
      { "type": "GameController", "_difficultyManager": "@m:DifficultyManager", "_inAppShopManager": "@m:InAppShopManager" },
      { "type": "DifficultyManager", "_ghostMode": "difficulty/ghost.json", "_easyMode": "difficulty/easy.json",
        "_normalMode": "difficulty/normal.json", "_hardMode": "difficulty/hard.json" },
      { "type": "InAppShopManager", "_isBuyBackPack": true } ] },
    { "name": "Bag", "components": [ { "type": "BagItem" } ] },
    { "name": "Panel", "template": "templates/ui/backpack.json",
      "overrides": [ { "type": "UIBackPack", "_backPackButton": "@/Controls/Backpack:UIButtonBackPack", "_gameController": "@/GameManager" } ] },
    { "name": "BackPack", "components": [
      { "type": "StorageBackPack", "_gameController": "@/GameManager", "_uIBackPack": "@/Panel:UIBackPack" },
      { "type": "BackPackInitializator", "_backPackItem": "@/Bag:BagItem" } ] },
    { "name": "Controls", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ], "children": [
      { "name": "Backpack", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" },
        { "type": "UIButtonBackPack", "_bagItem": "@/Bag:BagItem", "_storageBackPack": "@/BackPack:StorageBackPack" } ] } ] },
    { "name": "Hand", "components": [ { "type": "HandPlayer", "_storageBackPack": "@/BackPack:StorageBackPack" } ] })" +
         items + "] }";
}

void BM_OpenBackPackWithTwelvePlaces(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::ProjectSettings::Load();
  np::WorldConfig config;
  config.deterministic = true;
  np::World world(config);
  // The scene is filled while staged and only then handed to the world, so a failed load ends the
  // run before any of it is activated.
  auto staged = world.CreateStagedScene("Bench", -1);
  const auto result = np::SceneLoader::LoadJsonInto(world, *staged, nlohmann::json::parse(Scene()), "bench.json");
  if (!result.ok()) {
    state.SkipWithError(result.Describe().c_str());
    return;
  }
  world.ActivateScene(std::move(staged));
  world.Step();
  auto* hand = world.activeScene().Find("Hand")->GetComponent<nightpaw::HandPlayer>();
  // The bag is used by the hand, and a frame passes, before the first item is picked up.
  world.activeScene().Find("Bag")->GetComponent<nightpaw::BagItem>()->TryUseItemHandPlayer(hand);
  world.Step();
  std::vector<nightpaw::PickUpItem*> items;
  for (int i = 0; i < 13; ++i) items.push_back(world.activeScene().Find("Item" + std::to_string(i))->GetComponent<nightpaw::PickUpItem>());
  for (auto* item : items) hand->PickUp(*item);
  // All thirteen pick-ups are asked for within one frame; half a second of game time then runs
  // before the places are counted.
  world.StepSeconds(0.5);
  auto* storage = world.activeScene().Find("BackPack")->GetComponent<nightpaw::StorageBackPack>();
  // Guards the measurement: with 11 places taken, one would be free and the run would stop here,
  // not time a window with less to lay out.
  if (storage->CountPlaces() != 12 || storage->CountFreePlaces() != 0) {
    state.SkipWithError("the backpack did not fill its 12 places");
    return;
  }
  auto* button = world.activeScene().Find("Controls/Backpack")->GetComponent<nightpaw::UIButtonBackPack>();
  auto* panel = world.activeScene().Find("Panel")->GetComponent<nightpaw::UIBackPack>();
  // Only the key press and the frame after it are timed. Hiding the panel and stepping once more
  // happen with the clock paused, so that the next pass again starts from a closed window.
  for (auto _ : state) {
    button->OnKeyPressed();
    world.Step();
    state.PauseTiming();
    panel->HideBackPack();
    world.Step();
    state.ResumeTiming();
  }
  if (!panel->IsShown()) benchmark::DoNotOptimize(panel);
}
// Shown in microseconds, so the 1 ms target reads as 1000.
BENCHMARK(BM_OpenBackPackWithTwelvePlaces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
