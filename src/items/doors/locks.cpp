/*
 * Turns the use of a key into falling props, and lets two kinds of door react. UseItem on a
 * padlock raises Unlock; the bar that subscribed in Awake counts down and, at zero, drops or
 * vanishes. An exit door does not listen to its bars: CheckOtherAction asks LockDoorSystem for its
 * child count, so a falling bar frees the door by leaving its parent. The front door runs apart
 * from all this, driven by NextDay and GameSessionData::CurrentDay.
 */
#include "items/doors/locks.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/registry.hpp"
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// The layer index is looked up on the first call and kept. A negative index makes every collider
// count as not floor.
bool IsFloor(const np::Collider& collider) {
  static const int ground = np::Layers::IndexOf("Ground");
  return ground >= 0 && collider.gameObject().layer() == ground;
}

static void PlayOnEffects(const RequireInteractiveItem& item, const np::AssetRef<np::AudioClip>& sound) {
  auto clip = sound.Get();
  if (!clip) return;
  if (np::AudioSource* source = item.EffectsAudio())
    source->PlayOneShot(clip);
  else if (auto* own = item.GetComponent<np::AudioSource>())
    own->PlayOneShot(clip);
}

// Reuses a body the object already has. The wake-up matters because a body at rest may be asleep
// and would hang in place despite its new settings.
static void MakeDynamic(np::GameObject& object) {
  auto* body = object.GetComponent<np::Rigidbody>();
  if (!body) body = object.AddComponent<np::Rigidbody>();
  body->SetKinematic(false);
  body->SetUseGravity(true);
  body->WakeUp();
}

// ---- Padlocks ------------------------------------------------------------------------------

void LockerItem::UseItem() {
  // Set before the body is released, since OnCollisionEnter ignores contacts while this is false.
  HasUsed = true;
  MakeDynamic(gameObject());
  PlayOnEffects(*this, _audioClipKeyOpen);
  Unlock.Raise(*this);
}

void LockerItem::OnCollisionEnter(const np::Collision& collision) {
  if (!HasUsed || !collision.collider || !IsFloor(*collision.collider)) return;
  // Only the component is destroyed; the padlock's object stays behind, switched off.
  gameObject().SetActive(false);
  np::Destroy(*this);
}

void LockBlocker::Awake() {
  for (LockerItem* locker : GetComponentsInChildren<LockerItem>(true)) {
    locker->Unlock.Subscribe(this, &LockBlocker::OnUnlock);
    _lockerItems.emplace_back(locker);
  }
  // A bar without padlocks has nothing to call OnUnlock, so it stays where it is.
  _countLockers = static_cast<int>(_lockerItems.size());
}

void LockBlocker::OnDestroy() {
  for (auto& ref : _lockerItems)
    if (LockerItem* locker = ref.Get()) locker->Unlock.Unsubscribe(this, &LockBlocker::OnUnlock);
}

void LockBlocker::OnUnlock(LockerItem& locker) {
  // Dropped first so that a padlock counts once, even if its UseItem runs again.
  locker.Unlock.Unsubscribe(this, &LockBlocker::OnUnlock);
  // The padlock falls on its own: it leaves the bar so that the bar's count of children is right.
  locker.transform().SetParent(nullptr, true);
  // With two padlocks the first unlock leaves 1 and returns; the second reaches 0 and releases the
  // bar.
  if (--_countLockers > 0) return;
  if (_canRemoveImmedetly) {
    gameObject().SetActive(false);
    np::Destroy(gameObject());
    return;
  }
  _isFalling = true;
  // Leaving the parent is what lowers LockDoorSystem::GetLockers; the world pose must not jump as
  // it does.
  transform().SetParent(nullptr, true);
  MakeDynamic(gameObject());
}

void LockBlocker::OnCollisionEnter(const np::Collision& collision) {
  if (!_isFalling || !collision.collider || !IsFloor(*collision.collider)) return;
  // Cleared on the first floor contact, so a bouncing bar sounds once.
  _isFalling = false;
  if (auto clip = _audioClipFall.Get())
    if (auto* source = GetComponent<np::AudioSource>()) source->PlayOneShot(clip);
}

// Counts direct children of whatever kind, so another object parented here would hold the door as
// well.
int LockDoorSystem::GetLockers() { return static_cast<int>(transform().children().size()); }

// ---- Exit doors ----------------------------------------------------------------------------

void RoomDoorWithLocker::Start() {
  RoomDoorRotation::Start();
  RotateDoorEnd.Subscribe(this, &RoomDoorWithLocker::OnFirstRotationEnd);
}

void RoomDoorWithLocker::OnDestroy() { RotateDoorEnd.Unsubscribe(this, &RoomDoorWithLocker::OnFirstRotationEnd); }

bool RoomDoorWithLocker::CheckOtherAction() {
  LockDoorSystem* system = _lockDoorSystem.Get();
  return system && system->GetLockers() > 0;
}

void RoomDoorWithLocker::RunOtherAction() {
  PlayEffect(SoundLocked);
  UnBlock();
}

void RoomDoorWithLocker::OnFirstRotationEnd() {
  RotateDoorEnd.Unsubscribe(this, &RoomDoorWithLocker::OnFirstRotationEnd);
  // Set even where StartFinalShow is overridden to load nothing: it says that the first turn has
  // ended, not that a scene was loaded.
  _finalShowStarted = true;
  StartFinalShow();
}

void RoomDoorWithLocker::StartFinalShow() {
  if (auto* controller = _GameSceneController.Get())
    controller->LoadFinalScene(_sceneForShow);
  else
    np::Log::Error("RoomDoorWithLocker on \"", gameObject().name(), "\": no _GameSceneController to load the ending");
}

// ---- Front door ----------------------------------------------------------------------------

void MainDoorItem::Awake() {
  Tasker* first = nullptr;
  if (!taskers.empty())
    if (TaskAdapter* adapter = taskers.front().Get()) first = adapter->GetTasker();
  // A dynamic_cast of null gives null, so an empty list, an unset adapter and a task that is not a
  // day all end in the error branch.
  if (auto* day = dynamic_cast<IDayNumber*>(first)) {
    _dayActivate = day->DayNum();
  } else {
    np::Log::Error("MainDoorItem on \"", gameObject().name(), "\": taskers[0]: not a day; the door stays shut");
    _dayActivate = 1 << 30;
  }
  // A door for day 3 that wakes on day 5 opens at once and never subscribes; on day 2 it waits for
  // NextDay.
  if (GameSessionData::CurrentDay >= _dayActivate) {
    UseItem();
    return;
  }
  if (auto* days = _daysManager.Get()) days->NextDay.Subscribe(this, &MainDoorItem::OnNextDay);
}

void MainDoorItem::OnDestroy() {
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &MainDoorItem::OnNextDay);
}

void MainDoorItem::OnNextDay() {
  // CurrentDay must already hold the new day when NextDay is raised, or the door opens one event
  // late.
  if (GameSessionData::CurrentDay < _dayActivate) return;
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &MainDoorItem::OnNextDay);
  UseItem();
}

bool MainDoorItem::TryUseItem() {
  // Before its day the prompt names the day's task; the door itself does nothing.
  return false;
}

void MainDoorItem::UseItem() {
  if (_isOpened) return;
  _isOpened = true;
  PlayOnEffects(*this, _soundOpen);
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(*box);
  if (auto* obstacle = GetComponent<np::NavMeshObstacle>()) np::Destroy(*obstacle);
  // The leaf swings open, then the door stops being an item.
  StartRoutine(SwingOpen());
}

np::Routine MainDoorItem::SwingOpen() {
  np::Transform& t = transform();
  // Multiplying on the right turns the leaf about its own Y axis, starting from its present pose.
  // At 90 degrees a second the default -100 takes about 1.1 seconds.
  const np::Quat target = t.localRotation() * glm::angleAxis(glm::radians(_angleOpen), np::Vec3(0, 1, 0));
  while (np::AngleBetween(t.localRotation(), target) > 0) {
    t.SetLocalRotation(np::RotateTowards(t.localRotation(), target, 90.0f * np::Time::deltaTime()));
    co_await np::NextFrame();
  }
  np::Destroy(*this);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(LockerItem, RequireInteractiveItem) { type.Field("_audioClipKeyOpen", &LockerItem::_audioClipKeyOpen); }
NP_REGISTER(LockBlocker, Component) {
  type.Field("_audioClipFall", &LockBlocker::_audioClipFall).Field("_canRemoveImmedetly", &LockBlocker::_canRemoveImmedetly);
}
NP_REGISTER(LockDoorSystem, Component) {}
NP_REGISTER(RoomDoorWithLocker, RoomDoorRotation) {
  type.Field("_lockDoorSystem", &RoomDoorWithLocker::_lockDoorSystem)
      .Field("_GameSceneController", &RoomDoorWithLocker::_GameSceneController)
      .Field("_sceneForShow", &RoomDoorWithLocker::_sceneForShow);
}
NP_REGISTER(LoftWindowDoorExit, RoomDoorWithLocker) {}
NP_REGISTER(XMasDoorToBasement, RoomDoorWithLocker) {}
// _angleOpen is in degrees; SwingOpen converts it, and its sign picks the side the leaf swings to.
NP_REGISTER(MainDoorItem, RequireInteractiveItem) {
  type.Field("_daysManager", &MainDoorItem::_daysManager)
      .Field("_angleOpen", &MainDoorItem::_angleOpen)
      .Field("_soundOpen", &MainDoorItem::_soundOpen);
}
