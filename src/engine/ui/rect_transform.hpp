// RectTransform: the rectangle of an interface object inside its parent's rectangle.
//
// Units are canvas units (screen pixels divided by the canvas's scale factor), y up, origin at
// the parent rectangle's bottom-left corner, as in the input and draw-list coordinates. Anchors
// are fractions of the parent rectangle (0, 0 bottom-left, 1, 1 top-right); when the two anchors
// of an axis are equal the size on that axis is sizeDelta, otherwise the rectangle stretches
// between them and sizeDelta is added to the stretch. The pivot (a fraction of the object's own
// rectangle) is the point placed at the anchor reference plus anchoredPosition.
//
// The object's Transform gives the hierarchy and the sibling order (later siblings draw on top);
// its position, rotation and scale are not used by the interface.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/types.hpp"
#include "engine/render/ui_draw.hpp"

namespace np {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _anchoredPosition{0, 0};
  Vec2 _sizeDelta{100, 100};

  Vec2 anchorMin() const { return _anchorMin; }
  Vec2 anchorMax() const { return _anchorMax; }
  Vec2 pivot() const { return _pivot; }
  Vec2 anchoredPosition() const { return _anchoredPosition; }
  Vec2 sizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(Vec2 v) { _anchorMin = v; }
  void SetAnchorMax(Vec2 v) { _anchorMax = v; }
  void SetAnchors(Vec2 min, Vec2 max) { _anchorMin = min, _anchorMax = max; }
  void SetPivot(Vec2 v) { _pivot = v; }
  void SetAnchoredPosition(Vec2 v) { _anchoredPosition = v; }
  void SetSizeDelta(Vec2 v) { _sizeDelta = v; }
  // Fills the parent: anchors (0, 0)-(1, 1), no offsets.
  void Stretch();
  // Sets the size on one axis (0 = x, 1 = y) keeping the anchors, as sizeDelta would.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle computed by the last layout, relative to the canvas's bottom-left corner, in
  // canvas units. Layout runs every frame before drawing (and on UiSystem::Layout()).
  UiRect rect() const { return rect_; }
  Vec2 size() const { return {rect_.width, rect_.height}; }
  // The same rectangle in screen pixels (origin bottom-left).
  UiRect screenRect() const { return screenRect_; }
  bool ContainsScreenPoint(Vec2 pixels) const { return screenRect_.Contains(pixels); }
  // The canvas this rectangle was laid out under in the last layout (none before it).
  Canvas* canvas() const;

  // The layout's results; written by the interface system and by layout groups.
  void SetComputed(const UiRect& parentRect, const UiRect& canvasRect, const UiRect& screenRect) {
    parentRect_ = parentRect, rect_ = canvasRect, screenRect_ = screenRect;
  }
  // Rectangle from a parent rectangle, both in canvas units.
  UiRect ComputeRect(const UiRect& parent) const;
  Canvas* laidOutCanvas = nullptr;

 private:
  UiRect parentRect_{}, rect_{}, screenRect_{};
};

}  // namespace np
