// What everything that waits for the player to reach a place subscribes to. The trigger volumes
// live with the days; the interface sits here, below the interface and sound code that listens
// to them (a scripted one-shot sound, for one).
#pragma once
#include "engine/core/event.hpp"

namespace nightpaw {

class ITriggerEventer {
 public:
  virtual ~ITriggerEventer() = default;
  // Raised when the player reaches the place; subscribe and unsubscribe through it.
  virtual np::Event<>& RunActionEvent() = 0;
};

}  // namespace nightpaw
