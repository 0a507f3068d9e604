// Graphic: the base of everything an interface object draws (images, texts).
//
// A graphic draws inside its object's RectTransform, tinted by _color and by the state colour of
// a Selectable that uses it as its target graphic. Disabling the component hides it. With
// _raycastTarget a graphic stops touches that begin on it from reaching the game or the widgets
// under it (a full-screen panel blocker); buttons and other widgets take touches on their own
// rectangle and need no raycast target. An animation clip's "color" curve sets _color.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/types.hpp"
#include "engine/render/ui_draw.hpp"

namespace np {

class RectTransform;

class Graphic : public Component, public AnimatedColorTarget {
 public:
  Color _color = Color::White();
  bool _raycastTarget = false;

  Color color() const { return _color; }
  void SetColor(Color c) { _color = c; }
  void SetAnimatedColor(const Color& c) override { _color = c; }
  // The state tint of the Selectable driving this graphic (white when none).
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  Color drawnColor() const;

  RectTransform* rectTransform() const;

  // Adds this graphic's triangles for its rectangle (screen pixels) to the draw list.
  virtual void Draw(UiDrawList& list, const UiRect& screenRect, float canvasScale, int sortKey) = 0;

 protected:
  Color tint_ = Color::White();
};

}  // namespace np
