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
//
// Cross-fades: a transition with a duration takes the new state at once (its name, normalized time
// and events count from the transition), while the transforms its clip animates move from the pose
// they held at the transition (the outgoing state's last pose, or the blend in progress) to the new
// clip's pose: positions and scales mixed, rotations slerped, by a weight rising linearly from 0 to
// 1 over the duration in the Animator's own time (its speed applies, a state's speed does not).
// Active and colour curves are not blended. Play() and a transition without duration cut at once.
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
  void Enter(int state, float normalizedTime, float fade = 0);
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
  struct Held {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
  };
  std::vector<Held> fadeFrom_;  // per binding: the pose when the cross-fade began
  float fadeLength_ = 0;        // seconds; 0 when no cross-fade runs
  float fadeTime_ = 0;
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
