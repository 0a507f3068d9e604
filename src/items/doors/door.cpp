/*
 * Moves doors along one shared path: Open or Close compares DoorIsOpen, DoorActionStart blocks the
 * door and starts DoorChangeState, and DoorStopChangeState unblocks it when the leaf arrives.
 * During a turn DoorIsOpen still holds the old state, so _isBlocked is what tells a moving door
 * from a resting one. Requests that come too early or mid-turn wait in _doorWaitOpen or
 * _doorWaitClose. Room doors add a navigation obstacle and breaking down to this path, and twin
 * doors pass each action on to the other wing through ChangeState.
 */
#include "items/doors/door.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/registry.hpp"
#include "items/hand/hand_player.hpp"

namespace nightpaw {

// ---- Door ----------------------------------------------------------------------------------

void Door::Awake() {
  BeforeAwake();
  // NeedKey follows from the tasks present at this point, so BeforeAwake can still influence it
  // and AfterAwake can already read it.
  NeedKey = !taskers.empty();
  AfterAwake();
}

void Door::UseItem() {
  // A derived door can claim the use here; HasUsed and the lock flags then stay as they were.
  if (CheckOtherAction()) {
    RunOtherAction();
    return;
  }
  HasUsed = true;
  AccessRepeatAction = true;
  if (!DoorIsOpen && NeedKey) {
    // Cleared before the routine starts, so the key sound belongs to this one opening and later
    // uses skip it.
    NeedKey = false;
    StartRoutine(OpenWithKey());
    return;
  }
  if (DoorIsOpen)
    Close();
  else
    Open();
}

np::Routine Door::OpenWithKey() {
  if (auto clip = SoundOpenWithKey.Get()) {
    PlayEffect(SoundOpenWithKey);
    const float length = clip->length();
    // Waits a third of the clip, so the door starts to move while the key is still heard: 3 s of
    // sound gives 3 - 2 = 1 s.
    co_await np::Seconds(length - length / 1.5f);
  }
  Open();
}

void Door::FallUse() { PlayEffect(SoundLocked); }

void Door::AddTask(TaskAdapter* adapter) {
  RequireInteractiveItem::AddTask(adapter);
  LockDoor();
}

void Door::Open() {
  // DoorIsOpen flips when a turn ends, not when it begins, so a caller that may come mid-turn has
  // to check _isBlocked first, as OpenDoor does.
  if (!DoorIsOpen) DoorActionStart(SoundOpen);
}

void Door::Close() {
  if (DoorIsOpen) DoorActionStart(SoundClose);
}

void Door::DoorActionStart(const np::AssetRef<np::AudioClip>& sound) {
  // The block has to come before the routine: DoorChangeState turns the leaf only while _isBlocked
  // is true. The direction comes from DoorIsOpen; the argument just picks the sound.
  Block();
  StartRoutine(DoorChangeState(!DoorIsOpen));
  if (_OffSound) {
    _OffSound = false;
    return;
  }
  PlayEffect(sound);
}

void Door::PlayEffect(const np::AssetRef<np::AudioClip>& sound) {
  auto clip = sound.Get();
  if (!clip) return;
  // The source from EffectsAudio comes first and the door's own is the fallback; with neither, the
  // door moves in silence.
  if (np::AudioSource* source = EffectsAudio())
    source->PlayOneShot(clip);
  else if (auto* own = GetComponent<np::AudioSource>())
    own->PlayOneShot(clip);
}

void Door::LockDoor() {
  NeedKey = true;
  AccessRepeatAction = false;
}

void Door::UnLockDoor() {
  // The tasks stay in the list, unlike in BreakLock, which empties it.
  NeedKey = false;
  AccessRepeatAction = true;
}

void Door::BreakLock() {
  taskers.clear();
  NeedKey = false;
  AccessRepeatAction = true;
}

// ---- Hinged doors --------------------------------------------------------------------------

void DoorRotation::Start() {
  BeforeStart();
  if (ReversRotate) AngleOpen = -AngleOpen;
  // Takes the current rotation as the closed one, so it must run after the angle's sign is settled
  // and before _startOpen turns the leaf.
  SetTargets();
  if (_startOpen && !DoorIsOpen) {
    transform().SetLocalRotation(TargetOpen);
    DoorIsOpen = true;
  }
  // From here on OpenDoor and CloseDoor act at once; requests they stored before this point are
  // carried out below.
  _canOpenOrClose = true;
  if (_doorWaitOpen) {
    _doorWaitOpen = false;
    Open();
  } else if (_doorWaitClose) {
    _doorWaitClose = false;
    Close();
  }
}

void DoorRotation::SetTargets() {
  TargetClose = transform().localRotation();
  // Multiplying on the right turns the leaf about its own axis, whatever way the door is placed.
  // Reversing changes 90 degrees to -90.
  TargetOpen = TargetClose * glm::angleAxis(glm::radians(AngleOpen), OpenAxis());
}

np::Routine DoorRotation::DoorChangeState(bool state) {
  // The target comes from DoorIsOpen, while the parameter is the value stored on arrival;
  // DoorActionStart passes the opposite of DoorIsOpen, so the two agree.
  np::Quat target = DoorIsOpen ? TargetClose : TargetOpen;
  float speed = AngleSpeed;
  _IsClosesProcess = DoorIsOpen;
  co_await np::NextFrame();
  // If something else lifts the block mid-turn, the loop ends with the leaf where it is,
  // DoorIsOpen unchanged and DoorStopChangeState not called.
  while (_isBlocked) {
    // Turns a closing door back towards open from its present angle, at double speed: 120 degrees
    // per second become 240.
    if (_EnemyInterfere) {
      state = true;
      target = TargetOpen;
      _EnemyInterfere = false;
      _IsClosesProcess = false;
      speed *= 2;
      PlayEffect(SoundOpen);
    }
    np::Transform& t = transform();
    // Each step is limited by frame time: at 120 degrees per second and 60 frames per second it is
    // 2 degrees, so a 90-degree turn takes about 0.75 s.
    t.SetLocalRotation(np::RotateTowards(t.localRotation(), target, speed * np::Time::deltaTime()));
    if (np::AngleBetween(t.localRotation(), target) > 0) {
      co_await np::NextFrame();
      continue;
    }
    t.SetLocalRotation(target);
    // Must be set before DoorStopChangeState, which may start a waiting Open or Close that reads
    // it.
    DoorIsOpen = state;
    _IsClosesProcess = false;
    DoorStopChangeState();
    co_return;
  }
  _IsClosesProcess = false;
}

void DoorRotation::DoorStopChangeState() {
  // Unblocks before the waiting request below, whose own action blocks the door again.
  UnBlock();
  RotateDoorEnd.Raise();
  // A request made while the door was moving is carried out now.
  if (_doorWaitOpen) {
    _doorWaitOpen = false;
    Open();
  } else if (_doorWaitClose) {
    _doorWaitClose = false;
    Close();
  }
}

void DoorRotation::OpenSoonPossible() {
  // The latest request wins, so at most one of the two flags is set.
  _doorWaitOpen = true;
  _doorWaitClose = false;
}

void DoorRotation::CloseSoonPossible() {
  _doorWaitClose = true;
  _doorWaitOpen = false;
}

// ---- Room doors ----------------------------------------------------------------------------

void RoomDoorRotation::Start() {
  // Both references must be filled before the base Start, which may carry out a waiting request
  // and so already switch the obstacle.
  if (!_boxCollider) _boxCollider = GetComponent<np::BoxCollider>();
  if (!_navMeshObstacle) _navMeshObstacle = GetComponent<np::NavMeshObstacle>();
  DoorRotation::Start();
  CarveWhileClosed();
}

void RoomDoorRotation::CarveWhileClosed() {
  auto* obstacle = _navMeshObstacle.Get();
  // A broken door's obstacle has been destroyed by TryBreakDownDoor.
  if (!obstacle || _isBrokenDown) return;
  // A leaf at rest carves where it stands, shut across the doorway or swung open beside it; a
  // turning one carves nothing, so opening frees the way at once and closing carves it only once
  // the leaf is home.
  obstacle->SetEnabled(!_isTurning);
}

void RoomDoorRotation::DoorActionStart(const np::AssetRef<np::AudioClip>& sound) {
  _isMovingToOpen = !DoorIsOpen;
  _isTurning = true;
  DoorRotation::DoorActionStart(sound);
  CarveWhileClosed();
}

void RoomDoorRotation::DoorStopChangeState() {
  _isMovingToOpen = false;
  // Cleared before the base call, which may start a waiting turn and set _isTurning again; in the
  // other order that turn would run with the obstacle on.
  _isTurning = false;
  CarveWhileClosed();
  DoorRotation::DoorStopChangeState();
}

void RoomDoorRotation::OpenDoor() {
  UnLockDoor();
  // Before Start or while blocked the request is stored; the unlocking above takes effect at once
  // either way.
  if (_canOpenOrClose && !_isBlocked)
    Open();
  else
    OpenSoonPossible();
}

void RoomDoorRotation::OnlyUnLockDoor() { UnLockDoor(); }

void RoomDoorRotation::CloseDoor() {
  if (_canOpenOrClose && !_isBlocked)
    Close();
  else
    CloseSoonPossible();
}

void RoomDoorRotation::OpenDoorQuiet() {
  // The flag stays for the next action when the door is already open.
  _OffSound = true;
  OpenDoor();
}

void RoomDoorRotation::CloseDoorQuiet() {
  _OffSound = true;
  CloseDoor();
}

void RoomDoorRotation::LockUpDoor(bool isQuietLock) {
  if (isQuietLock)
    CloseDoorQuiet();
  else
    CloseDoor();
  // Locking does not stop the leaf: NeedKey is read only when a closed door is used, so it can be
  // set while the door is still closing.
  LockDoor();
}

void RoomDoorRotation::UseCatEnemy(np::Transform& triggerHolder) { TryBreakDownDoor(triggerHolder.forward()); }

// The outcome depends on the door's state: a closing door is reversed, while an open or already
// opening one is left alone. A closed one that cannot break is opened through OpenDoor, which also
// removes its lock; a breakable one is thrown along direction.
void RoomDoorRotation::TryBreakDownDoor(np::Vec3 direction) {
  if (_isBrokenDown) return;
  if (DoorIsOpen) {
    if (_IsClosesProcess) {
      _EnemyInterfere = true;
      _isMovingToOpen = true;
    }
    return;
  }
  if (_isBlocked) return;
  if (!_canDoorBreakDown) {
    OpenDoor();
    return;
  }
  _isBrokenDown = true;
  // Nothing in the break-down path lifts this block, so later OpenDoor and CloseDoor calls are
  // merely stored.
  Block();
  PlayEffect(_audioClipBreakDown);
  auto* body = GetComponent<np::Rigidbody>();
  if (!body) body = gameObject().AddComponent<np::Rigidbody>();
  body->SetKinematic(false);
  body->SetUseGravity(true);
  body->WakeUp();
  // Halves the collider on every axis before the push.
  if (auto* box = _boxCollider.Get()) box->SetSize(box->size() * 0.5f);
  body->AddForce(direction * 7.0f, np::ForceMode::Impulse);
  if (auto* obstacle = _navMeshObstacle.Get()) np::Destroy(*obstacle);
  auto clip = _audioClipBreakDown.Get();
  // The leaf stays for the length of the sound plus 3 s: a 2 s clip gives 5 s, no clip gives 3 s.
  StartRoutine(RemoveAfterBreakDown((clip ? clip->length() : 0.0f) + 3.0f));
}

np::Routine RoomDoorRotation::RemoveAfterBreakDown(float delay) {
  co_await np::Seconds(delay);
  gameObject().SetActive(false);
  // Destroys this component alone; the game object remains, inactive.
  np::Destroy(*this);
}

// ---- Pick-lock door ------------------------------------------------------------------------

bool PickLockRoomDoor::TryUseItemHandPlayer(HandPlayer* hand) {
  // Without a needed key, or while the door is blocked, the use goes the ordinary way and the pick
  // lock stays in the hand.
  if (hand && NeedKey && !_isBlocked)
    if (auto* pickLock = dynamic_cast<PickLockItem*>(hand->GetItemInHand())) {
      // The pick lock still counts as held for this use's task check: it leaves the hand after.
      pickLock->MarkUsed();
      const bool used = TryUseItem();
      if (used) hand->ThrowItem();
      return used;
    }
  return TryUseItem();
}

// ---- Twin wings ----------------------------------------------------------------------------

void TwinDoor::Start() {
  DoorRotation::Start();
  // A wing listens only to the wing it names, so both have to name each other for either one to
  // move the pair.
  if (auto* twin = _TwinDoor.Get()) twin->ChangeState.Subscribe(this, &TwinDoor::OnTwinChangeState);
}

void TwinDoor::OnDestroy() {
  if (auto* twin = _TwinDoor.Get()) twin->ChangeState.Unsubscribe(this, &TwinDoor::OnTwinChangeState);
}

void TwinDoor::UseItem() {
  TwinDoor* twin = _TwinDoor.Get();
  // Using a wing now would swap the two states instead of matching them, so the use waits;
  // _isWaitingTwin keeps repeated uses from starting more waits.
  if (twin && twin->DoorIsOpen != DoorIsOpen) {
    if (!_isWaitingTwin) StartRoutine(WaitTwinAndUse());
    return;
  }
  DoorRotation::UseItem();
}

np::Routine TwinDoor::WaitTwinAndUse() {
  _isWaitingTwin = true;
  while (true) {
    co_await np::NextFrame();
    // Fetched anew each frame because the twin may vanish during the wait; this wing is then used
    // alone.
    TwinDoor* twin = _TwinDoor.Get();
    if (!twin || (twin->DoorIsOpen == DoorIsOpen && !twin->IsBlocked())) break;
  }
  _isWaitingTwin = false;
  DoorRotation::UseItem();
}

void TwinDoor::DoorActionStart(const np::AssetRef<np::AudioClip>& sound) {
  // A wing moving because its twin told it to does not tell the twin back: a pair acts once.
  if (!_isEchoing) {
    _isEchoing = true;
    // Raised before this wing's own action, while DoorIsOpen still holds the old state, so the
    // twin receives the state being moved to.
    ChangeState.Raise(!DoorIsOpen);
    _isEchoing = false;
  }
  DoorRotation::DoorActionStart(sound);
}

void TwinDoor::OnTwinChangeState(bool state) {
  // When wing A opens, B receives true, sets its own _isEchoing and opens without raising the
  // event back. A wing already in the requested state ignores it.
  if (_isEchoing || state == DoorIsOpen) return;
  _isEchoing = true;
  // A blocked wing stores the request and carries it out when its present turn ends.
  if (_isBlocked) {
    if (state)
      OpenSoonPossible();
    else
      CloseSoonPossible();
  } else {
    Block();
    if (state)
      Open();
    else
      Close();
  }
  _isEchoing = false;
}

}  // namespace nightpaw

using namespace nightpaw;

// NeedKey is not among the fields: Awake works it out from the tasks.
NP_REGISTER_ABSTRACT(Door, RequireInteractiveItem) {
  type.Field("_CanEnemyOpenDoor", &Door::_CanEnemyOpenDoor)
      .Field("SoundOpen", &Door::SoundOpen)
      .Field("SoundClose", &Door::SoundClose)
      .Field("SoundLocked", &Door::SoundLocked)
      .Field("SoundOpenWithKey", &Door::SoundOpenWithKey)
      .Field("DoorIsOpen", &Door::DoorIsOpen)
      .Field("_OffSound", &Door::_OffSound);
  // Pointers to virtual methods dispatch to the override, so these operations also run the derived
  // doors' versions.
  type.Operation("Open", &Door::Open).Operation("Close", &Door::Close);
  type.Operation("LockDoor", &Door::LockDoor).Operation("UnLockDoor", &Door::UnLockDoor);
  type.Operation("BreakLock", &Door::BreakLock);
}
NP_REGISTER_ABSTRACT(DoorRotation, Door) {
  type.Field("AngleOpen", &DoorRotation::AngleOpen)
      .Field("ReversRotate", &DoorRotation::ReversRotate)
      .Field("AngleSpeed", &DoorRotation::AngleSpeed)
      .Field("_startOpen", &DoorRotation::_startOpen);
}
NP_REGISTER(RoomDoorRotation, DoorRotation) {
  type.Field("_canDoorBreakDown", &RoomDoorRotation::_canDoorBreakDown)
      .Field("_audioClipBreakDown", &RoomDoorRotation::_audioClipBreakDown)
      .Field("_boxCollider", &RoomDoorRotation::_boxCollider)
      .Field("_navMeshObstacle", &RoomDoorRotation::_navMeshObstacle);
  // Unlike the plain Open and Close, these store the request when the door is blocked or not yet
  // started.
  type.Operation("OpenDoor", &RoomDoorRotation::OpenDoor)
      .Operation("CloseDoor", &RoomDoorRotation::CloseDoor)
      .Operation("OpenDoorQuiet", &RoomDoorRotation::OpenDoorQuiet)
      .Operation("CloseDoorQuiet", &RoomDoorRotation::CloseDoorQuiet)
      .Operation("OnlyUnLockDoor", &RoomDoorRotation::OnlyUnLockDoor);
}
NP_REGISTER(PickLockItem, PickUpTaskerItem) {}
NP_REGISTER(PickLockRoomDoor, RoomDoorRotation) {}
NP_REGISTER(TwinDoor, DoorRotation) { type.Field("_TwinDoor", &TwinDoor::_TwinDoor); }
