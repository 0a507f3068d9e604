// Sounds the player makes that a creature may hear: running steps, landings, dropped items. Each
// is a place and the radius within which it carries; the creatures subscribe to Made().
#pragma once
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"

namespace nightpaw {

class PlayerNoise {
 public:
  // How far each kind of noise carries, in metres.
  static constexpr float RunRadius = 7.0f;
  static constexpr float LandRadius = 6.0f;
  static constexpr float DropRadius = 5.0f;

  static np::Event<np::Vec3, float>& Made();
  static void Make(np::Vec3 position, float radius) { Made().Raise(position, radius); }
};

}  // namespace nightpaw
