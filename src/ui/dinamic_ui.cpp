/*
 * Shows and hides on-screen buttons, the name tip of the item in sight, the day text and timed
 * tips. Buttons and the item tip are marked as on in Awake and then hidden, and from there IsOn
 * lets a repeated Hide return early. Their subscriptions are released when the scene closes or
 * when the object is destroyed. The item tip follows the sight's SeeItem event, while a timed tip
 * is ended by its own routine or by BrokenShow.
 */
#include "ui/dinamic_ui.hpp"

#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "session/game_session_data.hpp"
#include "session/scene_controller.hpp"
#include "ui/ui_interfaces.hpp"

namespace nightpaw {

void DinamicUIButton::Awake() {
  BeforeAwake();
  // Hide does nothing while IsOn is false, so the flag starts true to make the Hide below really
  // switch off the image, the button and the key hint. The components must be fetched before that
  // call, or SetState would find none to change.
  IsOn = true;
  if (SceneController* sc = _sceneController.Get()) sc->BeforeCloseScene.Subscribe(this, &DinamicUIButton::OnBeforeCloseScene);
  _imageButton = GetComponent<np::Image>();
  _button = GetComponent<np::Button>();
  SignActionInAwake();
  _signed = true;
  Hide();
}

void DinamicUIButton::OnBeforeCloseScene() {
  if (SceneController* sc = _sceneController.Get()) sc->BeforeCloseScene.Unsubscribe(this, &DinamicUIButton::OnBeforeCloseScene);
  // _signed makes UnsignAction run once: after the closing of the scene has cleared it, OnDestroy
  // finds nothing left to release.
  if (_signed) UnsignAction();
  _signed = false;
}

void DinamicUIButton::OnDestroy() {
  // A button removed without a scene change still lets go of what it listened to.
  if (_signed) OnBeforeCloseScene();
}

void DinamicUIButton::Show() {
  if (!IsOn) SetState(true);
}
void DinamicUIButton::Hide() {
  if (IsOn) SetState(false);
}

void DinamicUIButton::SetState(bool state) {
  if (np::Button* b = _button.Get()) b->SetInteractable(state);
  if (np::Image* i = _imageButton.Get()) i->SetEnabled(state);
  if (auto* hint = dynamic_cast<IKeyHint*>(KeyBoardListener.Get())) hint->ShowKeyHint(state);
  IsOn = state;
}

void DinamicUIButton::OnHideShowControlling(bool hasSee) {
  if (hasSee)
    Show();
  else
    Hide();
}

void DinamicUIButton::HideButtonForever() {
  if (np::Image* i = _imageButton.Get()) i->SetEnabled(false);
  if (np::Button* b = _button.Get()) b->SetInteractable(false);
  // The key listener stays: shown again, the button takes its key back.
  if (auto* hint = KeyBoardListener.Get()) hint->ShowKeyHint(false);
}

void TipsItem::Awake() {
  IsOn = true;
  _tipsField = GetComponent<np::Text>();
  if (auto* eyes = _eyesPlayer.Get()) eyes->SeeItem.Subscribe(this, &TipsItem::OnSeeItem);
  if (SceneController* sc = _sceneController.Get()) sc->BeforeCloseScene.Subscribe(this, &TipsItem::Unsubscribe);
  Hide();
}

void TipsItem::Unsubscribe() {
  if (auto* eyes = _eyesPlayer.Get()) eyes->SeeItem.Unsubscribe(this, &TipsItem::OnSeeItem);
  if (SceneController* sc = _sceneController.Get()) sc->BeforeCloseScene.Unsubscribe(this, &TipsItem::Unsubscribe);
}

void TipsItem::OnDestroy() { Unsubscribe(); }

void TipsItem::OnSeeItem(bool seen) {
  if (!seen) {
    Hide();
    return;
  }
  auto* eyes = _eyesPlayer.Get();
  IUIItem* item = eyes ? eyes->SelectedUIItem() : nullptr;
  if (!item) return;
  // A different item clears the old tip first, which also turns IsOn off and lets the rest run.
  // With item 7 shown, seeing 7 again returns at the IsOn check, while seeing 9 hides 7 and puts
  // up the name of 9.
  if (item->UIItemId() != _previewsInstansIdItem) Hide();
  if (IsOn) return;
  _previewsInstansIdItem = item->UIItemId();
  const TextKey name = item->GetNameForTips();
  if (name.empty()) return;
  if (np::Text* t = _tipsField.Get()) {
    t->SetText(GetTextByKey(name.key));
    t->SetEnabled(true);
  }
  IsOn = true;
}

void TipsItem::Show() {
  if (np::Text* t = _tipsField.Get()) t->SetEnabled(true);
  IsOn = true;
}

void TipsItem::Hide() {
  if (!IsOn) return;
  if (np::Text* t = _tipsField.Get()) {
    t->SetText("");
    t->SetEnabled(false);
  }
  IsOn = false;
  _previewsInstansIdItem = 0;
}

np::Text* DayText::TextObject() {
  if (!_text) _text = GetComponent<np::Text>();
  return _text.Get();
}

void DayText::Start() {
  // The space is added here, so the translation holds only the word: "Day" on day 2 gives "Day 2".
  if (np::Text* t = TextObject()) t->SetText(GetTextByKey(_dayKey) + " " + std::to_string(GameSessionData::CurrentDay));
}

void DayOpenTips::Awake() {
  _text = GetComponent<np::Text>();
  if (np::Text* t = _text.Get()) t->SetEnabled(false);
}

bool DayOpenTips::Showing() const {
  const np::Text* t = _text.Get();
  return t && t->enabled();
}

void DayOpenTips::ShowTips() {
  np::Text* t = _text.Get();
  // A tip already up is not extended: with _duration 3, a second call after 2 seconds still lets
  // it vanish at 3.
  if (!t || t->enabled()) return;
  t->SetEnabled(true);
  _timer = StartRoutine(HideAfter());
}

np::Routine DayOpenTips::HideAfter() {
  co_await np::Seconds(_duration);
  if (np::Text* t = _text.Get()) t->SetEnabled(false);
}

void DayOpenTips::BrokenShow() {
  if (!Showing()) return;
  _text->SetEnabled(false);
  // Without this the old routine would go on and hide a later tip too early: broken off after 2 of
  // 3 seconds and shown again at once, the tip would vanish 1 second later.
  StopRoutine(_timer);
}

// The name in scene data differs from the member's, so it has to stay as it is when the member is
// renamed.
NP_REGISTER_ABSTRACT(DinamicUI, TextManager) { type.Field("SceneController", &DinamicUI::_sceneController); }
NP_REGISTER_ABSTRACT(DinamicUIButton, DinamicUI) { type.Field("KeyBoardListener", &DinamicUIButton::KeyBoardListener); }
NP_REGISTER_ABSTRACT(ButtonKeyCodeWorker, DinamicUIButton) {}
NP_REGISTER(TipsItem, DinamicUI) { type.Field("_eyesPlayer", &TipsItem::_eyesPlayer); }
NP_REGISTER(DayText, TextManager) {}
NP_REGISTER(DayOpenTips, Component) { type.Field("_duration", &DayOpenTips::_duration); }

}  // namespace nightpaw

using nightpaw::Tip;
NP_RECORD(Tip) { type.RequiredField("WordKey", &Tip::WordKey).RequiredField("Value", &Tip::Value); }
