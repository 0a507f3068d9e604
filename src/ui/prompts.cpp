/*
 * Runs timed prompt windows, one display at a time. ShowMessage takes a text key from the item,
 * ShowWithDuration fills the window and starts Display, and Display adds up frame times until the
 * duration has passed or a stop is requested. Hiding a running display only sets a flag that the
 * routine reads on a later frame; a message that arrives meanwhile waits for EndShowedPrompt and
 * is shown then. The failed-use prompt is fed by the sight's event, and the reward prompt puts in
 * its own text and an agree button.
 */
#include "ui/prompts.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "session/game_session_data.hpp"
#include "ui/ui_interfaces.hpp"

namespace nightpaw {

void PromptPanel::Awake() { _agreeButtonReward = GetComponentInChildren<AgreeButtonReward>(true); }

void PromptPanel::SetStateAgreeButton(bool state) {
  if (AgreeButtonReward* b = _agreeButtonReward.Get()) b->ActivateAgreeButtonReward(state);
}

void PromptCanvasUIGroup::Awake() {
  _ParentForPromt = GetComponentInChildren<UIMarker>(true);
  SetCanvasEnabled(false);  // idle until the first message
  LateAwake();
}

void PromptCanvasUIGroup::ShowMessage(IUIItem& item, float duration, bool checkCash) {
  // With checkCash set, a message for the item already on display is dropped, so repeated failed
  // uses do not restart it. Another item, or checkCash false, goes on and replaces the text.
  if (checkCash && _isOn && item.UIItemId() == _previousIdItem) return;
  std::string key = item.CheckDoneTasks();
  if (key.empty()) return;
  _Item = &item;
  _ItemStringKey = std::move(key);
  _previousIdItem = item.UIItemId();
  ShowWithDuration(duration);
  _Item = nullptr;  // items may go away; only the key is kept for a restart
}

void PromptCanvasUIGroup::ShowWithDuration(float duration) {
  if (_isOn) {
    // Restart: end the running display, then show the newest text. One subscription however
    // many messages arrive before the display ends, so the restart shows once, not blank.
    if (!_restartPending) {
      _restartPending = true;
      EndShowedPrompt.Subscribe(this, &PromptCanvasUIGroup::OnEndBeforeRestart);
    }
    // _isOn is true here, so this only requests the stop; the canvas is switched off when Display
    // reaches its end.
    HideGroup();
    return;
  }
  EnsureWindow();
  if (!_TextManager) _TextManager = GetComponent<TextManager>();
  SetText();
  _isOn = true;
  SetCanvasEnabled(true);
  // Zero or less selects _duration: with its default of 3, a duration of 0 runs 3 seconds and a
  // duration of 5 runs 5.
  StartRoutine(Display(duration > 0 ? duration : _duration));
}

PromptPanel* PromptCanvasUIGroup::EnsureWindow() {
  // One attempt only: when the template cannot be created or has no PromptPanel, later calls
  // return null without trying or logging again.
  if (_PromptPanel || _windowTried) return _PromptPanel.Get();
  _windowTried = true;
  np::Transform* parent = _ParentForPromt ? &_ParentForPromt->transform() : &transform();
  if (np::GameObject* window = np::Instantiate(_promptPanelPrefab, parent)) {
    _PromptPanel = window->GetComponent<PromptPanel>();
    if (!_PromptPanel) np::Log::Error("PromptCanvasUIGroup: template \"", _promptPanelPrefab.path, "\" has no PromptPanel");
  }
  if (PromptPanel* p = _PromptPanel.Get()) p->ClosePromptWindow.Subscribe(this, &PromptCanvasUIGroup::HideGroup);
  return _PromptPanel.Get();
}

void PromptCanvasUIGroup::OnEndBeforeRestart() {
  // Unsubscribed first, so the handler serves one restart and the end of the next display does not
  // bring the prompt up again.
  EndShowedPrompt.Unsubscribe(this, &PromptCanvasUIGroup::OnEndBeforeRestart);
  _restartPending = false;
  ShowWithDuration(0);
}

np::Routine PromptCanvasUIGroup::Display(float duration) {
  float elapsed = 0;
  while (true) {
    co_await np::NextFrame();
    elapsed += np::Time::deltaTime();
    if (elapsed >= duration || _stopShowed) break;
  }
  // Both flags are reset before HideGroup and the event. With _isOn still true, HideGroup would
  // only ask for another stop, and a restart waiting on EndShowedPrompt would find a running
  // display and not show its text.
  _isOn = false;
  _stopShowed = false;
  HideGroup();
  EndShowedPrompt.Raise();
}

void PromptCanvasUIGroup::SetText() {
  if (PromptPanel* p = _PromptPanel.Get())
    if (np::Text* t = p->PromptText()) t->SetText(TextManager::GetTextByKey(_ItemStringKey));
  _Item = nullptr;
  _ItemStringKey.clear();
}

void PromptCanvasUIGroup::HideGroup() {
  if (!_isOn)
    SetCanvasEnabled(false);
  else
    _stopShowed = true;
}

void PromptCanvasUIGroup::ShowGroup() {
  // An idle group keeps its canvas off, so showing the group does not bring back the text of a
  // display that has ended.
  if (_isOn) SetCanvasEnabled(true);
}

void SimplePromptCanvasUIGroup::LateAwake() {
  // Read once, in Awake: with prompts off the group does not subscribe, and no failed use reaches
  // it.
  if (GameSessionData::ShowPromptsCurrent == GameSessionData::ShowPromptsOff) return;
  if (auto* eyes = _eyesPlayer.Get())
    eyes->FailInteractionItem.Subscribe(this, &SimplePromptCanvasUIGroup::OnFailInteraction);
}

void SimplePromptCanvasUIGroup::OnDestroy() {
  if (auto* eyes = _eyesPlayer.Get())
    eyes->FailInteractionItem.Unsubscribe(this, &SimplePromptCanvasUIGroup::OnFailInteraction);
}

void RewardPromptCanvasUIGroup::LateAwake() {
  HideGroup();
  // Creates the window now instead of at the first message, because the agree event can only be
  // subscribed to on an existing panel.
  if (PromptPanel* p = EnsureWindow()) p->AgreeButtonPressed.Subscribe(this, &RewardPromptCanvasUIGroup::OnAgree);
}

void RewardPromptCanvasUIGroup::HideGroup() {
  PromptCanvasUIGroup::HideGroup();
  // The end of a display passes here too, so the agree button stays off until SetText sets it for
  // the next message.
  if (PromptPanel* p = Panel()) p->SetStateAgreeButton(false);
}

void RewardPromptCanvasUIGroup::ShowRewardMessage(IUIItem& item, TypeMessage type) {
  float duration = 0;
  switch (type) {
    case TypeMessage::Watch:
      _messageForWindow = item.CheckDoneTasks();
      duration = _successShowDurationTime;
      break;
    case TypeMessage::Error: _messageForWindow = _errorMsg.key; break;
    case TypeMessage::Granted: _messageForWindow = _successMsg.key; break;
  }
  _agreeForWindow = type == TypeMessage::Watch;
  // checkCash is false so that one item can go from Watch to Granted while its window is still up.
  ShowMessage(item, duration, false);
}

void RewardPromptCanvasUIGroup::SetText() {
  if (PromptPanel* p = Panel()) {
    if (np::Text* t = p->PromptText()) t->SetText(TextManager::GetTextByKey(_messageForWindow));
    p->SetStateAgreeButton(_agreeForWindow);
  }
  _ItemStringKey.clear();
}

NP_REGISTER(AgreeButtonReward, Component) {}
NP_REGISTER(PromptPanel, Component) {
  type.Field("_text", &PromptPanel::_text);
  type.Operation("CloseWindow", &PromptPanel::CloseWindow);
  type.Operation("Agree", &PromptPanel::Agree);
}
NP_REGISTER(PromptCanvasUIGroup, CanvasUIGroup) {
  type.Field("_promptPanelPrefab", &PromptCanvasUIGroup::_promptPanelPrefab);
  type.Field("_duration", &PromptCanvasUIGroup::_duration);
}
NP_REGISTER(SimplePromptCanvasUIGroup, PromptCanvasUIGroup) { type.Field("_eyesPlayer", &SimplePromptCanvasUIGroup::_eyesPlayer); }
NP_REGISTER(RewardPromptCanvasUIGroup, PromptCanvasUIGroup) {
  type.Field("_errorMsg", &RewardPromptCanvasUIGroup::_errorMsg);
  type.Field("_successMsg", &RewardPromptCanvasUIGroup::_successMsg);
  type.Field("_successShowDurationTime", &RewardPromptCanvasUIGroup::_successShowDurationTime);
}

}  // namespace nightpaw
