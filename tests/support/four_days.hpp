// A day cycle of four days for tests that need one without the days manager: a new day moves the
// session's day on and raises NextDay; everything else does nothing.
#pragma once
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw::test {

class FourDays : public DayCycle {
 public:
  int TotalDays() const override { return 4; }
  bool IsNewDay() const override { return false; }
  void CreateNewDay() override {
    ++GameSessionData::CurrentDay;
    NextDay.Raise();
  }
  void ContinueDay() override {}
  void DayOver() override {}
  void ShowAdForGhostPlayer() override {}
};

}  // namespace nightpaw::test
