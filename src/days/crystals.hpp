// The crystals of the underground: rocks broken with the pick axe give up the crystal parts, the
// parts set on their pedestals start the ritual that grows the blue crystal, and the blue crystal
// set on its pedestal opens the grid door and arms the rope post. The cat that tears the taut rope
// throws the blue crystal down and the grid shuts; the claw drops its rock on the main crystal,
// which kills the cat for good; the black crystal then shows, and on its pedestal it opens the
// way out and loads the underground ending.
#pragma once
#include <functional>
#include <vector>

#include "days/triggers.hpp"
#include "enemies/alarms.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "items/breaking/breaking.hpp"
#include "items/core/pick_up_item.hpp"
#include "session/scene_controller.hpp"

namespace np {
class Collider;
class ParticleSystem;
class Rigidbody;
struct Collision;
}

namespace nightpaw {

class CatEmemy;
class GameController;
class GameSceneController;
class HandPlayer;
class ObjectMover;
class RespawnerPlayer;
class RopePedestalTaker;

// A crystal that a pedestal takes: blocked until its moment; its highlight is the first particle
// effect among its children.
class CrystalItem : public MovedPickUpTaskItem {
 public:
  void LateAwake() override { Block(); }
  void PlayHighlight();
};

// A crystal part hidden in a rock: inactive until the rock breaks.
class CrysralPartItem : public CrystalItem {
 public:
  void LateAwake() override;
  // The rock is broken: the part drops out of it, free to be taken.
  void ShowCrystal();
};

// Grows out of the ritual stone when every part is on its pedestal, and can be taken once grown.
class BlueCrystalItem : public CrystalItem {
 public:
  np::Ref<nightpaw::GameController> _gameController;
  np::TemplateRef _partStoneExplosionPrefab;  // the shards it shatters into

  void GrowCrystal();
  // Torn off its pedestal: it falls and shatters on the floor.
  void AddCrystalThrower();
  ObjectMover* Mover();
  bool IsGrowing() const { return _growing; }

 protected:
  void OnDestroy() override;

 private:
  void OnGrown();
  np::Ref<ObjectMover> _mover;
  bool _growing = false;
};

// A crystal rock broken with the pick axe; when its lives run out it shows its part.
class DistractibleCrystalItem : public DestructbleItem {
 public:
  np::Ref<CrysralPartItem> _crysralPartItem;
  void Destructed() override;
};

// A pedestal for any crystal part held in the hand.
class PartCrystalPedestalTaker : public TakingAwayItem {
 public:
  np::Event<PartCrystalPedestalTaker&> CrystalOnPlace;
  np::Ref<np::ParticleSystem> _particleSystemEffect;
  np::Ref<np::ParticleSystem> _particleSystemRayEffect;
  np::Ref<CrysralPartItem> _crysralPartItem;  // the part it holds
  np::Ref<HandPlayer> _handPlayer;

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  nightpaw::MovedPickUpTaskItem* GetMovedPickUpTaskItem() override { return _crysralPartItem.Get(); }
  void TakingAwayUseItem() override;
  void CastBlueRay();
  void StopToCastBlueRay();
};

// The ritual: armed by its trigger, it counts the parts set on the pedestals; with all of them in
// place the pedestals cast their rays and the blue crystal grows.
class CrystalRitualController : public np::Component {
 public:
  np::Ref<BlueCrystalItem> _blueCrystalItem;
  std::vector<np::Ref<PartCrystalPedestalTaker>> _partCrystalPedestalTakers;
  np::Ref<RunActionTrigger> _disposableRunActionTrigger;
  int _amountCrystalsOnPlace = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRunAction();
  void OnCrystalOnPlace(PartCrystalPedestalTaker& pedestal);
  void TryGrow();
  void OnGrowthEnded();
  bool _armed = false;
  bool _growing = false;
};

// The blue crystal's pedestal: placing the crystal opens the grid door and arms the rope post;
// when the rope tears, the crystal is thrown down and the grid shuts.
class CrystalPedestalTaker : public TakingAwayItem {
 public:
  np::Ref<ObjectMover> _automaticGridDoor;
  np::Ref<RopePedestalTaker> _ropePedestalTaker;

  ObjectMover* AutomaticGridDoor() const { return _automaticGridDoor.Get(); }
  void TakingAwayUseItem() override;
  virtual void OnMovingEnded();
  virtual void ObserveAutomaticDoor();

 protected:
  void OnDestroy() override;
  void ThrowCrystall();
  bool _doorSubscribed = false;
};

// The black crystal: hidden until the underground cat is dead, then shown and free to be taken.
class BlackCrystalItem : public CrystalItem, public IMissionTypeDepender {
 public:
  np::Ref<CatEmemy> _catEmemy;

  void LateAwake() override;
  // The mission only dresses it; hidden it stays until the cat dies.
  void ApplyMission(MissionType) override {}

 protected:
  void OnDestroy() override;

 private:
  void OnCatKilled();
  bool _subscribed = false;
};

// The black crystal's pedestal: its door (the hatch out) opens, and when it stands open the
// ending loads.
class BlackCrystalPedestalTaker : public CrystalPedestalTaker, public IMissionTypeDepender {
 public:
  np::Ref<GameSceneController> _GameSceneController;
  SceneController::Scenes _sceneForShow = SceneController::Scenes::UndergroundFinalScene7;
  SceneController::Scenes _sceneForShowXMas = SceneController::Scenes::UndergroundFinalSceneXMas2_8;

  void ApplyMission(MissionType mission) override;
  void ObserveAutomaticDoor() override;
  void OnMovingEnded() override;
  virtual void StartFinalShow();
};

// A coiled rope: on its post it becomes the taut rope.
class RopeItem : public PickUpTaskerItem {
 public:
  np::TemplateRef _tautRopePrefab;
  // Gone from the hand for good; answers the taut rope's template (none when not in the hand).
  const np::TemplateRef* Taut();
};

// The rope stretched across the way: torn once, by the enemy cat only.
class TautRope : public TriggerEventer {
 public:
  void OnTriggerEnter(np::Collider& other) override;
  void FixedUpdate() override;

 private:
  void Tear();
  bool _torn = false;
};

// The post the rope is tied to. Usable only once armed (its collider is off until then); the use
// stretches the held rope and raises RopeWasTaut; the cat running into the rope runs the armed
// action once.
class RopePedestalTaker : public RequireInteractiveItem, public IRopeTautNotifier {
 public:
  np::Ref<np::GameObject> _pointForRope;
  np::Ref<HandPlayer> _handPlayer;
  np::Ref<np::Collider> _collider;

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  void UseItem() override;
  void WaitTearingRope(std::function<void()> action);
  TautRope* TautRopeMade() const { return _tautRope.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRopeTorn();
  np::Ref<TautRope> _tautRope;
  std::function<void()> _actionAfterTear;
};

// Added to the blue crystal when it is thrown: it falls and shatters on the floor.
class CrystalActivated : public np::Component {
 public:
  np::Event<> Crashed;
  np::TemplateRef _partStoneExplosion;

  void Fall();
  void Broke();
  void OnCollisionEnter(const np::Collision& collision) override;

 private:
  np::Ref<np::GameObject> _thrownFrom;  // the pedestal it lay on: touching it breaks nothing
  bool _isActive = false;
};

// A burst that, on its first frame, throws every body among its children outwards.
class PartStoneExplosion : public np::Component {
 public:
  float _force = 600;
  float _radius = 4;

 protected:
  void Start() override;
};

class Rock : public np::Component {};
// The claw's rock that smashes the main crystal when it lands on it.
class RockCristalCrasher : public Rock {
 public:
  void OnCollisionEnter(const np::Collision& collision) override;
};

// The main crystal: smashed by the claw's rock, it kills the cat for good.
class MainCrystallDestroyer : public np::Component {
 public:
  np::Event<> Crashed;
  np::Ref<nightpaw::GameController> _gameController;
  np::TemplateRef _explosion;
  np::Ref<np::GameObject> _explosionParentPoint;
  np::Ref<CatEmemy> _catEmemy;
  np::AssetRef<np::AudioClip> _audioClipCatsDeath;

  void Crash(RockCristalCrasher& rock);
  bool IsCrashed() const { return _crashed; }

 private:
  bool _crashed = false;
};

// Once the grid has shut behind the player, a death must not put him back outside it: the respawn
// point moves to this object, inside the ritual hall.
class RespawnBehindShutDoor : public np::Component {
 public:
  np::Ref<ObjectMover> _objectMover;
  np::Ref<RespawnerPlayer> _respawnerPlayer;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnMovingEnded();
  bool _subscribed = false;
};

// One jaw of the claw: lets go by turning about its Z axis.
class GrarppleHolder : public np::Component {
 public:
  bool _isGo = false;
  void LetGo(float angle, float speed);

 private:
  np::Routine Turn(float angle, float speed);
};

// The claw over the main crystal: its button opens the jaws and drops the rock, once.
class ScrapGrapple : public np::Component {
 public:
  float _grappleHolderSpeedInAngles = 90;
  float _grappleAndleOpen = 40;
  np::Ref<Game3DButton> _gameButton;
  np::Ref<np::Rigidbody> _rocksRigitbody;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnButtonPressed();
  bool _subscribed = false;
};

}  // namespace nightpaw
