// Scene-data names of the interface's components, fields and enumerations.
#include "engine/scene/registry.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/joystick.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/sprite_codec.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

// A macro sees only the names it is given, so an enumerator added to one of these types, such as
// TextAnchor, must be added to its list here as well.
NP_ENUM(np::CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)
NP_ENUM(np::ImageType, Simple, Sliced, Filled)
NP_ENUM(np::FillMethod, Horizontal, Vertical, Radial360)
NP_ENUM(np::FillOrigin, Left, Right, Bottom, Top)
NP_ENUM(np::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
        LowerRight)
NP_ENUM(np::SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
NP_ENUM(np::GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

namespace np {

// A bound call: { "target": "@id:Type", "operation": "Name", "number": 1, "text": "..." }.
template <>
struct FieldCodec<UiCall> {
  static std::string TypeName() { return "interface call"; }
  // Checks the shape of the object first, then the optional values, then the target, and last
  // whether the target's type offers the operation. On failure it returns false and out may be
  // partly filled, with the operation already set, so callers should not use it.
  static bool Read(const nlohmann::json& v, UiCall& out, LoadContext& ctx) {
    // Starting from a fresh value means that a missing "number" or "text" leaves the UiCall
    // default, not something from an earlier read.
    out = {};
    // The order matters: indexing a constant JSON object with a missing key is undefined in
    // nlohmann::json, so contains is tested before v["operation"] is touched.
    if (!v.is_object() || !v.contains("target") || !v.contains("operation") || !v["operation"].is_string()) {
      ctx.Error("expected a call {\"target\": \"@id:Type\", \"operation\": \"Name\"}, got " + detail::DescribeJson(v));
      return false;
    }
    out.operation = v["operation"].get<std::string>();
    if (v.contains("number")) {
      // Integers and fractions both pass and are narrowed to float; a quoted number or a boolean
      // is an error.
      if (!v["number"].is_number()) {
        ctx.Error("a call's \"number\" must be a number");
        return false;
      }
      out.number = v["number"].get<float>();
    }
    if (v.contains("text")) {
      if (!v["text"].is_string()) {
        ctx.Error("a call's \"text\" must be a text");
        return false;
      }
      out.text = v["text"].get<std::string>();
    }
    if (!FieldCodec<Ref<Component>>::Read(v["target"], out.target, ctx)) return false;
    // The operation is checked once the target is known.
    const std::string reference = v["target"].is_string() ? v["target"].get<std::string>().substr(1) : "";
    const std::string op = out.operation;
    std::string typeName;
    // Takes what follows the last colon. "@menu:Button" has lost its "@" by now, so "menu:Button"
    // gives "Button". A target that is not a string, or has no colon, leaves the name empty and is
    // refused below.
    if (const size_t colon = reference.rfind(':'); colon != std::string::npos) typeName = reference.substr(colon + 1);
    if (typeName.empty()) {
      ctx.Error("a call's target must name its component type (\"@id:Type\")");
      return false;
    }
    const TypeInfo* type = detail::FindType(typeName);
    // Catches a misspelt operation at load time instead of when the call is invoked. "Press" on a
    // Button is found because it is registered further down. If no type is found under the name,
    // the operation is not checked here.
    if (type && !type->FindOperation(op)) {
      ctx.Error("component type " + typeName + " has no operation \"" + op + "\"");
      return false;
    }
    return true;
  }
  // Leaves out a zero number and an empty text to keep the data short. This relies on a fresh
  // UiCall holding those same values, since Read starts from one; a different default would not
  // survive saving and loading.
  static void Write(const UiCall& in, nlohmann::json& j, SaveContext& ctx) {
    nlohmann::json target;
    FieldCodec<Ref<Component>>::Write(in.target, target, ctx);
    // Assigning the object replaces whatever j held, so the optional keys have to be added after
    // it.
    j = {{"target", target}, {"operation", in.operation}};
    if (in.number != 0) j["number"] = in.number;
    if (!in.text.empty()) j["text"] = in.text;
  }
};

// In this and the registrations below, the quoted names are the keys that scene data uses. A C++
// member can be renamed while its string stays, but changing the string cuts off data already
// written with it.
NP_REGISTER(RectTransform, Component) {
  type.Field("_anchorMin", &RectTransform::_anchorMin)
      .Field("_anchorMax", &RectTransform::_anchorMax)
      .Field("_pivot", &RectTransform::_pivot)
      .Field("_anchoredPosition", &RectTransform::_anchoredPosition)
      .Field("_sizeDelta", &RectTransform::_sizeDelta);
}

NP_REGISTER(Canvas, Component) {
  type.Field("_sortOrder", &Canvas::_sortOrder)
      .Field("_overrideSorting", &Canvas::_overrideSorting)
      .Field("_scaleMode", &Canvas::_scaleMode)
      .Field("_referenceResolution", &Canvas::_referenceResolution)
      .Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
      .Field("_scaleFactor", &Canvas::_scaleFactor)
      .Field("_respectSafeArea", &Canvas::_respectSafeArea)
      .Field("_keyboardNavigation", &Canvas::_keyboardNavigation);
}

// Image and Text name Graphic as their base and do not list _color or _raycastTarget again, so a
// field common to both belongs here.
NP_REGISTER_ABSTRACT(Graphic, Component) {
  type.Field("_color", &Graphic::_color).Field("_raycastTarget", &Graphic::_raycastTarget);
}

NP_REGISTER(Image, Graphic) {
  type.Field("_sprite", &Image::_sprite)
      .Field("_type", &Image::_type)
      .Field("_fillMethod", &Image::_fillMethod)
      .Field("_fillOrigin", &Image::_fillOrigin)
      .Field("_fillAmount", &Image::_fillAmount)
      .Field("_fillClockwise", &Image::_fillClockwise)
      .Field("_preserveAspect", &Image::_preserveAspect);
}

// The authored settings are listed, while the cached layout and quads are left out because Draw
// makes them again. _text is registered whole: the kMaxTextBytes cut is applied when the text is
// laid out, so saving does not shorten it.
NP_REGISTER(Text, Graphic) {
  type.Field("_text", &Text::_text)
      .Field("_fontSize", &Text::_fontSize)
      .Field("_alignment", &Text::_alignment)
      .Field("_wrap", &Text::_wrap)
      .Field("_lineSpacing", &Text::_lineSpacing)
      .Field("_bold", &Text::_bold);
}

NP_REGISTER_ABSTRACT(Selectable, Component) {
  type.Field("_interactable", &Selectable::_interactable)
      .Field("_targetGraphic", &Selectable::_targetGraphic)
      .Field("_normalColor", &Selectable::_normalColor)
      .Field("_highlightedColor", &Selectable::_highlightedColor)
      .Field("_pressedColor", &Selectable::_pressedColor)
      .Field("_selectedColor", &Selectable::_selectedColor)
      .Field("_disabledColor", &Selectable::_disabledColor);
}

NP_REGISTER(Button, Selectable) {
  type.Field("_onClick", &Button::_onClick);
  // An operation is what a UiCall names in its "operation", so this string is also part of the
  // data format.
  type.Operation("Press", &Button::Press);
}

NP_REGISTER(Slider, Selectable) {
  type.Field("_minValue", &Slider::_minValue)
      .Field("_maxValue", &Slider::_maxValue)
      .Field("_wholeNumbers", &Slider::_wholeNumbers)
      .Field("_value", &Slider::_value)
      .Field("_direction", &Slider::_direction)
      .Field("_fillRect", &Slider::_fillRect)
      .Field("_handleRect", &Slider::_handleRect)
      .Field("_onValueChanged", &Slider::_onValueChanged);
}

// _isOn is bound as a plain member, so loading it does not go through SetIsOn; Toggle::Awake
// settles the group and the check mark afterwards. The event onValueChanged, without the
// underscore, is left out because its listeners are attached by code.
NP_REGISTER(Toggle, Selectable) {
  type.Field("_isOn", &Toggle::_isOn)
      .Field("_group", &Toggle::_group)
      .Field("_graphic", &Toggle::_graphic)
      .Field("_onValueChanged", &Toggle::_onValueChanged);
}

// The list of members is not registered: each toggle names its group in _group and adds itself
// when it wakes.
NP_REGISTER(ToggleGroup, Component) { type.Field("_allowSwitchOff", &ToggleGroup::_allowSwitchOff); }

NP_REGISTER(FixedJoystick, Selectable) {
  type.Field("_handleRange", &FixedJoystick::_handleRange)
      .Field("_deadZone", &FixedJoystick::_deadZone)
      .Field("_handle", &FixedJoystick::_handle);
  type.Operation("Release", &FixedJoystick::Release);
}

NP_REGISTER(LayoutElement, Component) {
  type.Field("_preferredWidth", &LayoutElement::_preferredWidth)
      .Field("_preferredHeight", &LayoutElement::_preferredHeight)
      .Field("_ignoreLayout", &LayoutElement::_ignoreLayout);
}

NP_REGISTER_ABSTRACT(LayoutGroup, Component) {
  type.Field("_padding", &LayoutGroup::_padding).Field("_childAlignment", &LayoutGroup::_childAlignment);
}

NP_REGISTER_ABSTRACT(HorizontalOrVerticalLayoutGroup, LayoutGroup) {
  type.Field("_spacing", &HorizontalOrVerticalLayoutGroup::_spacing)
      .Field("_childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::_childForceExpandWidth)
      .Field("_childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::_childForceExpandHeight)
      .Field("_reverseArrangement", &HorizontalOrVerticalLayoutGroup::_reverseArrangement);
}

// These two add no fields to their base, but still need a registration for scene data to name
// them.
NP_REGISTER(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}
NP_REGISTER(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}

// Derives from LayoutGroup directly and so registers a _spacing of its own, separate from the one
// of the horizontal and vertical groups.
NP_REGISTER(GridLayoutGroup, LayoutGroup) {
  type.Field("_cellSize", &GridLayoutGroup::_cellSize)
      .Field("_spacing", &GridLayoutGroup::_spacing)
      .Field("_constraint", &GridLayoutGroup::_constraint)
      .Field("_constraintCount", &GridLayoutGroup::_constraintCount);
}

}  // namespace np
