/*
 * Stops the world while a pauser is enabled, opens and closes the pause panel, and decides when
 * the desktop cursor is captured. A press, or the bound key polled in Update, reaches the panel
 * host, which shows or hides the panel. The world pause itself is held in the engine's time scale
 * and the audio system's Menu reason, so all pausers share it and none keeps a flag of its own.
 * The cursor follows the display events of its canvas groups.
 */
#include "ui/settings/pause_panel.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/registry.hpp"
#include "session/game_session_data.hpp"
#include "ui/settings/key_bindings.hpp"

namespace nightpaw {

namespace {
// Time and sound change together, because WorldPaused judges the whole pause by the audio reason
// alone. Resuming sets the scale to 1 outright; an earlier slow-motion scale is not remembered.
void ApplyWorldPause(bool paused) {
  np::Time::SetTimeScale(paused ? 0.0f : 1.0f);
  np::AudioSystem::Get().SetPaused(np::AudioPauseReason::Menu, paused);
}
}  // namespace

bool WorldPauser::WorldPaused() {
  np::World* world = np::World::TryCurrent();
  return world && world->GetSystem<np::AudioSystem>().IsPausedFor(np::AudioPauseReason::Menu);
}

void WorldPauser::OnEnable() { ApplyWorldPause(true); }

void WorldPauser::OnDisable() {
  // The pause ends with the last pauser: the pause panel gives way to the settings window.
  for (WorldPauser* other : np::World::Current().FindComponents<WorldPauser>())
    if (other != this && other->isActiveAndEnabled()) return;
  ApplyWorldPause(false);
}

void PausePanel::Resume() {
  if (auto* host = GetComponentInParent<CreatorCanvasUIGroup>())
    host->HideGroup();
  else
    HideGroup();
}

void PauseButtonInGame::ShowPause() {
  CreatorCanvasUIGroup* host = _uiGroup.Get();
  if (!host) {
    np::Log::Error("PauseButtonInGame on \"", gameObject().name(), "\": _uiGroup is not set");
    return;
  }
  // The id from the last showing is handed back to the host, 0 the first time. A null result
  // leaves the remembered id as it was.
  if (DynamicContent* panel = host->ShowGroup(_pausePanelPrefab, _idPanel)) _idPanel = panel->GetInstanceID();
}

// The test is whether the host's canvas is up, whichever panel it shows, so the key also closes
// one opened over the pause panel.
void PauseButtonInGame::OnKeyPressed() {
  CreatorCanvasUIGroup* host = _uiGroup.Get();
  if (host && host->CanvasShown())
    host->HideGroup();
  else
    ShowPause();
}

void PauseButtonInGame::Update() {
  const KeyBindings::Binding& pause = KeyBindings::Of(KeyAction::Pause);
  // One condition for key and gamepad: pressing both in the same frame toggles once, where two
  // calls would open the panel and close it again.
  if (np::Input::GetKeyDown(KeyBindings::KeyFor(KeyAction::Pause)) || np::Input::GetKeyDown(pause.gamepadButton)) OnKeyPressed();
}

void CursorCapture::Awake() {
  // On other platforms _active stays false, so OnDestroy leaves the cursor alone and has nothing
  // to unsubscribe.
  if (GameSessionData::CurrentPlatform != GameSessionData::STANDALONE) return;
  _active = true;
  for (const auto& ref : _canvasGroups)
    if (CanvasUIGroup* group = ref.Get()) group->CanvasDisplayChange.Subscribe(this, &CursorCapture::OnDisplayChange);
  Apply();
}

void CursorCapture::OnDestroy() {
  if (!_active) return;
  for (const auto& ref : _canvasGroups)
    if (CanvasUIGroup* group = ref.Get()) group->CanvasDisplayChange.Unsubscribe(this, &CursorCapture::OnDisplayChange);
  _captured = false;
  np::Input::SetCursorLocked(false);
  np::Input::SetCursorVisible(true);
}

// The event's flag is ignored, since one group closing says nothing about the others; Apply asks
// them all again.
void CursorCapture::OnDisplayChange(bool) { Apply(); }

void CursorCapture::Apply() {
  bool anyShown = false;
  for (const auto& ref : _canvasGroups)
    if (const CanvasUIGroup* group = ref.Get(); group && group->CanvasShown()) anyShown = true;
  _captured = !anyShown;
  np::Input::SetCursorLocked(_captured);
  np::Input::SetCursorVisible(!_captured);
}

}  // namespace nightpaw

using nightpaw::CursorCapture;
using nightpaw::PauseButtonInGame;
using nightpaw::PausePanel;
using nightpaw::WorldPauser;

NP_REGISTER(WorldPauser, Component) {}
NP_REGISTER(CursorCapture, Component) { type.Field("_canvasGroups", &CursorCapture::_canvasGroups); }
NP_REGISTER(PausePanel, DynamicContent) { type.Operation("Resume", &PausePanel::Resume); }
NP_REGISTER(PauseButtonInGame, ButtonKeyCodeWorker) {
  type.Field("_pausePanelPrefab", &PauseButtonInGame::_pausePanelPrefab).Field("_uiGroup", &PauseButtonInGame::_uiGroup);
  type.Operation("ShowPause", &PauseButtonInGame::ShowPause).Operation("OnKeyPressed", &PauseButtonInGame::OnKeyPressed);
}
