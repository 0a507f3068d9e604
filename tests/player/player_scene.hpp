// A small game scene for the player's tests: the scene flow, the days, a floor, a bed to respawn
// at, the lives text and the player from its template. Extra objects join the list (start them
// with a comma).
#pragma once
#include <string>

#include "ads/interstitial_shower.hpp"

namespace nightpaw::test {

// Counts the advert requests and ends each at once, as a device without adverts does.
class CountingInterstitial : public InterstitialShower {
 public:
  static int& Shown();
  void ShowAd() override;
};

inline std::string PlayerScene(const std::string& extraObjects = "") {
  return R"({"objects": [
  {"name": "Scene", "id": "scene", "components": [{"type": "GameSceneController", "DelayLoadingTime": 1,
     "InterstitialShower": "@ads:CountingInterstitial", "_dayWindowPrefab": "templates/ui/day_window.json"}]},
  {"name": "Ads", "id": "ads", "components": [{"type": "CountingInterstitial"}]},
  {"name": "Manager", "id": "manager", "components": [
     {"type": "GameController", "_gameSceneController": "@scene:GameSceneController", "_difficultyManager": "@manager:DifficultyManager"},
     {"type": "DaysManager", "_days": ["@day1:DayEvent", "@day2:DayEvent", "@day3:DayEvent", "@day4:DayEvent"],
      "_defaultBadCutScene": "BadScene1", "_nextBadCutScenes": ["BadScene2"]},
     {"type": "DifficultyManager", "_ghostMode": "difficulty/ghost.json", "_easyMode": "difficulty/easy.json",
      "_normalMode": "difficulty/normal.json", "_hardMode": "difficulty/hard.json"}]},
  {"name": "Days", "children": [
     {"name": "Day1", "id": "day1", "components": [{"type": "DayEvent", "_dayNum": 1}]},
     {"name": "Day2", "id": "day2", "components": [{"type": "DayEvent", "_dayNum": 2}]},
     {"name": "Day3", "id": "day3", "components": [{"type": "DayEvent", "_dayNum": 3}]},
     {"name": "Day4", "id": "day4", "components": [{"type": "DayEvent", "_dayNum": 4}]}]},
  {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "BedPlace", "id": "bed", "position": [5, 0.05, -3], "rotation": [0, 90, 0]},
  {"name": "Lives", "template": "templates/player/lives_text.json",
   "overrides": [{"type": "LivesUI", "_livePlayer": "@player:LivePlayer", "_sceneController": "@scene:GameSceneController"}]},
  {"name": "Player", "id": "player", "template": "templates/player/player.json", "position": [0, 0.05, 0],
   "overrides": [
     {"type": "BrainPlayer", "_daysManager": "@manager:DaysManager", "_difficultyManager": "@manager:DifficultyManager"},
     {"type": "RespawnerPlayer", "_respawnPosition": "@bed"}]})" + extraObjects + "]}";
}

}  // namespace nightpaw::test
