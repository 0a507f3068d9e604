// A deterministic world for game tests: a fresh session record, a private preference store, the
// project's scene list and the real assets, and a way to load a scene written in the test.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "platform/platform.hpp"
#include "player/brain_player.hpp"
#include "session/game_session_data.hpp"
#include "support/scoped_prefs.hpp"
#include "support/test_world.hpp"

namespace nightpaw::test {

class GameTest : public np::test::WorldTest {
 protected:
  GameTest() {
    nightpaw::GameSessionData::Reset();
    np::Assets::SetDefaultRootsFromEnvironment();
    np::ProjectSettings::Load();
  }
  ~GameTest() override {
    nightpaw::GameSessionData::Reset();
    np::SceneLoader::ClearTemplateCache();
  }

  // Makes a scene from JSON text (comments allowed) the active scene; its objects wake at once
  // and get their first frame at the next Step. Answers whether it loaded without errors.
  bool LoadScene(const std::string& text, const std::string& name = "Test", int buildIndex = -1) {
    auto staged = world.CreateStagedScene(name, buildIndex);
    const auto result = np::SceneLoader::LoadJsonInto(world, *staged, nlohmann::json::parse(text, nullptr, true, true),
                                                      name + ".json");
    if (!result.ok()) {
      ADD_FAILURE() << result.Describe();
      world.DiscardScene(std::move(staged));
      return false;
    }
    world.ActivateScene(std::move(staged));
    return true;
  }

  // Loads the game scene on `day` and plays until the player has woken in his bed (his first
  // reload). Answers the player, or nothing after a test failure.
  BrainPlayer* WakeInTheHouse(int day) {
    nightpaw::GameSessionData::CurrentDay = day;
    wakeUps = 0;
    if (!np::SceneManager::Get().LoadScene("Game")) {
      ADD_FAILURE() << "the game scene did not load";
      return nullptr;
    }
    world.Step();
    np::GameObject* player = world.activeScene().Find("Player");
    BrainPlayer* brain = player ? player->GetComponent<BrainPlayer>() : nullptr;
    if (!brain) {
      ADD_FAILURE() << "the game scene has no player";
      return nullptr;
    }
    brain->PlayerReload.Subscribe([this] { ++wakeUps; });
    if (!world.StepUntil([&] { return wakeUps == 1; }, 60 * 30)) {
      ADD_FAILURE() << "the player never woke on day " << day;
      return nullptr;
    }
    return brain;
  }

  template <class T>
  T* Find(const std::string& path) {
    np::GameObject* g = world.activeScene().Find(path);
    return g ? g->GetComponent<T>() : nullptr;
  }

  np::test::ScopedPrefs prefs;
  int wakeUps = 0;  // the player's reloads since WakeInTheHouse
};

}  // namespace nightpaw::test
