/*
 * Turns a touch on the stick into a direction no longer than 1 and moves the handle to match.
 * Press and drag set direction_ through Follow; release, cancel and disabling return it to zero.
 * UpdateVisuals places the handle from the current direction_.
 */
#include "engine/ui/joystick.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace np {

void FixedJoystick::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  Follow(e.position);
}

void FixedJoystick::OnDrag(const PointerEvent& e) {
  if (isPressed()) Follow(e.position);
}

void FixedJoystick::OnPointerUp(const PointerEvent& e, bool inside) {
  Selectable::OnPointerUp(e, inside);
  direction_ = Vec2(0);
  UpdateVisuals();
}

void FixedJoystick::OnPointerCancel() {
  Selectable::OnPointerCancel();
  direction_ = Vec2(0);
  UpdateVisuals();
}

void FixedJoystick::Release() {
  // A held stick goes through the cancel path so that Selectable's part of the press ends too.
  if (isPressed())
    OnPointerCancel();
  else
    direction_ = Vec2(0);
  UpdateVisuals();
}

void FixedJoystick::OnDisable() {
  Selectable::OnDisable();
  direction_ = Vec2(0);
}

void FixedJoystick::Follow(Vec2 p) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiRect r = rt->screenRect();
  const float radius = std::min(r.width, r.height) * 0.5f;
  if (radius <= 0) return;
  // With a radius of 50, a touch 25 right of the centre gives 0.5, and one 100 away gives 2, which
  // is cut to 1 below.
  Vec2 v = (p - Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f)) / radius;
  const float length = glm::length(v);
  if (length < _deadZone || length == 0)
    v = Vec2(0);
  else if (length > 1)
    v /= length;
  direction_ = v;
  UpdateVisuals();
}

void FixedJoystick::UpdateVisuals() {
  // Without an assigned handle, the first child with a RectTransform serves.
  RectTransform* handle = _handle.Get();
  if (!handle)
    for (Transform* child : transform().children())
      if ((handle = child->gameObject().GetComponent<RectTransform>())) break;
  RectTransform* rt = rectTransform();
  if (!handle || !rt) return;
  const float radius = std::min(rt->rect().width, rt->rect().height) * 0.5f;
  handle->SetAnchoredPosition(direction_ * radius * _handleRange);
}

}  // namespace np
