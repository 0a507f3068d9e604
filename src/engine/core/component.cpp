/*
 * Switches components on and off and hands their routines to the current world. A change reaches
 * the world and the hooks only if the component is awake and its object active.
 */
#include "engine/core/component.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace np {

Component::~Component() = default;

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
  if (enabled && !live_) {
    // Set before the hook, so a SetEnabled(false) inside OnEnable still gets its OnDisable.
    live_ = true;
    World::Current().OnComponentLive(*this, true);
    OnEnable();
  } else if (!enabled && live_) {
    live_ = false;
    World::Current().OnComponentLive(*this, false);
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) { return World::Current().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { World::Current().StopRoutine(handle); }
void Component::StopAllRoutines() { World::Current().StopRoutinesOf(*this); }

}  // namespace np
