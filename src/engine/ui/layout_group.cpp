/*
 * Computes one rectangle per child from a group's rectangle, and writes it to out at the child's
 * own index. Rows and columns share ArrangeAlong, where axis 0 is x and axis 1 is y, while the
 * grid does its own cell arithmetic. Both take the padding off first and use AlignmentFactors to
 * divide leftover space. As y grows upwards, rows and columns are placed from the top by
 * subtracting. The children are only read; storing the results is left to the caller.
 */
#include "engine/ui/layout_group.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace np {

// The axes are decided separately: sizeDelta (100, 40) with preferred sizes (-1, 60) gives (100,
// 60). A stretched child can have a negative sizeDelta, hence the floor at zero.
Vec2 LayoutGroup::PreferredSize(const RectTransform& child) {
  Vec2 size = child.sizeDelta();
  if (const auto* e = child.GetComponent<LayoutElement>()) {
    if (e->_preferredWidth >= 0) size.x = e->_preferredWidth;
    if (e->_preferredHeight >= 0) size.y = e->_preferredHeight;
  }
  return glm::max(size, Vec2(0));
}

Vec2 LayoutGroup::AlignmentFactors() const {
  // The value is read as row * 3 + column, so 5 is column 2 of row 1 and gives (1, 0.5).
  // Reordering the enum would break this.
  const int a = static_cast<int>(_childAlignment);
  const float x = (a % 3) * 0.5f;
  const float y = 1.0f - (a / 3) * 0.5f;  // upper rows first
  return {x, y};
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(int axis, const UiRect& rect, std::span<RectTransform* const> children,
                                                   std::vector<UiRect>& out) const {
  out.clear();
  const float left = _padding.x, right = _padding.y, top = _padding.z, bottom = _padding.w;
  // The origin moves by the bottom padding, not the top, because y starts at the bottom edge.
  const UiRect inner{rect.x + left, rect.y + bottom, std::max(0.0f, rect.width - left - right),
                     std::max(0.0f, rect.height - top - bottom)};
  const int cross = 1 - axis;
  const Vec2 innerSize{inner.width, inner.height};
  const bool expandMain = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
  const bool expandCross = axis == 0 ? _childForceExpandHeight : _childForceExpandWidth;
  const Vec2 align = AlignmentFactors();

  std::vector<Vec2> sizes;
  sizes.reserve(children.size());
  float total = 0;
  for (RectTransform* c : children) {
    sizes.push_back(PreferredSize(*c));
    total += sizes.back()[axis];
  }
  const float gaps = children.empty() ? 0 : _spacing * static_cast<float>(children.size() - 1);
  // Negative when the children don't fit. Nothing is shrunk then: the lead is zero and they run
  // past the far edge.
  float free = innerSize[axis] - total - gaps;
  if (expandMain && free > 0 && !children.empty()) {
    // Two children of 50 with spacing 10 in a width of 300 leave 190 free, so each grows by 95 to
    // 145.
    const float share = free / static_cast<float>(children.size());
    for (Vec2& s : sizes) s[axis] += share;
    free = 0;
  }
  // Main axis runs left to right, or top to bottom; leftover space goes where the alignment says.
  const float lead = std::max(0.0f, free) * (axis == 0 ? align.x : 1.0f - align.y);
  float cursor = lead;
  out.resize(children.size());
  for (size_t k = 0; k < children.size(); ++k) {
    // Only the order of the walk is reversed; sizes and out stay indexed by child.
    const size_t i = _reverseArrangement ? children.size() - 1 - k : k;
    Vec2 size = sizes[i];
    if (expandCross) size[cross] = innerSize[cross];
    Vec2 pos;
    if (axis == 0)
      pos.x = inner.x + cursor;
    else
      pos.y = inner.y + inner.height - cursor - size.y;
    // Negative for a child larger than the group, which then overhangs: by half on each side when
    // centred.
    const float crossFree = innerSize[cross] - size[cross];
    pos[cross] = (cross == 0 ? inner.x : inner.y) + crossFree * align[cross];
    out[i] = {pos.x, pos.y, size.x, size.y};
    cursor += size[axis] + _spacing;
  }
}

void GridLayoutGroup::Arrange(const UiRect& rect, std::span<RectTransform* const> children, std::vector<UiRect>& out) const {
  out.clear();
  out.resize(children.size());
  // The clamps below need n to be at least 1.
  if (children.empty()) return;
  const float left = _padding.x, right = _padding.y, top = _padding.z, bottom = _padding.w;
  const float innerW = std::max(0.0f, rect.width - left - right), innerH = std::max(0.0f, rect.height - top - bottom);
  const int n = static_cast<int>(children.size());
  const int count = std::max(1, _constraintCount);
  int columns = 1;
  switch (_constraint) {
    case GridConstraint::FixedColumnCount: columns = count; break;
    // Rounded up so the children fit in the rows asked for: 7 children in 3 rows need 3 columns.
    case GridConstraint::FixedRowCount: columns = (n + count - 1) / count; break;
    case GridConstraint::Flexible: {
      const float step = _cellSize.x + _spacing.x;
      // The last column needs no spacing after it, so one is added to the width: (320 + 10) / 110
      // gives 3 columns of 100. A step that isn't positive cannot be divided by and puts all
      // children in one row.
      columns = step > 0 ? static_cast<int>(std::floor((innerW + _spacing.x) / step)) : n;
      columns = std::clamp(columns, 1, n);
      break;
    }
  }
  // A fixed count above n is cut to n, so that usedW covers only occupied columns and alignment
  // stays right.
  columns = std::clamp(columns, 1, n);
  const int rows = (n + columns - 1) / columns;
  const float usedW = columns * _cellSize.x + (columns - 1) * _spacing.x;
  const float usedH = rows * _cellSize.y + (rows - 1) * _spacing.y;
  const Vec2 align = AlignmentFactors();
  const float x0 = rect.x + left + std::max(0.0f, innerW - usedW) * align.x;
  const float yTop = rect.y + rect.height - top - std::max(0.0f, innerH - usedH) * (1.0f - align.y);
  for (int i = 0; i < n; ++i) {
    const int col = i % columns, row = i / columns;
    out[static_cast<size_t>(i)] = {x0 + col * (_cellSize.x + _spacing.x), yTop - (row + 1) * _cellSize.y - row * _spacing.y,
                                   _cellSize.x, _cellSize.y};
  }
}

}  // namespace np
