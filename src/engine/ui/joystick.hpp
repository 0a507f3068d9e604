// FixedJoystick: an on-screen stick that stays where it was placed.
//
// A finger that begins on the joystick's rectangle drives it until lifted: Direction() is the
// finger's offset from the rectangle's centre divided by its radius (half the smaller side),
// limited to length 1, with x to the right and y up (forwards). Inside the dead zone (a length
// below _deadZone) the direction is zero. The handle (_handle, else the first child rectangle) is
// drawn at direction x radius x _handleRange from the centre. Release() lets go as if the finger
// were lifted: the direction returns to zero and the finger no longer moves it.
#pragma once
#include "engine/ui/selectable.hpp"

namespace np {

class FixedJoystick : public Selectable {
 public:
  float _handleRange = 1;
  float _deadZone = 0;
  Ref<RectTransform> _handle;

  Vec2 Direction() const { return direction_; }
  float Horizontal() const { return direction_.x; }
  float Vertical() const { return direction_.y; }
  void Release();
  float handleRange() const { return _handleRange; }
  float deadZone() const { return _deadZone; }
  void SetHandleRange(float r) { _handleRange = r < 0 ? 0 : r; }
  void SetDeadZone(float d) { _deadZone = d < 0 ? 0 : d; }

  bool navigable() const override { return false; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool inside) override;
  void OnPointerCancel() override;
  void OnDisable() override;

  void UpdateVisuals();

 private:
  void Follow(Vec2 screenPoint);
  Vec2 direction_{0};
};

}  // namespace np
