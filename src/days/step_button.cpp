/*
 * Turns bodies standing in a box into the movements of a door. StepButtonTrigger recounts the box
 * in every FixedUpdate and reports the first arrival and the last departure; StepButton keeps the
 * latest report in _wanted and asks the mover to follow. A report that comes while the door moves
 * is not lost, because MovingEnded compares the door with _wanted again. The lever clears _canUse,
 * after which the next look at a resting door leaves it open and retires the plate and its
 * trigger.
 */
#include "days/step_button.hpp"

#include <algorithm>

#include "days/world_utilities.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/registry.hpp"
#include "items/breaking/breaking.hpp"
#include "player/brain_player.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

// ---- StepButtonTrigger ----

void StepButtonTrigger::FixedUpdate() {
  if (!_limitChecked) {
    _limitChecked = true;
    // A limit of 0 would end the counting loop below before its first body, and the plate could
    // never be pressed.
    if (_amountLimit < 1) {
      np::Log::Error("StepButtonTrigger on \"", gameObject().name(), "\": _amountLimit ", _amountLimit,
                     " counts nobody; it counts one body");
      _amountLimit = 1;
    }
  }
  auto* box = GetComponent<np::BoxCollider>();
  if (!box) return;
  const np::Transform& t = transform();
  const np::Vec3 centre = t.TransformPoint(box->_center);
  // OverlapBox gets half extents: a box of size 2 under scale 1.5 gives 1.5.
  const np::Vec3 half = 0.5f * box->_size * t.lossyScale();
  // Every living body once, however many colliders it has in the box.
  std::vector<np::GameObject*> inside;
  // Trigger colliders are ignored, so a body's own sensing volumes do not press the plate.
  for (np::Collider* c : np::Physics::OverlapBox(centre, half, t.rotation(), np::Physics::kAllLayers,
                                                 np::QueryTriggerInteraction::Ignore)) {
    // The object that carries ILive stands for the body, so colliders on its limbs all lead to the
    // same entry.
    auto* live = dynamic_cast<np::Component*>(c->gameObject().GetComponentInParent<ILive>());
    if (!live) continue;
    np::GameObject* body = &live->gameObject();
    if (std::find(inside.begin(), inside.end(), body) == inside.end()) inside.push_back(body);
  }
  // Who left (or is gone) first, so that a body that stood there uncounted while the count was
  // full takes the freed place and the plate stays down under it.
  for (size_t i = _pressers.size(); i-- > 0;) {
    np::GameObject* body = _pressers[i].Get();
    if (body && std::find(inside.begin(), inside.end(), body) != inside.end()) continue;
    // The count before the erase tells whether this was the last one. When two leave in one step,
    // the first sees 2 and stays silent, the second sees 1 and raises false.
    const int before = AmountPressers();
    _pressers.erase(_pressers.begin() + static_cast<std::ptrdiff_t>(i));
    if (before < 2) TriggerCalled.Raise(false);
  }
  for (np::GameObject* body : inside) {
    if (AmountPressers() >= _amountLimit) break;
    const bool counted = std::any_of(_pressers.begin(), _pressers.end(), [&](const np::Ref<np::GameObject>& p) {
      return p.Get() == body;
    });
    if (counted) continue;
    _pressers.emplace_back(body);
    // Two bodies arriving in one step raise true once, as the second makes the count 2.
    if (AmountPressers() == 1) TriggerCalled.Raise(true);
  }
}

// ---- StepButton ----

void StepButton::Awake() {
  // The rest position is kept so that each press is measured from it and repeated presses do not
  // add up.
  _defaultStepPosition = transform().localPosition();
  if (auto* trigger = _trigger.Get()) {
    trigger->TriggerCalled.Subscribe(this, &StepButton::OnTriggerCalled);
    _listensTrigger = true;
  } else {
    np::Log::Error("StepButton on \"", gameObject().name(), "\": no _trigger; the plate cannot be pressed");
  }
  // The lever listens from the start: pulled before anybody stood on the plate it would
  // otherwise turn for nothing and be spent, and the door could never stay open.
  if (auto* lever = _game3DButton.Get()) {
    lever->ButtonPressed.Subscribe(this, &StepButton::OnLeverPressed);
    _listensLever = true;
  }
  if (!_objectMover) np::Log::Error("StepButton on \"", gameObject().name(), "\": no _objectMover; it opens nothing");
}

void StepButton::OnDestroy() {
  // Each flag tells whether that subscription is still held, and the reference is tested too
  // because the other object may already be gone.
  if (auto* trigger = _trigger.Get(); trigger && _listensTrigger)
    trigger->TriggerCalled.Unsubscribe(this, &StepButton::OnTriggerCalled);
  if (auto* mover = _objectMover.Get(); mover && _listensMover)
    mover->MovingEnded.Unsubscribe(this, &StepButton::OnMovingEnded);
  if (auto* lever = _game3DButton.Get(); lever && _listensLever)
    lever->ButtonPressed.Unsubscribe(this, &StepButton::OnLeverPressed);
  _listensTrigger = _listensMover = _listensLever = false;
}

void StepButton::FirstActivation() {
  // Cleared first, so that later reports from the trigger go to TryToState.
  _isOpeningFirstTime = false;
  _canUse = true;
  ObjectMover* mover = _objectMover.Get();
  if (!mover) return;
  auto* hub = _gameController.Get();
  mover->ActivateMover(hub ? hub->GetAudio() : nullptr);
  // Subscribed before Move() so that the end of this first movement is heard; it is what picks up
  // a step off the plate made meanwhile.
  mover->MovingEnded.Subscribe(this, &StepButton::OnMovingEnded);
  _listensMover = true;
  if (mover->Move()) PressDown();
}

void StepButton::OnTriggerCalled(bool pressed) {
  // Stored before anything else, since TryToState does nothing while the door moves and
  // OnMovingEnded reads this value.
  _wanted = pressed;
  if (_isOpeningFirstTime) {
    if (pressed) FirstActivation();
    return;
  }
  TryToState(_wanted);
}

// Once the lever has been pulled the argument no longer decides: TryToState goes to Deactivate
// before it looks at it.
void StepButton::OnMovingEnded() { TryToState(_canUse ? _wanted : true); }

void StepButton::OnLeverPressed() {
  if (auto* lever = _game3DButton.Get(); lever && _listensLever)
    lever->ButtonPressed.Unsubscribe(this, &StepButton::OnLeverPressed);
  _listensLever = false;
  if (_isOpeningFirstTime) {
    // Nobody has stood on the plate yet: the door takes its positions now and opens.
    FirstActivation();
    // Must follow FirstActivation, which sets _canUse to true.
    _canUse = false;
    return;  // its arrival deactivates the plate
  }
  _canUse = false;
  // A resting door is dealt with at once. One that is just closing finishes first, and its
  // MovingEnded then leads to Deactivate, which opens it again.
  TryToState(true);
}

void StepButton::TryToState(bool open) {
  ObjectMover* mover = _objectMover.Get();
  if (!mover || mover->IsProcess()) return;  // the end of the movement asks again
  if (!_canUse) {
    Deactivate();
    return;
  }
  if (mover->IsOpen() == open) return;
  if (!mover->Move()) return;
  // After Move() has started, IsOpen() is read as the state the door is leaving: still open means
  // it is closing, so the plate rises.
  if (mover->IsOpen())
    RaiseUp();
  else
    PressDown();
}

void StepButton::Deactivate() {
  ObjectMover* mover = _objectMover.Get();
  // Dropped before the last Move(), so that the end of that movement no longer calls a plate that
  // is going.
  if (mover && _listensMover) mover->MovingEnded.Unsubscribe(this, &StepButton::OnMovingEnded);
  _listensMover = false;
  // A closed door gets one final opening; an open one is left alone.
  if (mover && !mover->IsOpen() && mover->Move()) PressDown();
  if (auto* trigger = _trigger.Get()) {
    if (_listensTrigger) trigger->TriggerCalled.Unsubscribe(this, &StepButton::OnTriggerCalled);
    trigger->gameObject().SetActive(false);
    np::Destroy(trigger->gameObject());
  }
  _listensTrigger = false;
  // Only the component is destroyed, so the plate's object stays in the position it last took.
  np::Destroy(*this);
}

void StepButton::PressDown() { SetPressed(true); }

void StepButton::RaiseUp() { SetPressed(false); }

void StepButton::SetPressed(bool down) {
  auto* hub = _gameController.Get();
  if (auto* audio = hub ? hub->GetAudio() : nullptr)
    if (auto clip = _audioClipButtonPress.Get()) audio->PlayOneShot(clip);
  // With a rest height of 0.5 and a distance of 0.1 the plate goes to 0.4 when pressed and back to
  // exactly 0.5.
  transform().SetLocalPosition(_defaultStepPosition - np::Vec3(0, down ? _pressDistanceY : 0.0f, 0));
  _pressedDown = down;
}

NP_REGISTER(StepButtonTrigger, Component) { type.Field("_amountLimit", &StepButtonTrigger::_amountLimit); }
NP_REGISTER(StepButton, Component) {
  type.Field("_objectMover", &StepButton::_objectMover)
      .Field("_gameController", &StepButton::_gameController)
      .Field("_audioClipButtonPress", &StepButton::_audioClipButtonPress)
      .Field("_pressDistanceY", &StepButton::_pressDistanceY)
      .Field("_game3DButton", &StepButton::_game3DButton)
      .Field("_trigger", &StepButton::_trigger)
      .Field("_isOpeningFirstTime", &StepButton::_isOpeningFirstTime);
}

}  // namespace nightpaw
