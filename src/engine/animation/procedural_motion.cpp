/*
 * Moves legs, body and tail with sine waves instead of clips. Both components work in LateUpdate:
 * they read walk and run bools from an Animator, ease a blend value towards them, advance a phase
 * counted in cycles and write local transforms. Each pose is built from a stored rest pose and not
 * from the current one, so offsets do not pile up from frame to frame.
 */
#include "engine/animation/procedural_motion.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/registry.hpp"

namespace np {

NP_REGISTER(QuadrupedGait, Component) {
  type.Field("_legs", &QuadrupedGait::_legs)
      .Field("_body", &QuadrupedGait::_body)
      .Field("_animator", &QuadrupedGait::_animator)
      .Field("_walkParameter", &QuadrupedGait::_walkParameter)
      .Field("_runParameter", &QuadrupedGait::_runParameter)
      .Field("_speedParameter", &QuadrupedGait::_speedParameter)
      .Field("_walkStepsPerSecond", &QuadrupedGait::_walkStepsPerSecond)
      .Field("_runStepsPerSecond", &QuadrupedGait::_runStepsPerSecond)
      .Field("_walkSwingDegrees", &QuadrupedGait::_walkSwingDegrees)
      .Field("_runSwingDegrees", &QuadrupedGait::_runSwingDegrees)
      .Field("_bodyBob", &QuadrupedGait::_bodyBob)
      .Field("_blendPerSecond", &QuadrupedGait::_blendPerSecond);
}

NP_REGISTER(TailSway, Component) {
  type.Field("_segments", &TailSway::_segments)
      .Field("_animator", &TailSway::_animator)
      .Field("_walkParameter", &TailSway::_walkParameter)
      .Field("_runParameter", &TailSway::_runParameter)
      .Field("_idleDegrees", &TailSway::_idleDegrees)
      .Field("_walkDegrees", &TailSway::_walkDegrees)
      .Field("_idleFrequency", &TailSway::_idleFrequency)
      .Field("_walkFrequency", &TailSway::_walkFrequency)
      .Field("_lagPerSegment", &TailSway::_lagPerSegment)
      .Field("_blendPerSecond", &TailSway::_blendPerSecond);
}

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Reads a bool (or a float) of the animator; a parameter the controller lacks reads as off.
float ReadParam(const Animator* a, const std::string& name, bool isFloat) {
  // HasParameter is asked first because reading a missing parameter logs a warning, and this runs
  // every frame.
  if (!a || name.empty() || !a->HasParameter(name)) return 0;
  return isFloat ? a->GetFloat(name) : (a->GetBool(name) ? 1.0f : 0.0f);
}

// Stops at the target instead of passing it: 0.9 towards 1 with a step of 0.2 gives 1. maxStep
// must not be negative, or the value moves away.
float Approach(float value, float target, float maxStep) {
  return value < target ? std::min(target, value + maxStep) : std::max(target, value - maxStep);
}

}  // namespace

// ---- QuadrupedGait -------------------------------------------------------------------------

void QuadrupedGait::Awake() {
  if (!_animator) _animator = GetComponentInParent<Animator>();
  Capture();
}

// Whatever pose the objects have at this moment becomes the rest pose. A missing leg still gets an
// entry, so legRest_ and _legs share their indices.
void QuadrupedGait::Capture() {
  legRest_.clear();
  for (const auto& leg : _legs) {
    Rest r;
    if (GameObject* g = leg.Get()) r = {g->transform().localRotation(), g->transform().localPosition()};
    legRest_.push_back(r);
  }
  if (GameObject* b = _body.Get()) bodyRest_ = {b->transform().localRotation(), b->transform().localPosition()};
  captured_ = true;
}

float QuadrupedGait::Param(const std::string& name, bool isFloat) const { return ReadParam(_animator.Get(), name, isFloat); }

void QuadrupedGait::LateUpdate() {
  // Capturing again when the leg count changes keeps legRest_[i] within range below.
  if (!captured_ || legRest_.size() != _legs.size()) Capture();
  const float dt = Time::deltaTime();
  const bool walking = Param(_walkParameter, false) > 0;
  const bool running = Param(_runParameter, false) > 0;
  const float target = running ? 2.0f : walking ? 1.0f : 0.0f;
  // gait_ runs from 0 (standing) over 1 (walk) to 2 (run), so a start straight into a run passes
  // through the walk. With _blendPerSecond at 4 that takes half a second.
  gait_ = Approach(gait_, target, _blendPerSecond * dt);

  // Up to 1 the walk's pace holds and only the swing fades in. Above it the paces mix: walk 1.5,
  // run 2.5 and gait_ 1.5 give 2.
  float pace = gait_ <= 1 ? _walkStepsPerSecond : _walkStepsPerSecond + (_runStepsPerSecond - _walkStepsPerSecond) * (gait_ - 1);
  // Param returns 0 for a missing parameter, which would freeze the legs; the check leaves the
  // pace unscaled instead.
  if (!_speedParameter.empty() && _animator && _animator->HasParameter(_speedParameter)) pace *= Param(_speedParameter, true);
  phase_ = std::fmod(phase_ + pace * dt, 1.0f);

  // Splits gait_ in two: 0.5 gives weight 0.5 and run 0, while 1.5 gives weight 1 and run 0.5.
  const float weight = std::min(gait_, 1.0f);
  const float run = std::clamp(gait_ - 1, 0.0f, 1.0f);
  const float swing = _walkSwingDegrees + (_runSwingDegrees - _walkSwingDegrees) * run;
  // A walk moves the legs one after another (left front, right back, right front, left back);
  // a run brings each pair together, front and back half a stride apart.
  const float walkOffset[4] = {0.0f, 0.5f, 0.75f, 0.25f};
  // Both tables follow the order of _legs: left front, right front, right back, left back.
  const float runOffset[4] = {0.0f, 0.08f, 0.5f, 0.58f};
  for (size_t i = 0; i < _legs.size() && i < 4; ++i) {
    GameObject* leg = _legs[i].Get();
    if (!leg) continue;
    const float offset = walkOffset[i] + (runOffset[i] - walkOffset[i]) * run;
    const float angle = weight * swing * std::sin(kTwoPi * (phase_ + offset));
    // Multiplying on the right swings the leg about its own X axis as it lies in the rest pose.
    leg->transform().SetLocalRotation(legRest_[i].rotation * glm::angleAxis(glm::radians(angle), Vec3(1, 0, 0)));
  }
  if (GameObject* body = _body.Get()) {
    // Two bobs per stride.
    const float bob = weight * _bodyBob * (1 + run) * std::sin(2 * kTwoPi * phase_);
    // At a full run the factor 1 + run doubles the bob's height.
    body->transform().SetLocalPosition(bodyRest_.position + Vec3(0, bob, 0));
  }
}

// ---- TailSway ------------------------------------------------------------------------------

void TailSway::Awake() {
  if (!_animator) _animator = GetComponentInParent<Animator>();
}

void TailSway::LateUpdate() {
  // The rest pose is taken on the first LateUpdate or when the segment count changes. Missing
  // segments get an identity rotation to keep the indices aligned.
  if (!captured_ || rest_.size() != _segments.size()) {
    rest_.clear();
    for (const auto& s : _segments) rest_.push_back(s ? s->transform().localRotation() : Quat(1, 0, 0, 0));
    captured_ = true;
  }
  const float dt = Time::deltaTime();
  const Animator* a = _animator.Get();
  // Either bool is enough, and running sways no more than walking.
  const float moving = std::max(ReadParam(a, _walkParameter, false), ReadParam(a, _runParameter, false));
  activity_ = Approach(activity_, moving, _blendPerSecond * dt);
  const float frequency = _idleFrequency + (_walkFrequency - _idleFrequency) * activity_;
  const float degrees = _idleDegrees + (_walkDegrees - _idleDegrees) * activity_;
  // Adding up the phase keeps the sway continuous while the frequency changes; sine of time times
  // frequency would jump.
  phase_ = std::fmod(phase_ + frequency * dt, 1.0f);
  for (size_t i = 0; i < _segments.size(); ++i) {
    GameObject* s = _segments[i].Get();
    if (!s) continue;
    // Each segment trails the one before it: with a lag of 0.1, segment 3 is 0.3 of a cycle behind
    // segment 0.
    const float angle = degrees * std::sin(kTwoPi * (phase_ - _lagPerSegment * static_cast<float>(i)));
    s->transform().SetLocalRotation(rest_[i] * glm::angleAxis(glm::radians(angle), Vec3(0, 1, 0)));
  }
}

}  // namespace np
