// Padlocks, the bars they hold, the exit doors behind them, and the front door that opens on its day.
//
// A padlock (LockerItem) opens with its key and falls; a bar (LockBlocker) goes when its last
// padlock has gone; an exit door (RoomDoorWithLocker) opens once no bar is left, and the end of its
// first turn loads its ending.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/day_number.hpp"
#include "items/doors/door.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

class DayCycle;

// Objects on the Ground layer are the floor a falling padlock or bar lands on.
bool IsFloor(const np::Collider& collider);

class LockerItem : public RequireInteractiveItem {
 public:
  np::Event<LockerItem&> Unlock;
  np::AssetRef<np::AudioClip> _audioClipKeyOpen;

  void UseItem() override;
  void OnCollisionEnter(const np::Collision& collision) override;
};

class LockBlocker : public np::Component {
 public:
  np::AssetRef<np::AudioClip> _audioClipFall;
  bool _canRemoveImmedetly = false;

  int CountLockers() const { return _countLockers; }
  void OnCollisionEnter(const np::Collision& collision) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnUnlock(LockerItem& locker);
  std::vector<np::Ref<LockerItem>> _lockerItems;
  int _countLockers = 0;
  bool _isFalling = false;
};

// The bars still holding an exit door: its child objects.
class LockDoorSystem : public np::Component {
 public:
  virtual int GetLockers();
};

class RoomDoorWithLocker : public RoomDoorRotation {
 public:
  np::Ref<LockDoorSystem> _lockDoorSystem;
  np::Ref<GameSceneController> _GameSceneController;
  SceneController::Scenes _sceneForShow = SceneController::Scenes::FinalScene;

  bool CheckOtherAction() override;
  void RunOtherAction() override;
  virtual void StartFinalShow();
  bool HasStartedFinalShow() const { return _finalShowStarted; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnFirstRotationEnd();
  bool _finalShowStarted = false;
};

// The loft window: opens about its horizontal axis.
class LoftWindowDoorExit : public RoomDoorWithLocker {
 protected:
  np::Vec3 OpenAxis() const override { return np::Vec3(1, 0, 0); }
};

// The hatch under the tree: opens about its horizontal axis and loads nothing.
class XMasDoorToBasement : public RoomDoorWithLocker {
 public:
  void StartFinalShow() override {}

 protected:
  np::Vec3 OpenAxis() const override { return np::Vec3(1, 0, 0); }
};

// The front door: shut until the day of its first task, when it opens by itself.
class MainDoorItem : public RequireInteractiveItem {
 public:
  np::Ref<DayCycle> _daysManager;
  float _angleOpen = -100.0f;  // the leaf swings this far about its hinge when the day comes
  np::AssetRef<np::AudioClip> _soundOpen;

  int DayActivate() const { return _dayActivate; }
  bool TryUseItem() override;
  void UseItem() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnNextDay();
  np::Routine SwingOpen();
  int _dayActivate = 0;
  bool _isOpened = false;
};

}  // namespace nightpaw
