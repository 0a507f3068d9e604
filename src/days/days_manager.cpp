/*
 * Settles which day is current and carries the game from one day to the next. InitCurrentDay does
 * its work once, for whichever comes first of Start, the loader event or a query, and fills
 * _currentDay. Advancing and continuing both lead through ShowIntermediateWindow, and when the
 * window ends _isNewDay decides between NextDay and GoesOnDay. DayOver leaves that path and loads
 * the scene picked by ChooseBadScene. The day number and the scene alternation are kept in
 * GameSessionData rather than here.
 */
#include "days/days_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/registry.hpp"
#include "items/core/item.hpp"
#include "session/game_controller.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

void DaysManager::Awake() {
  // Counted before Start drops past days from the list, so it stays the full number that IsLastDay
  // compares with the current day.
  _totalDays = static_cast<int>(_days.size());
  _isNewDay = true;
  if (auto* controller = GetComponent<GameController>()) _gameSceneController = controller->GetGameSceneController();
  if (auto* scene = _gameSceneController.Get())
    scene->AfterShowedLoader.Subscribe(this, &DaysManager::OnAfterShowedLoader);
  else
    np::Log::Error("DaysManager on \"", gameObject().name(),
                   "\": no GameController with a game scene controller on the same object");
  if (BedItem* bed = _bed.Get()) {
    // The last day cannot be ended by sleeping.
    if (IsLastDay())
      bed->Reactivate();
    else
      bed->PlayerDream.Subscribe(this, &DaysManager::OnPlayerDream);
  }
}

void DaysManager::Start() { InitCurrentDay(); }

void DaysManager::InitCurrentDay() {
  if (_isInitDayStartGameByPlayer) return;
  // Set before the work, so a call that comes back here while a day is being removed returns at
  // once.
  _isInitDayStartGameByPlayer = true;
  // From the last entry to the first: past days go, and the lowest-placed active day is today.
  DayEvent* candidate = nullptr;
  // Going backwards keeps the index valid after an erase, since only entries already visited move.
  // With days 1, 2, 3 and current day 2, day 3 is inactive and skipped, day 2 becomes the
  // candidate and day 1 is removed. It relies on the flags and active states set by
  // DayEvent::CheckSelf.
  for (size_t i = _days.size(); i-- > 0;) {
    DayEvent* day = _days[i].Get();
    if (!day) continue;
    if (day->RemoveFlag()) {
      day->Remove();
      _days.erase(_days.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (day->gameObject().activeSelf()) {
      candidate = day;
    }
  }
  _currentDay = candidate;
  if (!candidate)
    np::Log::Error("DaysManager on \"", gameObject().name(), "\": the days list has no day ",
                   GameSessionData::CurrentDay);
}

DayEvent* DaysManager::CurrentDay() {
  InitCurrentDay();
  return _currentDay.Get();
}

bool DaysManager::IsLastDay() const { return _totalDays == GameSessionData::CurrentDay; }

void DaysManager::OnAfterShowedLoader() {
  // Unsubscribing first means a later loader event does not raise NewGame again.
  if (auto* scene = _gameSceneController.Get())
    scene->AfterShowedLoader.Unsubscribe(this, &DaysManager::OnAfterShowedLoader);
  InitCurrentDay();
  NewGame.Raise();
}

void DaysManager::OnPlayerDream() { EndDay.Raise(); }

void DaysManager::CreateNewDay() {
  SetNextDay();
  ShowIntermediateWindow();
}

void DaysManager::ContinueDay() {
  _isNewDay = false;
  ShowIntermediateWindow();
}

void DaysManager::SetNextDay() {
  InitCurrentDay();
  // On the last day nothing changes: the number, the list and _isNewDay keep their values, and no
  // save is raised.
  if (GameSessionData::CurrentDay >= _totalDays) return;
  _isNewDay = true;
  ++GameSessionData::CurrentDay;

  // Today leaves the list (it is the first entry when the list is in day order) and goes.
  if (DayEvent* old = _currentDay.Get()) {
    // The entry goes before Remove raises its event, so listeners find neither the old day in the
    // list nor the old day number.
    std::erase_if(_days, [old](const np::Ref<DayEvent>& d) { return d.Get() == old; });
    old->Remove();
  }
  _currentDay.Reset();

  for (auto& ref : _days) {
    DayEvent* day = ref.Get();
    if (!day) continue;
    // The number has gone up, so the same check now activates the new day, which raises its
    // DayActive event.
    day->CheckSelf();
    if (day->gameObject().activeSelf()) _currentDay = day;
  }
  if (!_currentDay)
    np::Log::Error("DaysManager on \"", gameObject().name(), "\": the days list has no day ",
                   GameSessionData::CurrentDay);

  GamePrefs::RaiseSavedDay(GameSessionData::CurrentDay);
  if (IsLastDay())
    if (BedItem* bed = _bed.Get()) {
      // Does on arrival at the last day what Awake does when the scene starts on it: sleeping no
      // longer raises EndDay from here.
      bed->PlayerDream.Unsubscribe(this, &DaysManager::OnPlayerDream);
      bed->Reactivate();
    }
}

void DaysManager::ShowIntermediateWindow() {
  auto* scene = _gameSceneController.Get();
  if (!scene) {
    // Without a window the day still has to go on.
    OnAfterShowedWindow();
    return;
  }
  // Subscribed before the call, so the event is caught even if it is raised during it.
  scene->AfterShowDayWindow.Subscribe(this, &DaysManager::OnAfterShowedWindow);
  scene->ShowAdAndInfoWindow();
}

void DaysManager::OnAfterShowedWindow() {
  if (auto* scene = _gameSceneController.Get())
    scene->AfterShowDayWindow.Unsubscribe(this, &DaysManager::OnAfterShowedWindow);
  if (_isNewDay)
    NextDay.Raise();
  else
    GoesOnDay.Raise();
}

void DaysManager::SetPriorityBadScene(Scenes scene) {
  _priorityScene = scene;
  _isHasPriorityScene = true;
  _countShowedPriorityScene = 0;
}

DaysManager::Scenes DaysManager::ChooseBadScene() {
  if (_isHasPriorityScene && _countShowedPriorityScene < 2) {
    // The counter goes 0 to 1 on the first loss and 1 to 2 on the second, which also clears the
    // flag. The third loss returns to the alternation, which these two did not advance.
    if (_countShowedPriorityScene++ == 1) _isHasPriorityScene = false;
    _currentScene = _priorityScene;
    return _currentScene;
  }
  // The value 1 gives a random scene from the list and sets 0; another value gives the default
  // scene and sets 1. Starting from 0, losses therefore show default, random, default.
  if (GameSessionData::BadSceneCurrent == 1) {
    if (_nextBadCutScenes.empty()) {
      np::Log::Error("DaysManager on \"", gameObject().name(), "\": no nightmare scenes to choose from; showing the default one");
      _currentScene = _defaultBadCutScene;
    } else {
      const int index = np::Random::Global().Range(0, static_cast<int>(_nextBadCutScenes.size()));
      _currentScene = _nextBadCutScenes[static_cast<size_t>(index)];
    }
    GameSessionData::BadSceneCurrent = 0;
  } else {
    _currentScene = _defaultBadCutScene;
    GameSessionData::BadSceneCurrent = 1;
  }
  return _currentScene;
}

void DaysManager::DayOver() {
  if (BedItem* bed = _bed.Get()) bed->PlayerDream.Unsubscribe(this, &DaysManager::OnPlayerDream);
  const Scenes scene = ChooseBadScene();
  if (auto* controller = _gameSceneController.Get())
    controller->LoadBadScene(scene);
  else
    np::Log::Error("DaysManager on \"", gameObject().name(), "\": no scene controller to load \"",
                   SceneController::SceneName(scene), "\"");
}

void DaysManager::ShowAdForGhostPlayer() {
  if (auto* scene = _gameSceneController.Get()) scene->TryShowIntersitialRunTimeGameProcess();
}

bool DaysManager::IsDoneForUse() {
  // With no current day (a broken days list) nothing is asked of the player.
  DayEvent* day = CurrentDay();
  return day ? day->IsDoneForUse() : true;
}

std::string DaysManager::GetTask() {
  DayEvent* day = CurrentDay();
  return day ? day->TaskKeyPrompt() : std::string();
}

}  // namespace nightpaw

using nightpaw::DaysManager;
NP_REGISTER(DaysManager, DayCycle) {
  type.Field("_days", &DaysManager::_days)
      .Field("_bed", &DaysManager::_bed)
      .Field("_defaultBadCutScene", &DaysManager::_defaultBadCutScene)
      .Field("_nextBadCutScenes", &DaysManager::_nextBadCutScenes);
  type.Operation("CreateNewDay", &DaysManager::CreateNewDay)
      .Operation("ContinueDay", &DaysManager::ContinueDay)
      .Operation("DayOver", &DaysManager::DayOver);
}
