// Interface elements that come and go: on-screen buttons, the name tip of the item in sight, the
// day text and timed tips.
#pragma once
#include <string>

#include "engine/core/object.hpp"
#include "localization/text_key.hpp"
#include "localization/text_manager.hpp"

namespace np {
class Button;
class Image;
class Text;
}  // namespace np

namespace nightpaw {

class IItemSight;
class IKeyHint;
class SceneController;

// A value of a settings slider and the text key that names it.
struct Tip {
  TextKey WordKey;
  int Value = 0;
};

class DinamicUI : public TextManager {
 public:
  np::Ref<nightpaw::SceneController> _sceneController;  // "SceneController" in scene data
  bool IsOn = false;

  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// An on-screen button; every one starts hidden.
class DinamicUIButton : public DinamicUI {
 public:
  np::Ref<IKeyHint> KeyBoardListener;  // optional

  void Show() override;
  void Hide() override;
  virtual void OnKeyPressed() = 0;
  virtual void BeforeAwake() {}
  virtual void SignActionInAwake() = 0;
  virtual void UnsignAction() = 0;
  virtual void HideButtonForever();
  virtual void OnHideShowControlling(bool hasSee);
  virtual void SetState(bool state);

  np::Image* ImageButton() const { return _imageButton.Get(); }
  np::Button* Button() const { return _button.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnBeforeCloseScene();
  np::Ref<np::Image> _imageButton;
  np::Ref<np::Button> _button;
  bool _signed = false;
};

// The base of buttons that only act (crouch, energy, in-game settings): nothing to undo on close.
class ButtonKeyCodeWorker : public DinamicUIButton {
 public:
  void UnsignAction() override {}
};

// The name tip of the item the player looks at.
class TipsItem : public DinamicUI {
 public:
  np::Ref<IItemSight> _eyesPlayer;

  void Show() override;
  void Hide() override;
  int ShownItemId() const { return _previewsInstansIdItem; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSeeItem(bool seen);
  void Unsubscribe();
  np::Ref<np::Text> _tipsField;
  int _previewsInstansIdItem = 0;
};

// "Day 2" on the day window.
class DayText : public TextManager {
 public:
  static constexpr const char* _dayKey = "day";
  np::Text* TextObject();

 protected:
  void Start() override;

 private:
  np::Ref<np::Text> _text;
};

// A tip shown for a while (after a purchase, for example).
class DayOpenTips : public np::Component {
 public:
  float _duration = 3;

  void ShowTips();
  void BrokenShow();
  bool Showing() const;

 protected:
  void Awake() override;

 private:
  np::Routine HideAfter();
  np::Ref<np::Text> _text;
  np::RoutineHandle _timer;
};

}  // namespace nightpaw

// In scene data: {"WordKey": text key, "Value": int}.
NP_DECLARE_RECORD(nightpaw::Tip)
