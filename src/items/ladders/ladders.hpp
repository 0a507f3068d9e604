// Heavy things moved by using them: ladders that slide along a straight track (light ones in one
// go, heavy ones a step per use, steered by the handles at their sides), the loft hatch that turns
// open and lets the loft ladder slide down, and the shelf the cat knocks over on day 2.
#pragma once
#include "player/energy_spender.hpp"
#include "player/ladder_route.hpp"
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item.hpp"

namespace np {
class AudioSource;
class BoxCollider;
class GameObject;
class Collider;
}  // namespace np

namespace nightpaw {

class FPSControllerPlayer;

// Answers whether the energy was paid: with no energy controller set, moving is free.
bool SpendEnergy(IEnergySpender* energyController, float amount);

// A volume on a ladder that knows when the player's feet stand on it.
class SteirsBlocker : public np::Component {
 public:
  np::Event<bool> PlayerStairChangeState;
  bool PlayerOnStairs() const { return _feetInside > 0; }

  void OnTriggerEnter(np::Collider& other) override;
  void OnTriggerExit(np::Collider& other) override;

 private:
  int _feetInside = 0;
};

// The volume from which the player can climb a ladder (a trigger collider on the same object):
// the player's body inside it is offered the route from `_foot` up to `_top` and, when the ladder
// ends on a floor, across to `_exit` (none: the body holds on at the top). A disabled collider
// offers nothing: the loft ladder's volume wakes when the ladder has slid down.
class LadderClimb : public np::Component, public ILadderRoute {
 public:
  np::Ref<np::GameObject> _foot;
  np::Ref<np::GameObject> _top;
  np::Ref<np::GameObject> _exit;
  float _climbSpeed = 1.0f;

  np::Vec3 LadderFoot() const override;
  np::Vec3 LadderTop() const override;
  bool LadderLeavesAtTop() const override { return static_cast<bool>(_exit); }
  np::Vec3 LadderExit() const override;
  float LadderClimbSpeed() const override { return _climbSpeed; }

  void OnTriggerEnter(np::Collider& other) override;
  void OnTriggerExit(np::Collider& other) override;

 protected:
  void OnDisable() override;

 private:
  np::Ref<FPSControllerPlayer> _climber;
};

// A handle at a ladder's side: asks the ladder to move towards one end; blocked while the player
// stands on the ladder.
class SideStairs : public InteractiveItem {
 public:
  np::Event<bool> DragSide;
  bool _dragToFinalPosition = true;
  np::Ref<SteirsBlocker> _steirsBlocker;

  void UseItem() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPlayerStairChangeState(bool onStairs);
};

class StairsItem : public InteractiveItem {
 public:
  float _speed = 1.0f;
  bool _isHeavy = false;
  np::Vec3 _finalDraggingPosition{0};
  np::Vec3 _otherStartPosition{0};
  float _stepDraging = 1.0f;
  np::AssetRef<np::AudioClip> _dragStopSound;
  np::Ref<IEnergySpender> _energyController;
  float _energyForDraging = 0;
  std::vector<np::Ref<SideStairs>> _sideStairs;
  np::Vec3 _nextPosition{0};

  bool WasDragged() const { return _wasDragged; }
  np::Vec3 StartPosition() const { return _startPosition; }
  np::Vec3 FinalPosition() const { return _finalPosition; }

  void UseItem() override;
  virtual void CallBackAfterMoved();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void SetTrack(np::Vec3 offset);
  void OnDragSide(bool toFinal);
  np::Routine LightDrag(np::Vec3 target);
  np::Routine HeavyStep(np::Vec3 target);
  np::Routine StopSound();

  np::Vec3 _finalPosition{0};
  np::Vec3 _startPosition{0};
  np::Vec3 _targetPosition{0};
  bool _wasDragged = false;
  bool _dragSideIsActive = false;
  bool _dragSideIsFinalPosition = true;
  np::Ref<np::AudioSource> _audioSource;
};

// The loft hatch: turns open about its horizontal axis, then stops being an item.
class DoorOnLoftItem : public RequireInteractiveItem {
 public:
  np::Event<> Open;
  float _angle = 100.0f;
  np::AssetRef<np::AudioClip> _gridRotate;

  void UseItem() override;

 private:
  np::Routine TurnOpen();
};

// The loft ladder: waits folded above the hatch and slides down to its place once the hatch is open.
class LoftStairs : public np::Component {
 public:
  np::Ref<DoorOnLoftItem> _doorOnLoftItem;
  np::Ref<np::Collider> _colliderStairs;
  np::AssetRef<np::AudioClip> _audioClipDrag;
  np::Ref<np::GameObject> _targetPoint;

  virtual void ActionAfterMove();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnHatchOpen();
  np::Routine Slide();
};

}  // namespace nightpaw
