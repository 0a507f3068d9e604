/*
 * Covers the water repair, the tap, the vent grid with its screws, and the extinguisher with the
 * fire and the mouse holes. The pipe handle comes off when used without the wrench, is tightened
 * with it, and on the next use turns and raises WaterOn, which lets the tap run and fill a
 * container in the hand. The grid counts its turns, drops after the last one and raises
 * GridOpened, which lights the fire behind it. The parts speak to each other through such events,
 * and from day 2 on the water parts start out repaired.
 */
#include "items/pipe/pipe.hpp"

#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/core/tools.hpp"
#include "items/hand/hand_player.hpp"
#include "session/game_controller.hpp"
#include "session/game_session_data.hpp"
#include "ui/ui_interfaces.hpp"

namespace nightpaw {

namespace {
// The handle, its place, the cross piece and the tap all ask this one test, so they agree on
// whether there is anything to repair.
bool WaterRepairedFromStart() { return GameSessionData::CurrentDay >= 2; }

np::AudioSource* HubAudio(const np::Ref<nightpaw::GameController>& hub) {
  auto* h = hub.Get();
  return h ? h->GetAudio() : nullptr;
}
}  // namespace

// ---- Water ---------------------------------------------------------------------------------

void WaterContainer::SetFullyWater() {
  // ContainerFully marks a change: filling a full container raises nothing.
  if (_containerIsFully) return;
  _containerIsFully = true;
  ContainerFully.Raise();
}

// One use empties the container completely; false means there was no water to take.
bool WaterContainer::TryUseWater() {
  if (!_containerIsFully) return false;
  _containerIsFully = false;
  ContainerEmpty.Raise();
  return true;
}

bool PourWaterFromHand(HandPlayer* hand, IWaterReceiver& receiver) {
  PickUpItem* held = hand ? hand->GetItemInHand() : nullptr;
  auto* water = held ? held->GetComponent<WaterContainer>() : nullptr;
  // Both sides are checked before either changes, so water is not lost on a receiver that cannot
  // take it.
  if (!water || !water->ContainerIsFully() || !receiver.CanTakeWater()) return false;
  water->TryUseWater();
  receiver.TakeWater();
  return true;
}

// ---- Floor sound ---------------------------------------------------------------------------

void SoundFloorCollisionDetector::Delete() { np::Destroy(this); }

void SoundFloorCollisionDetector::OnCollisionEnter(const np::Collision& collision) {
  // The first collision of any kind is swallowed, even with IsOn false or against something that
  // is no floor.
  if (_isFirst) {
    _isFirst = false;
    return;
  }
  // Floor must sit on the very object that was hit; its parents are not searched.
  if (!IsOn || !collision.collider || !collision.collider->gameObject().GetComponent<Floor>()) return;
  if (np::AudioSource* audio = HubAudio(_gameController); audio && _sound) audio->PlayOneShot(_sound.Get());
}

// ---- The wrench ----------------------------------------------------------------------------

void WrenchAnimator::Awake() { _animator = GetComponentInChildren<np::Animator>(true); }

// The wrench hides itself once at the start. From then on, being switched on means that it should
// work.
void WrenchAnimator::Start() {
  if (_wasDeactivated) return;
  _wasDeactivated = true;
  gameObject().SetActive(false);
}

void WrenchAnimator::OnEnable() {
  // Lets the first enabling, before Start has hidden the object, pass without starting the work,
  // and also any enabling after the end.
  if (!_wasDeactivated || _ended) return;
  if (auto* animator = _animator.Get()) {
    animator->SetEnabled(true);
    if (animator->HasParameter("Work")) animator->SetTrigger("Work");
  }
  // Runs with an animator too, so the work ends after `_duration` even if no animation event
  // comes.
  StartRoutine(Work());
}

np::Routine WrenchAnimator::Work() {
  // The wrench rocks on the nut; an animation's own end event may come first.
  np::Transform& t = transform();
  // Each swing is applied to this starting rotation, so the frames do not add up to a drift.
  const np::Quat start = t.localRotation();
  float elapsed = 0;
  // A `_duration` of zero or less skips the loop and ends the work at once.
  while (!_ended && elapsed < _duration) {
    co_await np::NextFrame();
    elapsed += np::Time::deltaTime();
    // Two full swings over the duration: with 2 seconds, the first peak of 35 comes at 0.25
    // seconds and the wrench is back at the middle at 0.5.
    const float swing = 35.0f * std::sin(elapsed / _duration * 6.2831853f * 2.0f);
    if (!_animator) t.SetLocalRotation(start * np::QuatFromEuler(np::Vec3(0, 0, swing)));
  }
  AnimationEnd();
}

void WrenchAnimator::AnimationEnd() {
  // The routine and an animation event can both arrive here; only the first one counts.
  if (_ended) return;
  _ended = true;
  // Raised while the object still exists: the handle answers by giving the wrench back and letting
  // the player move.
  WrenchAnimationEnd.Raise();
  gameObject().SetActive(false);
  np::Destroy(&gameObject());
}

// ---- The cross piece -----------------------------------------------------------------------

void HandlerPipePartCrossItem::Start() {
  // Only the component goes; the cross piece itself stays in the scene.
  if (WaterRepairedFromStart()) np::Destroy(this);
}

void HandlerPipePartCrossPlace::Start() {
  if (WaterRepairedFromStart()) np::Destroy(this);
}

// The base does its part first, then the collider and this component go, so the place takes a
// piece only once.
void HandlerPipePartCrossPlace::TakingAwayUseItem() {
  TakingAwayItem::TakingAwayUseItem();
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(box);
  np::Destroy(this);
}

// ---- The pipe handle -----------------------------------------------------------------------

void HandlerPipe::Start() {
  if (_partHandler) np::Instantiate(_partHandler, &transform());
  // Raised on each day, before the test below, so that PipeWater hears it in either case.
  MadeItem.Raise();
  if (!WaterRepairedFromStart()) return;
  // From day 2 the handle is tight and turned already: it makes no floor sound, the water is on
  // and there is nothing left to use.
  if (auto* sound = GetComponent<SoundFloorCollisionDetector>()) sound->Delete();
  _isRepare = true;
  _isWaterOn = true;
  WaterOn.Raise();
  Block();
}

void HandlerPipe::OnDestroy() {
  // `_savedWrenchItem` is set only while the wrench works, which is when the player is paused.
  // Without this, a handle destroyed in that time would leave the player paused.
  if (auto* pauser = _nervousSystemPlayer.Get(); pauser && _savedWrenchItem) pauser->SetPausePlayerState(false);
}

// Once in its place the handle can no longer be picked up. On day 1 it is unblocked, so the next
// use can tighten it or pull it off.
void HandlerPipe::ActivatePlaceFunctionally() {
  CanPickUp = false;
  if (WaterRepairedFromStart()) {
    // It stays, turned, for the rest of the day: nothing more to do with it.
    Block();
    return;
  }
  UnBlock();
}

// Asked right after a refused use, when the handle has already come off: untightened, it wants the wrench.
std::string HandlerPipe::CheckDoneTasks() { return _isRepare ? std::string() : std::string(_taskWrench); }

void HandlerPipe::PlayEffect(const np::AssetRef<np::AudioClip>& clip) {
  if (np::AudioSource* audio = HubAudio(_gameController); audio && clip) audio->PlayOneShot(clip.Get());
}

// Three outcomes: a tightened handle turns the water on, a loose one without the wrench comes off
// and the use counts as refused, and a loose one with the wrench is tightened.
bool HandlerPipe::TryUseItemHandPlayer(HandPlayer* hand) {
  if (_isBlocked || !ItemInPlace) return false;
  if (_isRepare) {
    // Turn does not unblock, so the water is turned on once and the handle then stays blocked.
    Block();
    PlayEffect(_rotateAudio);
    StartRoutine(Turn());
    return true;
  }
  auto* wrench = hand ? dynamic_cast<WrenchItem*>(hand->GetItemInHand()) : nullptr;
  WrenchAnimator* animator = _wrenchAnimator.Get();
  if (!wrench) {
    BreakFromPlace();
    return false;
  }
  Block();
  if (auto* pauser = _nervousSystemPlayer.Get()) pauser->SetPausePlayerState(true);
  // Remembered so the hidden wrench can be shown again, and as the sign for OnDestroy that a pause
  // is still open.
  _savedWrenchItem = wrench;
  wrench->gameObject().SetActive(false);
  PlayEffect(_wrenchAudio);
  if (animator) {
    // Subscribed before the object is switched on, since switching it on starts the work whose end
    // is awaited.
    animator->WrenchAnimationEnd.Subscribe(this, &HandlerPipe::OnWrenchAnimationEnd);
    animator->gameObject().SetActive(true);
  } else {
    // Without an animator the tightening finishes within this same call.
    OnWrenchAnimationEnd();
  }
  return true;
}

void HandlerPipe::OnWrenchAnimationEnd() {
  if (WrenchAnimator* animator = _wrenchAnimator.Get()) animator->WrenchAnimationEnd.Unsubscribe(this, &HandlerPipe::OnWrenchAnimationEnd);
  if (WrenchItem* wrench = _savedWrenchItem.Get()) wrench->gameObject().SetActive(true);
  // Cleared before the pause is lifted below, so OnDestroy will not lift it a second time.
  _savedWrenchItem.Reset();
  // The handle is usable again, and with `_isRepare` set the next use goes to the turning branch.
  UnBlock();
  _isRepare = true;
  if (auto* pauser = _nervousSystemPlayer.Get()) pauser->SetPausePlayerState(false);
  // A tightened handle no longer comes off, so its floor sound is not needed.
  if (auto* sound = GetComponent<SoundFloorCollisionDetector>()) sound->Delete();
}

void HandlerPipe::BreakFromPlace() {
  // Tells PipeWater that its place is free again, so the handle can be put back.
  ItemBreakFromPlace.Raise();
  transform().SetParent(nullptr, true);
  // No longer kinematic, the handle is moved by physics and falls.
  if (auto* body = _rigidbody.Get()) body->SetKinematic(false);
  // These flags make it an ordinary item to pick up again, as if it had never been placed.
  CanPickUp = true;
  ItemInPlace = false;
  HasUsed = false;
  InHand = false;
  UnBlock();
}

np::Routine HandlerPipe::Turn() {
  // A fixed step per frame, as the handle was always turned.
  constexpr float kStep = 7.0f;
  np::Transform& t = transform();
  float turned = 0;
  // Size and direction are kept apart, so the loop counts upwards for negative angles too.
  const float total = std::fabs(_angLeOpen);
  const float sign = _angLeOpen < 0 ? -1.0f : 1.0f;
  while (turned < total) {
    // The last step is cut to what remains: for 90 there are 12 steps of 7, making 84, then one of
    // 6, so 13 frames in all.
    const float step = std::min(kStep, total - turned);
    // Multiplied from the left, the step turns the handle about its parent's vertical axis, not
    // its own.
    t.SetLocalRotation(np::QuatFromEuler(np::Vec3(0, sign * step, 0)) * t.localRotation());
    turned += step;
    co_await np::NextFrame();
  }
  _isWaterOn = true;
  WaterOn.Raise();
}

void PipeWater::Awake() {
  // Subscribed in Awake because the handle raises MadeItem in its Start, which would be too late
  // to catch from this object's own Start.
  if (HandlerPipe* handle = _handlerPipe.Get()) {
    // A place with no item named in the scene expects the handle.
    if (!MovedPickUpTaskItem) MovedPickUpTaskItem = handle;
    handle->MadeItem.Subscribe(this, &PipeWater::OnMadeItem);
    handle->ItemBreakFromPlace.Subscribe(this, &PipeWater::OnItemBreakFromPlace);
  }
}

void PipeWater::OnDestroy() {
  if (HandlerPipe* handle = _handlerPipe.Get()) {
    handle->MadeItem.Unsubscribe(this, &PipeWater::OnMadeItem);
    handle->ItemBreakFromPlace.Unsubscribe(this, &PipeWater::OnItemBreakFromPlace);
  }
}

void PipeWater::OnMadeItem() {
  // Drops its own subscription, so MadeItem is heard at most once.
  if (HandlerPipe* handle = _handlerPipe.Get()) handle->MadeItem.Unsubscribe(this, &PipeWater::OnMadeItem);
}

void PipeWater::Start() {
  if (!WaterRepairedFromStart()) return;
  // From day 2 the place fills itself as if the player had used it, and then only this component
  // is removed.
  UseItem();
  np::Destroy(this);
}

void PipeWater::TakingAwayUseItem() {
  TakingAwayItem::TakingAwayUseItem();
  // Once the handle sits in place, the first child with particles is destroyed. The search stops
  // there, so further ones would remain.
  for (np::Transform* child : transform().children())
    if (child->gameObject().GetComponent<np::ParticleSystem>()) {
      np::Destroy(&child->gameObject());
      break;
    }
}

void PipeWater::OnItemBreakFromPlace() {
  // The handle has come off: the place can be used again and no longer counts as filled.
  UnBlock();
  IsTaking = false;
}

// ---- The tap -------------------------------------------------------------------------------

void TapItem::Awake() {
  HandlerPipe* handle = _handlerPipe.Get();
  // The tap works from the start on repaired days, and also when no handle is set that it could
  // wait for.
  if (WaterRepairedFromStart() || !handle) {
    _tapIsWorked = WaterRepairedFromStart() || !handle;
    return;
  }
  handle->WaterOn.Subscribe(this, &TapItem::OnWaterOn);
}

void TapItem::OnDestroy() {
  if (HandlerPipe* handle = _handlerPipe.Get()) handle->WaterOn.Unsubscribe(this, &TapItem::OnWaterOn);
}

void TapItem::OnWaterOn() {
  // One signal is enough: the tap keeps working from then on.
  if (HandlerPipe* handle = _handlerPipe.Get()) handle->WaterOn.Unsubscribe(this, &TapItem::OnWaterOn);
  _tapIsWorked = true;
}

// While the tap is dry, the no-water message takes the place of the base answer.
std::string TapItem::CheckDoneTasks() { return _tapIsWorked ? RequireInteractiveItem::CheckDoneTasks() : std::string(_noWaterMessageKey); }

bool TapItem::TryUseItemHandPlayer(HandPlayer* hand) {
  if (_isBlocked) return false;
  // Comes before the test for water, so a dry tap still makes its sound.
  if (auto* audio = EffectsAudio(); audio && _openTapAudio) audio->PlayOneShot(_openTapAudio.Get());
  if (!_tapIsWorked) return false;
  Block();
  if (_isOpenTap)
    Close();
  else
    Open(hand);
  // Unblocked straight away while the water runs, so that a second use can close it by hand.
  UnBlock();
  return true;
}

void TapItem::Open(HandPlayer* hand) {
  _isOpenTap = true;
  // Gives each opening its own number, by which CloseAfter knows its own.
  ++_openCount;
  // Used when there is no water sound; otherwise the water runs as long as the clip.
  float length = 3;
  if (np::AudioSource* audio = EffectsAudio()) {
    audio->SetClip(_waterAudio.Get());
    audio->Play();
  }
  if (auto clip = _waterAudio.Get()) length = clip->length();
  if (auto* water = _particleSystemWater.Get()) water->Play();
  StartRoutine(CloseAfter(length));
  PickUpItem* held = hand ? hand->GetItemInHand() : nullptr;
  // A container in the hand is full at the moment of opening; one taken up while the water already
  // runs is not filled.
  if (auto* bottle = held ? held->GetComponent<WaterContainer>() : nullptr) bottle->SetFullyWater();
}

void TapItem::Close() {
  _isOpenTap = false;
  if (np::AudioSource* audio = EffectsAudio()) {
    audio->Stop();
    audio->SetClip(nullptr);
  }
  if (auto* water = _particleSystemWater.Get()) water->Stop();
}

np::Routine TapItem::CloseAfter(float seconds) {
  // Taken before the wait. With a 10 second clip, the tap is opened at 0 as number 1, closed at 4
  // and opened at 6 as number 2. The first wait ends at 10, sees 2 instead of 1 and does nothing;
  // the second closes the tap at 16.
  const int opening = _openCount;
  co_await np::Seconds(seconds);
  // Closed by hand meanwhile (and maybe opened again): this wait is over.
  if (_isOpenTap && opening == _openCount) Close();
}

// ---- The grid ------------------------------------------------------------------------------

void VentilationGridItem::Awake() {
  // An empty mask gives a negative number, which must not reach SetLayer when the grid lands.
  _layerFantomValue = _layerMaskFantom.HighestLayer();
  if (_layerFantomValue < 0) {
    np::Log::Warning("VentilationGridItem on \"", gameObject().name(), "\": _layerMaskFantom names no layer; the fallen grid stays on the Default layer");
    _layerFantomValue = 0;
  }
}

void VentilationGridItem::UseItem() {
  AccessRepeatAction = true;
  // Counted before Turn starts, so the comparison at its end includes this use.
  ++_currentCountInteract;
  if (auto* audio = EffectsAudio(); audio && _gridRotate) audio->PlayOneShot(_gridRotate.Get());
  HasUsed = true;
  StartRoutine(Turn());
}

np::Routine VentilationGridItem::Turn() {
  np::Transform& t = transform();
  float turned = 0;
  const float total = std::fabs(_angle);
  const float sign = _angle < 0 ? -1.0f : 1.0f;
  while (turned < total) {
    co_await np::NextFrame();
    // Timed by the clock, unlike the pipe handle: an angle of 90 takes a quarter of a second at
    // any frame rate.
    const float step = std::min(360.0f * np::Time::deltaTime(), total - turned);
    t.SetLocalRotation(t.localRotation() * np::QuatFromEuler(np::Vec3(0, 0, sign * step)));
    turned += step;
  }
  // With 3 turns needed, the first and second unblock the grid for the next one. The third leaves
  // it blocked and lets it drop.
  if (_currentCountInteract != _countInteractForOpen) {
    UnBlock();
    co_return;
  }
  // Set before the body is released, so the very first hit of the fall is recognised.
  _isDropped = true;
  GridOpened.Raise();
  if (auto* body = GetComponent<np::Rigidbody>()) {
    body->SetUseGravity(true);
    body->SetKinematic(false);
  }
}

void VentilationGridItem::OnCollisionEnter(const np::Collision&) {
  // Whatever touches the grid while it is still fixed is ignored.
  if (!_isDropped) return;
  if (auto* audio = EffectsAudio(); audio && _gridBreak) audio->PlayOneShot(_gridBreak.Get());
  // The sound comes with each hit after the drop, but the layer change and the removal start with
  // the first one only.
  if (_hadCollision) return;
  _hadCollision = true;
  gameObject().SetLayer(_layerFantomValue);
  StartRoutine(RemoveAfter(2.5f));
}

np::Routine VentilationGridItem::RemoveAfter(float seconds) {
  co_await np::Seconds(seconds);
  Remove(gameObject());
}

// ---- Screws -------------------------------------------------------------------------------

void ScrewItem::UseItem() {
  if (auto* audio = EffectsAudio(); audio && _screwAudio) audio->PlayOneShot(_screwAudio.Get());
  HasUsed = true;
  _isOut = true;
  np::Transform& t = transform();
  // Pushes the screw out along its own forward axis before gravity takes it.
  t.SetPosition(t.position() + t.forward() * _zPosition);
  if (auto* body = GetComponent<np::Rigidbody>()) {
    body->SetUseGravity(true);
    body->SetKinematic(false);
  }
  UnScrew.Raise();
  // Leaves the screw 1.5 seconds to fall and be heard on the floor before it disappears.
  np::Destroy(gameObject(), 1.5f);
}

void ScrewItem::OnCollisionEnter(const np::Collision& collision) {
  // Only a loosened screw makes the sound, and here Floor may also sit on a parent of what was
  // hit.
  if (!_isOut || !collision.collider || !collision.collider->GetComponentInParent<Floor>()) return;
  if (auto* audio = EffectsAudio(); audio && _collisionFloorAudio) audio->PlayOneShot(_collisionFloorAudio.Get());
}

// ---- The extinguisher, the fire and the mouse holes ----------------------------------------

void ExtinguisherItem::Play(np::AudioSource* source) {
  // A call during a running spray does nothing, so callers need not ask first.
  if (_isWorkNow) return;
  _isWorkNow = true;
  // Without a point set in the scene, a child named FoamPoint is used; if that is missing too,
  // there is sound but no foam.
  if (!_pointForFoam)
    if (np::Transform* nozzle = transform().Find("FoamPoint")) _pointForFoam = &nozzle->gameObject();
  // Foam, sound and the busy time share this length, which is 1 second without a clip.
  const float length = _audioClipFoam ? _audioClipFoam.Get()->length() : 1.0f;
  if (np::GameObject* point = _pointForFoam.Get(); point && _extinguisherFoamPrefab)
    if (np::GameObject* foam = np::Instantiate(_extinguisherFoamPrefab, &point->transform())) np::Destroy(foam, length);
  if (source && _audioClipFoam) source->PlayOneShot(_audioClipFoam.Get());
  StartRoutine(Spray(length));
}

np::Routine ExtinguisherItem::Spray(float seconds) {
  co_await np::Seconds(seconds);
  _isWorkNow = false;
}

// The extinguisher has to be the first entry in `taskers`; further entries are not looked at. An
// empty list, an empty reference or another kind of item gives null.
ExtinguisherItem* FirstTaskExtinguisher(RequireInteractiveItem& item) {
  if (item.taskers.empty()) return nullptr;
  TaskAdapter* first = item.taskers.front().Get();
  return first ? first->GetComponent<ExtinguisherItem>() : nullptr;
}

void FireExtinguicherItem::Start() {
  if (VentilationGridItem* grid = _ventilationGridItem.Get()) {
    grid->GridOpened.Subscribe(this, &FireExtinguicherItem::OnGridOpened);
    // Behind a fixed grid there is nothing to put out, nor to look at: the fire burns in the vent's
    // mouth, and its collider would stand in front of the grid the player has to reach.
    Block();
    if (auto* collider = GetComponent<np::Collider>()) collider->SetEnabled(false);
  }
  // Hidden with or without a grid; it is OnGridOpened that shows it.
  if (auto* fire = _particleSystemFire.Get()) fire->gameObject().SetActive(false);
}

void FireExtinguicherItem::OnDestroy() {
  if (VentilationGridItem* grid = _ventilationGridItem.Get()) grid->GridOpened.Unsubscribe(this, &FireExtinguicherItem::OnGridOpened);
}

void FireExtinguicherItem::OnGridOpened() {
  // The grid opens once, so the subscription is no longer needed.
  if (VentilationGridItem* grid = _ventilationGridItem.Get()) grid->GridOpened.Unsubscribe(this, &FireExtinguicherItem::OnGridOpened);
  _isBurning = true;
  UnBlock();
  if (auto* collider = GetComponent<np::Collider>()) collider->SetEnabled(true);
  if (auto* fire = _particleSystemFire.Get()) {
    // The object is switched on before Play, as Start had switched it off.
    fire->gameObject().SetActive(true);
    fire->Play();
  }
}

void FireExtinguicherItem::UseItem() {
  if (ExtinguisherItem* extinguisher = FirstTaskExtinguisher(*this)) extinguisher->Play(EffectsAudio());
  // The state is changed and the listeners are told before the object is removed.
  _isBurning = false;
  FireExtinguiched.Raise();
  Remove(gameObject());
}

np::GameObject* MouseHollExtinguisherItem::GetPointForMouse() {
  // The hole itself serves when no point was set, and is remembered for later calls.
  if (!_selfPointForMouse) _selfPointForMouse = &gameObject();
  return _selfPointForMouse.Get();
}

void MouseHollExtinguisherItem::UseItem() {
  if (ExtinguisherItem* extinguisher = FirstTaskExtinguisher(*this)) extinguisher->Play(EffectsAudio());
  // A hole not yet visited still gets its spray of foam, but stays open and can be tried again.
  if (!_isVisited) {
    UnBlock();
    return;
  }
  _isSealed = true;
  HollBlocked.Raise();
  if (np::GameObject* point = _pointForFoam.Get()) {
    // Placed by world position and rotation, not under the point, because the point is destroyed
    // right after and the foam has to stay.
    if (_extinguisherFoamPrefab) np::Instantiate(_extinguisherFoamPrefab, point->transform().position(), point->transform().rotation());
    np::Destroy(point);
  }
  _pointForFoam.Reset();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_INTERFACE(IWaterReceiver) {}
NP_REGISTER(WaterContainer, Component) { type.Field("_containerIsFully", &WaterContainer::_containerIsFully); }
NP_REGISTER(Floor, Component) { type.Field("_levelNum", &Floor::_levelNum); }
NP_REGISTER(SoundFloorCollisionDetector, Component) {
  type.Field("_gameController", &SoundFloorCollisionDetector::_gameController)
      .Field("_sound", &SoundFloorCollisionDetector::_sound)
      .Field("IsOn", &SoundFloorCollisionDetector::IsOn);
}
NP_REGISTER(WrenchAnimator, Component) {
  type.Field("_needShowAnimation", &WrenchAnimator::_needShowAnimation).Field("_duration", &WrenchAnimator::_duration);
  // Makes AnimationEnd callable by name, next to the call at the end of Work.
  type.Operation("AnimationEnd", &WrenchAnimator::AnimationEnd);
}
NP_REGISTER(HandlerPipePartCross, Component) {}
NP_REGISTER(HandlerPipePartCrossItem, MovedPickUpTaskItem) {}
NP_REGISTER(HandlerPipePartCrossPlace, TakingAwayItem) {}
NP_REGISTER(HandlerPipe, MovedPickUpTaskItem) {
  type.Field("_nervousSystemPlayer", &HandlerPipe::_nervousSystemPlayer)
      .Field("_taskWrench", &HandlerPipe::_taskWrench)
      .Field("_angLeOpen", &HandlerPipe::_angLeOpen)
      .Field("_partHandler", &HandlerPipe::_partHandler)
      .Field("_wrenchAudio", &HandlerPipe::_wrenchAudio)
      .Field("_rotateAudio", &HandlerPipe::_rotateAudio)
      .Field("_gameController", &HandlerPipe::_gameController)
      .Field("_wrenchAnimator", &HandlerPipe::_wrenchAnimator)
      .Field("_isRepare", &HandlerPipe::_isRepare);
}
NP_REGISTER(PipeWater, TakingAwayItem) { type.Field("_handlerPipe", &PipeWater::_handlerPipe); }
NP_REGISTER(TapItem, RequireInteractiveItem) {
  type.Field("_waterAudio", &TapItem::_waterAudio)
      .Field("_openTapAudio", &TapItem::_openTapAudio)
      .Field("_handlerPipe", &TapItem::_handlerPipe)
      .Field("_particleSystemWater", &TapItem::_particleSystemWater)
      .Field("_noWaterMessageKey", &TapItem::_noWaterMessageKey);
}
NP_REGISTER(VentilationGridItem, RequireInteractiveItem) {
  type.Field("_angle", &VentilationGridItem::_angle)
      .Field("_countInteractForOpen", &VentilationGridItem::_countInteractForOpen)
      .Field("_gridRotate", &VentilationGridItem::_gridRotate)
      .Field("_gridBreak", &VentilationGridItem::_gridBreak)
      .Field("_layerMaskFantom", &VentilationGridItem::_layerMaskFantom);
}
NP_REGISTER(ScrewItem, RequireInteractiveItem) {
  type.Field("_zPosition", &ScrewItem::_zPosition)
      .Field("_collisionFloorAudio", &ScrewItem::_collisionFloorAudio)
      .Field("_screwAudio", &ScrewItem::_screwAudio);
}
NP_REGISTER(ExtinguisherItem, PickUpTaskerItem) {
  type.Field("_audioClipFoam", &ExtinguisherItem::_audioClipFoam)
      .Field("_extinguisherFoamPrefab", &ExtinguisherItem::_extinguisherFoamPrefab)
      .Field("_pointForFoam", &ExtinguisherItem::_pointForFoam);
}
NP_REGISTER(ExtinguisherFoam, Component) {}
NP_REGISTER(FireExtinguicherItem, RequireInteractiveItem) {
  type.Field("_particleSystemFire", &FireExtinguicherItem::_particleSystemFire)
      .Field("_ventilationGridItem", &FireExtinguicherItem::_ventilationGridItem);
}
NP_REGISTER(MouseHollExtinguisherItem, RequireInteractiveItem) {
  type.Field("_pointForFoam", &MouseHollExtinguisherItem::_pointForFoam)
      .Field("_extinguisherFoamPrefab", &MouseHollExtinguisherItem::_extinguisherFoamPrefab)
      .Field("_selfPointForMouse", &MouseHollExtinguisherItem::_selfPointForMouse)
      .Field("_isVisited", &MouseHollExtinguisherItem::_isVisited);
}
