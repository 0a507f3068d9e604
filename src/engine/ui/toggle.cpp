/*
 * Keeps a toggle's state, its check mark and its group in step. Player input passes through
 * PlayerFlip into SetIsOn, which updates the mark, has the group switch the others off, and then
 * tells the listeners. Groups hold references that toggles add and remove themselves, and their
 * order decides which toggle counts as the first one on.
 */
#include "engine/ui/toggle.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/graphic.hpp"

namespace np {

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == _isOn) return;
  _isOn = on;
  UpdateVisuals();
  // Runs after _isOn is set and before the listeners, so the others have been told to switch off
  // by then. Switching off does not call the group, which ends the recursion.
  if (on)
    if (ToggleGroup* g = group()) g->NotifyToggleOn(this, notify);
  if (!notify) return;
  onValueChanged.Raise(_isOn);
  // Each call is a copy, so the stored one keeps its authored number.
  for (UiCall call : _onValueChanged) {
    call.number = _isOn ? 1.0f : 0.0f;
    call.Invoke();
  }
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group()) old->Unregister(this);
  _group = g;
  if (g) {
    g->Register(this);
    if (_isOn) g->NotifyToggleOn(this, false);
  }
}

void Toggle::Awake() {
  if (ToggleGroup* g = group()) {
    g->Register(this);
    // Two toggles authored on in one group: the first keeps it.
    if (_isOn && g->FirstActiveToggle() != this) _isOn = false;
  }
  UpdateVisuals();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group()) g->Unregister(this);
}

void Toggle::PlayerFlip() {
  if (!IsInteractable()) return;
  // Binds the player only; code can still switch the last one off through SetIsOn.
  if (_isOn && group() && !group()->allowSwitchOff()) return;
  SetIsOn(!_isOn, true);
}

void Toggle::OnPointerUp(const PointerEvent& e, bool inside) {
  Selectable::OnPointerUp(e, inside);
  if (inside) PlayerFlip();
}

void Toggle::OnSubmit() { PlayerFlip(); }

void Toggle::UpdateVisuals() {
  if (Graphic* g = _graphic.Get()) g->SetEnabled(_isOn);
}

bool ToggleGroup::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::FirstActiveToggle() const {
  for (const auto& r : toggles_)
    if (Toggle* t = r.Get(); t && t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  // Walks a copy because listeners may add or remove toggles meanwhile.
  for (const auto& r : std::vector<Ref<Toggle>>(toggles_))
    if (Toggle* t = r.Get()) t->SetIsOn(false, notify);
}

void ToggleGroup::Register(Toggle* t) {
  for (const auto& r : toggles_)
    if (r.Get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also clears references whose toggle is gone.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return r.Get() == t || !r.Get(); });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  for (const auto& r : std::vector<Ref<Toggle>>(toggles_))
    if (Toggle* t = r.Get(); t && t != on) t->SetIsOn(false, notify);
}

}  // namespace np
