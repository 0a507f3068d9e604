// Doors: gated items that open and close. A locked door lists its key among its tasks and opens
// when used with the key in hand; from then on it opens and closes freely. Hinged doors turn about
// their own origin (the hinge post), so a door's scene object stands at the hinge and its leaf,
// collider and navigation obstacle are offset from it.
//
// A room door carves the navigation mesh where its leaf stands at rest, shut across the doorway or
// swung open beside it (its NavMeshObstacle is off only while the leaf turns), so the cats path
// around a closed door, through an open one, and not through the open leaf.
#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item.hpp"
#include "items/core/item_interfaces.hpp"
#include "items/core/pick_up_item.hpp"

namespace np {
class BoxCollider;
class NavMeshObstacle;
class Transform;
}  // namespace np

namespace nightpaw {

class Door : public RequireInteractiveItem {
 public:
  bool _CanEnemyOpenDoor = false;
  np::AssetRef<np::AudioClip> SoundOpen;
  np::AssetRef<np::AudioClip> SoundClose;
  np::AssetRef<np::AudioClip> SoundLocked;
  np::AssetRef<np::AudioClip> SoundOpenWithKey;
  bool DoorIsOpen = false;
  bool NeedKey = false;        // the next successful use opens with the key sound first
  bool _OffSound = false;      // the next door action is silent (consumed by it)
  bool _EnemyInterfere = false;

  bool CanEnemyOpenDoor() const { return _CanEnemyOpenDoor; }
  bool DoorIsOpenState() const { return DoorIsOpen; }

  void UseItem() override;
  void FallUse() override;
  // Appends the task and locks the door.
  void AddTask(TaskAdapter* adapter) override;

  virtual void AfterAwake() {}
  virtual void BeforeAwake() {}
  virtual bool CheckOtherAction() { return false; }
  virtual void RunOtherAction() {}
  // Moves the door to open (true) or closed (false) while it is blocked.
  virtual np::Routine DoorChangeState(bool state) = 0;
  // No effect when the door is already in that state.
  virtual void Open();
  virtual void Close();
  virtual void DoorActionStart(const np::AssetRef<np::AudioClip>& sound);

  void LockDoor();
  void UnLockDoor();
  // The door's tasks are gone for good: it opens and closes freely.
  void BreakLock();

 protected:
  void Awake() override;
  void PlayEffect(const np::AssetRef<np::AudioClip>& sound);

 private:
  np::Routine OpenWithKey();
};

// A hinged door: turns about its local vertical axis (or the horizontal one, for hatches and
// windows) between the rotation it starts with and that turned by AngleOpen.
class DoorRotation : public Door {
 public:
  np::Event<> RotateDoorEnd;
  float AngleOpen = 90.0f;
  bool ReversRotate = false;
  float AngleSpeed = 120.0f;
  np::Quat TargetOpen{1, 0, 0, 0};
  np::Quat TargetClose{1, 0, 0, 0};
  bool _canOpenOrClose = false;
  bool _doorWaitOpen = false;
  bool _doorWaitClose = false;
  bool _IsClosesProcess = false;
  bool _startOpen = false;  // stands open from its first frame (doors on the pets' routes)

  bool CanOpenOrClose() const { return _canOpenOrClose; }
  bool IsClosesProcess() const { return _IsClosesProcess; }

  np::Routine DoorChangeState(bool state) override;
  virtual void SetTargets();
  virtual void BeforeStart() {}
  virtual void DoorStopChangeState();
  void OpenSoonPossible();
  void CloseSoonPossible();

 protected:
  void Start() override;
  // The axis the door turns about, in its own frame.
  virtual np::Vec3 OpenAxis() const { return np::Vec3(0, 1, 0); }
};

// A room door: the cats meet it on their way. The enemy opens it (reversing a closing door at twice
// the speed) or, when it is breakable, throws it out of its frame.
class RoomDoorRotation : public DoorRotation, public ICatItem {
 public:
  bool _canDoorBreakDown = false;
  np::AssetRef<np::AudioClip> _audioClipBreakDown;
  np::Ref<np::BoxCollider> _boxCollider;         // this object's by default
  np::Ref<np::NavMeshObstacle> _navMeshObstacle;  // carves the mesh where the leaf rests; this object's by default

  bool CanUseCatEnemy() override { return _CanEnemyOpenDoor; }
  void UseCatEnemy(np::Transform& triggerHolder) override;
  bool IsObstacleForCatEnemy() override { return !_CanEnemyOpenDoor; }

  // Opens (now or on the first frame) and unlocks.
  void OpenDoor();
  void OnlyUnLockDoor();
  void CloseDoor();
  void OpenDoorQuiet();
  void CloseDoorQuiet();
  // Closes (silently when asked) and locks.
  void LockUpDoor(bool isQuietLock);
  void TryBreakDownDoor(np::Vec3 direction);
  bool IsBrokenDown() const { return _isBrokenDown; }

  void DoorActionStart(const np::AssetRef<np::AudioClip>& sound) override;
  void DoorStopChangeState() override;

 protected:
  void Start() override;

 private:
  void CarveWhileClosed();
  np::Routine RemoveAfterBreakDown(float delay);
  bool _isBrokenDown = false;
  bool _isMovingToOpen = false;
  bool _isTurning = false;
};

// A small tool of wire and plate that opens a pick-lock door once.
class PickLockItem : public PickUpTaskerItem {
 public:
  bool IsUsed() const { return _isUsed; }
  void MarkUsed() { _isUsed = true; }

 private:
  bool _isUsed = false;
};

// Consumes a pick lock held in the hand instead of a key.
class PickLockRoomDoor : public RoomDoorRotation {
 public:
  bool TryUseItemHandPlayer(HandPlayer* hand) override;
};

// One wing of a pair: the two move together.
class TwinDoor : public DoorRotation {
 public:
  np::Event<bool> ChangeState;
  np::Ref<TwinDoor> _TwinDoor;
  bool _isWaitingTwin = false;

  bool IsWaitingTwin() const { return _isWaitingTwin; }
  void UseItem() override;
  void DoorActionStart(const np::AssetRef<np::AudioClip>& sound) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnTwinChangeState(bool state);
  np::Routine WaitTwinAndUse();
  bool _isEchoing = false;  // acting on the twin's event: do not tell it back
};

}  // namespace nightpaw
