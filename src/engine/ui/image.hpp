// Image: a sprite or a plain colour in its rectangle.
//
// Types: Simple (the sprite stretched over the rectangle), Sliced (nine-slice: the sprite's
// border keeps its size in canvas units, the middle stretches; a panel or button frame), Filled
// (only a part is drawn: _fillAmount 0..1 of the width from the left or right, of the height
// from the bottom or top, or of a full turn around the centre for Radial360; progress bars and
// cooldown rings).
#pragma once
#include "engine/ui/graphic.hpp"
#include "engine/ui/sprite.hpp"

namespace np {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left/Right; Vertical: Bottom/Top; Radial360: where the turn starts (Bottom, Right,
// Top, Left), clockwise unless _fillClockwise is false.
enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public Graphic {
 public:
  Sprite _sprite;
  ImageType _type = ImageType::Simple;
  FillMethod _fillMethod = FillMethod::Horizontal;
  FillOrigin _fillOrigin = FillOrigin::Left;
  float _fillAmount = 1;
  bool _fillClockwise = true;
  bool _preserveAspect = false;

  const Sprite& sprite() const { return _sprite; }
  void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
  ImageType type() const { return _type; }
  void SetType(ImageType t) { _type = t; }
  float fillAmount() const { return _fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  void SetFillMethod(FillMethod method, FillOrigin origin) { _fillMethod = method, _fillOrigin = origin; }

  void Draw(UiDrawList& list, const UiRect& screenRect, float canvasScale, int sortKey) override;
};

}  // namespace np
