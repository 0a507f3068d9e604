/*
 * Plays a controller's states on a game object: an advance takes at most one transition, moves the
 * state's time, fires the clip events passed over and writes the sampled curves to the bound
 * children. The controller is loaded on first need, so even const getters may start it. Parameters
 * live as floats in the controller's parameter order. Entering a state raises a counter, by which
 * code that calls out to events learns that its state has changed. The system at the end holds the
 * enabled animators and drives them; the scene check tests the same clips without playing them.
 */
#include "engine/animation/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_check.hpp"

namespace np {

namespace {

const TypeInfo* TypeOfComponent(const Component& c) {
  return c.typeInfo() ? c.typeInfo() : TypeRegistry::Get().FindExact(typeid(c));
}

const char* ArgName(OperationArg a) {
  switch (a) {
    case OperationArg::None: return "nothing";
    case OperationArg::Float: return "a float";
    case OperationArg::Int: return "an int";
    case OperationArg::Text: return "a text";
    case OperationArg::Sound: return "a sound";
    case OperationArg::SoundList: return "a list of sounds";
  }
  return "";
}

// Whether an event's argument suits what the operation takes (an event may pass nothing).
bool ArgSuits(OperationArg given, OperationArg taken) {
  // An operation that takes nothing ignores what it is given. The two widenings below work because
  // an int arrives in the same float slot and a single sound as a list of one; the reverse ways
  // are refused, as a list may hold several sounds.
  if (given == OperationArg::None || taken == OperationArg::None || given == taken) return true;
  if (taken == OperationArg::Float && given == OperationArg::Int) return true;
  if (taken == OperationArg::SoundList && given == OperationArg::Sound) return true;
  return false;
}

// Scene check: every event of an Animator's controller must reach an operation declared by a
// component of the animated object.
void CheckAnimator(const GameObject& owner, const std::string& file, const std::string& objectPath,
                   std::vector<std::string>& errors) {
  const Animator* a = owner.GetComponent<Animator>();
  if (!a || !a->_controller) return;
  const std::string where = file + ": " + objectPath + ": Animator._controller: ";
  std::vector<std::string> loadErrors;
  auto c = AnimatorController::LoadFile(a->_controller.path, loadErrors);
  for (const auto& e : loadErrors) errors.push_back(where + e);
  if (!c) return;
  for (const AnimatorState& s : c->states) {
    if (!s.clip) continue;
    // A curve whose path names no child animates nothing: the file is wrong, not the run.
    for (const auto& curve : s.clip->curves)
      if (!curve.path.empty() && !owner.transform().Find(curve.path))
        errors.push_back(where + "curve \"" + curve.path + "\" (state \"" + s.name + "\" of " + c->name + "): \"" + owner.name() +
                         "\" has no child at that path");
    for (const AnimationEvent& e : s.clip->events) {
      const OperationInfo* found = nullptr;
      for (const auto& comp : owner.components())
        if (const TypeInfo* t = TypeOfComponent(*comp))
          if (const OperationInfo* op = t->FindOperation(e.function)) {
            found = op;
            break;
          }
      const std::string what = where + "animation event \"" + e.function + "\" (state \"" + s.name + "\" of " + c->name + "): ";
      if (!found)
        errors.push_back(what + "no component on \"" + owner.name() + "\" declares the operation \"" + e.function + "\"");
      else if (!ArgSuits(e.arg, found->arg))
        errors.push_back(what + "passes " + ArgName(e.arg) + " but the operation takes " + ArgName(found->arg));
    }
  }
}

// Initialising this constant registers the check at program start; the comma expression drops the
// call's result, and the value itself is never read.
[[maybe_unused]] const bool kAnimatorCheck = (AddObjectCheck(&CheckAnimator), true);

}  // namespace

NP_REGISTER(Animator, Component) {
  type.Field("_controller", &Animator::_controller)
      .Field("_speed", &Animator::_speed)
      .Field("_unscaledTime", &Animator::_unscaledTime);
}

// ---- Parameters ----------------------------------------------------------------------------

int Animator::Param(std::string_view name, AnimatorParameterType type) const {
  // Getters are const yet may be the first use of the Animator, so the controller is loaded here
  // through a cast.
  auto* self = const_cast<Animator*>(this);
  self->EnsureController();
  // The message text is the key, so a lookup repeated each frame logs once; Bind and CallEvent
  // share the list.
  auto warnOnce = [&](std::string message) {
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    Log::Warning(message);
    self->warned_.push_back(std::move(message));
  };
  if (!controller_) {
    warnOnce("Animator on \"" + gameObject().name() + "\" has no controller");
    return -1;
  }
  const int i = controller_->FindParameter(name);
  if (i < 0) {
    warnOnce("Animator on \"" + gameObject().name() + "\" (" + controller_->name + ") has no parameter \"" +
             std::string(name) + "\"");
    return -1;
  }
  const auto actual = controller_->parameters[static_cast<size_t>(i)].type;
  // Float and Int stand in for each other since values are kept as floats; Bool and Trigger must
  // match exactly. Asking for an Int where a Float is declared passes, asking for a Bool where a
  // Trigger is declared warns and gives -1.
  const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
  const bool actualNumeric = actual == AnimatorParameterType::Float || actual == AnimatorParameterType::Int;
  if (numeric != actualNumeric || (!numeric && actual != type)) {
    warnOnce("Animator on \"" + gameObject().name() + "\": parameter \"" + std::string(name) + "\" is of another kind");
    return -1;
  }
  return i;
}

bool Animator::HasParameter(std::string_view name) const {
  const_cast<Animator*>(this)->EnsureController();
  return controller_ && controller_->FindParameter(name) >= 0;
}

// The 1 stays until a transition that tests this trigger is taken, ResetTrigger clears it or the
// controller is set again.
void Animator::SetTrigger(std::string_view name) {
  if (const int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (const int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (const int i = Param(name, AnimatorParameterType::Bool); i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Param(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (const int i = Param(name, AnimatorParameterType::Float); i >= 0) values_[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Param(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (const int i = Param(name, AnimatorParameterType::Int); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  const int i = Param(name, AnimatorParameterType::Int);
  return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

// ---- State ---------------------------------------------------------------------------------

const std::string& Animator::GetCurrentStateName() const {
  // Gives the returned reference something to refer to while there is no state. Otherwise it
  // points into the controller, so keep a copy if the controller may change.
  static const std::string none;
  const_cast<Animator*>(this)->EnsureController();
  return controller_ && state_ >= 0 ? controller_->states[static_cast<size_t>(state_)].name : none;
}

// time_ is not wrapped at the end of a loop, so the result grows past 1: 5 s into a 2 s state
// gives 2.5, with the fraction as the place in the loop.
float Animator::GetNormalizedTime() const {
  const_cast<Animator*>(this)->EnsureController();
  if (!controller_ || state_ < 0) return 0;
  return time_ / controller_->states[static_cast<size_t>(state_)].length();
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
  AnimatorStateInfo info;
  info.name = GetCurrentStateName();
  info.normalizedTime = GetNormalizedTime();
  if (controller_ && state_ >= 0) {
    const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
    info.length = s.length();
    info.loop = s.loop;
  }
  return info;
}

bool Animator::IsInState(std::string_view state) const { return GetCurrentStateName() == state && !state.empty(); }

bool Animator::HasState(std::string_view state) const {
  const_cast<Animator*>(this)->EnsureController();
  return controller_ && controller_->FindState(state) >= 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  EnsureController();
  const int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    Log::Warning("Animator on \"", gameObject().name(), "\" has no state \"", state, "\"");
    return;
  }
  Enter(s, normalizedTime);
  Apply(time_);
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  state_ = -1;
  values_.clear();
  if (!controller_) return;
  // Values must line up with the parameters before Enter raises StateEntered, whose handlers may
  // set some.
  for (const auto& p : controller_->parameters) values_.push_back(p.defaultValue);
  Enter(controller_->defaultState, 0);
}

void Animator::EnsureController() {
  // A failed load is remembered, as this runs from Advance and the getters and would otherwise try
  // again each time.
  if (controller_ || !_controller || loadFailed_) return;
  auto c = _controller.Get();
  if (c) SetController(std::move(c));
  else loadFailed_ = true;  // logged once by the loader; the Animator stays idle
}

void Animator::Enter(int state, float normalizedTime, float fade) {
  state_ = state;
  const AnimatorState& s = controller_->states[static_cast<size_t>(state)];
  time_ = std::max(0.0f, normalizedTime) * s.length();
  // At the very start FireEvents counts the lower end of its range in, so an event at 0 is not
  // passed over; a start part-way skips an event exactly there.
  eventsFromStart_ = normalizedTime <= 0;
  // Goes up even when a state re-enters itself, a change that comparing state_ would miss.
  ++enterCount_;
  Bind();
  fadeLength_ = 0;
  fadeTime_ = 0;
  if (fade > 0) {
    // Hold the pose as it stands now: a fade that starts inside another fade starts from the blend.
    fadeFrom_.resize(bindings_.size());
    for (size_t i = 0; i < bindings_.size(); ++i)
      if (GameObject* g = bindings_[i].target.Get()) {
        const Transform& tr = g->transform();
        fadeFrom_[i] = {tr.localPosition(), tr.localRotation(), tr.localScale()};
      }
    fadeLength_ = fade;
  }
  // Raised last because a handler may call Play and come back into Enter; by then this state is
  // fully set up.
  StateEntered.Raise(s.name);
}

// Takes the first transition in list order that holds and stops, so order decides between several.
// Time isn't wrapped, so an exit time stays met once reached.
bool Animator::TryTransitions() {
  const AnimatorState& cur = controller_->states[static_cast<size_t>(state_)];
  const float normalized = time_ / cur.length();
  for (const AnimatorTransition& t : controller_->transitions) {
    if (t.from >= 0 && t.from != state_) continue;
    // A negative `from` means any state. Such a transition into the current state would otherwise
    // restart it on each pass while its condition stays true.
    if (t.from < 0 && t.to == state_ && !t.toSelf) continue;
    // A negative exit time means none. The small margin lets 0.999995 count as 1, so rounding does
    // not cost a frame.
    if (t.exitTime >= 0 && normalized + 1e-5f < t.exitTime) continue;
    bool holds = true;
    for (const AnimatorCondition& c : t.conditions) {
      const float v = values_[static_cast<size_t>(c.parameter)];
      switch (c.op) {
        case AnimatorCondition::Op::IsTrue: holds = v != 0; break;
        case AnimatorCondition::Op::IsFalse: holds = v == 0; break;
        case AnimatorCondition::Op::Greater: holds = v > c.threshold; break;
        case AnimatorCondition::Op::Less: holds = v < c.threshold; break;
      }
      if (!holds) break;
    }
    if (!holds) continue;
    // Triggers are used up only now: those of transitions that failed a test keep their value for
    // later.
    for (const AnimatorCondition& c : t.conditions)
      if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
        values_[static_cast<size_t>(c.parameter)] = 0;
    Enter(t.to, 0, t.duration);
    return true;
  }
  return false;
}

// ---- Advancing -----------------------------------------------------------------------------

void Animator::Advance(float dt) {
  EnsureController();
  if (!controller_ || state_ < 0) return;
  // Transitions are judged on the time reached so far; a state entered here then advances in the
  // same call.
  TryTransitions();
  const uint32_t entered = enterCount_;
  const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
  float rate = _speed * s.speed;
  if (s.speedParameter >= 0) rate *= values_[static_cast<size_t>(s.speedParameter)];
  // Whatever code sets, a state runs at most a hundred times its speed; not-a-number stands still.
  rate = std::isfinite(rate) ? std::clamp(rate, -kMaxStateSpeed, kMaxStateSpeed) : 0.0f;
  const float from = time_;
  // Reverse play stops at 0. There is no upper limit, so a non-looping state runs on past its
  // length and exit times above 1 can be reached.
  time_ = std::max(0.0f, time_ + dt * rate);
  // The fade follows _speed but not the state's own speed, so a state whose own speed is 0 still
  // fades in; a negative _speed holds the fade.
  if (fadeLength_ > 0) fadeTime_ += std::max(0.0f, dt * _speed);
  if (s.clip && !s.clip->events.empty()) FireEvents(from, time_);
  eventsFromStart_ = false;
  if (entered != enterCount_ || !isActiveAndEnabled()) return;  // an event changed state or stopped us
  Apply(time_);
}

void Animator::FireEvents(float from, float to) {
  const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
  const AnimationClip& clip = *s.clip;
  const float length = clip.length;
  const uint32_t entered = enterCount_;
  // Fires the events in (lo, hi], or [lo, hi] when `fromStart`.
  auto fireRange = [&](float lo, float hi, bool fromStart) {
    for (const AnimationEvent& e : clip.events) {
      // The events are sorted by time, so none after this one can be in range.
      if (e.time > hi) break;
      // An event exactly at lo belonged to the previous frame's range, which included its upper
      // end.
      if (e.time < lo || (e.time == lo && !fromStart)) continue;
      CallEvent(e);
      // The event may have left this state, and the clip with it, so the walk ends; false stops
      // the loop over cycles too.
      if (entered != enterCount_ || !isActiveAndEnabled()) return false;
    }
    return true;
  };
  // Standing still or running backwards fires nothing, except on the first frame of a state, where
  // an event at 0 is still due.
  if (to <= from && !eventsFromStart_) return;
  if (!s.loop || length <= 0) {
    // Without a loop the range ends at the clip's length: 0.9 to 1.2 in a 1 s clip covers (0.9,
    // 1], and later frames fire nothing.
    if (from > length && !eventsFromStart_) return;
    fireRange(std::min(from, length), std::min(to, length), eventsFromStart_);
    return;
  }
  // Splits the span by loop: 0.9 to 2.3 in a 1 s clip covers (0.9, 1] of cycle 0, [0, 1] of cycle
  // 1 and [0, 0.3] of cycle 2.
  const double first = std::floor(static_cast<double>(from) / length);
  const double last = std::floor(static_cast<double>(to) / length);
  // A very fast state passes several loops in one frame; the events of four at most fire. The
  // count is an integer: far enough into a long run, adding 1 to the cycle no longer changes it.
  const double start = std::max(first, last - 3);
  for (int k = 0; k < 4 && start + k <= last; ++k) {
    const double cycle = start + k;
    const bool startCycle = cycle == first;
    const float lo = startCycle ? from - static_cast<float>(cycle * length) : 0.0f;
    const float hi = cycle == last ? to - static_cast<float>(cycle * length) : length;
    if (!fireRange(lo, hi, !startCycle || eventsFromStart_)) return;
  }
}

void Animator::CallEvent(const AnimationEvent& e) {
  // An operation may add or destroy components, so the list is copied as Refs first and a
  // component destroyed meanwhile comes back null.
  std::vector<Ref<Component>> targets;
  for (const auto& c : gameObject().components()) targets.emplace_back(c.get());
  bool called = false;
  for (const Ref<Component>& r : targets) {
    Component* c = r.Get();
    if (!c) continue;
    const TypeInfo* t = TypeOfComponent(*c);
    const OperationInfo* op = t ? t->FindOperation(e.function) : nullptr;
    if (!op) continue;
    called = true;
    op->Call(*c, e.args);
  }
  if (!called) {
    std::string message = "Animation event \"" + e.function + "\" found no operation on \"" + gameObject().name() + "\"";
    if (std::find(warned_.begin(), warned_.end(), message) == warned_.end()) {
      Log::Error(message);
      warned_.push_back(std::move(message));
    }
  }
}

void Animator::Bind() {
  bindings_.clear();
  const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
  if (!s.clip) return;
  for (const AnimationCurve& c : s.clip->curves) {
    // A binding is added even for a missing child, as Apply pairs bindings and curves by index.
    // Its hint starts fresh with each bind.
    Binding b;
    Transform* t = c.path.empty() ? &transform() : transform().Find(c.path);
    if (t) {
      b.target = &t->gameObject();
      if (c.property == CurveProperty::Color)
        for (const auto& comp : t->gameObject().components())
          if (dynamic_cast<AnimatedColorTarget*>(comp.get())) {
            b.colorTarget = comp.get();
            break;
          }
    } else {
      std::string message = "Animator on \"" + gameObject().name() + "\": clip of state \"" + s.name +
                            "\" animates missing child \"" + c.path + "\"";
      if (std::find(warned_.begin(), warned_.end(), message) == warned_.end()) {
        Log::Warning(message);
        warned_.push_back(std::move(message));
      }
    }
    bindings_.push_back(b);
  }
}

void Animator::Apply(float time) {
  const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
  if (!s.clip || s.clip->curves.empty()) return;
  const float length = s.clip->length;
  float t = time;
  // Tested first because fmod by zero gives not-a-number. At 2.5 s a looping 1 s clip is sampled
  // at 0.5 and a non-looping one at 1.
  if (length <= 0) t = 0;
  else if (s.loop) t = std::fmod(time, length);
  else t = std::min(time, length);
  const auto& curves = s.clip->curves;
  float w = 1;
  // 0.1 s into a 0.4 s fade gives w = 0.25, a quarter of the way from the held pose to the clip.
  // Active and colour curves aren't blended and switch at once.
  if (fadeLength_ > 0) {
    w = std::min(1.0f, fadeTime_ / fadeLength_);
    if (w >= 1) fadeLength_ = 0;  // the fade is over; the clip rules alone from now
  }
  const bool fading = w < 1 && fadeFrom_.size() >= bindings_.size();
  for (size_t i = 0; i < curves.size() && i < bindings_.size(); ++i) {
    GameObject* g = bindings_[i].target.Get();
    if (!g) continue;
    const Vec4 v = curves[i].Evaluate(t, bindings_[i].hint);
    Transform& tr = g->transform();
    switch (curves[i].property) {
      case CurveProperty::Position:
        tr.SetLocalPosition(fading ? glm::mix(fadeFrom_[i].position, Vec3(v), w) : Vec3(v));
        break;
      case CurveProperty::Rotation: {
        const Quat q(v.w, v.x, v.y, v.z);
        tr.SetLocalRotation(fading ? glm::slerp(fadeFrom_[i].rotation, q, w) : q);
        break;
      }
      case CurveProperty::Scale: tr.SetLocalScale(fading ? glm::mix(fadeFrom_[i].scale, Vec3(v), w) : Vec3(v)); break;
      case CurveProperty::Active:
        if (g->activeSelf() != (v.x > 0.5f)) g->SetActive(v.x > 0.5f);
        break;
      case CurveProperty::Color:
        if (Component* c = bindings_[i].colorTarget.Get())
          if (auto* target = dynamic_cast<AnimatedColorTarget*>(c)) target->SetAnimatedColor(Color(v.x, v.y, v.z, v.w));
        break;
    }
  }
}

// ---- Lifecycle -----------------------------------------------------------------------------

void Animator::Awake() { EnsureController(); }

void Animator::OnEnable() {
  World::Current().GetSystem<AnimationSystem>().Add(*this);
  EnsureController();
  // Setting the same controller again resets the parameters to their defaults and enters the
  // default state.
  if (resetOnEnable_ && controller_) SetController(controller_);
  resetOnEnable_ = false;
}

void Animator::OnDisable() {
  // A deactivated object starts its animation afresh when it is activated again; an Animator
  // that is only disabled holds its state.
  resetOnEnable_ = !gameObject().activeInHierarchy();
  if (World* w = World::TryCurrent())
    if (auto* sys = w->FindSystem<AnimationSystem>()) sys->Remove(*this);
}

// ---- AnimationSystem -----------------------------------------------------------------------

void AnimationSystem::Add(Animator& a) {
  for (const auto& r : animators_)
    if (r.Get() == &a) return;
  animators_.emplace_back(&a);
}

void AnimationSystem::Remove(Animator& a) {
  // The slot is emptied, not erased, because Animate may be walking the list by index; it drops
  // empty slots after its loop.
  for (auto& r : animators_)
    if (r.Get() == &a) r.Reset();
}

void AnimationSystem::Animate(float dt) {
  const float unscaled = world_.time().unscaledDeltaTime;
  // Events may enable or disable animators: new ones join next frame, removed ones are skipped.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i].Get(); a && a->isActiveAndEnabled()) a->Advance(a->_unscaledTime ? unscaled : dt);
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace np
