/*
 * Raises a break event once a condition in the world holds: the player near a point, optionally
 * after entering a trigger, or the pet completing a target point. The day callbacks arm and disarm
 * the breakers, and flags together with early unsubscribing keep each one to a single shot. The
 * distance check runs as a per-frame coroutine, while the pet variant reacts to an event alone.
 */
#include "days/action_breakers.hpp"

#include "days/point.hpp"
#include "days/triggers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "pet/cat_pet.hpp"
#include "player/brain_player.hpp"

namespace nightpaw {

void ActionBreaker::DayToday() {
  FollowDay::DayToday();
  // The base call may already have requested destruction, and such a breaker must not start
  // waiting for the day.
  if (!IsDestroyRequested()) FollowDay::WaitActivate();
}

// ---- DistanceActionBreaker

void DistanceActionBreaker::BeforeAwake() { _SqrtDistance = _StopDistance * _StopDistance; }

np::Routine DistanceActionBreaker::FollowTarget() {
  for (;;) {
    // The target or the player may be gone for a while (a respawn, a day change); keep waiting.
    Point* target = _PointTarget.Get();
    nightpaw::BrainPlayer* player = _BrainPlayer.Get();
    if (target && player) {
      const np::Vec3 a = target->transform().position();
      const np::Vec3 b = player->transform().position();
      const float dx = a.x - b.x, dz = a.z - b.z;
      // Both sides are squares, which saves a root. With _StopDistance 3 the limit is 9: a player
      // 2 away on x and 2 on z gives 8 and fires, while exactly 3 away gives 9 and does not. The
      // square is taken once in BeforeAwake, so a later change of _StopDistance has no effect.
      if (dx * dx + dz * dz < _SqrtDistance) {
        BreakAction.Raise();
        co_return;
      }
    }
    co_await np::NextFrame();
  }
}

// ---- TriggerDistanceActionBreaker

void TriggerDistanceActionBreaker::RunActiveActionDay() {
  if (_isSubscribed) return;
  if (auto* trigger = _triggerEventer.Get()) {
    trigger->RunActionEvent().Subscribe(this, &TriggerDistanceActionBreaker::BreakerActivate);
    // Set only when a trigger was found, so a later call can still subscribe if the reference was
    // empty this time.
    _isSubscribed = true;
  }
}

void TriggerDistanceActionBreaker::BreakerActivate() {
  UnsubscribeTrigger();
  // Dropping the trigger stops further entries, but this method is public; the flag, which is not
  // reset, keeps a direct call from starting a second routine.
  if (_isFollowing) return;
  _isFollowing = true;
  StartRoutine(FollowTarget());
}

void TriggerDistanceActionBreaker::RunRemoveActionDay() {
  UnsubscribeTrigger();
  DistanceActionBreaker::RunRemoveActionDay();
}

void TriggerDistanceActionBreaker::OnDestroy() { UnsubscribeTrigger(); }

void TriggerDistanceActionBreaker::UnsubscribeTrigger() {
  if (!_isSubscribed) return;
  _isSubscribed = false;
  if (auto* trigger = _triggerEventer.Get())
    trigger->RunActionEvent().Unsubscribe(this, &TriggerDistanceActionBreaker::BreakerActivate);
}

// ---- PlayerLookCatDayThreeActionBreaker

void PlayerLookCatDayThreeActionBreaker::BeforeAwake() {
  if (auto* pet = _catPet.Get()) pet->TargetPointComplete.Subscribe(this, &PlayerLookCatDayThreeActionBreaker::BreakerActivate);
}

void PlayerLookCatDayThreeActionBreaker::RunActiveActionDay() { _isDayActive = true; }

void PlayerLookCatDayThreeActionBreaker::BreakerActivate() {
  // The pet is listened to from BeforeAwake on, so pauses finished before the day is active arrive
  // here too and are ignored.
  if (!_isDayActive || IsDestroyRequested()) return;
  if (auto* pet = _catPet.Get()) pet->TargetPointComplete.Unsubscribe(this, &PlayerLookCatDayThreeActionBreaker::BreakerActivate);
  BreakAction.Raise();
  if (auto* day = _dayEvent.Get()) day->DayChangeState.Unsubscribe(static_cast<FollowDay*>(this), &FollowDay::OnDayChangeState);
  // Only the component goes here; RunRemoveActionDay requests the destruction of the whole game
  // object.
  np::Destroy(*this);
}

void PlayerLookCatDayThreeActionBreaker::RunRemoveActionDay() {
  _dayEvent.Reset();
  if (!gameObject().IsDestroyRequested()) np::Destroy(gameObject());
}

void PlayerLookCatDayThreeActionBreaker::OnDestroy() {
  if (auto* pet = _catPet.Get()) pet->TargetPointComplete.Unsubscribe(this, &PlayerLookCatDayThreeActionBreaker::BreakerActivate);
}

}  // namespace nightpaw

using nightpaw::ActionBreaker;
using nightpaw::DistanceActionBreaker;
using nightpaw::PlayerLookCatDayThreeActionBreaker;
using nightpaw::TriggerDistanceActionBreaker;

NP_REGISTER_ABSTRACT(ActionBreaker, FollowDay) {}
// Abstract because BreakerActivate is still pure at this level; the trigger variant supplies it.
NP_REGISTER_ABSTRACT(DistanceActionBreaker, ActionBreaker) {
  type.Field("_PointTarget", &DistanceActionBreaker::_PointTarget)
      .Field("_BrainPlayer", &DistanceActionBreaker::_BrainPlayer)
      .Field("_StopDistance", &DistanceActionBreaker::_StopDistance);
}
NP_REGISTER(TriggerDistanceActionBreaker, DistanceActionBreaker) {
  type.Field("_triggerEventer", &TriggerDistanceActionBreaker::_triggerEventer);
}
NP_REGISTER(PlayerLookCatDayThreeActionBreaker, ActionBreaker) {
  type.Field("_catPet", &PlayerLookCatDayThreeActionBreaker::_catPet);
}
