// The water supply (the pipe handle tightened with the wrench, the tap, the bottle's water), the
// ventilation grid with the fire behind it, the extinguisher and the mouse holes it seals, and
// the sound of things hitting the floor.
#pragma once
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "engine/scene/layers.hpp"
#include "items/core/pick_up_item.hpp"

namespace np {
class Animator;
class AudioSource;
class ParticleSystem;
struct Collision;
}  // namespace np

namespace nightpaw {

class IPlayerPauser;
class WrenchItem;

// A bottle's water.
class WaterContainer : public np::Component {
 public:
  np::Event<> ContainerFully;
  np::Event<> ContainerEmpty;
  bool _containerIsFully = false;

  bool ContainerIsFully() const { return _containerIsFully; }
  void SetFullyWater();
  // Empties a full container; false when there was no water.
  bool TryUseWater();
};

// Something the bottle is poured into (the pet's water bowl): it answers whether it took the water.
class IWaterReceiver {
 public:
  virtual ~IWaterReceiver() = default;
  virtual bool CanTakeWater() = 0;
  virtual void TakeWater() = 0;
};

// Pours the bottle held in the hand into `receiver`: true when water went in.
bool PourWaterFromHand(HandPlayer* hand, IWaterReceiver& receiver);

// Marks a floor surface; `_levelNum` is the storey (1 ground, 2 upper).
class Floor : public np::Component {
 public:
  int _levelNum = 1;
  int LevelNum() const { return _levelNum; }
};

// Plays a sound when its object hits a floor (the first contact after creation is the settling).
class SoundFloorCollisionDetector : public np::Component {
 public:
  np::Ref<nightpaw::GameController> _gameController;
  np::AssetRef<np::AudioClip> _sound;
  bool IsOn = true;

  void Delete();
  void OnCollisionEnter(const np::Collision& collision) override;

 private:
  bool _isFirst = true;
};

// The wrench turning the handle: hidden until the handle needs it, then it runs once.
class WrenchAnimator : public np::Component {
 public:
  np::Event<> WrenchAnimationEnd;
  bool _needShowAnimation = false;
  float _duration = 1.5f;  // without an animation controller: how long the wrench works

  // Called at the animation's end (a key-frame event), or by the routine without a controller.
  void AnimationEnd();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  np::Routine Work();
  np::Ref<np::Animator> _animator;
  bool _wasDeactivated = false;
  bool _ended = false;
};

class HandlerPipePartCross : public np::Component {};

// The cross piece on the handle: only on day 1; placing it is decoration.
class HandlerPipePartCrossItem : public MovedPickUpTaskItem {
 protected:
  void Start() override;
};

// The bare stub on the pipe that takes the spare cross piece. Nothing needs it: once the piece is
// on it is only part of the pipe, and on later days, with the water repaired, it is never an item.
class HandlerPipePartCrossPlace : public TakingAwayItem {
 public:
  void TakingAwayUseItem() override;

 protected:
  void Start() override;
};

class HandlerPipe : public MovedPickUpTaskItem {
 public:
  np::Event<> MadeItem;
  np::Event<> ItemBreakFromPlace;
  np::Event<> WaterOn;
  np::Ref<IPlayerPauser> _nervousSystemPlayer;
  TextKey _taskWrench;
  float _angLeOpen = 90;
  np::TemplateRef _partHandler;
  np::AssetRef<np::AudioClip> _wrenchAudio;
  np::AssetRef<np::AudioClip> _rotateAudio;
  np::Ref<nightpaw::GameController> _gameController;
  np::Ref<WrenchAnimator> _wrenchAnimator;
  bool _isRepare = false;

  bool IsRepare() const { return _isRepare; }
  bool IsWaterOn() const { return _isWaterOn; }
  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  std::string CheckDoneTasks() override;
  void ActivatePlaceFunctionally() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnWrenchAnimationEnd();
  void BreakFromPlace();
  void PlayEffect(const np::AssetRef<np::AudioClip>& clip);
  np::Routine Turn();
  np::Ref<WrenchItem> _savedWrenchItem;
  bool _isWaterOn = false;
};

// The pipe that takes the handle.
class PipeWater : public TakingAwayItem {
 public:
  np::Ref<HandlerPipe> _handlerPipe;
  void TakingAwayUseItem() override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnMadeItem();
  void OnItemBreakFromPlace();
};

class TapItem : public RequireInteractiveItem {
 public:
  np::AssetRef<np::AudioClip> _waterAudio;
  np::AssetRef<np::AudioClip> _openTapAudio;
  np::Ref<HandlerPipe> _handlerPipe;
  np::Ref<np::ParticleSystem> _particleSystemWater;
  TextKey _noWaterMessageKey;

  bool TapIsWorked() const { return _tapIsWorked; }
  bool IsOpenTap() const { return _isOpenTap; }
  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  bool TryUseItem() override { return TryUseItemHandPlayer(nullptr); }
  void UseItem() override {}
  std::string CheckDoneTasks() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnWaterOn();
  void Open(HandPlayer* hand);
  void Close();
  np::Routine CloseAfter(float seconds);
  bool _tapIsWorked = false;
  bool _isOpenTap = false;
  int _openCount = 0;
};

// The grid over the vent: loosened by several uses with a tool until it falls.
class VentilationGridItem : public RequireInteractiveItem {
 public:
  np::Event<> GridOpened;
  float _angle = 30;
  int _countInteractForOpen = 3;
  np::AssetRef<np::AudioClip> _gridRotate;
  np::AssetRef<np::AudioClip> _gridBreak;
  np::LayerMask _layerMaskFantom;

  int CurrentCountInteract() const { return _currentCountInteract; }
  bool IsDropped() const { return _isDropped; }
  int FantomLayer() const { return _layerFantomValue; }
  void UseItem() override;
  void OnCollisionEnter(const np::Collision& collision) override;

 protected:
  void Awake() override;

 private:
  np::Routine Turn();
  np::Routine RemoveAfter(float seconds);
  int _currentCountInteract = 0;
  bool _isDropped = false;
  bool _hadCollision = false;
  int _layerFantomValue = 0;
};

// A screw taken out with its tool (usually the screwdriver): it backs out along its own forward
// axis, drops, and is gone 1.5 s later; it clinks when it hits a floor.
class ScrewItem : public RequireInteractiveItem {
 public:
  np::Event<> UnScrew;
  float _zPosition = 0.02f;
  np::AssetRef<np::AudioClip> _collisionFloorAudio;
  np::AssetRef<np::AudioClip> _screwAudio;

  void UseItem() override;
  void OnCollisionEnter(const np::Collision& collision) override;

 private:
  bool _isOut = false;
};

class ExtinguisherItem : public PickUpTaskerItem {
 public:
  np::AssetRef<np::AudioClip> _audioClipFoam;
  np::TemplateRef _extinguisherFoamPrefab;
  np::Ref<np::GameObject> _pointForFoam;  // the nozzle; a child called "FoamPoint" by default

  bool IsWorkNow() const { return _isWorkNow; }
  // Sprays once; ignored while a spray runs.
  void Play(np::AudioSource* source);

 private:
  np::Routine Spray(float seconds);
  bool _isWorkNow = false;
};

class ExtinguisherFoam : public np::Component {};

// The fire behind the grid: it burns once the grid has fallen and goes out with the extinguisher.
class FireExtinguicherItem : public RequireInteractiveItem {
 public:
  np::Event<> FireExtinguiched;
  np::Ref<np::ParticleSystem> _particleSystemFire;
  np::Ref<VentilationGridItem> _ventilationGridItem;

  bool IsBurning() const { return _isBurning; }
  void UseItem() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnGridOpened();
  bool _isBurning = false;
};

// A mouse hole: sealed with foam once a mouse has visited it.
class MouseHollExtinguisherItem : public RequireInteractiveItem {
 public:
  np::Event<> HollBlocked;
  np::Ref<np::GameObject> _pointForFoam;
  np::TemplateRef _extinguisherFoamPrefab;
  np::Ref<np::GameObject> _selfPointForMouse;
  bool _isVisited = false;

  bool IsVisited() const { return _isVisited; }
  bool IsSealed() const { return _isSealed; }
  void SetVisited() { _isVisited = true; }
  np::GameObject* GetPointForMouse();
  void UseItem() override;

 private:
  bool _isSealed = false;
};

// The extinguisher named by the first task of a gated item, or none.
ExtinguisherItem* FirstTaskExtinguisher(RequireInteractiveItem& item);

}  // namespace nightpaw
