/*
 * A tab press travels from ChangeActiveTab through the ShowTab event to TabBlock, which hides the
 * current tab's panel and activates the pressed one. Activation also writes the tab's mode to
 * GameSessionData, so the visible panel and the stored difficulty change together. TabBlock sets
 * the opening state in Start and stops listening when the scene is about to close.
 */
#include "session/mode_tabs.hpp"

#include "engine/scene/registry.hpp"
#include "session/game_session_data.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

void MenuWindow::Show() { gameObject().SetActive(true); }
void MenuWindow::Hide() { gameObject().SetActive(false); }

void Tab::Awake() {
  _button = GetComponent<np::Button>();
  _textButton = GetComponentInChildren<np::Text>(true);
}

void Tab::ChangeActiveTab() { ShowTab.Raise(this); }

void Tab::ActivateMenu() {
  _isActive = true;
  if (auto* button = _button.Get()) {
    // The current tab cannot be pressed again while its panel is up, and its label keeps the
    // button's pressed colour to mark the choice. HideMenu reverses both.
    button->SetInteractable(false);
    if (auto* text = _textButton.Get()) text->SetColor(button->pressedColor());
  }
  if (auto* window = MenuWindow.Get()) window->Show();
  // Runs even when the button or panel is missing, so the mode is applied regardless of what is on
  // screen.
  SetParamsTab();
}

void Tab::HideMenu() {
  _isActive = false;
  if (auto* button = _button.Get()) {
    if (auto* text = _textButton.Get()) text->SetColor(button->normalColor());
    button->SetInteractable(true);
  }
  if (auto* window = MenuWindow.Get()) window->Hide();
}

// The four modes share one global value, so the tab activated last decides the difficulty. A
// default tab writes it too, without any press.
void GhostTab::SetParamsTab() { GameSessionData::CurrentValueDifficulty = GameSessionData::GhostMode; }
void EasyTab::SetParamsTab() { GameSessionData::CurrentValueDifficulty = GameSessionData::EasyMode; }
void NormalTab::SetParamsTab() { GameSessionData::CurrentValueDifficulty = GameSessionData::NormalMode; }
void HardTab::SetParamsTab() { GameSessionData::CurrentValueDifficulty = GameSessionData::HardMode; }

void TabBlock::Start() {
  if (auto* controller = _sceneController.Get()) controller->BeforeCloseScene.Subscribe(this, &TabBlock::OnBeforeCloseScene);
  for (auto& ref : _tabs) {
    Tab* tab = ref.Get();
    if (!tab) continue;
    tab->ShowTab.Subscribe(this, &TabBlock::OnShowTab);
    if (tab->IsDefaultTab) {
      // With several default tabs each is activated in turn; the last one stays current.
      _ativeTab = tab;
      tab->ActivateMenu();
    } else {
      tab->HideMenu();
    }
  }
}

void TabBlock::OnShowTab(Tab* tab) {
  // Hiding comes before activating. If the current tab itself arrives here, it is hidden and then
  // shown again; the reverse order would leave it hidden.
  if (auto* active = _ativeTab.Get()) active->HideMenu();
  _ativeTab = tab;
  if (tab) tab->ActivateMenu();
}

// The controller raises this before it begins loading, so a tab pressed while the next scene loads
// no longer changes the panel or the difficulty.
void TabBlock::OnBeforeCloseScene() {
  if (auto* controller = _sceneController.Get()) controller->BeforeCloseScene.Unsubscribe(this, &TabBlock::OnBeforeCloseScene);
  for (auto& ref : _tabs)
    if (Tab* tab = ref.Get()) tab->ShowTab.Unsubscribe(this, &TabBlock::OnShowTab);
}

}  // namespace nightpaw

using nightpaw::EasyMenu;
using nightpaw::EasyTab;
using nightpaw::GhostMenu;
using nightpaw::GhostTab;
using nightpaw::HardMenu;
using nightpaw::HardTab;
using nightpaw::MenuWindow;
using nightpaw::NormalMenu;
using nightpaw::NormalTab;
using nightpaw::OtherMenu;
using nightpaw::Tab;
using nightpaw::TabBlock;

NP_REGISTER(MenuWindow, Component) {}
NP_REGISTER(EasyMenu, MenuWindow) {}
NP_REGISTER(GhostMenu, MenuWindow) {}
NP_REGISTER(NormalMenu, MenuWindow) {}
NP_REGISTER(HardMenu, MenuWindow) {}
NP_REGISTER(OtherMenu, MenuWindow) {}

// Tab leaves SetParamsTab pure virtual and cannot be instantiated, hence the abstract
// registration; the four mode tabs below are the concrete types.
NP_REGISTER_ABSTRACT(Tab, Component) {
  type.Field("IsDefaultTab", &Tab::IsDefaultTab).Field("MenuWindow", &Tab::MenuWindow);
  type.Operation("ChangeActiveTab", &Tab::ChangeActiveTab);
}
NP_REGISTER(GhostTab, Tab) {}
NP_REGISTER(EasyTab, Tab) {}
NP_REGISTER(NormalTab, Tab) {}
NP_REGISTER(HardTab, Tab) {}

NP_REGISTER(TabBlock, Component) {
  type.Field("_tabs", &TabBlock::_tabs).Field("_sceneController", &TabBlock::_sceneController);
}
