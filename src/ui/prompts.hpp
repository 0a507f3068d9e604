// Timed prompt windows: the failed-use prompt and the rewarded-advert prompt.
#pragma once
#include <string>

#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "ui/ui_group.hpp"

namespace np {
class Text;
}

namespace nightpaw {

class IItemSight;
class IUIItem;

// Marks the window's agree button.
class AgreeButtonReward : public np::Component {
 public:
  void ActivateAgreeButtonReward(bool state) { gameObject().SetActive(state); }
};

// The prompt window itself (a template).
class PromptPanel : public np::Component {
 public:
  np::Event<> ClosePromptWindow;
  np::Event<> AgreeButtonPressed;

  np::Ref<np::Text> _text;
  np::Text* PromptText() const { return _text.Get(); }

  void CloseWindow() { ClosePromptWindow.Raise(); }
  void Agree() { AgreeButtonPressed.Raise(); }
  void SetStateAgreeButton(bool state);

 protected:
  void Awake() override;

 private:
  np::Ref<AgreeButtonReward> _agreeButtonReward;
};

class PromptCanvasUIGroup : public CanvasUIGroup {
 public:
  // A display has ended (its time ran out, it was stopped or closed).
  np::Event<> EndShowedPrompt;

  np::TemplateRef _promptPanelPrefab;
  float _duration = 3;

  // The item's missing-task text, unless that item's message is already up.
  void ShowMessage(IUIItem& item) { ShowMessage(item, 0, true); }
  void ShowUnCashMessage(IUIItem& item) { ShowMessage(item, 0, false); }
  void ShowMessage(IUIItem& item, float duration, bool checkCash);
  // Shows the pending text for the default duration.
  void Show() { ShowWithDuration(0); }

  void HideGroup() override;
  void ShowGroup() override;

  bool IsOn() const { return _isOn; }
  PromptPanel* Panel() const { return _PromptPanel.Get(); }

  virtual void LateAwake() {}
  virtual void SetText();

 protected:
  void Awake() override;
  void ShowWithDuration(float duration);
  // The window, created under the marker on first use.
  PromptPanel* EnsureWindow();

  std::string _ItemStringKey;
  IUIItem* _Item = nullptr;  // only between ShowMessage and SetText, within one call

 private:
  np::Routine Display(float duration);
  void OnEndBeforeRestart();

  np::Ref<UIMarker> _ParentForPromt;
  np::Ref<TextManager> _TextManager;
  np::Ref<PromptPanel> _PromptPanel;
  bool _stopShowed = false;
  bool _isOn = false;
  bool _restartPending = false;
  bool _windowTried = false;
  int _previousIdItem = 0;
};

// The failed-use prompt: shows the missing task of an item whose use was refused.
class SimplePromptCanvasUIGroup : public PromptCanvasUIGroup {
 public:
  np::Ref<IItemSight> _eyesPlayer;

  void LateAwake() override;
  void OnDestroy() override;

 private:
  void OnFailInteraction(IUIItem& item) { ShowMessage(item); }
};

class RewardPromptCanvasUIGroup : public PromptCanvasUIGroup {
 public:
  enum class TypeMessage { Error = 0, Watch = 1, Granted = 2 };

  TextKey _errorMsg;
  TextKey _successMsg;
  float _successShowDurationTime = 5;

  void ShowRewardMessage(IUIItem& item, TypeMessage type);

  void LateAwake() override;
  void HideGroup() override;
  void SetText() override;

 private:
  void OnAgree() { HideGroup(); }
  std::string _messageForWindow;
  bool _agreeForWindow = false;
};

}  // namespace nightpaw

NP_ENUM(nightpaw::RewardPromptCanvasUIGroup::TypeMessage, Error, Watch, Granted)
