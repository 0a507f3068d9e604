// The Animator component: runs an animation controller on its object.
//
//   _animator->SetTrigger("Attack");
//   if (_animator->IsInState("Attack") && _animator->GetNormalizedTime() >= 1) ...
//
// Deactivating the object resets it: when activated again it starts in the default state with
// the parameters' defaults. Disabling only the component holds the pose, state and parameters.
//
// It advances in the animation phase of the frame (after routines, before LateUpdate): transitions
// are taken first (so a trigger set in Update acts in the same frame), then time moves on, clip
// events between the old and the new time call their operations, and curves are applied.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/world.hpp"

namespace np {

struct AnimatorStateInfo {
  std::string_view name;
  float normalizedTime = 0;  // time ÷ length; goes on past 1 (its whole part counts loops)
  float length = 0;          // seconds
  bool loop = false;
};

class Animator : public Component {
 public:
  AssetRef<AnimatorController> _controller;
  float _speed = 1;
  bool _unscaledTime = false;  // runs on while the game's time is scaled or stopped

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  // Whether the controller has the parameter (reading a missing one logs a warning).
  bool HasParameter(std::string_view name) const;

  float speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  // Layer 0 only: the controller has one layer.
  const std::string& GetCurrentStateName() const;
  float GetNormalizedTime() const;
  AnimatorStateInfo GetCurrentStateInfo() const;
  bool IsInState(std::string_view state) const;
  bool HasState(std::string_view state) const;
  // Jumps to a state at a normalized time (events at that very time fire on the next advance).
  void Play(std::string_view state, float normalizedTime = 0);

  const AnimatorController* controller() const { return controller_.get(); }
  void SetController(std::shared_ptr<AnimatorController> controller);

  // Raised when the current state changes, with the new state's name.
  Event<const std::string&> StateEntered;

  // Moves the controller on by dt seconds (the animation system calls it every frame).
  void Advance(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    Ref<GameObject> target;
    Ref<Component> colorTarget;
    size_t hint = 0;
  };
  void EnsureController();
  int Param(std::string_view name, AnimatorParameterType type) const;
  bool TryTransitions();
  void Enter(int state, float normalizedTime);
  void Bind();
  void Apply(float clipTime);
  void FireEvents(float from, float to);
  void CallEvent(const AnimationEvent& e);

  std::shared_ptr<AnimatorController> controller_;
  std::vector<float> values_;  // per parameter; triggers and bools as 0/1
  int state_ = -1;
  float time_ = 0;             // seconds in the current state
  bool eventsFromStart_ = false;
  bool resetOnEnable_ = false;
  bool loadFailed_ = false;
  uint32_t enterCount_ = 0;
  std::vector<Binding> bindings_;
  std::vector<std::string> warned_;
};

// Advances every enabled Animator once per frame.
class AnimationSystem final : public EngineSystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  void Animate(float dt) override;
  void Add(Animator& a);
  void Remove(Animator& a);
  size_t count() const { return animators_.size(); }

 private:
  World& world_;
  std::vector<Ref<Animator>> animators_;
};

}  // namespace np
