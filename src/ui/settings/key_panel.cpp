/*
 * Lets the player choose keys in a panel of rows, of which one at a time waits for a key.
 * KeysButton creates the panel from a template and hides the window it covers. StartCapture makes
 * a row wait, the row's Update hands the pressed key to KeyBindings::Rebind, and the panel then
 * refreshes its rows. Close removes the panel and brings the covered window back.
 */
#include "ui/settings/key_panel.hpp"

#include <array>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/text.hpp"
#include "localization/text_manager.hpp"
#include "session/game_session_data.hpp"
#include "ui/settings/key_bindings.hpp"

namespace nightpaw {
namespace {

// The keys a player may choose (Escape gives up the capture instead).
const std::vector<std::string>& ChoosableKeys() {
  // Built on the first call and reused. A name added here must consist of lower-case letters,
  // digits and blanks, 24 characters at most, or Rebind refuses it.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (char c = 'a'; c <= 'z'; ++c) k.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) k.emplace_back(1, c);
    for (const char* name : {"space", "tab", "return", "backspace", "left shift", "right shift", "left ctrl", "left alt", "up", "down",
                             "left", "right", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"})
      k.emplace_back(name);
    return k;
  }();
  return keys;
}

}  // namespace

void KeyRemapRow::StartCapture() {
  if (!KeyBindings::Find(_action)) {
    np::Log::Error("KeyRemapRow on \"", gameObject().name(), "\": no action \"", _action, "\"");
    return;
  }
  // Ends the capture in the panel's other rows first; two rows waiting together would both take
  // the next key press.
  if (auto* panel = GetComponentInParent<KeyRemapPanel>()) panel->RefreshRows(this);
  _capturing = true;
  Refresh();
}

void KeyRemapRow::Refresh() {
  const KeyBindings::Binding* binding = KeyBindings::Find(_action);
  np::Text* label = _keyLabel.Get();
  if (!binding || !label) return;
  label->SetText(_capturing ? TextManager::GetTextByKey("keys_press") : KeyBindings::Label(KeyBindings::KeyFor(binding->action)));
}

void KeyRemapRow::Update() {
  if (!_capturing) return;
  const KeyBindings::Binding* binding = KeyBindings::Find(_action);
  // Escape is tested before the list and is not in it, so it ends the capture with the old key
  // kept.
  if (!binding || np::Input::GetKeyDown("escape")) {
    EndCapture();
    return;
  }
  for (const std::string& key : ChoosableKeys()) {
    // When several keys go down in one frame, the first in the list wins: "a" before "1", and "1"
    // before "space".
    if (!np::Input::GetKeyDown(key)) continue;
    KeyBindings::Rebind(binding->action, key);
    // A swap changed another row too.
    if (auto* panel = GetComponentInParent<KeyRemapPanel>()) panel->RefreshRows();
    // Needed for a row with no panel above it, which the refresh does not reach.
    EndCapture();
    return;
  }
}

void KeyRemapPanel::RefreshRows(const KeyRemapRow* capturing) {
  for (KeyRemapRow* row : GetComponentsInChildren<KeyRemapRow>()) {
    if (row == capturing) continue;
    row->EndCapture();
  }
}

void KeyRemapPanel::ResetToDefaults() {
  // The defaults are stored before the rows refresh, because a row's label is read from the
  // preferences.
  KeyBindings::ResetToDefaults();
  RefreshRows();
}

void KeyRemapPanel::Close() {
  if (np::GameObject* covered = _coveredWindow.Get()) covered->SetActive(true);
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void KeysButton::Awake() {
  const int platform = GameSessionData::CurrentPlatform;
  // The button stays on the two platforms named here and switches its own object off elsewhere.
  if (platform != GameSessionData::STANDALONE && platform != GameSessionData::WEBGJ) gameObject().SetActive(false);
}

void KeysButton::OpenKeyPanel() {
  np::GameObject* parent = _panelParent.Get();
  if (!parent) {
    np::Log::Error("KeysButton on \"", gameObject().name(), "\": _panelParent is not set");
    return;
  }
  np::GameObject* panel = np::Instantiate(_keyPanelPrefab, &parent->transform());
  auto* remap = panel ? panel->GetComponent<KeyRemapPanel>() : nullptr;
  // A failed creation and a template without KeyRemapPanel both end here, before the covered
  // window is touched, so the player still has that window.
  if (!remap) {
    np::Log::Error("KeysButton on \"", gameObject().name(), "\": the keys panel template \"", _keyPanelPrefab.path, "\" has no KeyRemapPanel");
    return;
  }
  if (np::GameObject* covered = _coveredWindow.Get()) {
    // The panel keeps the reference because its Close is what shows the window again.
    remap->_coveredWindow = covered;
    covered->SetActive(false);
  }
}

}  // namespace nightpaw

using nightpaw::KeyRemapPanel;
using nightpaw::KeyRemapRow;
using nightpaw::KeysButton;
NP_REGISTER(KeyRemapRow, Component) {
  type.Field("_action", &KeyRemapRow::_action).Field("_keyLabel", &KeyRemapRow::_keyLabel);
  type.Operation("StartCapture", &KeyRemapRow::StartCapture);
}
NP_REGISTER(KeyRemapPanel, Component) {
  type.Field("_coveredWindow", &KeyRemapPanel::_coveredWindow);
  type.Operation("ResetToDefaults", &KeyRemapPanel::ResetToDefaults).Operation("Close", &KeyRemapPanel::Close);
}
NP_REGISTER(KeysButton, Component) {
  type.Field("_keyPanelPrefab", &KeysButton::_keyPanelPrefab)
      .Field("_panelParent", &KeysButton::_panelParent)
      .Field("_coveredWindow", &KeysButton::_coveredWindow);
  type.Operation("OpenKeyPanel", &KeysButton::OpenKeyPanel);
}
