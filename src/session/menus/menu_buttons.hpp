// The menus' buttons: scene buttons, the play button that waits for the ad system with the buttons
// it locks, the day-selection buttons and their container, and the in-game way back to the menu.
#pragma once
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "session/scene_controller.hpp"

namespace np {
class Button;
class Text;
}  // namespace np

namespace nightpaw {

// Loads a scene when its button is clicked. Like every menu button below, its operation is bound
// to the button's click in scene data (the button's "_onClick").
class ButtonSceneLoader : public np::Component {
 public:
  np::Ref<nightpaw::SceneController> _sceneController;
  SceneController::Scenes _nextScene = SceneController::Scenes::MenuScene;

  SceneController* GetSceneController() const { return _sceneController.Get(); }
  virtual void Play();

 protected:
  void Awake() override;
  np::Button* OwnButton() const { return _button.Get(); }

 private:
  np::Ref<np::Button> _button;
};

// A button that other buttons lock themselves on.
class IBlockerDependentButtons {
 public:
  virtual ~IBlockerDependentButtons() = default;
  np::Event<> MainButtonPressed;
};

// Locks its own button when the blocker on `_iBlockerDependentButtonsGO` is pressed.
class DependentGroupButton : public np::Component {
 public:
  np::Ref<np::GameObject> _iBlockerDependentButtonsGO;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnMainButtonPressed();
  IBlockerDependentButtons* Blocker() const;
  np::Ref<IBlockerDependentButtons> _blockerDependentButtons;
};

// One day button of the day selection.
class DayStarter : public np::Component {
 public:
  np::Event<> DaySelected;

  int _dayNum = 1;
  np::Ref<np::Text> _text;
  np::Ref<nightpaw::SceneController> _sceneController;
  np::Ref<np::GameObject> _lock;

  void LoadDay();
  void BlockButton();
  np::Button* Button() const { return _button.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnAfterShowedLoader();
  np::Ref<np::Button> _button;
  bool _numbered = false;
};

// The parent of the day buttons: once one day is chosen, every day button locks.
class DayButtonsContainer : public np::Component {
 public:
  const std::vector<np::Ref<DayStarter>>& DayStarters() const { return _dayStarters; }

 protected:
  void Awake() override;

 private:
  void OnDaySelected();
  void UnsubscribeAll();
  std::vector<np::Ref<DayStarter>> _dayStarters;
};

// The in-game button back to the main menu.
class MainMenuButtonInGame : public np::Component {
 public:
  void LoadMainMenu();
};

}  // namespace nightpaw
