// Toggle: an on/off box; ToggleGroup: toggles of which at most one is on (radio buttons).
//
// onValueChanged is raised when the player flips the toggle (tap, Enter, gamepad A) and when
// code asks for it with SetIsOn(v, true); SetIsOn(v) and SetIsOnWithoutNotify(v) are silent. An
// unchanged value raises nothing. In a group, switching one toggle on switches the others off
// (each raising its own onValueChanged with false when the change was notified); a player cannot
// switch off the last toggle that is on unless the group allows it. _graphic (the check mark)
// is shown while on.
#pragma once
#include <vector>

#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace np {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  bool _isOn = false;
  Ref<ToggleGroup> _group;
  Ref<Graphic> _graphic;
  std::vector<UiCall> _onValueChanged;  // called with 1 or 0 as their number
  Event<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  void SetIsOn(bool on, bool notify = false);
  void SetIsOnWithoutNotify(bool on) { SetIsOn(on, false); }
  ToggleGroup* group() const { return _group.Get(); }
  void SetGroup(ToggleGroup* group);

  void Awake() override;
  void OnDestroy() override;
  void OnPointerUp(const PointerEvent& e, bool inside) override;
  void OnSubmit() override;

  void UpdateVisuals();

 private:
  void PlayerFlip();
};

class ToggleGroup : public Component {
 public:
  bool _allowSwitchOff = false;

  bool allowSwitchOff() const { return _allowSwitchOff; }
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
  bool AnyTogglesOn() const;
  Toggle* FirstActiveToggle() const;
  void SetAllTogglesOff(bool notify = false);

  // Called by toggles.
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyToggleOn(Toggle* t, bool notify);

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace np
