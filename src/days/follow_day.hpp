// FollowDay: the base of every component that behaves differently before, on and after its day.
//
// At creation it calls BeforeAwake(), then compares its day with the current one:
//   today  -> DayToday()     (default: RunActiveActionDay(), no subscription)
//   past   -> DayPassed()    (default: RunRemoveActionDay())
//   future -> WaitActivate() (default: listen to the day; activated once when it begins and
//                             removed when it is removed)
#pragma once
#include "days/day_event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/render/light.hpp"

namespace nightpaw {

class FollowDay : public np::Component {
 public:
  np::Ref<DayEvent> _dayEvent;

  virtual void DayToday();
  virtual void DayPassed();
  virtual void BeforeAwake() = 0;
  virtual void WaitActivate();
  // Forgets the day and removes this component (not its scene object).
  virtual void RunRemoveActionDay();
  virtual void RunActiveActionDay() = 0;

  void OnDayChangeState(StateDay state);

 protected:
  void Awake() override;
  // The follower's day number, or 0 when its day is not set.
  int DayNum() const;
};

// Exists only on its day: inactive before it, destroyed after it.
class OneDayExister : public FollowDay {
 public:
  void BeforeAwake() override;
  void WaitActivate() override;
  void RunActiveActionDay() override;
  void RunRemoveActionDay() override;
};

// Destroys its object when the scene starts on its day; does nothing on any other day (a key that
// lies about only when the game is started on that day).
class KeyFooterFollowDay : public FollowDay {
 public:
  void BeforeAwake() override {}
  void WaitActivate() override;
  void RunActiveActionDay() override;
};

// Starts the effects of its day: on the first frame when the scene starts on that day, at once
// when the day arrives later.
class LastDayChaosGenerator : public FollowDay {
 public:
  np::Event<> EffectorRun;

  void BeforeAwake() override {}
  void WaitActivate() override;
  void RunActiveActionDay() override;

 protected:
  void Start() override;

 private:
  bool _isRun = false;
};

// From its day on, the lamps it names flicker: a LightFlicker with its settings goes on each lamp
// when the scene starts on that day or later, or when that day arrives, and stays for the days after.
class DayLampFlicker : public FollowDay {
 public:
  std::vector<np::Ref<np::Light>> _lamps;
  float _depth = 0.35f;
  float _rate = 9;
  float _outageChance = 0.04f;

  void BeforeAwake() override {}
  void DayPassed() override { RunActiveActionDay(); }
  void RunActiveActionDay() override;
  // The flicker outlives its day.
  void RunRemoveActionDay() override { _dayEvent.Reset(); }
};

}  // namespace nightpaw
