// The game scene's days as the player lives them, owned here so that the days (whose DaysManager
// runs them) can sit above the player.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace nightpaw {

class DayCycle : public np::Component {
 public:
  np::Event<> NewGame;    // the starting panel is over; the scene's first day begins
  np::Event<> NextDay;    // a new day begins after sleeping
  np::Event<> GoesOnDay;  // the same day goes on after a respawn
  np::Event<> EndDay;     // the player has lain down in the bed

  // How many days the scene holds; the last one is this number.
  virtual int TotalDays() const = 0;
  // The scene's first day has not been left yet.
  virtual bool IsNewDay() const = 0;
  // The sleep animation has ended: advance the day, then the advert and the day window.
  virtual void CreateNewDay() = 0;
  // A death with lives left: the same day goes on after the advert and the day window.
  virtual void ContinueDay() = 0;
  // The last life is lost: load a nightmare scene.
  virtual void DayOver() = 0;
  // A death in ghost mode: an advert without a window.
  virtual void ShowAdForGhostPlayer() = 0;
};

}  // namespace nightpaw
