// DaysManager: decides which day is current, advances to the next day after the player has slept,
// puts an advert and the day window between days, and picks the nightmare scene when the run is
// lost. Lives on the same scene object as the scene's GameController.
#pragma once
#include <vector>

#include "days/day_event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "items/core/tasker.hpp"
#include "player/day_cycle.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

class BedItem;
class GameSceneController;

class DaysManager : public DayCycle, public Tasker {
 public:
  using Scenes = SceneController::Scenes;

  // NewGame, NextDay, GoesOnDay and EndDay come from DayCycle.

  std::vector<np::Ref<DayEvent>> _days;  // one per day, in ascending order
  np::Ref<BedItem> _bed;                // using it ends the day
  Scenes _defaultBadCutScene = Scenes::BadScene1;
  std::vector<Scenes> _nextBadCutScenes;

  int TotalDays() const override { return _totalDays; }
  bool IsNewDay() const override { return _isNewDay; }
  bool IsLastDay() const;
  // The current day; none when the days list does not hold the session's current day.
  DayEvent* CurrentDay();
  // The nightmare scene chosen last.
  Scenes CurrentScene() const { return _currentScene; }

  // The sleep animation has ended: advance the day, then the advert and the day window.
  void CreateNewDay() override;
  // A death with lives left: the same day goes on after the advert and the day window.
  void ContinueDay() override;
  // The last life is lost: load a nightmare scene.
  void DayOver() override;
  // The next nightmare scenes shown (for two losses) are `scene`.
  void SetPriorityBadScene(Scenes scene);
  // A death in ghost mode: an advert without a window.
  void ShowAdForGhostPlayer() override;

  // The first half of CreateNewDay: the day number goes up and the next day becomes current.
  void SetNextDay();
  // Picks the nightmare scene for a lost run and advances the alternation (DayOver loads it).
  Scenes ChooseBadScene();

  // Today's conditions (the bed asks them).
  bool IsDoneForUse() override;
  std::string GetTask() override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void OnAfterShowedLoader();
  void OnAfterShowedWindow();
  void OnPlayerDream();
  void ShowIntermediateWindow();
  void InitCurrentDay();

  int _totalDays = 0;
  bool _isNewDay = true;
  np::Ref<GameSceneController> _gameSceneController;
  np::Ref<DayEvent> _currentDay;
  bool _isInitDayStartGameByPlayer = false;
  bool _isHasPriorityScene = false;
  int _countShowedPriorityScene = 0;
  Scenes _priorityScene = Scenes::BadScene1;
  Scenes _currentScene = Scenes::BadScene1;
};

}  // namespace nightpaw
