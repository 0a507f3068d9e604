// Slider: a value between a minimum and a maximum, set by dragging or by the arrow keys.
//
// onValueChanged is raised only when the player changes the value (a drag, a tap on the track,
// arrows or d-pad while selected). Setting the value from code raises nothing unless asked:
// SetValue(v) and SetValueWithoutNotify(v) are silent, SetValue(v, true) notifies. Either way the
// value is clamped to [min, max] and rounded with _wholeNumbers, and an unchanged value raises
// nothing. The fill's right edge (its anchorMax.x, or y for vertical sliders) and the handle's
// anchors follow the value.
#pragma once
#include <vector>

#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace np {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float _minValue = 0;
  float _maxValue = 1;
  bool _wholeNumbers = false;
  float _value = 0;
  SliderDirection _direction = SliderDirection::LeftToRight;
  Ref<RectTransform> _fillRect;
  Ref<RectTransform> _handleRect;
  std::vector<UiCall> _onValueChanged;  // called with the new value as their number
  Event<float> onValueChanged;

  float value() const { return _value; }
  float minValue() const { return _minValue; }
  float maxValue() const { return _maxValue; }
  bool wholeNumbers() const { return _wholeNumbers; }
  void SetValue(float v, bool notify = false);
  void SetValueWithoutNotify(float v) { SetValue(v, false); }
  // Changing the range or rounding re-clamps the value silently.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);
  // 0..1 position of the value in the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t, bool notify = false);

  void Awake() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  bool OnMove(MoveDirection direction) override;

  // Places the fill and handle for the current value (the interface system calls it each layout).
  void UpdateVisuals();

 private:
  void SetFromPointer(Vec2 screenPoint);
  bool vertical() const { return _direction == SliderDirection::BottomToTop || _direction == SliderDirection::TopToBottom; }
  bool reversed() const { return _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom; }
};

}  // namespace np
