/*
 * Mostly small components that change their own object over time through routines. The mover must
 * be activated before it will move, because activation records both end positions and uses up the
 * target point; after that each accepted Move runs one routine to the opposite end and flips the
 * open flag on arrival. The timed remover and the button cooldown follow the same pattern of
 * starting a routine, waiting and then acting. The layer helper at the end is a plain calculation
 * without state.
 */
#include "days/world_utilities.hpp"

#include "days/point.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/selectable.hpp"

namespace nightpaw {

namespace {
// Squared distance at which a movement has arrived.
constexpr float kArrivedSquared = 0.001f;
}  // namespace

// ---- ObjectMover ----

void ObjectMover::ActivateMover(np::AudioSource* audioSource) {
  // The target point is gone after the first activation: a second one must not read it.
  if (_isActivate) return;
  Point* target = _targetPoint.Get();
  if (!target) {
    np::Log::Error("ObjectMover on \"", gameObject().name(), "\": no _targetPoint; it cannot move");
    return;
  }
  // Both ends are read before the target is removed. They are local positions, so they describe
  // the same space only while the mover and its target share a parent.
  _closePoint = transform().localPosition();
  _openPoint = target->transform().localPosition();
  target->Remove();
  _targetPoint.Reset();
  _audioSource = audioSource;
  _isActivate = true;
}

bool ObjectMover::Move() {
  if (!_isActivate || _isProcess) return false;
  StartRoutine(Moving());
  return true;
}

np::Routine ObjectMover::Moving() {
  _isProcess = true;
  if (auto* source = _audioSource.Get())
    if (auto clip = _audioClipMechanism.Get()) source->PlayOneShot(clip);
  // The aim is fixed for the whole movement; _isOpen flips on arrival and so still names the end
  // being left.
  const np::Vec3 aim = _isOpen ? _closePoint : _openPoint;
  auto away = [&] {
    const np::Vec3 d = transform().localPosition() - aim;
    return glm::dot(d, d);
  };
  // The threshold is squared: 0.001 means about 0.032 units, so the object may come to rest that
  // far short of the aim.
  while (away() > kArrivedSquared) {
    co_await np::NextFrame();
    transform().SetLocalPosition(np::MoveTowards(transform().localPosition(), aim, _speed * np::Time::deltaTime()));
  }
  // The flags are settled before the event, so a handler of MovingEnded can already call Move()
  // for the way back.
  _isProcess = false;
  _isOpen = !_isOpen;
  MovingEnded.Raise();
  ActionAfterMove();
}

// ---- RemoverAtTime ----

void RemoverAtTime::Start() {
  if (_timeLive >= 0) StartRoutine(RemoveLater());
}

np::Routine RemoverAtTime::RemoveLater() {
  co_await np::Seconds(_timeLive);
  Remove();
}

void RemoverAtTime::Remove() {
  // The timer and a direct call can both get here; the first one wins.
  if (_removed) return;
  _removed = true;
  gameObject().SetActive(false);
  np::Destroy(this);
}

// ---- BlockerButton ----

void BlockerButton::Awake() { _button = GetComponent<np::Button>(); }

void BlockerButton::BlockButtonInterval() {
  if (auto* button = _button.Get()) button->SetInteractable(false);
  StartRoutine(Unblock());
}

np::Routine BlockerButton::Unblock() {
  co_await np::Seconds(_duration);
  if (auto* button = _button.Get()) button->SetInteractable(true);
}

// ---- NavVolumeCustom, LayerInverter ----

void NavVolumeCustom::Awake() { np::Destroy(&gameObject()); }

int LayerInverter::GetIDLayer(int layerValue) {
  if (layerValue <= 0) return -1;
  // Counts shifts until nothing is left: 12 goes 12, 6, 3, 1, which is four steps up from -1 and
  // gives 3.
  int bit = -1;
  for (unsigned v = static_cast<unsigned>(layerValue); v != 0; v >>= 1) ++bit;
  return bit;
}

}  // namespace nightpaw

using nightpaw::AutomaticGridDoor;
using nightpaw::BlockerButton;
using nightpaw::NavVolumeCustom;
using nightpaw::ObjectMover;
using nightpaw::RemoverAtTime;
using nightpaw::StartHider;
NP_REGISTER(ObjectMover, Component) {
  type.Field("_targetPoint", &ObjectMover::_targetPoint)
      .Field("_speed", &ObjectMover::_speed)
      .Field("_audioClipMechanism", &ObjectMover::_audioClipMechanism);
}
NP_REGISTER(AutomaticGridDoor, ObjectMover) {}
NP_REGISTER(RemoverAtTime, Component) {
  type.Field("_timeLive", &RemoverAtTime::_timeLive);
  type.Operation("Remove", &RemoverAtTime::Remove);
}
NP_REGISTER(StartHider, Component) {
  type.Operation("Show", &StartHider::Show).Operation("Hide", &StartHider::Hide);
}
NP_REGISTER(BlockerButton, Component) {
  type.Field("_duration", &BlockerButton::_duration);
  type.Operation("BlockButtonInterval", &BlockerButton::BlockButtonInterval);
}
NP_REGISTER(NavVolumeCustom, Component) {}
