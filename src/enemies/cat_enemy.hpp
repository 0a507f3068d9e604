// The hostile cat. It sleeps until its activator wakes it, then walks its route, looks around at
// the ends of it, answers alarms and noises, and watches for the player: within its vision radius
// and half-angle (at any angle when the player is closer than the in-sight distance), when the
// first thing a ray from its eyes meets is the player. Once it has seen the player it runs after
// them with a wider vision radius, follows the player's real position for a while after losing
// sight, and pounces when close enough: the player's death sequence takes it from there, and the
// cat goes back to the start of its route when the player respawns.
//
// Its speeds and perception come from the difficulty profile; on Ghost it only patrols.
#pragma once
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/breaking/explosion.hpp"
#include "player/brain_player.hpp"
#include "ui/audio/music_controller.hpp"

namespace np {
class Animator;
class AudioSource;
class CharacterController;
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace np

namespace nightpaw {

class BrainPlayer;
class CatEmemy;
class CatEnemyPatrolPointController;
class DifficultyManager;
class PatrolPoint;
class RoomDoorRotation;
class StatePlayer;
struct DifficultyScriptableObj;

// A creature with footsteps.
class Live : public np::Component, public ILive {
 public:
  np::Event<> StepPlaySound;
  virtual void ObtacleOnPath(np::Transform* marker) = 0;
};

class Enemy : public Live, public IChaseEnemy {
 public:
  void ObtacleOnPath(np::Transform* /*marker*/) override {}
};

// The enemy's wake-up: one on the enemy's own object, prepared once the profile has arrived; it
// ends by calling the enemy's ActivateCat().
class ICatActivator {
 public:
  virtual ~ICatActivator() = default;
  virtual void PrepareCatForCutScene(np::Animator* animator, np::AudioSource* audio, CatEmemy& enemy) = 0;
};

// A blast is heard by every cat it names: each goes to look where the noise came from.
class CatEmemy : public Enemy, public IBlastAlarmListener {
 public:
  // Raised once when the cat is killed for good.
  np::Event<> CatKilled;

  // Configuration.
  np::Ref<nightpaw::DifficultyManager> _difficultyManager;
  np::Ref<MusicController> _musicController;
  np::Ref<StatePlayer> _statePlayer;
  np::Ref<np::GameObject> _pointLookAttackTime;  // the player's view turns here during the attack
  np::LayerMask _sightLayers{~((1u << 2) | (1u << 7))};  // all but Ignore Raycast and Enemy
  np::Ref<CatEnemyPatrolPointController> _catEnemyPatrolPointController;
  float _timeAlarmLookAround = 3;
  np::Ref<np::GameObject> _eyesCatPoint;
  float _attackDistance = 1.1f;
  float _hearingRadiusSqrt = 10;
  float _stepLenght = 0.7f;
  float _stepInterval = 5;
  // The sight ray aims this far above the player's feet when the player has no capsule to aim at.
  float _playerAimHeight = 0.9f;
  // The attack clip's hit frame calls AttackEnd. Should that event never come (a clip without it,
  // an animator switched off), the pounce still lands this long after it began, and says so.
  float _attackHitDelay = 1.5f;
  // Seconds without getting closer to a patrol point or an alarm before the cat takes it as reached.
  float _stalledGiveUpTime = 10.0f;

  void ApplyDifficulty(const DifficultyScriptableObj& mode, bool isGhost);
  void ActivateCat();
  void Alarm(np::Vec3 position, np::Object* source);
  void HearBlastAlarm(np::Vec3 point) override { Alarm(point, this); }
  void AlarmPlayerPosition(np::Object* source);
  // A noise the cat may hear (running, landing, a dropped item): an alarm when it is within the
  // radius of the sound.
  void HearNoise(np::Vec3 position, float radius);
  void KillCatForever();
  void AttackEnd();
  void Scream();
  void PlaySound(const std::shared_ptr<np::AudioClip>& clip);
  void RespawnStartPosition();
  void SetEnemyObstacle() { _hasObtacleOnPath = true; }
  bool CatCanChasePlayer() const { return _firstCutSceneIsShowed; }

  bool IsAttackState() const { return _isAttackState; }
  bool IsChasing() const { return _currentInSightDuration > 0; }
  bool IsAlarm() const { return _isAlarm; }
  bool IsLookAround() const { return _isLookAround; }
  bool IsGhost() const { return _isGhost; }
  bool IsKilled() const { return _catKilled; }
  bool SawPlayerThisFrame() const { return _sawPlayer; }
  np::Vec3 CurrentPatrolPoint() const { return _currentPatrolPoint; }
  PatrolPoint* TargetPatrolPoint() const { return _targetPatrolPoint.Get(); }
  np::NavMeshAgent* Agent() const { return _agent.Get(); }
  float SpeedWalk() const { return _speedWalk; }
  float SpeedRun() const { return _speedRun; }
  float RadiusVision() const { return _radiusVision; }
  float InSightDistance() const { return _inSightDistance; }
  // One sight test as the frame makes it, for a player at `playerPosition`.
  bool CanSeePlayerAt(np::Vec3 playerPosition, float distanceSqrt);

  // Every cat in the scene (the noise makers tell them all).
  static const std::vector<CatEmemy*>& All();

  void Update() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnCreatingSetting(const DifficultyScriptableObj& mode);
  void OnChangeStateChasePlayer(bool canChase);
  void DecisionStep(float distanceSqrt);
  void PatrolStep();
  void AttackPlayer();
  void ResetState();
  void ResetAlarm();
  void DisableCat();
  void SpawnToPosition(np::Vec3 position);
  void ProgressStepCycle();
  bool StalledOnTheWay(float leftSqrt);
  bool CompletePathTo(np::Vec3 target) const;
  bool PlanWayTo(np::Vec3 target, bool throughShutDoors);
  bool WalkToTheDoorOnTheWay();
  bool SetDestination(np::Vec3 target);
  void SetWalk(bool walk);
  void SetRun(bool run);
  np::Vec3 PlayerPosition() const;
  np::Vec3 EyesPosition() const;
  np::Animator* CatAnimator();
  np::Routine LookAround();
  np::Routine AttackHit();

  np::Ref<np::NavMeshAgent> _agent;
  np::Ref<np::Animator> _animator;
  np::Ref<np::AudioSource> _audioSource;
  np::Ref<BrainPlayer> _brainPlayer;
  np::Ref<np::CharacterController> _playerCapsule;
  np::Ref<PatrolPoint> _targetPatrolPoint;
  np::ObjectId _currentCatAlarmer;
  // A shut door it may open on its way to an alarm, and where it stands to push it open.
  np::Ref<RoomDoorRotation> _doorOnTheWay;
  np::Vec3 _doorApproach{0};
  np::Vec3 _pathLeadsTo{0};

  np::Vec3 _currentPatrolPoint{0};
  float _speedWalk = 1.5f;
  float _speedRun = 3.5f;
  float _radiusVision = 8;
  float _radiusVisionSqrt = 64;
  float _currentRadiusVisionSqrt = 64;
  float _radiusVisionAlarm = 12;
  float _radiusVisionAlarmSqrt = 144;
  float _angleVision = 110;
  float _angleVisionHalf = 55;
  float _inSightDistance = 3;
  float _inSightDistanceSqrt = 9;
  float _inSightDuration = 1;
  float _currentInSightDuration = 0;
  float _attackDistanceSqrt = 1.21f;
  float _stopDistance = 0.2f;
  float _stepCycle = 0;
  float _nextStep = 0;
  float _lookAroundLeft = 0;
  float _wayBest = -1;  // the least way left to where it walks, metres
  int _wayMeasure = -1;  // what it was measured along: no path (-1) or the path's status
  np::Vec3 _wayEnd{0};
  float _wayStalledFor = 0;
  bool _isAttackState = false;
  bool _isAlarm = false;
  bool _isLookAround = false;
  bool _isPointForLookAround = false;
  bool _canPatrol = false;
  bool _isGhost = true;
  bool _hasObtacleOnPath = false;
  bool _firstCutSceneIsShowed = false;
  bool _catKilled = false;
  bool _profileArrived = false;
  bool _sawPlayer = false;
  bool _chaseMusicAsked = false;
  bool _emptyRouteLogged = false;
  bool _subscribedRespawn = false;
  bool _attackHitDone = false;
};

// Travels with the cat: things it runs into are used (a door it may open) or end the chase.
class CatItemsTrigger : public np::Component {
 public:
  np::Ref<CatEmemy> _catEmemy;
  void OnTriggerEnter(np::Collider& other) override;
};

// Travels with the cat: a room door it meets is opened or thrown; one it may not open ends the
// chase. It acts during an attack too.
class DoorCatOpenerTrigger : public np::Component {
 public:
  np::Ref<CatEmemy> _catEmemy;
  void OnTriggerEnter(np::Collider& other) override;
};

// On the cat's body, whose Animator plays the clips: their key-frame events reach the cat here.
class CatEnemyAnimationEvents : public np::Component {
 public:
  void AttackEnd();

 private:
  CatEmemy* Cat();
  np::Ref<CatEmemy> _catEmemy;
};

// A creature's footsteps the player hears: one of its clips on each step of the creature.
class StepsOnFeet : public np::Component {
 public:
  np::Ref<Live> _live;  // this object's or a parent's by default
  std::vector<np::AssetRef<np::AudioClip>> _footstepSounds;
  float _volume = 1;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnStep();
  np::Ref<np::AudioSource> _audioSource;
  size_t _next = 0;
};

}  // namespace nightpaw
