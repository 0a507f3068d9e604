/*
 * Opens and closes the settings in two settings: as a panel of the menu scene, shown and hidden by
 * SettingMenu, and as content created by a canvas host during play. SettingContent serves both and
 * finds out from its parents which one it must close. The rest shows the version and the frame
 * rate, where a counter averages over short windows and a display turns the result into prepared
 * text.
 */
#include "ui/settings/setting_menus.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/text.hpp"
#include "platform/device_info.hpp"
#include "session/scene_controller.hpp"
#include "ui/audio/music_controller.hpp"

namespace nightpaw {

// ---- SettingMenu ----

void SettingMenu::Awake() {
  // The argument lets the search include inactive children, so a panel that starts hidden is found
  // too.
  _settingPanel = GetComponentInChildren<SettingPanel>(true);
  if (!_settingPanel) np::Log::Error("SettingMenu on \"", gameObject().name(), "\": no SettingPanel among its children");
  if (SceneController* sc = _sceneController.Get()) {
    sc->AfterShowedLoader.Subscribe(this, &SettingMenu::OnAfterShowedLoader);
    // Remembers that a subscription is open, so OnDestroy does not remove one that
    // OnAfterShowedLoader has already ended.
    _subscribed = true;
  }
}

void SettingMenu::OnDestroy() {
  if (SceneController* sc = _sceneController.Get(); sc && _subscribed) sc->AfterShowedLoader.Unsubscribe(this, &SettingMenu::OnAfterShowedLoader);
  _subscribed = false;
}

// Runs once: it unsubscribes first, so a later loader event cannot hide a panel the player has
// opened since. Until this event the panel keeps the active state it had in the scene.
void SettingMenu::OnAfterShowedLoader() {
  if (SceneController* sc = _sceneController.Get()) sc->AfterShowedLoader.Unsubscribe(this, &SettingMenu::OnAfterShowedLoader);
  _subscribed = false;
  if (SettingPanel* panel = _settingPanel.Get()) panel->gameObject().SetActive(false);
}

void SettingMenu::ShowSettingPanel() {
  if (SettingPanel* panel = _settingPanel.Get()) panel->gameObject().SetActive(true);
}

void SettingMenu::HideSettingPanel() {
  if (SettingPanel* panel = _settingPanel.Get()) panel->gameObject().SetActive(false);
  // The music slider only writes GameSessionData::MusicVolume, so the music controller is called
  // here, once the player has finished with the panel.
  if (MusicController* music = _musicController.Get()) music->SetVolume();
}

void SettingMenu::CreateLangWindow() {
  np::GameObject* created = np::Instantiate(_langPanelPrefab, &transform());
  if (!created) return;  // the loader has logged why
  if (auto* panel = created->GetComponent<LangPanel>())
    panel->SetSceneController(_sceneController.Get());
  else
    np::Log::Error("SettingMenu: template \"", _langPanelPrefab.path, "\" has no LangPanel on its root");
}

// ---- SettingContent ----

void SettingContent::Remove() {
  // Raised before the base class removes the content, while this object is still whole for its
  // listeners.
  HideSettingEvent.Raise();
  DynamicContent::Remove();
}

// The nearest owner closes the settings: the canvas host if there is one, otherwise the menu.
// Content under neither hides itself. Each branch returns, so one press closes one thing.
void SettingContent::Close() {
  if (auto* host = GetComponentInParent<CreatorCanvasUIGroup>()) {
    host->HideGroup();
    return;
  }
  if (auto* menu = GetComponentInParent<SettingMenu>()) {
    menu->HideSettingPanel();
    return;
  }
  HideGroup();
}

// ---- SettingsButtonInGame ----

void SettingsButtonInGame::ShowSettings() {
  // Inside a panel of the host (the pause panel) the button finds the host above it.
  if (!_uiGroup) _uiGroup = GetComponentInParent<CreatorCanvasUIGroup>();
  if (CreatorCanvasUIGroup* host = _uiGroup.Get())
    host->ShowGroup(_settingContentUIPrefab, 0);
  else
    np::Log::Error("SettingsButtonInGame on \"", gameObject().name(), "\": _uiGroup is not set");
}

// ---- Version and frame rate ----

void VersionSetter::Start() {
  if (auto* text = GetComponent<np::Text>()) text->SetText("v. " + DeviceInfo::ApplicationVersion());
}

void FPSCounter::Update() {
  // Unscaled time keeps the measurement going while the pause holds the time scale at 0.
  _elapsed += np::Time::unscaledDeltaTime();
  ++_frames;
  if (_elapsed < 0.5f) return;
  // Adding 0.5 before the cast rounds to the nearest whole number: 31 frames in 0.52 s are 59.6
  // per second, shown as 60. The early return above guarantees that the divisor is at least 0.5.
  _average = static_cast<int>(static_cast<float>(_frames) / _elapsed + 0.5f);
  _elapsed = 0;
  _frames = 0;
  _measured = true;
}

FPSDisplay::FPSDisplay() {
  for (int i = 0; i < 100; ++i) {
    // Two digits and the terminating zero; 7 becomes "07", and the loop's last value, 99, still
    // fits.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", i);
    _stringsFrom00To99[static_cast<size_t>(i)] = digits;
  }
}

void FPSDisplay::Awake() {
  _fpsCounter = GetComponent<FPSCounter>();
  // A counter already on the object is reused, otherwise one is added, so the display works
  // without extra setup.
  if (!_fpsCounter) _fpsCounter = gameObject().AddComponent<FPSCounter>();
}

const std::string& FPSDisplay::TextFor(int average) const {
  // Rates outside the table are held to its ends: 144 shows as "99". The returned reference points
  // into this display's own table and lives as long as it does.
  return _stringsFrom00To99[static_cast<size_t>(std::clamp(average, 0, 99))];
}

void FPSDisplay::Update() {
  np::Text* label = _label.Get();
  FPSCounter* counter = _fpsCounter.Get();
  // Until the first half second has been measured there is no average, and the placeholder is
  // shown instead of a false 00.
  if (label && counter) label->SetText(counter->HasAverage() ? TextFor(counter->AverageFps()) : std::string(kNoRateYet));
}

// Removes the whole object, not just the text, so the display cannot be switched on again
// afterwards.
void FPSHandler::OffFPS() {
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

}  // namespace nightpaw

using namespace nightpaw;  // NOLINT: the registrations below name many of its classes

NP_REGISTER(SettingPanel, Component) {}
NP_REGISTER(SettingMenu, MenuWindow) {
  type.Field("_sceneController", &SettingMenu::_sceneController)
      .Field("_langPanelPrefab", &SettingMenu::_langPanelPrefab)
      .Field("_musicController", &SettingMenu::_musicController);
  type.Operation("ShowSettingPanel", &SettingMenu::ShowSettingPanel)
      .Operation("HideSettingPanel", &SettingMenu::HideSettingPanel)
      .Operation("CreateLangWindow", &SettingMenu::CreateLangWindow);
}
NP_REGISTER(SettingContent, DynamicContent) { type.Operation("Close", &SettingContent::Close); }
NP_REGISTER(SettingsButtonInGame, ButtonKeyCodeWorker) {
  type.Field("_settingContentUIPrefab", &SettingsButtonInGame::_settingContentUIPrefab)
      .Field("_uiGroup", &SettingsButtonInGame::_uiGroup);
  type.Operation("ShowSettings", &SettingsButtonInGame::ShowSettings);
}
NP_REGISTER(VersionSetter, Component) {}
NP_REGISTER(FPSCounter, Component) {}
NP_REGISTER(FPSDisplay, Component) { type.Field("_label", &FPSDisplay::_label); }
NP_REGISTER(FPSHandler, Component) { type.Operation("OffFPS", &FPSHandler::OffFPS); }
