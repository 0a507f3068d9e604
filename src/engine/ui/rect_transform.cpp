/*
 * Turns anchors, pivot, offset and size into a rectangle, and sets those fields for common cases.
 * ComputeRect stores nothing, so a changed field shows in rect() only after the next layout.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/ui/canvas.hpp"

namespace np {

void RectTransform::Stretch() {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  _anchoredPosition = {0, 0};
  _sizeDelta = {0, 0};
}

// Solves ComputeRect's size for _sizeDelta: a parent of 400 with anchors 0.25 and 0.75 and a size
// of 300 gives 100. The parent size is the last layout's, and zero before the first.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  axis = axis == 0 ? 0 : 1;
  const float parentSize = axis == 0 ? parentRect_.width : parentRect_.height;
  _sizeDelta[axis] = size - parentSize * (_anchorMax[axis] - _anchorMin[axis]);
}

UiRect RectTransform::ComputeRect(const UiRect& parent) const {
  const Vec2 origin{parent.x, parent.y};
  const Vec2 parentSize{parent.width, parent.height};
  const Vec2 aMin = origin + _anchorMin * parentSize;
  const Vec2 aMax = origin + _anchorMax * parentSize;
  const Vec2 size = (aMax - aMin) + _sizeDelta;
  // The pivot sits at the anchors' reference point (between them, by the pivot) plus the offset.
  const Vec2 pivotAt = aMin + (aMax - aMin) * _pivot + _anchoredPosition;
  const Vec2 corner = pivotAt - size * _pivot;
  return {corner.x, corner.y, size.x, size.y};
}

Canvas* RectTransform::canvas() const { return laidOutCanvas; }

}  // namespace np
