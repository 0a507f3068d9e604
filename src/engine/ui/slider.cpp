/*
 * Keeps a number within a range and links it to pointer, keys and visuals. Pointer positions
 * become a 0 to 1 fraction of the track, key moves become steps, and both end in SetValue with
 * notification on. UpdateVisuals goes the other way, writing the value's fraction into the anchors
 * of the fill and handle.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace np {

namespace {
float Clean(float v, float lo, float hi, bool whole) {
  // Must come before the clamp, which would let NaN through.
  if (std::isnan(v)) v = lo;
  // A range given backwards is accepted; std::clamp requires lo not to exceed hi.
  if (hi < lo) std::swap(lo, hi);
  v = std::clamp(v, lo, hi);
  if (whole) v = std::round(v);
  return v;
}
}  // namespace

void Slider::SetValue(float v, bool notify) {
  v = Clean(v, _minValue, _maxValue, _wholeNumbers);
  // Compared after cleaning, so dragging past an end or within one whole step raises nothing.
  if (v == _value) return;
  _value = v;
  UpdateVisuals();
  if (!notify) return;
  onValueChanged.Raise(_value);
  // Each call is copied so that setting its number leaves the bound one unchanged.
  for (UiCall call : _onValueChanged) {
    call.number = _value;
    call.Invoke();
  }
}

// Bypasses SetValue, which would skip the visuals for an unchanged value. They must still move: 5
// in 0..10 sits at 0.5, but in 0..20 at 0.25.
void Slider::SetMinValue(float v) {
  _minValue = v;
  _value = Clean(_value, _minValue, _maxValue, _wholeNumbers);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  _maxValue = v;
  _value = Clean(_value, _minValue, _maxValue, _wholeNumbers);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  _wholeNumbers = on;
  _value = Clean(_value, _minValue, _maxValue, _wholeNumbers);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (_maxValue == _minValue) return 0;
  return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t, bool notify) {
  SetValue(_minValue + (_maxValue - _minValue) * std::clamp(t, 0.0f, 1.0f), notify);
}

void Slider::Awake() {
  _value = Clean(_value, _minValue, _maxValue, _wholeNumbers);
  UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEvent& e) {
  // Records the finger first, so value handlers already see the slider as pressed.
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

void Slider::SetFromPointer(Vec2 p) {
  // The track is the area the handle slides in: the handle's parent, else the fill's, else the slider.
  RectTransform* track = nullptr;
  // The handle is tried before the fill; a part whose parent has no RectTransform is passed over.
  for (RectTransform* part : {_handleRect.Get(), _fillRect.Get()})
    if (part && part->transform().parent())
      if ((track = part->transform().parent()->gameObject().GetComponent<RectTransform>())) break;
  if (!track) track = rectTransform();
  if (!track) return;
  const UiRect r = track->screenRect();
  const int axis = vertical() ? 1 : 0;
  const float start = axis == 0 ? r.x : r.y, length = axis == 0 ? r.width : r.height;
  // The length is zero before the first layout and is divided by below.
  if (length <= 0) return;
  // On a track starting at 100 and 200 long, a touch at 150 gives 0.25, or 0.75 when reversed.
  float t = (p[axis] - start) / length;
  if (reversed()) t = 1 - t;
  SetNormalizedValue(t, true);
}

bool Slider::OnMove(MoveDirection d) {
  const bool horizontalMove = d == MoveDirection::Left || d == MoveDirection::Right;
  if (horizontalMove == vertical() || !IsInteractable()) return false;
  float sign = (d == MoveDirection::Right || d == MoveDirection::Up) ? 1.0f : -1.0f;
  if (reversed()) sign = -sign;
  // A range of 0..5 moves by 0.5 unless whole numbers are on.
  const float step = _wholeNumbers ? 1.0f : (_maxValue - _minValue) * 0.1f;
  SetValue(_value + sign * step, true);
  // The move counts as used even at the end of the range, where the value stays put.
  return true;
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const int axis = vertical() ? 1 : 0;
  if (RectTransform* fill = _fillRect.Get()) {
    Vec2 mn = fill->anchorMin(), mx = fill->anchorMax();
    // Reversed, the fill grows from the far end: 0.3 covers 0.7 to 1. The other axis keeps its
    // anchors.
    if (reversed())
      mn[axis] = 1 - t, mx[axis] = 1;
    else
      mn[axis] = 0, mx[axis] = t;
    fill->SetAnchors(mn, mx);
  }
  if (RectTransform* handle = _handleRect.Get()) {
    Vec2 mn = handle->anchorMin(), mx = handle->anchorMax();
    mn[axis] = mx[axis] = reversed() ? 1 - t : t;
    handle->SetAnchors(mn, mx);
  }
}

}  // namespace np
