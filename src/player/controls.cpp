/*
 * Lets a key, a gamepad button and an on-screen button lead to the same action. KeyBoardListener
 * polls the input in Update and raises KeyPressed; the crouch button and SpeedKeyListener
 * subscribe to that when they awake. GameSessionData::CurrentPlatform decides which helpers
 * remain, so it has to be set before they are created.
 */
#include "player/controls.hpp"

#include <cctype>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/sprite_codec.hpp"
#include "engine/ui/text.hpp"
#include "localization/localized_text.hpp"
#include "session/game_session_data.hpp"
#include "ui/settings/key_bindings.hpp"

namespace nightpaw {

bool BuildHasKeyboard() {
  return GameSessionData::CurrentPlatform == GameSessionData::STANDALONE ||
         GameSessionData::CurrentPlatform == GameSessionData::WEBGJ;
}

// ---- CrounchButton ----

void CrounchButton::SignActionInAwake() {
  // Read before the first PlayerCrunch can swap the sprite, since this is the picture shown while
  // standing.
  if (auto* image = ImageButton()) _stayDefaultSprite = image->sprite();
  if (auto* fps = _fPS.Get()) fps->PlayerCrunch.Subscribe(this, &CrounchButton::OnPlayerCrunch);
  if (auto* button = Button()) button->onClick.Subscribe(this, &CrounchButton::OnKeyPressed);
  // The inherited member KeyBoardListener hides the class of that name, hence the qualified type.
  // The cast gives null for an empty reference or another kind of object, and the button is then
  // left with its clicks.
  if (auto* listener = dynamic_cast<nightpaw::KeyBoardListener*>(KeyBoardListener.Get()))
    listener->KeyPressed.Subscribe(this, &CrounchButton::OnKeyPressed);
  // Every on-screen button starts hidden; this one is always there.
  SetState(true);
}

void CrounchButton::UnsignAction() {
  if (auto* fps = _fPS.Get()) fps->PlayerCrunch.Unsubscribe(this, &CrounchButton::OnPlayerCrunch);
  if (auto* button = Button()) button->onClick.Unsubscribe(this, &CrounchButton::OnKeyPressed);
  if (auto* listener = dynamic_cast<nightpaw::KeyBoardListener*>(KeyBoardListener.Get()))
    listener->KeyPressed.Unsubscribe(this, &CrounchButton::OnKeyPressed);
}

void CrounchButton::OnKeyPressed() {
  if (auto* fps = _fPS.Get()) fps->Crounch();
}

// The picture follows the controller's event rather than the press, so it shows the state the
// controller reports.
void CrounchButton::OnPlayerCrunch(bool crouching) {
  if (auto* image = ImageButton()) image->SetSprite(crouching ? _crounchSprite : _stayDefaultSprite);
}

// ---- KeyBoardListener ----

void KeyBoardListener::Awake() {
  if (!BuildHasKeyboard()) Remove();
}

// The browser build uses _keyCode even when an action is named. Elsewhere a known action gives the
// key bound to it, and _keyCodeStandAlone serves when no binding is found.
std::string KeyBoardListener::ActiveKey() const {
  if (GameSessionData::CurrentPlatform == GameSessionData::WEBGJ) return _keyCode;
  if (const KeyBindings::Binding* binding = KeyBindings::Find(_action)) return KeyBindings::KeyFor(binding->action);
  return _keyCodeStandAlone;
}

void KeyBoardListener::Update() {
  const std::string key = ActiveKey();
  const KeyBindings::Binding* binding = KeyBindings::Find(_action);
  // One condition covers both devices, so a key and a gamepad button pressed in the same frame
  // raise KeyPressed once.
  if ((!key.empty() && np::Input::GetKeyDown(key)) || (binding && np::Input::GetKeyDown(binding->gamepadButton))) KeyPressed.Raise();
  // Checked on each update because the binding or the device in use can change during play;
  // RefreshHint returns early while the label is the same.
  if (binding) RefreshHint();
}

void KeyBoardListener::Start() {
  const KeyBindings::Binding* binding = KeyBindings::Find(_action);
  if (!_action.empty() && !binding) np::Log::Error("KeyBoardListener on \"", gameObject().name(), "\": no action \"", _action, "\"");
  np::GameObject* prompt = _textKeyControlPrompt.Get();
  if (!binding || !prompt) return;
  // Applied before the text is read, so that _writtenHint holds the localized wording.
  if (auto* localized = prompt->GetComponent<LocalizedText>()) localized->Apply();
  if (auto* text = prompt->GetComponent<np::Text>()) _writtenHint = text->text();
  // Starting from the default label makes RefreshHint leave the text alone unless another key or
  // the gamepad is in use.
  _hintLabel = KeyBindings::Label(binding->defaultKey);
  RefreshHint();
}

void KeyBoardListener::RefreshHint() {
  const KeyBindings::Binding* binding = KeyBindings::Find(_action);
  np::GameObject* prompt = _textKeyControlPrompt.Get();
  auto* text = prompt ? prompt->GetComponent<np::Text>() : nullptr;
  if (!binding || !text) return;
  const std::string label = KeyBindings::Label(KeyBindings::GamepadInUse() ? binding->gamepadButton : ActiveKey());
  if (label == _hintLabel) return;
  _hintLabel = label;
  // The language files write each hint with the default key first ("E  use").
  const std::string written = KeyBindings::Label(binding->defaultKey);
  // With "E" as the default label and "F" as the new one, "E  use" becomes "F  use". Building from
  // _writtenHint rather than the shown text lets the next change find the default label again. A
  // hint that does not start with that label stays as written.
  if (_writtenHint.starts_with(written)) text->SetText(label + _writtenHint.substr(written.size()));
}

void KeyBoardListener::Remove() {
  if (auto* prompt = _textKeyControlPrompt.Get()) np::Destroy(prompt);
  np::Destroy(this);
}

void KeyBoardListener::ShowKeyHint(bool shown) {
  // The hint and the listener are switched together, so no key is advertised while its listener is
  // disabled.
  if (auto* prompt = _textKeyControlPrompt.Get()) prompt->SetActive(shown);
  ToggleKeyBoard(shown);
}

// ---- SpeedKeyListener ----

void SpeedKeyListener::Awake() {
  // The listener must sit on the same object; without one this component has nothing to react to.
  _keyBoardListener = GetComponent<KeyBoardListener>();
  if (auto* listener = _keyBoardListener.Get()) listener->KeyPressed.Subscribe(this, &SpeedKeyListener::OnKeyPressed);
}

void SpeedKeyListener::OnKeyPressed() {
  if (auto* button = GetComponent<np::Button>()) button->Press();
}

// ---- MouseControlChecker ----

void MouseControlChecker::Awake() {
  if (GameSessionData::CurrentPlatform != GameSessionData::STANDALONE) {
    RemoveSelf();
    // Leaves before LateAwake, which would switch the controller to keyboard control on a platform
    // that is not the desktop.
    return;
  }
  LateAwake();
}

void MouseControlChecker::RemoveSelf() { np::Destroy(this); }

void MouseControlChecker::LateAwake() {
  if (auto* fps = _fps.Get()) fps->SetKeyBoardControl();
  KeyBindings::ApplyToMovement();
}

}  // namespace nightpaw

using nightpaw::CrounchButton;
using nightpaw::KeyBoardListener;
using nightpaw::MouseControlChecker;
using nightpaw::SpeedKeyListener;
NP_REGISTER(CrounchButton, ButtonKeyCodeWorker) {
  type.Field("_fPS", &CrounchButton::_fPS).Field("_crounchSprite", &CrounchButton::_crounchSprite);
  type.Operation("OnKeyPressed", &CrounchButton::OnKeyPressed);
}
NP_REGISTER(KeyBoardListener, Component) {
  type.Field("_keyCode", &KeyBoardListener::_keyCode)
      .Field("_keyCodeStandAlone", &KeyBoardListener::_keyCodeStandAlone)
      .Field("_textKeyControlPrompt", &KeyBoardListener::_textKeyControlPrompt)
      .Field("_action", &KeyBoardListener::_action)
      .Field("_webGLFpsControllesChoiser", &KeyBoardListener::_webGLFpsControllesChoiser);
}
NP_REGISTER(SpeedKeyListener, Component) {}
NP_REGISTER(MouseControlChecker, Component) { type.Field("_fps", &MouseControlChecker::_fps); }
