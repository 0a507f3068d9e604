// Read-only probes of a running world for walkthroughs and the soak: objects by path, the player's
// parts, the conditions that wait-until and expect test, and a one-line account of where the
// player is and what the eyes see. Nothing here changes the world.
#pragma once
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"

namespace np {
class World;
}
namespace nightpaw {
class EyesPlayer;
class FPSControllerPlayer;
class HandPlayer;
}  // namespace nightpaw

namespace np::walk {

// The object's path from its scene root ("House/BedroomFurniture/BedFrame").
std::string PathOf(const GameObject& object);

// The one live object whose path ends with `suffix` on whole names ("Bedroom/Bed" matches
// "Rooms/Bedroom/Bed", not "Rooms/MyBedroom/Bed"). Objects active in the hierarchy win over
// inactive ones. None, with `error` saying why, when nothing or several match.
GameObject* FindBySuffix(World& world, const std::string& suffix, std::string& error);

// The player's parts in the active scene, found once and kept while they live.
class PlayerProbe {
 public:
  nightpaw::FPSControllerPlayer* controller(World& world);
  nightpaw::EyesPlayer* eyes(World& world);
  nightpaw::HandPlayer* hand(World& world);

 private:
  void Find(World& world);
  Ref<nightpaw::FPSControllerPlayer> controller_;
  Ref<nightpaw::EyesPlayer> eyes_;
  Ref<nightpaw::HandPlayer> hand_;
  uint64_t searchedAt_ = ~0ull;
};

// The text a widget shows: its own Text, else the first Text among its children (depth first).
// False when the widget is not shown or carries no text.
bool ShownText(GameObject& widget, std::string& text);

// Checks a condition's words ("scene DayMenuScene", "pref saved_day >= 2", ...); "" when well formed.
std::string ValidateCondition(const std::vector<std::string>& words);

// Tests a condition now; `seen` tells what was found instead, for the failure report.
bool TestCondition(World& world, PlayerProbe& player, const std::vector<std::string>& words, std::string& seen);

// "frame 812, scene Game, player at (2.40, 3.02, 7.30) facing 270 deg, pitch 12 deg, the eyes see
// House/BedroomFurniture/BedFrame, the hand holds nothing".
std::string DescribeWorld(World& world, PlayerProbe& player);

}  // namespace np::walk
