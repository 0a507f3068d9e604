// The hostile cats in the game scene on day 3, headless. Run the release build:
//   build/release/bench/bench_enemies
// One cat's frame while it sees and chases the player (the sight ray, the path check, the agent's
// destination), the same with its body's clip advanced, and the whole game frame with the three
// cats walking their routes.
#include <benchmark/benchmark.h>

#include <memory>

#include "enemies/cat_enemy.hpp"
#include "items/core/item.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/scene_manager.hpp"
#include "player/fps_controller_player.hpp"
#include "player/player_parts.hpp"
#include "session/game_session_data.hpp"

namespace {

using nightpaw::CatEmemy;

struct Game {
  std::unique_ptr<np::World> world;
  nightpaw::BrainPlayer* brain = nullptr;
  CatEmemy* cats[3] = {};
};

std::unique_ptr<Game> LoadDayThree() {
  auto game = std::make_unique<Game>();
  np::WorldConfig c;
  c.deterministic = true;
  c.frameDelta = 1.0f / 60.0f;
  c.seed = 1;
  game->world = std::make_unique<np::World>(c);
  np::ProjectSettings::Load();
  nightpaw::GameSessionData::Reset();
  nightpaw::GameSessionData::CurrentDay = 3;
  nightpaw::GameSessionData::CurrentValueDifficulty = nightpaw::GameSessionData::NormalMode;
  if (!game->world->GetSystem<np::SceneManager>().LoadScene("Game")) return nullptr;
  game->world->Step();
  np::GameObject* player = game->world->FindObject("Player");
  if (!player) return nullptr;
  game->brain = player->GetComponent<nightpaw::BrainPlayer>();
  bool reloaded = false;
  game->brain->PlayerReload.Subscribe([&reloaded] { reloaded = true; });
  if (!game->world->StepUntil([&] { return reloaded; }, 60 * 30)) return nullptr;
  const char* paths[] = {"Enemies/HouseCat/Cat", "Enemies/GreenCat/Cat", "Enemies/UndergroundCat/Cat"};
  for (int i = 0; i < 3; ++i) {
    np::GameObject* g = game->world->activeScene().Find(paths[i]);
    game->cats[i] = g ? g->GetComponent<CatEmemy>() : nullptr;
    if (!game->cats[i]) return nullptr;
  }
  return game;
}

void Place(np::World& world, nightpaw::FPSControllerPlayer& fps, np::Vec3 at) {
  np::GameObject* marker = world.CreateObject("marker");
  marker->transform().SetPosition(at);
  fps.PortingPlayer(marker, true);
  np::Destroy(marker);
  world.Step();
}

// The house cat awake at the far end of the hall, seeing the player 5 m down it; none (with the
// reason given to the benchmark) when the scene does not load or the cat does not see the player.
CatEmemy* HouseCatChasing(benchmark::State& state, std::unique_ptr<Game>& game) {
  np::Log::SetEcho(false);
  game = LoadDayThree();
  if (!game) {
    state.SkipWithError("the game scene did not load");
    return nullptr;
  }
  CatEmemy* cat = game->cats[0];
  cat->ActivateCat();
  Place(*game->world, *game->brain->GetFPSControllerPlayer(), np::Vec3(7.0f, 0.05f, 6.0f));
  cat->Agent()->Warp(np::Vec3(7.0f, 0, 11.0f));
  cat->transform().SetRotation(np::QuatFromEuler(np::Vec3(0, 0, 0)));  // facing -z, down the hall
  cat->Update();
  if (!cat->IsChasing()) {
    state.SkipWithError("the cat does not see the player");
    return nullptr;
  }
  return cat;
}

// One cat's update while it sees the player 5 m down the hall and runs after them.
void BM_OneEnemyChasing(benchmark::State& state) {
  std::unique_ptr<Game> game;
  CatEmemy* cat = HouseCatChasing(state, game);
  if (!cat) return;
  for (auto _ : state) cat->Update();
  state.counters["chasing"] = cat->IsChasing();
  state.SetLabel("sight ray, path check and destination, every frame");
}
BENCHMARK(BM_OneEnemyChasing)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same chase with the cat's body animated as a frame does it: the run clip on its 28 bones.
void BM_OneEnemyChasingAnimated(benchmark::State& state) {
  std::unique_ptr<Game> game;
  CatEmemy* cat = HouseCatChasing(state, game);
  if (!cat) return;
  auto* body = cat->GetComponentInChildren<np::Animator>();
  if (!body) {
    state.SkipWithError("the cat has no animated body");
    return;
  }
  for (auto _ : state) {
    cat->Update();
    body->Advance(1.0f / 60.0f);
  }
  state.SetLabel(body->GetCurrentStateName());
}
BENCHMARK(BM_OneEnemyChasingAnimated)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// An alarm from behind a shut door the cat may open: the way is planned through the door (its
// carving lifted and laid again) and the door found on it. Alarms come seldom; this is one call.
void BM_AlarmThroughAShutDoor(benchmark::State& state) {
  np::Log::SetEcho(false);
  auto game = LoadDayThree();
  if (!game) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  CatEmemy* cat = game->cats[0];
  cat->ActivateCat();
  np::GameObject* door = game->world->activeScene().Find("CellarStairs/DoorHallway");
  if (!door) {
    state.SkipWithError("no door between the hall and the cellar stairs");
    return;
  }
  door->GetComponent<nightpaw::Item>()->UseItem();  // the player shuts it
  game->world->StepSeconds(2);
  cat->Agent()->Warp(np::Vec3(7.0f, 0, 7.2f));
  game->world->Step();
  const np::Vec3 cellar(7.6f, -3.0f, 10.0f);  // the foot of the cellar stairs
  np::GameObject* first = game->world->CreateObject("FirstAlarm");
  np::GameObject* other = game->world->CreateObject("OtherAlarm");
  cat->Alarm(cellar, first);  // the first source the cat remembers; the other one is always heard
  for (auto _ : state) cat->Alarm(cellar, other);
  state.counters["answered"] = cat->IsAlarm();
  state.SetLabel("the house cat in the hall, called down the cellar stairs");
}
BENCHMARK(BM_AlarmThroughAShutDoor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A game frame: the house, the player, and `range(0)` cats awake on their routes.
void BM_GameFrame(benchmark::State& state) {
  np::Log::SetEcho(false);
  auto game = LoadDayThree();
  if (!game) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  for (int i = 0; i < state.range(0); ++i) game->cats[i]->ActivateCat();
  // The player stays upstairs in the bedroom, out of the cats' sight.
  game->world->StepSeconds(2);
  for (auto _ : state) game->world->Step();
  state.counters["cats"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
