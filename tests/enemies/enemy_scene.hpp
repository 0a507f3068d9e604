// The player's small game scene with a navigation mesh, a wall and one enemy cat on a route of
// three points; helpers to place the player and the cat and to wait for the player's wake-up.
#pragma once
#include <string>

#include "enemies/cat_enemy.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "player/fps_controller_player.hpp"
#include "player/player_parts.hpp"
#include "player/player_scene.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw::test {

// The wall stands across x = -2 .. 2 at z = -10 (its near face at z = -9.8).
inline std::string EnemyScene(const std::string& extra = "") {
  return PlayerScene(R"(,
  {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.25}]},
  {"name": "Wall", "position": [0, 1.25, -10], "components": [{"type": "BoxCollider", "size": [4, 2.5, 0.4]}]},
  {"name": "Route", "id": "route", "components": [{"type": "CatEnemyPatrolPointController",
     "_patrolPoints": ["@p0:PatrolPoint", "@p1:PatrolPoint", "@p2:PatrolPoint"]}],
   "children": [
     {"name": "P0", "id": "p0", "position": [-8, 0, -6], "components": [{"type": "PatrolPoint"}]},
     {"name": "P1", "id": "p1", "position": [-8, 0, 6], "components": [{"type": "PatrolPoint"}]},
     {"name": "P2", "id": "p2", "position": [8, 0, 6], "components": [{"type": "PatrolPoint"}]}]},
  {"name": "AlarmA", "id": "alarmA", "position": [6, 0, -6], "components": [{"type": "CatAlarmer", "_catEmemy": "@enemy:CatEmemy", "_alarmPosition": "@alarmA"}]},
  {"name": "AlarmB", "id": "alarmB", "position": [-6, 0, 8], "components": [{"type": "CatAlarmer", "_catEmemy": "@enemy:CatEmemy", "_alarmPosition": "@alarmB"}]},
  {"name": "AlarmP", "id": "alarmP", "components": [{"type": "CatAlarmer", "_catEmemy": "@enemy:CatEmemy"}]},
  {"name": "Enemy", "id": "enemy", "layer": "Enemy", "tag": "Enemy", "position": [0, 0, -6],
   "components": [
     {"type": "NavMeshAgent", "radius": 0.3, "height": 0.8, "stoppingDistance": 0.2, "acceleration": 40, "angularSpeed": 720},
     {"type": "AudioSource", "_playOnAwake": false},
     {"type": "CatEmemy", "_difficultyManager": "@manager:DifficultyManager", "_statePlayer": "@player:StatePlayer",
      "_catEnemyPatrolPointController": "@route:CatEnemyPatrolPointController", "_eyesCatPoint": "@eyes",
      "_timeAlarmLookAround": 1}],
   "children": [{"name": "Eyes", "id": "eyes", "position": [0, 0.5, -0.3]}]})" + extra);
}

class EnemyTest : public GameTest {
 protected:
  // Loads the scene on `mode` and waits until the player is in the game.
  void Start(int mode = GameSessionData::NormalMode, const std::string& extra = "") {
    GameSessionData::CurrentDay = 3;
    GameSessionData::CurrentValueDifficulty = mode;
    ASSERT_TRUE(LoadScene(EnemyScene(extra), "Game", 7));
    brain = Find<BrainPlayer>("Player");
    ASSERT_NE(brain, nullptr);
    state = brain->GetComponent<StatePlayer>();
    fps = brain->GetFPSControllerPlayer();
    cat = Find<CatEmemy>("Enemy");
    ASSERT_NE(cat, nullptr);
    bool reloaded = false;
    brain->PlayerReload.Subscribe([&reloaded] { reloaded = true; });
    ASSERT_TRUE(world.StepUntil([&] { return reloaded && state->PlayerInGame(); }, 60 * 30)) << "the player never woke";
  }

  // Puts the player at (x, z) looking along -z, and lets physics see it there.
  void PlacePlayer(float x, float z) {
    np::GameObject* marker = world.CreateObject("marker");
    marker->transform().SetPosition(np::Vec3(x, 0.05f, z));
    fps->PortingPlayer(marker, true);
    np::Destroy(marker);
    world.Step();
    world.Step();
  }
  // Puts the cat at (x, z) facing the direction `yaw` degrees about the vertical (0: -z).
  void PlaceCat(float x, float z, float yaw) {
    cat->transform().SetPositionAndRotation(np::Vec3(x, 0, z), np::QuatFromEuler(np::Vec3(0, yaw, 0)));
  }
  // The cat awake a metre in front of the player: it pounces on its first frame.
  void PounceFromAMetre() {
    PlacePlayer(0, -1);
    PlaceCat(0, 0, 0);
    cat->ActivateCat();
    world.Step();
  }
  np::Vec3 PlayerAt() const { return state->transform().position(); }
  float DistanceSqrt() const {
    const np::Vec3 d = PlayerAt() - cat->transform().position();
    return glm::dot(d, d);
  }

  BrainPlayer* brain = nullptr;
  StatePlayer* state = nullptr;
  FPSControllerPlayer* fps = nullptr;
  CatEmemy* cat = nullptr;
};

}  // namespace nightpaw::test
