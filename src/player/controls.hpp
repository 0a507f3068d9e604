// The on-screen crouch button and the keyboard helpers of the desktop and browser builds.
//
// On phones the keyboard helpers remove themselves at creation, so no key ever raises
// KeyPressed there; in the desktop and browser builds a key stands in for each on-screen button.
#pragma once
#include <string>

#include "engine/core/event.hpp"
#include "engine/ui/sprite.hpp"
#include "player/fps_controller_player.hpp"
#include "ui/dinamic_ui.hpp"
#include "ui/ui_interfaces.hpp"

namespace nightpaw {

class KeyBoardListener;

class CrounchButton : public ButtonKeyCodeWorker {
 public:
  np::Ref<FPSControllerPlayer> _fPS;
  np::Sprite _crounchSprite;  // shown while crouching

  void OnKeyPressed() override;
  void SignActionInAwake() override;
  void UnsignAction() override;
  // The crouch button stays on screen whatever hides the others.
  void Hide() override {}

 private:
  void OnPlayerCrunch(bool crouching);
  np::Sprite _stayDefaultSprite;
};

class KeyBoardListener : public np::Component, public IKeyHint {
 public:
  np::Event<> KeyPressed;

  std::string _keyCode;            // key in the browser build
  std::string _keyCodeStandAlone;  // key in the desktop build when no action is named
  std::string _action;  // the remappable action ("use", ui/settings/key_bindings.hpp) whose key it is
  np::Ref<np::GameObject> _textKeyControlPrompt;  // the key's hint beside the button
  bool _webGLFpsControllesChoiser = false;

  // Destroys the hint and the listener.
  void Remove();
  void ShowKeyHint(bool shown) override;
  void ToggleKeyBoard(bool state) { SetEnabled(state); }
  // The key this build listens to ("" when none); the action's gamepad button works too.
  std::string ActiveKey() const;

  void Update() override;

 protected:
  void Awake() override;
  // The hint names the key chosen in the settings (or the gamepad's button while a gamepad is in
  // use) instead of the default key it was written with.
  void Start() override;

 private:
  void RefreshHint();
  std::string _writtenHint;  // the hint as the language file writes it ("E  use")
  std::string _hintLabel;    // the key or button it names now
};

// Clicks the button on its own object when its listener's key is pressed.
class SpeedKeyListener : public np::Component {
 public:
 protected:
  void Awake() override;

 private:
  void OnKeyPressed();
  np::Ref<KeyBoardListener> _keyBoardListener;
};

// Switches the controller to mouse look and keyboard movement in the desktop build; removes
// itself on phones and in the browser.
class MouseControlChecker : public np::Component {
 public:
  np::Ref<FPSControllerPlayer> _fps;

  virtual void RemoveSelf();
  virtual void LateAwake();

 protected:
  void Awake() override;
};

// The keyboard helpers stay only in builds with a keyboard.
bool BuildHasKeyboard();

}  // namespace nightpaw
