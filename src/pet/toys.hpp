// The pet's toys: a ball thrown from the hand and a wind-up mouse that drives off by itself (only
// on the ground floor). A toy that lands calls the pet to a game of chase; the toy searcher runs the
// game. Ball zones make a throw from inside them fly farther, mouse stoppers (days/toy_stoppers)
// halt a driving mouse; a toy can also hang still as a scare until the player walks by.
#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/executer_observer.hpp"
#include "items/core/item_interfaces.hpp"
#include "items/core/pick_up_item.hpp"
#include "pet/cat_searcher.hpp"
#include "session/game_controller.hpp"
#include "session/trigger_eventer.hpp"

namespace np {
class NavMeshAgent;
}  // namespace np

namespace nightpaw {

class CatPetMover;
class DayCycle;
class CatPetNavigator;

class ToyPlayController : public np::Component {
 public:
  np::Event<> PlayGame;
  void ActivateToy() { PlayGame.Raise(); }
};

class ToyItem : public PickUpTaskerItem, public IRequsterData {
 public:
  np::Event<> ToyHasBeenUsed;
  np::Event<> ToyStopFail;
  bool IsFlying = false;
  bool IsPlayMode = false;
  bool ToyIsDiactivate = false;
  bool CanMove = true;
  // Landings at this height or below count as the ground floor (level 1).
  float _groundFloorTop = 1.5f;

  bool ToyCanMove() const { return CanMove; }
  bool IsRunMode() const { return _IsRunMode; }
  void SetAudioSource(np::AudioSource* source) { _audioSource = source; }
  // Where the toy's sounds play: the source it was given, else the one on its own object.
  np::AudioSource* AudioSource();
  // The scene's data, handed to the first toy that appears in the house: its sounds play on the
  // shared effects source from then on.
  void SetData(const PackData& data) override;

  void SetItemInHand(HandPlayer& hand) override;
  void BreakEffect() override;
  void OnCollisionEnter(const np::Collision& collision) override;

  void StartCatPlay();
  virtual void EndCatPlay();
  void Diactivate();
  virtual void RunMode() { _IsRunMode = true; }
  virtual void MorePlay(np::Vec3 direction) = 0;
  // The toy has landed on a floor of the given level.
  virtual void OnPlayMode(int level) = 0;
  // A landing the physics did not report (tests, a toy placed by hand).
  void Land(int level);

 protected:
  void Awake() override;
  ToyPlayController* PlayController();
  bool _IsRunMode = false;
  np::Ref<np::AudioSource> _audioSource;

 private:
  np::Ref<ToyPlayController> _playController;
};

class ToyBallItem : public ToyItem, public IToyForCat {
 public:
  np::AssetRef<np::AudioClip> _audioClipBallBrocken;
  float _playForce = 4;

  void BreakEffect() override;
  void AddAdditionalFunctionally() override { _currentForce = _playForce; }
  void RemoveAdditionalFunctionally() override { _currentForce = FallForse; }
  void OnPlayMode(int level) override;
  void MorePlay(np::Vec3 direction) override;
  void RunMode() override;
  void EndCatPlay() override;
  float CurrentForce() const { return _currentForce; }

 protected:
  void Awake() override;

 private:
  float _currentForce = 0;
};

class ToyMouseItem : public ToyItem {
 public:
  np::Event<> ToyMouseStop;
  float _rangeValueFromStopDistance = 0.1f;
  float _delayInPlayMode = 0.4f;
  float _delayInDropMode = 2;

  void BreakEffect() override;
  void OnPlayMode(int level) override;
  void MorePlay(np::Vec3 direction) override;
  void RunMode() override;
  void EndCatPlay() override;
  // The mouse keeps the wind-up sound on its own object.
  void SetData(const PackData&) override {}
  bool IsMoving() const { return _mouseIsMove; }
  // Stopped where it drives (a mouse stopper): the drive ends without calling the pet, and the
  // player can take the mouse again.
  void StopDrive();

 protected:
  void Awake() override;

 private:
  void StartDrive(float distance);
  np::Routine Drive(float distance);
  void Pause();
  void Stop();
  np::RoutineHandle _drive;
  np::Ref<np::NavMeshAgent> _agent;
  float _sqrtStopDistanse = 0;
  bool _mouseIsMove = false;
  float _distanceMove = 1;
};

class CatToySearcher : public CatSearcher {
 public:
  np::Event<> ToyInHome;
  np::Ref<ToyItem> _toyItem;  // a toy already in the house (only while it is active there)
  np::Ref<IItemSpawnAnnouncer> _toyItemObserver;  // announces the bought or restored toy
  int _playCounter = 3;

  bool TryCheckTarget(Need* need) override { return need->GetNeedType() == NeedType::Toy; }
  void TryNeedMet() override;
  void DestroySearcher() override;
  void OnCatEndDay() override { _playCounterCurrent = 0; }
  void LateAwake() override;
  // A toy has come into the house (bought and unpacked, or restored).
  void SetToy(ToyItem* toy);
  ToyItem* Toy() const { return _toy.Get(); }
  int PlayCount() const { return _playCounterCurrent; }

 protected:
  void OnDestroy() override;

 private:
  void OnToyInHome();
  void OnToyAnnounced(Item& item, bool fromBox);
  void OnPlayGame();
  void RunToToy();
  void OnRunComplete();
  void OnMoveError();
  void OnFailEnd(CatAnimation* animation);
  np::Routine RunAgainAtEndOfFrame();
  np::Ref<ToyItem> _toy;
  np::Ref<ToyPlayController> _controller;
  int _playCounterCurrent = 0;
  bool _waitingToy = false;
};

// A toy zone: it waits for the toy that is bought or restored; a toy of another kind removes it, and
// it goes once its own toy has retired, or from its removal day on.
class ToyTriggerController : public np::Component {
 public:
  int DayRemove = 0;
  np::Ref<ToyItem> _toyItem;
  np::Ref<IItemSpawnAnnouncer> _toyItemObserver;

  // Whether the toy is of this zone's kind.
  virtual bool CheckToyItem(ToyItem* toy) = 0;
  virtual void DiactivateTrigger() = 0;
  // A toy came into the house.
  void TakeToy(ToyItem* toy);
  ToyItem* ZoneToy() const { return _watching ? _toyItem.Get() : nullptr; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnToyAnnounced(Item& item, bool fromBox);
  void OnToyUsed();
  bool _listening = false;
  bool _watching = false;
};

// A ball zone: a ball thrown from inside flies with its play force.
class ToyActivationTrigger : public ToyTriggerController {
 public:
  bool CheckToyItem(ToyItem* toy) override;
  void DiactivateTrigger() override;
  void OnTriggerEnter(np::Collider& other) override;
  void OnTriggerExit(np::Collider& other) override;
};

// The toy hangs still at this point until the player sets off the trigger: then it shoots out.
class ToyScreamerPoint : public np::Component {
 public:
  int _dayNumber = 3;
  np::Ref<ToyItem> _toyItem;
  np::Ref<IItemSpawnAnnouncer> _toyItemObserver;
  np::Ref<ITriggerEventer> _screamerTrigger;
  np::Ref<DayCycle> _dayManager;  // tells when the point's day arrives by sleeping

  bool IsArmed() const { return _armed; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The trigger's volume notices nothing until the toy hangs here, so a one-shot trigger is not
  // spent by a walk past it on an earlier day.
  void SetTriggerVolume(bool on);
  void ArmToday();
  void OnNextDay();
  void Arm(ToyItem* toy);
  void OnToyAnnounced(Item& item, bool fromBox);
  void OnRunAction();
  bool _armed = false;
  bool _listening = false;
  bool _waitingDay = false;
};

}  // namespace nightpaw
