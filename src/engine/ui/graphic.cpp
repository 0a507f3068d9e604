/*
 * Multiplies a graphic's own colour by its state tint channel by channel, alpha included, so
 * either can fade it.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace np {

Color Graphic::drawnColor() const {
  return {_color.r * tint_.r, _color.g * tint_.g, _color.b * tint_.b, _color.a * tint_.a};
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace np
