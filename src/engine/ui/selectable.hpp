// Selectable: the base of widgets the player presses, drags or moves to with the keyboard:
// Button, Slider, Toggle and FixedJoystick.
//
// A widget takes the touches that begin on its rectangle while it is interactable and enabled on
// an enabled canvas; such a touch is claimed (Input::CaptureTouch) and never reaches the game. A
// touch that begins on a non-interactable widget goes on to the game. Colours: the target graphic
// (_targetGraphic, else the graphic on the same object) is tinted with _normalColor, _pressedColor
// while held, _selectedColor while chosen with the keyboard or gamepad, and _disabledColor when
// not interactable.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/types.hpp"

namespace np {

class Graphic;
class RectTransform;

// A call bound in scene data: a registered operation of a component, with an optional argument.
//   { "target": "@settings:SettingMenu", "operation": "ShowSettingPanel" }
//   { "target": "@panel:Tab", "operation": "SetIndex", "number": 2 }
struct UiCall {
  Ref<Component> target;
  std::string operation;
  float number = 0;
  std::string text;
  void Invoke() const;
};

// What a widget hears from the pointer (screen pixels).
struct PointerEvent {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 pressPosition{0};
};

enum class MoveDirection { Left, Right, Up, Down };

class Selectable : public Component {
 public:
  bool _interactable = true;
  Ref<Graphic> _targetGraphic;
  Color _normalColor = Color::White();
  Color _highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color _selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return _interactable; }
  void SetInteractable(bool on);
  // Interactable, enabled, on an active object and under an enabled canvas.
  bool IsInteractable() const;
  Color normalColor() const { return _normalColor; }
  Color pressedColor() const { return _pressedColor; }
  Color disabledColor() const { return _disabledColor; }

  bool isPressed() const { return pressedFinger_ >= 0; }
  bool isSelected() const;
  // Makes it the widget the keyboard and gamepad act on.
  void Select();
  // Whether keyboard and gamepad navigation stops on it (the joystick doesn't).
  virtual bool navigable() const { return true; }

  RectTransform* rectTransform() const;
  Graphic* targetGraphic() const;

  // Pointer and keyboard handling, called by the interface system.
  virtual void OnPointerDown(const PointerEvent& e);
  virtual void OnDrag(const PointerEvent& /*e*/) {}
  // inside: whether the finger was lifted over the widget.
  virtual void OnPointerUp(const PointerEvent& e, bool inside);
  // Enter or the gamepad's A while selected.
  virtual void OnSubmit() {}
  // Arrows or d-pad while selected; answers true when the widget used the move itself.
  virtual bool OnMove(MoveDirection /*direction*/) { return false; }
  // The finger was taken away (the widget was disabled, the touch cancelled, Release()).
  virtual void OnPointerCancel();

  int pressedFinger() const { return pressedFinger_; }

  // Applies the state colour to the target graphic (the interface system does it every frame).
  void UpdateTint();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  int pressedFinger_ = -1;
};

class Button : public Selectable {
 public:
  // Calls bound in scene data; they run after onClick's handlers.
  std::vector<UiCall> _onClick;
  Event<> onClick;

  // Clicks it as a player would (raises onClick when interactable).
  void Press();

  void OnPointerUp(const PointerEvent& e, bool inside) override;
  void OnSubmit() override;
};

}  // namespace np
