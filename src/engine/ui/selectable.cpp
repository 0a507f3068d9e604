/*
 * Tracks which finger holds a widget and tints its graphic to match its state. Pointer events set
 * or clear pressedFinger_, and each change ends in UpdateTint. Button turns a release inside its
 * rectangle, or a submit, into Press, which raises onClick and then runs the calls bound in scene
 * data through UiCall.
 */
#include "engine/ui/selectable.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace np {

void UiCall::Invoke() const {
  Component* c = target.Get();
  if (!c || operation.empty()) return;
  // The registry lookup by dynamic type is the fallback for a component that carries no type info
  // of its own.
  const TypeInfo* type = c->typeInfo() ? c->typeInfo() : TypeRegistry::Get().FindExact(typeid(*c));
  const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
  if (!op) {
    Log::Error("interface call: ", c->gameObject().name(), " has no operation \"", operation, "\"");
    return;
  }
  OperationArgs args;
  args.number = number;
  args.text = text;
  op->Call(*c, args);
}

void Selectable::SetInteractable(bool on) {
  if (_interactable == on) return;
  _interactable = on;
  // The flag is already off here, so the cancel tints with the disabled colour.
  if (!on && isPressed()) OnPointerCancel();
  UpdateTint();
}

bool Selectable::IsInteractable() const {
  if (!_interactable || !isActiveAndEnabled()) return false;
  // One disabled canvas on the object or on any ancestor is enough to block the widget.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas && !canvas->enabled()) return false;
  return true;
}

// Answers false when there is no world or interface system, so UpdateTint can run without them.
bool Selectable::isSelected() const {
  World* w = World::TryCurrent();
  UiSystem* ui = w ? w->FindSystem<UiSystem>() : nullptr;
  return ui && ui->selected() == this;
}

void Selectable::Select() { UiSystem::Get().SetSelected(this); }

RectTransform* Selectable::rectTransform() const { return GetComponent<RectTransform>(); }

Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = _targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEvent& e) {
  pressedFinger_ = e.fingerId;
  UpdateTint();
}

void Selectable::OnPointerUp(const PointerEvent&, bool) {
  pressedFinger_ = -1;
  UpdateTint();
}

void Selectable::OnPointerCancel() {
  pressedFinger_ = -1;
  UpdateTint();
}

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic();
  if (!g) return;
  // The order is the priority: disabled hides pressed, and pressed hides selected.
  if (!IsInteractable())
    g->SetTint(_disabledColor);
  else if (isPressed())
    g->SetTint(_pressedColor);
  else if (isSelected())
    g->SetTint(_selectedColor);
  else
    g->SetTint(_normalColor);
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  if (isPressed()) OnPointerCancel();
  UpdateTint();
}

void Button::Press() {
  // Checked once, before the handlers: one that disables the button doesn't stop the calls after
  // it.
  if (!IsInteractable()) return;
  onClick.Raise();
  for (const UiCall& call : _onClick) call.Invoke();
}

void Button::OnPointerUp(const PointerEvent& e, bool inside) {
  // Clears the finger first, so click handlers see the button as released.
  Selectable::OnPointerUp(e, inside);
  if (inside) Press();
}

void Button::OnSubmit() { Press(); }

}  // namespace np
