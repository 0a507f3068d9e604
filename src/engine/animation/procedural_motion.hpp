// Procedural motion that stands in for key-framed clips: a four-legged walk cycle and a swaying
// tail for the cats. Both read the same parameters as the object's Animator ("Walk", "Run", an
// optional float speed), so gameplay code drives them exactly as it drives a clip. They run in
// LateUpdate, after the animation phase, and fade in and out instead of snapping.
#pragma once
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/component.hpp"

namespace np {

class QuadrupedGait : public Component {
 public:
  // The four legs' top joints: front left, front right, back left, back right.
  std::vector<Ref<GameObject>> _legs;
  Ref<GameObject> _body;      // bobs with the steps (optional)
  Ref<Animator> _animator;    // found on the object or its parents when not set
  std::string _walkParameter = "Walk";
  std::string _runParameter = "Run";
  std::string _speedParameter;  // a float that scales the pace (optional)
  float _walkStepsPerSecond = 1.6f;
  float _runStepsPerSecond = 3.2f;
  float _walkSwingDegrees = 22;
  float _runSwingDegrees = 38;
  float _bodyBob = 0.015f;
  float _blendPerSecond = 5;  // how fast the gait fades in and out

  // 0 standing, 1 walking, 2 running (blended).
  float gait() const { return gait_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  struct Rest {
    Quat rotation{1, 0, 0, 0};
    Vec3 position{0};
  };
  void Capture();
  float Param(const std::string& name, bool isFloat) const;
  std::vector<Rest> legRest_;
  Rest bodyRest_;
  bool captured_ = false;
  float phase_ = 0;
  float gait_ = 0;
};

class TailSway : public Component {
 public:
  std::vector<Ref<GameObject>> _segments;  // from the root of the tail to its tip
  Ref<Animator> _animator;
  std::string _walkParameter = "Walk";
  std::string _runParameter = "Run";
  float _idleDegrees = 8;
  float _walkDegrees = 18;
  float _idleFrequency = 0.35f;  // sways a second
  float _walkFrequency = 1.1f;
  float _lagPerSegment = 0.12f;  // of a cycle: the tip follows the root
  float _blendPerSecond = 3;

  void Awake() override;
  void LateUpdate() override;

 private:
  std::vector<Quat> rest_;
  bool captured_ = false;
  float phase_ = 0;
  float activity_ = 0;
};

}  // namespace np
