// Layout groups place the active children of their object in sibling order (move a child with
// Transform::SetAsFirstSibling / SetAsLastSibling to change its place):
//   HorizontalLayoutGroup  left to right (right to left with _reverseArrangement)
//   VerticalLayoutGroup    top to bottom (bottom to top with _reverseArrangement)
//   GridLayoutGroup        cells of _cellSize, rows from the top-left, _constraintCount columns
//                          (FixedColumnCount) or rows (FixedRowCount), or as many columns as fit
// _padding is (left, right, top, bottom) inside the group's rectangle; _spacing lies between
// children. A child's size along the group is its LayoutElement's preferred size when it has one,
// else its own sizeDelta; with _childForceExpandWidth/Height the children share the free space
// on that axis (across the group: they fill it). What is left over is placed by _childAlignment.
// A child with a LayoutElement whose _ignoreLayout is set keeps its own anchors.
#pragma once
#include <span>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/types.hpp"
#include "engine/render/ui_draw.hpp"
#include "engine/ui/text.hpp"

namespace np {

class RectTransform;

class LayoutElement : public Component {
 public:
  float _preferredWidth = -1;   // -1: not set
  float _preferredHeight = -1;
  bool _ignoreLayout = false;
};

class LayoutGroup : public Component {
 public:
  Vec4 _padding{0, 0, 0, 0};  // left, right, top, bottom
  TextAnchor _childAlignment = TextAnchor::UpperLeft;

  // The rectangles (canvas units) of `children` inside the group's rectangle.
  virtual void Arrange(const UiRect& rect, std::span<RectTransform* const> children, std::vector<UiRect>& out) const = 0;

 protected:
  static Vec2 PreferredSize(const RectTransform& child);
  // 0, 0.5 or 1 for the alignment on one axis (x: left..right, y: bottom..top).
  Vec2 AlignmentFactors() const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float _spacing = 0;
  bool _childForceExpandWidth = false;
  bool _childForceExpandHeight = false;
  bool _reverseArrangement = false;

 protected:
  void ArrangeAlong(int axis, const UiRect& rect, std::span<RectTransform* const> children, std::vector<UiRect>& out) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void Arrange(const UiRect& rect, std::span<RectTransform* const> children, std::vector<UiRect>& out) const override {
    ArrangeAlong(0, rect, children, out);
  }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void Arrange(const UiRect& rect, std::span<RectTransform* const> children, std::vector<UiRect>& out) const override {
    ArrangeAlong(1, rect, children, out);
  }
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 _cellSize{100, 100};
  Vec2 _spacing{0, 0};
  GridConstraint _constraint = GridConstraint::Flexible;
  int _constraintCount = 2;

  void Arrange(const UiRect& rect, std::span<RectTransform* const> children, std::vector<UiRect>& out) const override;
};

}  // namespace np
