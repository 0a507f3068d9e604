// CatPet: the pet cat. Each day it works through that day's script, an ordered list of behaviour
// points: walk or run somewhere and play an animation, hold until released, appear somewhere, or
// want something (food, water, a toy, a place to sleep, music) until a searcher reports the want
// met. When the script has run out the pet's day is done; the bed asks for that as a task.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/executer_observer.hpp"
#include "items/core/item.hpp"
#include "items/core/tasker.hpp"
#include "pet/cat_points.hpp"

namespace np {
class Animator;
class AudioSource;
}  // namespace np

namespace nightpaw {

class BrainPlayer;
class CatCloseBox;
class CatItem;
class CatPetMover;
class CatPetNavigator;
class CatSearcher;
class DayCycle;

// Where the pet is put into the house.
class ILivePoint {
 public:
  virtual ~ILivePoint() = default;
  virtual np::GameObject& GetTransformPoint() = 0;
};

class CatPet : public np::Component, public Tasker {
 public:
  np::Event<> CatSpawned;
  np::Event<> CatEndDay;
  np::Event<Need*> StartGoToTargetNeed;
  np::Event<> ComeToTargetNeedPosition;
  np::Event<> TargetNeedComplete;
  np::Event<> TargetPointComplete;
  np::Event<> CatRemoved;

  float _durationWaitBetweenActions = 1;
  np::Ref<nightpaw::BrainPlayer> _brainPlayer;
  np::Ref<CatPetDayEventsController> _dayEventsController;
  np::AssetRef<np::AudioClip> _meowDemand;
  np::AssetRef<np::AudioClip> _purr;
  np::Vec3 _respawnPoint{0};

  void WelcomToHome(ILivePoint& livePoint);
  void SelectAction();
  void SetCurrentCatSearcher(CatSearcher* searcher);
  void PlayMeow();
  void PlayAudio(const std::shared_ptr<np::AudioClip>& clip);
  CatPetMover* GetCatPetMover();
  CatPetNavigator* GetCatPetNavigator();
  np::Animator* GetAnimator();
  np::AudioSource* GetAudioSource();
  void SetCurrntDuration(float val);
  float GetDurationAndReset();
  void Respawn();

  bool IsDoneForUse() override { return _doneAll; }
  std::string GetTask() override { return {}; }

  BrainPlayer* GetBrainPlayer() const { return _brainPlayer.Get(); }
  bool ImHome() const { return _imHome; }
  CatPetPoint* CurrentPoint() const { return _catPetPoint.Get(); }
  CatPetDayEvents* CurrentDayEvent() const { return _currentDayEvent.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetHomeStatus();
  void OnJumpComplete();
  void OnMoveComplete(bool isRun);
  void OnUnknowMoveComplete();
  void OnNeedMoveComplete(bool isRun);
  void OnDoneResult(bool result);
  void OnResetStationaryPosition();
  void OnEndLive();
  void OnAnimationEnd(CatAnimation* animation);
  void ArrivalStep(float pause);
  void LastActionDay();
  void StartPauseThenNext(float duration);
  np::Routine PauseThenNext(float duration);

  bool _imHome = false;
  // Nothing is asked of a pet that has not come into the house yet; from each arrival on, its day
  // is done only when its script has run out.
  bool _doneAll = true;
  float _currentDurationWaiting = -1;
  np::Ref<CatPetDayEvents> _currentDayEvent;
  np::Ref<CatPetPoint> _catPetPoint;
  np::Ref<CatPetMover> _catPetMover;
  np::Ref<CatItem> _catItem;
  np::Ref<CatSearcher> _currentCatSearcher;
  np::Ref<StationaryCatPetPoint> _currentStationaryCatPetPoint;
  np::Ref<CatPetNavigator> _catPetNavigator;
  np::Ref<np::Animator> _animator;
  np::Ref<np::AudioSource> _audioSource;
  np::Ref<CatAnimation> _waitingAnimation;
};

// The pet as an item: it can be looked at, not operated; it leaves the house for good on
// `_endDayLive`.
class CatItem : public InteractiveItem {
 public:
  np::Event<> EndLive;
  int _endDayLive = 0;  // 0: the pet never leaves
  np::Ref<DayCycle> _daysManager;

  int LastDayOfLive() const { return _endDayLive; }
  void UseItem() override {}

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void CheckLive();
  bool _ended = false;
};

// The pet's view zone: whether the player is near enough to be noticed. It also turns the pet's
// head towards the player while the player is inside.
class CatPetNavigator : public np::Component {
 public:
  np::Event<bool> CanSeePlayer;
  float _lookRadius = 4;
  float _headTurnLimit = 70;  // degrees either side of the body's forward

  bool PlayerInViewZone() const { return _playerInViewZone; }
  void OffNavigator();
  void ResetState() { _playerInViewZone = false; }
  void ChangeStatePlayerInViewZone(bool state);
  np::Transform* GetTargetPlayer() const;
  // The check of one frame (also what Update runs).
  void CheckZone();
  void Update() override;
  void LateUpdate() override;

 protected:
  void Awake() override;

 private:
  void Activate();
  np::Ref<CatPet> _catPet;
  np::Ref<BrainPlayer> _brainPlayer;
  np::Ref<np::GameObject> _head;
  bool _headLookedUp = false;
  bool _playerInViewZone = false;
  bool _isOn = false;
  float _sqrtLookRadius = 0;  // the square of the radius
};

// Arrival on later days: the marker where the pet appears.
class CatPetSpawner : public np::Component, public ILivePoint {
 public:
  int _dayNumber = 0;
  int DayNumber() const { return _dayNumber; }
  np::GameObject& GetTransformPoint() override { return gameObject(); }
};

// Puts the pet into the house at the start of every day after the first (its arrival on the first
// day is the carrier box's).
class CatGenerator : public np::Component {
 public:
  std::vector<np::Ref<CatPetSpawner>> _catPetSpawnDatas;
  np::Ref<DayCycle> _daysManager;
  np::Ref<CatPet> _catPet;

  void SetCatPet(CatPet* pet);
  // The shop's restore at scene start, on a day after the pet was bought.
  void CreateRestore(Item* item);
  void Generate();
  void Delete();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnNextDay();
  void OnCatRemoved();
  bool _subscribedPet = false;
};

// Day 1: the pet arrives in its carrier box and jumps out of it, to `_startPoint`, when the
// player unpacks it. The carrier comes in the shop's parcel: the cat category's item observer on
// this object hands it over as the place of the pet's purchase.
class PointEnterHouse : public np::Component, public ILivePoint, public IExecuterObserver {
 public:
  np::Ref<np::GameObject> _startPoint;
  np::Ref<CatGenerator> _catGenerator;
  np::Ref<CatCloseBox> _closedBox;

  np::GameObject& GetTransformPoint() override;
  // The box the pet travels in.
  void SetClosedBox(CatCloseBox* box);
  CatCloseBox* Carrier() const { return _closedBox.Get(); }

  void SuccessSpawnedProduct(IProductParcel&) override {}
  void RestoreSpawnedProduct() override {}
  // The parcel was unpacked: what came out of it is the carrier.
  void ProductInHome(Item& item, bool fromBox) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnUnpack(Item* item);
};

// The bubble shown above the pet's head while it wants something.
class NeedSpriteSpawner : public np::Component {
 public:
  np::Ref<CatPet> _catPet;
  np::GameObject* CurrentBubble() const { return _needSpriteBoardCurrent.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnStartGoToTargetNeed(Need* need);
  void OnTargetNeedComplete();
  void OnCatRemoved();
  void Unsubscribe();
  np::Ref<np::GameObject> _needSpriteBoardCurrent;
};

// Turns its bubble towards the player while the player is in the pet's view zone.
class SpriteTracker : public np::Component {
 public:
  bool _canRotate = true;
  void Delete();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSeePlayer(bool canSee);
  np::Routine Turn();
  np::Ref<CatPetNavigator> _catPetNavigator;
  bool _seeing = false;
  np::RoutineHandle _turning;
};

class NeedSpriteBoard : public np::Component {
 public:
  void Delete();
};

}  // namespace nightpaw
