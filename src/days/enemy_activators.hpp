// What starts the enemy cats and reshapes their routes, bound to the days and the world's events:
//
// - wake-ups (one ICatActivator on each enemy's object): the cat sits asleep until its moment,
//   looks at the player and greets, then gets up, walks to its get-up point and starts;
// - point activators: a patrol point that becomes available on its day once its condition fires
//   (a trigger entered, a door turned, an effect run, a breaker fired);
// - the obstacle remover, the route changer of the underground and the monster's scream trigger.
#pragma once
#include <memory>
#include <vector>

#include "days/follow_day.hpp"
#include "enemies/alarms.hpp"
#include "enemies/cat_enemy.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item_interfaces.hpp"
#include "session/trigger_eventer.hpp"

namespace np {
class Animator;
class AudioSource;
class Collider;
}  // namespace np

namespace nightpaw {

class ActionBreaker;
class DaysManager;
class DoorRotation;
class FPSControllerPlayer;
class NervousSystemPlayer;
class ObjectMover;
class PatrolPoint;
class RunActionTrigger;

// The common part of the wake-ups: the sitting pose, the greeting and the get-up walk.
class CatEnemyActivator : public np::Component, public ICatActivator {
 public:
  np::AssetRef<np::AudioClip> _helloAudioClip;
  np::Ref<np::GameObject> _getUpPosition;
  // Metres per second of the walk to the get-up point.
  float _getUpSpeed = 3.0f;

  void PrepareCatForCutScene(np::Animator* animator, np::AudioSource* audio, CatEmemy& enemy) override;
  bool IsWaking() const { return _waking; }

 protected:
  // Looks at the player, greets, waits 3 s, then gets up.
  np::Routine LookAndHello();
  np::Routine GetUp();
  virtual void OnPrepared() {}

  np::Ref<np::Animator> _animator;
  np::Ref<np::AudioSource> _audioSource;
  np::Ref<CatEmemy> _catEmemy;
  bool _waking = false;
};

// The underground cat: wakes when the player enters its trigger; in the Halloween mission its
// defeat shows the underground nightmare first. Without a trigger it never wakes.
class BlackCatEnemyActivator : public CatEnemyActivator, public IMissionTypeDepender {
 public:
  np::Ref<RunActionTrigger> _disposableRunActionTrigger;  // optional
  np::Ref<DaysManager> _daysManager;
  MissionType _currentMission = MissionType::None;

  void ApplyMission(MissionType mission) override { _currentMission = mission; }

 protected:
  void OnPrepared() override;
  void OnDestroy() override;

 private:
  void OnRunAction();
};

// The green cat of the last day: wakes on its trigger and makes its chase the nightmare shown
// when the run is lost.
class GreenCatEnemyActivator : public CatEnemyActivator {
 public:
  np::Ref<RunActionTrigger> _disposableRunActionTrigger;
  np::Ref<DaysManager> _daysManager;

 protected:
  void OnPrepared() override;
  void OnDestroy() override;

 private:
  void OnRunAction();
};

// The house cat's awakening: the player looks at it twice (it greets at the second look), and
// when the scene's animation ends it gets up. The camera of the cut scene reports the looks and
// the end; until a cut scene drives it, a trigger wakes the cat with its wake-and-stretch clip.
class CatEnemyStartCutScene : public CatEnemyActivator {
 public:
  np::Ref<ITriggerEventer> _runActionTrigger;  // optional: wakes the cat without a cut scene
  float _helloDelay = 0.4f;

  void OnPlayerLooksAtCat();
  void OnEndAnimation();
  int CounterLookers() const { return _counterLookers; }

 protected:
  void OnPrepared() override;
  void OnDestroy() override;

 private:
  void OnRunAction();
  np::Routine HelloAfterDelay();
  np::Routine WakeAndStretch();
  int _counterLookers = 0;
  bool _looksDone = false;
  bool _subscribedTrigger = false;
};

// ---- patrol point activators ----

class ActivatorPatrolPoints : public FollowDay {
 public:
  np::Ref<PatrolPoint> _PatrolPoint;  // this object's by default

  void BeforeAwake() override {}
  virtual void SetActivePatrolPoint();
  PatrolPoint* GetPatrolPoint(np::GameObject& g);
};

class TriggerActivatorPatrolPoint : public ActivatorPatrolPoints {
 public:
  np::Ref<ITriggerEventer> _triggerEventer;
  void RunActiveActionDay() override;

 protected:
  void OnDestroy() override;

 private:
  void OnCondition();
};

class DoorOpenActivatorPatrolPoints : public ActivatorPatrolPoints {
 public:
  np::Ref<DoorRotation> _doorRotation;
  void RunActiveActionDay() override;

 protected:
  void OnDestroy() override;

 private:
  void OnCondition();
};

class ActionBreakerActivatorPatrolPoints : public ActivatorPatrolPoints {
 public:
  np::Ref<ActionBreaker> _actionBreaker;
  void RunActiveActionDay() override;

 protected:
  void OnDestroy() override;

 private:
  void OnCondition();
};

class EffectActivatorPatrolPoint : public ActivatorPatrolPoints {
 public:
  np::Ref<IEffectorUser> _effectorUser;
  void RunActiveActionDay() override;

 protected:
  void OnDestroy() override;

 private:
  void OnCondition();
};

// On its day, an obstacle that goes away (and with it the enemy's obstacle) when its breaker fires.
class ObstacleRemoverActionBreaker : public FollowDay {
 public:
  np::Ref<ActionBreaker> _actionBreaker;

  void BeforeAwake() override {}
  void RunActiveActionDay() override;

 protected:
  void OnDestroy() override;

 private:
  void OnBreakAction();
};

// The underground trap: once the grid wall stands open and the rope is pulled taut, the cat is
// called in; when the wall has closed behind it, the route changes.
class BlackCatPathChanger : public CatAlarmer {
 public:
  np::Ref<ObjectMover> _objectMover;
  std::vector<np::Ref<PatrolPoint>> _pathActivate;
  std::vector<np::Ref<PatrolPoint>> _pathDiactivate;
  np::Ref<PatrolPoint> _patrolPointTrigger;
  np::Ref<IRopeTautNotifier> _ropePedestalTaker;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnMovingEnded();
  void OnRopeWasTaut();
  void OnCatKilled();
  void UnsubscribeRope();
  bool _ropeSubscribed = false;
  bool _moverSubscribed = false;
};

// A one-shot scripted look: when its trigger runs while the player is in the game, the player is
// paused and turned towards the point; when the breaker fires, the player is let go and the look
// removes its object. A run while the player is dead or paused is ignored and the look stays armed.
class PlayerLookerToPoint : public np::Component {
 public:
  np::Ref<np::GameObject> _point;
  np::Ref<FPSControllerPlayer> _fps;
  np::Ref<NervousSystemPlayer> _nervousSystemPlayer;
  np::Ref<ITriggerEventer> _triggerEventer;
  np::Ref<ActionBreaker> _actionBreaker;

  bool IsLooking() const { return _looking; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRunAction();
  void OnBreakAction();
  np::Ref<StatePlayer> _statePlayer;
  bool _looking = false;
};

// The monster's scream where it walks in: when the enemy's body enters the trigger, its own sound
// and an optional clip play, and the trigger goes.
class ScreamCatMonster : public np::Component {
 public:
  np::Ref<RunActionTrigger> _runActionTrigger;
  np::AssetRef<np::AudioClip> _audioClipAdditional;  // optional

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnAnotherEntityEnter(np::Collider& other);
  bool _subscribed = false;
};

}  // namespace nightpaw
