// The difficulty scene's mode choice: descriptive panels, the tabs that show them and set the
// mode, and the tab group.
#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace nightpaw {

class SceneController;

// A panel that is shown and hidden by activating its scene object.
class MenuWindow : public np::Component {
 public:
  virtual void Show();
  virtual void Hide();
};
class EasyMenu : public MenuWindow {};
class GhostMenu : public MenuWindow {};
class NormalMenu : public MenuWindow {};
class HardMenu : public MenuWindow {};
class OtherMenu : public MenuWindow {};

// A button that shows one panel; each mode's tab also sets the mode.
class Tab : public np::Component {
 public:
  np::Event<Tab*> ShowTab;

  bool IsDefaultTab = false;
  np::Ref<nightpaw::MenuWindow> MenuWindow;

  // Bound to the tab's button.
  void ChangeActiveTab();
  // Shows the panel, marks the tab as pressed and applies its mode.
  void ActivateMenu();
  // Hides the panel and makes the tab pressable again.
  void HideMenu();

  bool IsActiveTab() const { return _isActive; }

  virtual void SetParamsTab() = 0;

 protected:
  void Awake() override;

 private:
  np::Ref<np::Button> _button;     // on the same object
  np::Ref<np::Text> _textButton;   // the first text among its children
  bool _isActive = false;
};

class GhostTab : public Tab {
 public:
  void SetParamsTab() override;
};
class EasyTab : public Tab {
 public:
  void SetParamsTab() override;
};
class NormalTab : public Tab {
 public:
  void SetParamsTab() override;
};
class HardTab : public Tab {
 public:
  void SetParamsTab() override;
};

class TabBlock : public np::Component {
 public:
  std::vector<np::Ref<Tab>> _tabs;
  np::Ref<SceneController> _sceneController;

  Tab* ActiveTab() const { return _ativeTab.Get(); }

 protected:
  void Start() override;

 private:
  void OnShowTab(Tab* tab);
  void OnBeforeCloseScene();

  np::Ref<Tab> _ativeTab;
};

}  // namespace nightpaw
