// Pausing and muting the whole game while something outside it covers the screen (an advert).
#pragma once
#include "engine/core/world.hpp"

namespace nightpaw {

class AppPause {
 public:
  // Stops game time (the time scale goes to 0 and comes back to what it was) and mutes every
  // sound. Calls do not nest: a second pause is ignored, like a second resume.
  static void SetPausedForAdvert(bool paused);
  static bool PausedForAdvert();
};

// The pause's state, one per world so that a pause left over from one run never reaches the next.
// Created by the first pause, or beforehand by a system that pauses from inside a frame phase.
class AppPauseState final : public np::EngineSystem {
 public:
  explicit AppPauseState(np::World&) {}
  bool paused = false;
  float savedTimeScale = 1;
};

}  // namespace nightpaw
