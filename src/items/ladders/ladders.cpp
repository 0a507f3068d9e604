/*
 * Moves ladders and offers them for climbing. A climb volume offers itself to the player who
 * enters and withdraws on leaving or when disabled. Draggable stairs move between two fixed ends
 * in a coroutine, started directly or through side handles, which are blocked while feet are on
 * the stairs. The loft ladder waits for its hatch to finish turning, slides down once and then
 * removes its own script. Moving stairs stay blocked from the start of a drag until
 * CallBackAfterMoved, so two drags cannot overlap.
 */
#include "items/ladders/ladders.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "player/fps_controller_player.hpp"

namespace nightpaw {

bool SpendEnergy(IEnergySpender* energyController, float amount) {
  // Without a spender the action is free and succeeds.
  if (energyController) return energyController->TryOneTimeSpendEnergy(amount);
  return true;
}

static bool IsFeet(np::Collider& other) {
  np::GameObject& g = other.gameObject();
  // The foot marker may sit on the collider's object, above it or below it, even on an inactive
  // child.
  return g.GetComponent<FootPlayer>() || g.GetComponentInParent<FootPlayer>() || g.GetComponentInChildren<FootPlayer>(true);
}

// ---- Climbing ------------------------------------------------------------------------------

np::Vec3 LadderClimb::LadderFoot() const {
  // The three points fall back on one another, exit to top, top to foot and foot to this object,
  // so a ladder with only _foot set returns that position for all three.
  const np::GameObject* foot = _foot.Get();
  return foot ? foot->transform().position() : transform().position();
}

np::Vec3 LadderClimb::LadderTop() const {
  const np::GameObject* top = _top.Get();
  return top ? top->transform().position() : LadderFoot();
}

np::Vec3 LadderClimb::LadderExit() const {
  const np::GameObject* exit = _exit.Get();
  return exit ? exit->transform().position() : LadderTop();
}

void LadderClimb::OnTriggerEnter(np::Collider& other) {
  auto* fps = other.gameObject().GetComponent<FPSControllerPlayer>();
  if (!fps) return;
  // The climber is remembered so that OnDisable can withdraw the offer without waiting for a
  // trigger exit.
  _climber = fps;
  fps->OfferLadder(this);
}

void LadderClimb::OnTriggerExit(np::Collider& other) {
  auto* fps = other.gameObject().GetComponent<FPSControllerPlayer>();
  if (!fps) return;
  fps->WithdrawLadder(this);
  if (_climber == fps) _climber.Reset();
}

void LadderClimb::OnDisable() {
  if (auto* fps = _climber.Get()) fps->WithdrawLadder(this);
  _climber.Reset();
}

// ---- Blocker and handles -------------------------------------------------------------------

void SteirsBlocker::OnTriggerEnter(np::Collider& other) {
  if (!IsFeet(other)) return;
  // Only the first collider in and the last one out change the state. With two feet the count goes
  // 0, 1, 2, 1, 0, raising true at the first step and false at the last.
  if (_feetInside++ == 0) PlayerStairChangeState.Raise(true);
}

void SteirsBlocker::OnTriggerExit(np::Collider& other) {
  // An exit without a counted entry is ignored, which keeps the count from going below zero.
  if (!IsFeet(other) || _feetInside == 0) return;
  if (--_feetInside == 0) PlayerStairChangeState.Raise(false);
}

void SideStairs::UseItem() {
  // The handle only passes on its direction and is freed at once; the stairs do the moving.
  DragSide.Raise(_dragToFinalPosition);
  UnBlock();
}

void SideStairs::OnEnable() {
  if (auto* blocker = _steirsBlocker.Get()) blocker->PlayerStairChangeState.Subscribe(this, &SideStairs::OnPlayerStairChangeState);
}

void SideStairs::OnDisable() {
  if (auto* blocker = _steirsBlocker.Get())
    blocker->PlayerStairChangeState.Unsubscribe(this, &SideStairs::OnPlayerStairChangeState);
}

void SideStairs::OnPlayerStairChangeState(bool onStairs) {
  if (onStairs)
    Block();
  else
    UnBlock();
}

// ---- Ladders -------------------------------------------------------------------------------

void StairsItem::Awake() {
  _audioSource = GetComponent<np::AudioSource>();
  if (!_sideStairs.empty()) {
    // With handles the direction comes from the one that was used; without them each use relies on
    // _wasDragged.
    _dragSideIsActive = true;
    for (auto& ref : _sideStairs)
      if (SideStairs* side = ref.Get()) side->DragSide.Subscribe(this, &StairsItem::OnDragSide);
  }
  SetTrack(_finalDraggingPosition);
}

void StairsItem::OnDisable() {
  for (auto& ref : _sideStairs)
    if (SideStairs* side = ref.Get()) side->DragSide.Unsubscribe(this, &StairsItem::OnDragSide);
}

void StairsItem::SetTrack(np::Vec3 offset) {
  // Both ends are fixed in world space from the current position. At (1,0,0), with an offset of
  // (0,0,3) and another start of (0,0,-1), the stairs run between (1,0,-1) and (1,0,3). A zero
  // _otherStartPosition makes the current place the start.
  const np::Vec3 here = transform().position();
  _finalPosition = here + offset;
  _startPosition = here;
  if (glm::dot(_otherStartPosition, _otherStartPosition) >= 1e-10f) _startPosition += _otherStartPosition;
  _wasDragged = false;
}

void StairsItem::OnDragSide(bool toFinal) {
  if (_isBlocked) return;
  // The side is stored before TryUseItem because UseItem reads it to choose the end.
  _dragSideIsFinalPosition = toFinal;
  TryUseItem();
}

void StairsItem::UseItem() {
  const bool toStart = _dragSideIsActive ? !_dragSideIsFinalPosition : _wasDragged;
  const np::Vec3 end = toStart ? _startPosition : _finalPosition;
  const np::Vec3 here = transform().position();
  // The limit is a squared distance, so within 0.001 units the stairs count as being there. This
  // test precedes the energy request, so pushing against the end costs nothing and only plays the
  // stop sound.
  if (glm::dot(end - here, end - here) <= 1e-6f) {
    StartRoutine(StopSound());
    return;
  }
  if (!SpendEnergy(_energyController.Get(), _energyForDraging)) return;
  Block();
  HasUsed = true;
  _targetPosition = end;
  StartRoutine(_isHeavy ? HeavyStep(end) : LightDrag(end));
}

np::Routine StairsItem::StopSound() {
  // Blocking for the length of the clip keeps repeated tries from stacking the sound; without a
  // clip the wait is zero seconds.
  Block();
  float length = 0;
  if (auto clip = _dragStopSound.Get()) {
    if (auto* source = _audioSource.Get()) source->PlayOneShot(clip);
    length = clip->length();
  }
  co_await np::Seconds(length);
  UnBlock();
}

np::Routine StairsItem::LightDrag(np::Vec3 target) {
  np::Transform& t = transform();
  while (glm::dot(target - t.position(), target - t.position()) >= 1e-10f) {
    const np::Vec3 to = target - t.position();
    const float step = _speed * np::Time::deltaTime();
    const float left = glm::length(to);
    // The last frame lands on the target itself: at speed 2 and a frame of 0.02 s the step is
    // 0.04, so with 0.03 left the stairs are placed on the end instead of overshooting.
    t.SetPosition(left <= step ? target : t.position() + to / left * step);
    co_await np::NextFrame();
  }
  // Without a next position the flag flips, so the following use goes back. With one, a new track
  // starts from here, and the offset is cleared so that it applies only once.
  if (glm::dot(_nextPosition, _nextPosition) < 1e-10f) {
    _wasDragged = !_wasDragged;
  } else {
    SetTrack(_nextPosition);
    _nextPosition = np::Vec3(0);
  }
  CallBackAfterMoved();
}

np::Routine StairsItem::HeavyStep(np::Vec3 target) {
  np::Transform& t = transform();
  // One use covers at most _stepDraging. With 3 units to go and a step of 1, stop is 2 and the
  // loop ends at a squared distance of 4; with 0.6 to go, stop is 0 and the move runs to the end.
  const float d = glm::distance(t.position(), target);
  // The last, shorter step ends on the end itself, never past it.
  const float stop = d > _stepDraging ? d - _stepDraging : 0.0f;
  const float stopSquared = d > _stepDraging ? stop * stop : 1e-5f;
  std::shared_ptr<np::AudioClip> drag;
  if (auto* source = _audioSource.Get()) {
    drag = source->clip();
    if (drag) source->PlayOneShot(drag);
  }
  const double started = np::Time::time();
  while (glm::dot(target - t.position(), target - t.position()) > stopSquared) {
    const np::Vec3 to = target - t.position();
    const float left = glm::length(to);
    const float step = std::min(_speed * np::Time::deltaTime(), left - stop);
    t.SetPosition(t.position() + to / left * step);
    co_await np::NextFrame();
  }
  // The loop may end slightly short, up to about 0.003 units, which UseItem would not accept as
  // arrived; setting the position closes that gap.
  if (d <= _stepDraging) t.SetPosition(target);
  // The stairs stay blocked until the drag sound is over: a 1.5 s clip after a 1 s move leaves 0.5
  // s to wait.
  const float rest = (drag ? drag->length() : 0.0f) - static_cast<float>(np::Time::time() - started);
  if (rest > 0) co_await np::Seconds(rest);
  CallBackAfterMoved();
}

void StairsItem::CallBackAfterMoved() {
  UnBlock();
  HasUsed = false;
}

// ---- Loft hatch and ladder -----------------------------------------------------------------

void DoorOnLoftItem::UseItem() {
  if (auto clip = _gridRotate.Get())
    if (np::AudioSource* source = EffectsAudio()) source->PlayOneShot(clip);
  HasUsed = true;
  StartRoutine(TurnOpen());
}

np::Routine DoorOnLoftItem::TurnOpen() {
  np::Transform& t = transform();
  // The target is computed once from the starting rotation, about the hatch's own X axis; computed
  // inside the loop it would keep moving ahead.
  const np::Quat target = t.localRotation() * glm::angleAxis(glm::radians(_angle), np::Vec3(1, 0, 0));
  while (np::AngleBetween(t.localRotation(), target) > 0) {
    t.SetLocalRotation(np::RotateTowards(t.localRotation(), target, 360.0f * np::Time::deltaTime()));
    co_await np::NextFrame();
  }
  Open.Raise();
  // Open has already started the ladder; the hatch keeps its box collider for another 2.5 seconds,
  // then loses it and this component, while the object itself remains.
  co_await np::Seconds(2.5);
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(*box);
  np::Destroy(*this);
}

void LoftStairs::Start() {
  // The collider stays off until the ladder has arrived and ActionAfterMove enables it.
  if (auto* collider = _colliderStairs.Get()) collider->SetEnabled(false);
  if (auto* hatch = _doorOnLoftItem.Get()) hatch->Open.Subscribe(this, &LoftStairs::OnHatchOpen);
}

void LoftStairs::OnDestroy() {
  if (auto* hatch = _doorOnLoftItem.Get()) hatch->Open.Unsubscribe(this, &LoftStairs::OnHatchOpen);
}

void LoftStairs::OnHatchOpen() {
  // Leaving the event here means a repeated Open cannot start a second slide. OnDestroy covers a
  // hatch that never opened.
  if (auto* hatch = _doorOnLoftItem.Get()) hatch->Open.Unsubscribe(this, &LoftStairs::OnHatchOpen);
  if (auto clip = _audioClipDrag.Get())
    if (auto* source = GetComponent<np::AudioSource>()) source->PlayOneShot(clip);
  StartRoutine(Slide());
}

np::Routine LoftStairs::Slide() {
  np::Transform& t = transform();
  np::GameObject* point = _targetPoint.Get();
  // The goal is copied before moving, so it holds still even if the point is attached to the
  // ladder. Without a point the goal is the current position, and the loop ends at once.
  const np::Vec3 target = point ? point->transform().position() : t.position();
  while (glm::dot(target - t.position(), target - t.position()) > 1e-3f) {
    const np::Vec3 to = target - t.position();
    const float left = glm::length(to);
    // At 5 units per second, a slide of 4 units takes about 0.8 s.
    const float step = 5.0f * np::Time::deltaTime();
    t.SetPosition(left <= step ? target : t.position() + to / left * step);
    co_await np::NextFrame();
  }
  ActionAfterMove();
}

void LoftStairs::ActionAfterMove() {
  if (auto* collider = _colliderStairs.Get()) {
    collider->SetEnabled(true);
    // The blocker at the top of the hatch: the first box among the ladder collider's children.
    for (np::BoxCollider* box : collider->GetComponentsInChildren<np::BoxCollider>(true))
      if (&box->gameObject() != &collider->gameObject()) {
        // The test above skips the collider's own object, which would otherwise take the ladder's
        // newly enabled collider with it.
        np::Destroy(box->gameObject());
        break;
      }
  }
  if (np::GameObject* point = _targetPoint.Get()) np::Destroy(*point);
  np::Destroy(*this);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(LadderClimb, Component) {
  type.Field("_foot", &LadderClimb::_foot)
      .Field("_top", &LadderClimb::_top)
      .Field("_exit", &LadderClimb::_exit)
      .Field("_climbSpeed", &LadderClimb::_climbSpeed);
}
NP_REGISTER(SteirsBlocker, Component) {}
NP_REGISTER(SideStairs, InteractiveItem) {
  type.Field("_dragToFinalPosition", &SideStairs::_dragToFinalPosition).Field("_steirsBlocker", &SideStairs::_steirsBlocker);
}
NP_REGISTER(StairsItem, InteractiveItem) {
  type.Field("_speed", &StairsItem::_speed)
      .Field("_isHeavy", &StairsItem::_isHeavy)
      .Field("_finalDraggingPosition", &StairsItem::_finalDraggingPosition)
      .Field("_otherStartPosition", &StairsItem::_otherStartPosition)
      .Field("_stepDraging", &StairsItem::_stepDraging)
      .Field("_dragStopSound", &StairsItem::_dragStopSound)
      .Field("_energyController", &StairsItem::_energyController)
      .Field("_energyForDraging", &StairsItem::_energyForDraging)
      .Field("_sideStairs", &StairsItem::_sideStairs)
      .Field("_nextPosition", &StairsItem::_nextPosition);
}
NP_REGISTER(DoorOnLoftItem, RequireInteractiveItem) {
  type.Field("_angle", &DoorOnLoftItem::_angle).Field("_gridRotate", &DoorOnLoftItem::_gridRotate);
}
NP_REGISTER(LoftStairs, Component) {
  type.Field("_doorOnLoftItem", &LoftStairs::_doorOnLoftItem)
      .Field("_colliderStairs", &LoftStairs::_colliderStairs)
      .Field("_audioClipDrag", &LoftStairs::_audioClipDrag)
      .Field("_targetPoint", &LoftStairs::_targetPoint);
}
