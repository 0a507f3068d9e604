/*
 * Decides once, at creation, whether a component's day is past, today or still to come, by
 * comparing its event's number with GameSessionData::CurrentDay, and calls the matching hook.
 * Subclasses change the outcome by overriding those hooks or the two actions beneath them. A
 * future day stays linked through the event's DayChangeState, whose later values lead to the same
 * two actions. The event reference must stay set until the handler has unsubscribed, because the
 * subscription is reached through it.
 */
#include "days/follow_day.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

void FollowDay::Awake() {
  BeforeAwake();
  // BeforeAwake() may already have asked for the component or its whole object to go, as
  // OneDayExister does; no day hook may run after that.
  if (IsDestroyRequested() || gameObject().IsDestroyRequested()) return;
  if (!_dayEvent) {
    np::Log::Error("FollowDay on \"", gameObject().name(), "\": no day is set; it stays as it is");
    return;
  }
  const int day = _dayEvent->DayNum();
  if (day == GameSessionData::CurrentDay)
    DayToday();
  else if (day < GameSessionData::CurrentDay)
    DayPassed();
  else
    WaitActivate();
}

int FollowDay::DayNum() const { return _dayEvent ? _dayEvent->DayNum() : 0; }

void FollowDay::DayToday() { RunActiveActionDay(); }

void FollowDay::DayPassed() { RunRemoveActionDay(); }

void FollowDay::WaitActivate() {
  if (auto* day = _dayEvent.Get()) day->DayChangeState.Subscribe(this, &FollowDay::OnDayChangeState);
}

void FollowDay::RunRemoveActionDay() {
  _dayEvent.Reset();
  np::Destroy(*this);
}

void FollowDay::OnDayChangeState(StateDay state) {
  switch (state) {
    case StateDay::DayActive:
      RunActiveActionDay();
      break;
    case StateDay::DayRemove:
      // Unsubscribing comes first because the removal action resets _dayEvent, after which the
      // event could no longer be reached.
      if (auto* day = _dayEvent.Get()) day->DayChangeState.Unsubscribe(this, &FollowDay::OnDayChangeState);
      RunRemoveActionDay();
      break;
  }
}

// ---- OneDayExister

void OneDayExister::BeforeAwake() {
  // With an event on day 2 and CurrentDay 3 the object goes here, and Awake() stops before it
  // compares the days.
  if (_dayEvent && _dayEvent->DayNum() < GameSessionData::CurrentDay) np::Destroy(gameObject());
}

void OneDayExister::WaitActivate() {
  FollowDay::WaitActivate();
  gameObject().SetActive(false);
}

void OneDayExister::RunActiveActionDay() { gameObject().SetActive(true); }

void OneDayExister::RunRemoveActionDay() {
  _dayEvent.Reset();
  if (!gameObject().IsDestroyRequested()) np::Destroy(gameObject());
}

// ---- KeyFooterFollowDay

void KeyFooterFollowDay::WaitActivate() { np::Destroy(*this); }

// WaitActivate() removes the component instead of subscribing, so a day that arrives later never
// leads here.
void KeyFooterFollowDay::RunActiveActionDay() { np::Destroy(gameObject()); }

// ---- LastDayChaosGenerator

void LastDayChaosGenerator::WaitActivate() {
  // Marks the effects as ready, so the day's arrival raises them at once. When the scene starts on
  // the day itself the flag is still false: the first RunActiveActionDay() only sets it, and
  // Start() does the raising.
  _isRun = true;
  FollowDay::WaitActivate();
}

void LastDayChaosGenerator::RunActiveActionDay() {
  if (_isRun)
    EffectorRun.Raise();
  else
    _isRun = true;
}

void LastDayChaosGenerator::Start() {
  // Every effect has subscribed at creation by now.
  if (_isRun && DayNum() == GameSessionData::CurrentDay) EffectorRun.Raise();
}

// ---- DayLampFlicker

void DayLampFlicker::RunActiveActionDay() {
  for (const auto& lamp : _lamps) {
    np::Light* light = lamp.Get();
    if (!light) {
      np::Log::Error("DayLampFlicker on \"", gameObject().name(), "\": _lamps names a lamp that is gone");
      continue;
    }
    auto* flicker = light->gameObject().GetComponent<np::LightFlicker>();
    // A flicker already on the lamp is reused and its settings overwritten, so the lamp does not
    // get a second one.
    if (!flicker) flicker = light->gameObject().AddComponent<np::LightFlicker>();
    flicker->_depth = _depth;
    flicker->_rate = _rate;
    flicker->_outageChance = _outageChance;
  }
}

}  // namespace nightpaw

using nightpaw::DayLampFlicker;
using nightpaw::FollowDay;
using nightpaw::KeyFooterFollowDay;
using nightpaw::LastDayChaosGenerator;
using nightpaw::OneDayExister;

NP_REGISTER_ABSTRACT(FollowDay, Component) { type.Field("_dayEvent", &FollowDay::_dayEvent); }
NP_REGISTER(OneDayExister, FollowDay) {}
NP_REGISTER(KeyFooterFollowDay, FollowDay) {}
NP_REGISTER(LastDayChaosGenerator, FollowDay) {}
NP_REGISTER(DayLampFlicker, FollowDay) {
  type.Field("_lamps", &DayLampFlicker::_lamps)
      .Field("_depth", &DayLampFlicker::_depth)
      .Field("_rate", &DayLampFlicker::_rate)
      .Field("_outageChance", &DayLampFlicker::_outageChance);
}
