/*
 * Runs the menu buttons that load scenes, unlock days and switch themselves off after a choice. A
 * chosen day goes from DayStarter through its DaySelected event to DayButtonsContainer, which
 * blocks the group, and only then is the day stored and the game scene requested. Components
 * subscribe in Awake, and scene references are tested before use because they may be empty.
 */
#include "session/menus/menu_buttons.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "localization/localized_text.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"
#include "ui/ui_group.hpp"

namespace nightpaw {

void ButtonSceneLoader::Awake() { _button = GetComponent<np::Button>(); }

void ButtonSceneLoader::Play() {
  if (SceneController* sc = _sceneController.Get())
    sc->LoadNextScene(_nextScene);
  else
    np::Log::Error("ButtonSceneLoader on \"", gameObject().name(), "\": no scene controller");
}

IBlockerDependentButtons* DependentGroupButton::Blocker() const {
  return _blockerDependentButtons.Get();
}

void DependentGroupButton::Awake() {
  if (np::GameObject* go = _iBlockerDependentButtonsGO.Get())
    _blockerDependentButtons = go->GetComponent<IBlockerDependentButtons>();
  // Without a blocker the button still works, but nothing will switch it off.
  if (!Blocker()) {
    np::Log::Error("zkk_error: _iBlockerDependentButtonsGO Does not contain interface IBlockerDependentButtons");
    return;
  }
  Blocker()->MainButtonPressed.Subscribe(this, &DependentGroupButton::OnMainButtonPressed);
}

// Leaving the event keeps it from calling a component that no longer exists. The blocker is tested
// again because Awake may have found none.
void DependentGroupButton::OnDestroy() {
  if (IBlockerDependentButtons* b = Blocker()) b->MainButtonPressed.Unsubscribe(this, &DependentGroupButton::OnMainButtonPressed);
}

void DependentGroupButton::OnMainButtonPressed() {
  if (auto* button = GetComponent<np::Button>()) button->SetInteractable(false);
}

void DayStarter::Awake() {
  _button = GetComponent<np::Button>();
  if (SceneController* sc = _sceneController.Get()) sc->AfterShowedLoader.Subscribe(this, &DayStarter::OnAfterShowedLoader);
}

void DayStarter::OnDestroy() {
  if (SceneController* sc = _sceneController.Get()) sc->AfterShowedLoader.Unsubscribe(this, &DayStarter::OnAfterShowedLoader);
}

void DayStarter::OnAfterShowedLoader() {
  // The number is needed once, so the handler leaves the event at its first call, while that event
  // is still being raised.
  if (SceneController* sc = _sceneController.Get()) sc->AfterShowedLoader.Unsubscribe(this, &DayStarter::OnAfterShowedLoader);
  np::Text* label = _text.Get();
  if (!label || _numbered) return;
  // The label's localized word goes in first: its own first frame may not have come yet, and
  // would otherwise overwrite the number.
  if (auto* localized = label->GetComponent<LocalizedText>()) localized->Apply();
  // A label "Day" with _dayNum 2 becomes "Day 2". The text is extended in place, so a second pass
  // would give "Day 2 2"; _numbered prevents that.
  label->SetText(label->text() + " " + std::to_string(_dayNum));
  _numbered = true;
}

void DayStarter::Start() {
  // With a saved day of 2, the buttons for days 1 and 2 go on to unlock and the one for day 3
  // returns here.
  if (GamePrefs::SavedDay() < _dayNum) return;  // stays locked, as authored
  if (np::Button* b = _button.Get()) b->SetInteractable(true);
  if (np::GameObject* lock = _lock.Get()) {
    // Hides the lock at once, whenever the destruction itself takes effect.
    lock->SetActive(false);
    np::Destroy(lock);
  }
  if (np::Text* label = _text.Get()) label->SetColor({1, 1, 1, 1});
}

void DayStarter::LoadDay() {
  // Raised first, so the container has blocked its day buttons before loading begins. CurrentDay
  // must be set before the load is requested, because the game scene depends on it.
  DaySelected.Raise();
  GameSessionData::CurrentDay = _dayNum;
  if (SceneController* sc = _sceneController.Get()) sc->LoadGameScene();
}

void DayStarter::BlockButton() {
  if (np::Button* b = _button.Get()) b->SetInteractable(false);
}

void DayButtonsContainer::Awake() {
  // The argument true brings in inactive children as well, and the test below sorts them out.
  for (DayStarter* d : GetComponentsInChildren<DayStarter>(true)) {
    // Only buttons that are switched on count (the children may not have woken yet).
    bool active = true;
    // Climbs from the button up to this container, which is itself left out. A button that is on
    // but sits under a switched-off panel is skipped, while the state of the container and of
    // anything above it does not matter.
    for (const np::Transform* t = &d->transform(); t && t != &transform(); t = t->parent()) active = active && t->gameObject().activeSelf();
    if (!active) continue;
    _dayStarters.emplace_back(d);
    d->DaySelected.Subscribe(this, &DayButtonsContainer::OnDaySelected);
  }
}

// Blocks the pressed button along with the others, so no second day can be picked while the scene
// loads. One choice is enough, so the subscriptions end here.
void DayButtonsContainer::OnDaySelected() {
  for (auto& d : _dayStarters)
    if (DayStarter* s = d.Get()) s->BlockButton();
  UnsubscribeAll();
}

void DayButtonsContainer::UnsubscribeAll() {
  // A button destroyed since Awake gives null here and is passed over.
  for (auto& d : _dayStarters)
    if (DayStarter* s = d.Get()) s->DaySelected.Unsubscribe(this, &DayButtonsContainer::OnDaySelected);
}

void MainMenuButtonInGame::LoadMainMenu() {
  // Switched off before the load is requested, so a repeated click cannot request it again.
  if (auto* b = GetComponent<np::Button>()) b->SetInteractable(false);
  // The scene controller is taken from the panel host among the parents, so this button needs no
  // reference field but must be placed under a CreatorCanvasUIGroup.
  const auto* host = GetComponentInParent<CreatorCanvasUIGroup>();
  if (SceneController* sc = host ? host->GameSceneController() : nullptr)
    sc->LoadMainMenuScene();
  else
    np::Log::Error("MainMenuButtonInGame on \"", gameObject().name(), "\": no panel host with a scene controller above it");
}

NP_REGISTER_INTERFACE(IBlockerDependentButtons) {}
NP_REGISTER(ButtonSceneLoader, Component) {
  type.Field("_sceneController", &ButtonSceneLoader::_sceneController);
  type.Field("_nextScene", &ButtonSceneLoader::_nextScene);
  type.Operation("Play", &ButtonSceneLoader::Play);
}
NP_REGISTER(DependentGroupButton, Component) {
  type.Field("_iBlockerDependentButtonsGO", &DependentGroupButton::_iBlockerDependentButtonsGO);
}
NP_REGISTER(DayStarter, Component) {
  type.Field("_dayNum", &DayStarter::_dayNum);
  type.Field("_text", &DayStarter::_text);
  type.Field("_sceneController", &DayStarter::_sceneController);
  type.Field("_lock", &DayStarter::_lock);
  type.Operation("LoadDay", &DayStarter::LoadDay);
}
// Has no fields to fill in, since Awake gathers the buttons from the children.
NP_REGISTER(DayButtonsContainer, Component) {}
NP_REGISTER(MainMenuButtonInGame, Component) { type.Operation("LoadMainMenu", &MainMenuButtonInGame::LoadMainMenu); }

}  // namespace nightpaw
