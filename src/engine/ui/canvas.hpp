// Canvas: the root of a tree of interface objects, drawn over the 3D picture.
//
// A root canvas covers the screen's safe area (the part of a phone screen not under a notch or a
// rounded corner; the whole screen on desktops) and scales its content from a reference
// resolution: with _scaleMode ScaleWithScreenSize one canvas unit is
// screen / reference, blended between width (_matchWidthOrHeight 0) and height (1)
// logarithmically. ConstantPixelSize keeps one unit = _scaleFactor pixels.
//
// A canvas inside another canvas shares its parent's space; disabling it (the component, not the
// object) hides its subtree and takes it out of touch routing; with _overrideSorting it draws with
// its own _sortOrder. Higher sort orders draw on top and get touches first.
//
// _keyboardNavigation lets arrows, Tab and the gamepad's d-pad move between this canvas's
// buttons (menus turn it on; the in-game controls leave it off so that the arrow keys walk).
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/types.hpp"
#include "engine/render/ui_draw.hpp"

namespace np {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
 public:
  int _sortOrder = 0;
  bool _overrideSorting = false;  // nested canvases only
  CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 _referenceResolution{1920, 1080};
  float _matchWidthOrHeight = 1;  // 0 width, 1 height
  float _scaleFactor = 1;         // ConstantPixelSize
  bool _respectSafeArea = true;
  bool _keyboardNavigation = false;

  int sortOrder() const { return _sortOrder; }
  void SetSortOrder(int order) { _sortOrder = order; }
  bool isRootCanvas() const;
  // The canvas whose space this one uses (itself for a root canvas).
  Canvas* rootCanvas() const;
  // The sort order it draws with (its own when root or overriding, else its parent's).
  int effectiveSortOrder() const;
  // Screen pixels per canvas unit, from the last layout.
  float scaleFactor() const { return computedScale_; }
  // The canvas's rectangle in screen pixels (the safe area or the whole screen).
  UiRect screenRect() const { return screenRect_; }

  void OnEnable() override;
  void OnDisable() override;

  // Written by the interface system's layout.
  void SetComputed(float scale, const UiRect& screenRect) { computedScale_ = scale, screenRect_ = screenRect; }

 private:
  float computedScale_ = 1;
  UiRect screenRect_{};
};

}  // namespace np
