/*
 * The enemy cat waits with its agent off until the difficulty profile has been applied and
 * ActivateCat starts it. From then on Update picks one course per frame: attack, chase a player in
 * sight, follow for a while after losing sight, or patrol. Alarms and noises steer the patrol by
 * replacing _currentPatrolPoint, while a sighting cancels them. An attack freezes these decisions
 * until the player's respawn puts the cat back on its route. The small components at the end feed
 * it door and item contacts and the attack clip's hit event, and play its footsteps.
 */
#include "enemies/cat_enemy.hpp"

#include <algorithm>
#include <cmath>

#include "enemies/patrol.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/registry.hpp"
#include "items/doors/door.hpp"
#include "player/noise.hpp"
#include "player/player_parts.hpp"
#include "session/difficulty.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

namespace {

// A squared distance: points closer than 0.00001 units count as the same.
constexpr float kSamePointSqrt = 1e-10f;

// Gives the squared length, without taking a root: (3, 0, 4) gives 25. Values compared with it
// have to be squared too.
float LengthSqrt(np::Vec3 v) { return glm::dot(v, v); }

// Built on first use, so it exists whichever cat wakes first. The pointers own nothing; each cat
// adds itself in Awake and must take itself out in OnDestroy.
std::vector<CatEmemy*>& Cats() {
  static std::vector<CatEmemy*> cats;
  return cats;
}

// The object or one of its parents carries the tag.
bool CarriesTag(const np::GameObject* g, std::string_view tag) {
  for (const np::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    if (t->gameObject().CompareTag(tag)) return true;
  return false;
}

}  // namespace

const std::vector<CatEmemy*>& CatEmemy::All() { return Cats(); }

// ---- creation and profile ----

void CatEmemy::Awake() {
  Cats().push_back(this);
  _agent = GetComponent<np::NavMeshAgent>();
  _audioSource = GetComponent<np::AudioSource>();
  if (auto* manager = _difficultyManager.Get())
    manager->CreatingSetting.Subscribe(this, &CatEmemy::OnCreatingSetting);
  PlayerNoise::Made().Subscribe(this, &CatEmemy::HearNoise);
}

np::Animator* CatEmemy::CatAnimator() {
  // The body is a child template that is not there yet when the cat itself wakes: found on first use.
  if (!_animator) _animator = GetComponentInChildren<np::Animator>();
  return _animator.Get();
}

void CatEmemy::OnDestroy() {
  auto& cats = Cats();
  cats.erase(std::remove(cats.begin(), cats.end(), this), cats.end());
  PlayerNoise::Made().Unsubscribe(this, &CatEmemy::HearNoise);
  if (auto* state = _statePlayer.Get()) state->ChangeStateChasePlayer.Unsubscribe(this, &CatEmemy::OnChangeStateChasePlayer);
  if (auto* brain = _brainPlayer.Get()) brain->PlayerRespawn.Unsubscribe(this, &CatEmemy::RespawnStartPosition);
}

// Takes the first profile only; unsubscribing leaves later settings without effect on this cat.
void CatEmemy::OnCreatingSetting(const DifficultyScriptableObj& mode) {
  if (auto* manager = _difficultyManager.Get()) manager->CreatingSetting.Unsubscribe(this, &CatEmemy::OnCreatingSetting);
  ApplyDifficulty(mode, GameSessionData::CurrentValueDifficulty == GameSessionData::GhostMode);
}

// Copies the profile and prepares the squares, so the checks in each frame need no root: a radius
// of 10 is kept as 100 as well. It ends by switching the agent off, so it has to run before
// ActivateCat; coming later, it would stop a cat already on its way.
void CatEmemy::ApplyDifficulty(const DifficultyScriptableObj& mode, bool isGhost) {
  _profileArrived = true;
  _speedWalk = mode.SpeedWalkEnemy;
  _speedRun = mode.SpeedRunEnemy;
  _radiusVision = mode.RadiusVision;
  _radiusVisionSqrt = _radiusVision * _radiusVision;
  // The radius in force now: Update raises it to the alarm radius on a sighting and ResetState
  // brings it back.
  _currentRadiusVisionSqrt = _radiusVisionSqrt;
  _radiusVisionAlarm = mode.AlarmRadiusVision;
  _radiusVisionAlarmSqrt = _radiusVisionAlarm * _radiusVisionAlarm;
  _angleVision = mode.AngleVision;
  // Sight is measured from the forward direction to either side, so a full angle of 90 allows 45
  // degrees each way.
  _angleVisionHalf = _angleVision / 2;
  _inSightDistance = mode.InSightDistance;
  _inSightDistanceSqrt = _inSightDistance * _inSightDistance;
  _inSightDuration = mode.InSightDuration;
  _attackDistanceSqrt = _attackDistance * _attackDistance;
  _isGhost = isGhost;
  if (auto* agent = _agent.Get()) {
    _stopDistance = agent->stoppingDistance();
    // The walking speed is the profile's, so the modes differ from the first step.
    agent->SetSpeed(_speedWalk);
  }
  DisableCat();
  if (auto* activator = GetComponent<ICatActivator>())
    activator->PrepareCatForCutScene(CatAnimator(), _audioSource.Get(), *this);
}

void CatEmemy::DisableCat() {
  if (auto* agent = _agent.Get()) agent->SetEnabled(false);
}

// ---- activation and the player's state ----

void CatEmemy::ActivateCat() {
  // Works once, and not for a killed cat.
  if (_firstCutSceneIsShowed || _catKilled) return;
  auto* route = _catEnemyPatrolPointController.Get();
  PatrolPoint* first = route ? route->GetNextPatrolPoint() : nullptr;
  _targetPatrolPoint = first;
  // With an empty route the cat's own position becomes its patrol point.
  _currentPatrolPoint = first ? first->Coord() : transform().position();
  if (!first && !_emptyRouteLogged) {
    _emptyRouteLogged = true;
    np::Log::Error("CatEmemy on \"", gameObject().name(), "\": its route has no patrol point; it stays where it is");
  }
  // Must be set before the state is passed on below, because OnChangeStateChasePlayer ignores
  // calls until then.
  _firstCutSceneIsShowed = true;
  if (auto* agent = _agent.Get()) agent->SetEnabled(true);
  if (auto* agent = _agent.Get()) agent->SetSpeed(_speedWalk);
  if (auto* state = _statePlayer.Get()) {
    state->ChangeStateChasePlayer.Subscribe(this, &CatEmemy::OnChangeStateChasePlayer);
    // The event reports changes, so the state that already holds is applied by hand.
    OnChangeStateChasePlayer(state->PlayerInGame());
  }
}

// Turns patrol on or off with the player's state. While it is off Update returns early, so the
// path is dropped here or the agent would go on walking it.
void CatEmemy::OnChangeStateChasePlayer(bool canChase) {
  if (!_firstCutSceneIsShowed) return;
  _canPatrol = canChase;
  SetWalk(canChase);
  if (!canChase)
    if (auto* agent = _agent.Get(); agent && agent->enabled()) agent->ResetPath();
}

// ---- each frame ----

np::Vec3 CatEmemy::PlayerPosition() const {
  auto* state = _statePlayer.Get();
  return state ? state->transform().position() : np::Vec3(0);
}

np::Vec3 CatEmemy::EyesPosition() const {
  if (auto* eyes = _eyesCatPoint.Get()) return eyes->transform().position();
  return transform().position() + np::Vec3(0, 0.5f, 0);
}

// Decides in two stages. The player is a candidate when nearer than the in-sight distance, in
// whatever direction, or when inside the vision angle; then a ray from the eyes must reach the
// player's body first. So even a player close behind the cat stays unseen with a wall between
// them.
bool CatEmemy::CanSeePlayerAt(np::Vec3 playerPosition, float distanceSqrt) {
  auto* state = _statePlayer.Get();
  if (!state) return false;
  const np::Vec3 eyes = EyesPosition();
  // The middle of the player's body as it is now: standing, crouching or lying flat, where a ray
  // at a fixed height above the feet would pass over a low body.
  if (!_playerCapsule) _playerCapsule = state->GetComponent<np::CharacterController>();
  const np::CharacterController* capsule = _playerCapsule.Get();
  const np::Vec3 aim = capsule ? capsule->center() : np::Vec3(0, _playerAimHeight, 0);
  np::Vec3 toPlayer = playerPosition + aim - eyes;
  const float length = std::sqrt(LengthSqrt(toPlayer));
  const np::Vec3 direction = length < 0.00001f ? np::Vec3(0) : toPlayer / length;
  // A side effect of looking: the player may hide only from beyond the in-sight distance.
  // ResetState gives the permission back.
  state->SetCanHidePlayer(distanceSqrt >= _inSightDistanceSqrt);
  bool candidate = distanceSqrt < _inSightDistanceSqrt;
  if (!candidate) {
    const np::Vec3 forward = transform().forward();
    const float forwardLength = std::sqrt(LengthSqrt(forward));
    // With no usable direction the angle counts as 0, which lies inside any positive half angle.
    if (length < 0.00001f || forwardLength < 0.00001f) {
      candidate = 0 < _angleVisionHalf;
    } else {
      // Rounding can push the dot product just past 1, where acos gives no number and the
      // comparison would fail. With a half angle of 45, a cosine of 0.8 (about 37 degrees) passes
      // and 0.5 (60 degrees) does not.
      const float cosine = std::clamp(glm::dot(forward / forwardLength, direction), -1.0f, 1.0f);
      candidate = glm::degrees(std::acos(cosine)) < _angleVisionHalf;
    }
  }
  if (!candidate) return false;
  // The eyes are at the aim point itself, so there is no direction to cast a ray in.
  if (length < 0.00001f) return true;
  np::RaycastHit hit;
  if (!np::Physics::Raycast(eyes, direction, &hit, _radiusVision, _sightLayers.value, np::QueryTriggerInteraction::Ignore))
    return false;
  // The hit must belong to the player; anything else on the sight layers that the ray meets first
  // hides them.
  return CarriesTag(hit.gameObject(), "Player");
}

// The order of the tests sets the priorities: footsteps sound even during an attack, an attack
// stops every other decision, and a ghost goes straight to its patrol without looking for the
// player.
void CatEmemy::Update() {
  // Cleared before the early returns, so an old sighting does not linger while the cat is idle.
  _sawPlayer = false;
  if (_catKilled || !_canPatrol) return;
  auto* state = _statePlayer.Get();
  if (!state) return;
  const np::Vec3 player = PlayerPosition();
  const float distanceSqrt = LengthSqrt(player - transform().position());
  if (_hearingRadiusSqrt > distanceSqrt) ProgressStepCycle();
  if (_isAttackState) return;
  if (_isGhost) {
    PatrolStep();
    return;
  }
  // The cheap tests come first, so the ray is cast only for a visible player within the current
  // radius.
  if (state->IsVisiblePlayer() && distanceSqrt < _currentRadiusVisionSqrt && CanSeePlayerAt(player, distanceSqrt)) {
    _sawPlayer = true;
    ResetAlarm();
    _currentInSightDuration = _inSightDuration;
    // True only on the frame the chase begins: with radii of 10 and 15, 100 is below 225 and
    // becomes 225, and the test fails from then on. The run therefore needs an alarm radius larger
    // than the normal one.
    if (_currentRadiusVisionSqrt < _radiusVisionAlarmSqrt) {
      _currentRadiusVisionSqrt = _radiusVisionAlarmSqrt;
      if (auto* agent = _agent.Get()) agent->SetSpeed(_speedRun);
      SetRun(true);
    }
    if (distanceSqrt < _attackDistanceSqrt) {
      AttackPlayer();
      return;
    }
    // A player in sight whom no complete path reaches is left to DecisionStep, where the missing
    // path ends the chase.
    if (CompletePathTo(player)) {
      // Asked once per chase; ResetState arms it again.
      if (!_chaseMusicAsked) {
        _chaseMusicAsked = true;
        if (auto* music = _musicController.Get()) music->PlayEnemyChaseMusic(*this);
      }
      SetDestination(player);
      return;
    }
  }
  DecisionStep(distanceSqrt);
}

// Handles the frames without an attack or a reachable player in sight. While the in-sight time
// lasts the cat heads for where the player is now, not where they were last seen; the time runs
// down only here and each sighting refills it. With 2 seconds left and frames of 0.5, it follows
// for four more frames. Hiding, a blocked path or an obstacle ends the pursuit early.
void CatEmemy::DecisionStep(float distanceSqrt) {
  auto* state = _statePlayer.Get();
  if (_currentInSightDuration > 0) {
    const np::Vec3 player = PlayerPosition();
    const bool hasPath = CompletePathTo(player);
    if (!(distanceSqrt < _stopDistance) && hasPath && !_hasObtacleOnPath && state && state->IsVisiblePlayer()) {
      SetDestination(player);
      _currentInSightDuration -= np::Time::deltaTime();
      return;
    }
    ResetState();
    // Cleared along with the chase it ended, so the next one starts without it.
    _hasObtacleOnPath = false;
    PatrolStep();
    return;
  }
  ResetState();
  PatrolStep();
}

// Walks to _currentPatrolPoint, which is a route point or the place of an alarm, and on arrival
// picks the next route point. After an alarm, or at the first or last point of the route, the cat
// looks around before going on.
void CatEmemy::PatrolStep() {
  if (_isLookAround) return;
  // Raised on every patrolling frame, not once per chase, so handlers must accept repeats.
  EndOfChaseEnemy.Raise(*this);
  auto* agent = _agent.Get();
  if (!agent) return;
  PatrolPoint* target = _targetPatrolPoint.Get();
  // The route point has become unavailable while the cat is heading for it. The positions are
  // compared because an alarm replaces _currentPatrolPoint but leaves _targetPatrolPoint, and then
  // the state of the route point does not matter.
  const bool targetGone = target && !target->PointIsAvailable() &&
                          LengthSqrt(_currentPatrolPoint - target->Coord()) < kSamePointSqrt;
  if (_isAlarm && WalkToTheDoorOnTheWay()) return;
  if (!targetGone) {
    if (!target && !_isAlarm) return;  // an empty route: stay here
    const float leftSqrt = LengthSqrt(transform().position() - _currentPatrolPoint);
    // A stalled walk is treated like an arrival, so the cat moves on instead of pressing against
    // what stops it.
    if (leftSqrt > _stopDistance && !StalledOnTheWay(leftSqrt)) {
      SetDestination(_currentPatrolPoint);
      return;
    }
  }
  _wayBest = -1;
  auto* route = _catEnemyPatrolPointController.Get();
  // Asked before the next point is fetched, so the answer is about the point just reached.
  _isPointForLookAround = route && route->IsFirstOrLastCurrentPointInPath();
  PatrolPoint* next = route ? route->GetNextPatrolPoint() : nullptr;
  // Stored before any look-around, so the cat already has its way back to the route when it is
  // done.
  _targetPatrolPoint = next;
  if (next) _currentPatrolPoint = next->Coord();
  if (_isAlarm || _isPointForLookAround) {
    StartRoutine(LookAround());
  } else if (next) {
    SetDestination(_currentPatrolPoint);
  }
}

// Stands still until the time runs out, the player is sighted or a new alarm arrives; each of
// these clears _isLookAround. PatrolStep does nothing while the flag is set, so it cannot start a
// second routine.
np::Routine CatEmemy::LookAround() {
  _isLookAround = true;
  SetWalk(false);
  if (auto* animator = CatAnimator()) animator->SetTrigger("LookAround");
  if (auto* agent = _agent.Get(); agent && agent->enabled()) agent->ResetPath();
  _lookAroundLeft = _timeAlarmLookAround;
  while (_isLookAround) {
    co_await np::NextFrame();
    if (!_isLookAround) break;
    _lookAroundLeft -= np::Time::deltaTime();
    if (_lookAroundLeft <= 0) ResetAlarm();
  }
  // Patrol may have been switched off in the meantime, so walking follows _canPatrol and is not
  // simply turned on.
  SetWalk(_canPatrol);
  co_await np::NextFrame();
}

// ---- helpers ----

void CatEmemy::SetWalk(bool walk) {
  if (auto* animator = CatAnimator()) animator->SetBool("Walk", walk);
}

void CatEmemy::SetRun(bool run) {
  if (auto* animator = CatAnimator()) animator->SetBool("Run", run);
}

// Ends a chase. Patrolling frames call it again and again, so speed, run and radius change only if
// a chase had raised them.
void CatEmemy::ResetState() {
  if (_currentRadiusVisionSqrt > _radiusVisionSqrt) {
    _currentRadiusVisionSqrt = _radiusVisionSqrt;
    if (auto* agent = _agent.Get()) agent->SetSpeed(_speedWalk);
    SetRun(false);
  }
  // These tests need the remaining time as it was and must come before it is zeroed below.
  if (_currentInSightDuration > 0) _wayBest = -1;  // the way back is measured afresh
  if (_currentInSightDuration > 0 || _chaseMusicAsked) _chaseMusicAsked = false;
  _currentInSightDuration = 0;
  if (auto* state = _statePlayer.Get()) state->SetCanHidePlayer(true);
}

// Forgets the alarm, the door on the way and the look-around together. The remembered source in
// _currentCatAlarmer is not touched.
void CatEmemy::ResetAlarm() {
  _wayBest = -1;
  _doorOnTheWay.Reset();
  _isAlarm = false;
  _isPointForLookAround = false;
  _isLookAround = false;
}

// Adds up progress from the real speed plus a share of the agent's set speed, and sounds a step
// each time it passes the next mark. With both speeds at 2, _stepLenght 0.5 and _stepInterval 1.5,
// progress grows by 3 a second and a step sounds about every half second. A standing cat makes no
// progress.
void CatEmemy::ProgressStepCycle() {
  auto* agent = _agent.Get();
  if (!agent || !agent->enabled()) return;
  const float speed = std::sqrt(LengthSqrt(agent->velocity()));
  if (speed > 0) _stepCycle += np::Time::deltaTime() * (speed + agent->speed() * _stepLenght);
  if (_stepCycle > _nextStep) {
    _nextStep = _stepCycle + _stepInterval;
    StepPlaySound.Raise();
  }
}

// ---- alarms and noises ----

void CatEmemy::Alarm(np::Vec3 position, np::Object* source) {
  const np::ObjectId sourceId = source ? source->Id() : np::ObjectId();
  // The first source to call is remembered even if its call is refused below, and later sources do
  // not replace it.
  if (!(_currentCatAlarmer != np::ObjectId()) && source) _currentCatAlarmer = sourceId;
  auto* agent = _agent.Get();
  // A chase outranks an alarm, and an agent that is off cannot follow one.
  if (_currentInSightDuration > 0 || !agent || !agent->enabled()) return;
  if (_isAlarm && source && sourceId == _currentCatAlarmer) return;
  // An alarm calls the cat through the shut doors it may open; a noise it hears only carries
  // along an open way.
  if (!PlanWayTo(position, source != nullptr)) return;
  // Only the position changes; _targetPatrolPoint keeps the route point, and PatrolStep returns to
  // the route once the alarm is dealt with.
  _currentPatrolPoint = position;
  _wayBest = -1;
  _isAlarm = true;
  // An alarm cuts a look-around short: the cat sets off at once, and the end of the look-around
  // must not clear the alarm it has just taken.
  _isLookAround = false;
}

void CatEmemy::AlarmPlayerPosition(np::Object* source) {
  // The player's origin is at the feet, on the floor the cat walks.
  Alarm(PlayerPosition(), source);
}

// A noise is weaker than an alarm from a source: it is ignored while the cat answers an alarm or
// looks around. The edge of the radius still counts, so a noise of radius 5 is heard from exactly
// 5 units away.
void CatEmemy::HearNoise(np::Vec3 position, float radius) {
  if (_catKilled || !_firstCutSceneIsShowed || _isAttackState || _isAlarm || _isLookAround) return;
  if (LengthSqrt(position - transform().position()) > radius * radius) return;
  Alarm(position, nullptr);
}

// ---- attack and return ----

void CatEmemy::AttackPlayer() {
  auto* state = _statePlayer.Get();
  if (_isAttackState || !state || !state->PlayerInGame()) return;
  if (auto* agent = _agent.Get(); agent && agent->enabled()) agent->ResetPath();
  _isAttackState = true;
  _attackHitDone = false;
  state->PauseOnlyPlayer();
  // Subscribed once, at the first attack, and kept for later ones; a second subscription would
  // bring the cat back twice.
  if (!_subscribedRespawn) {
    _brainPlayer = state->GetBrainPlayer();
    if (auto* brain = _brainPlayer.Get()) {
      brain->PlayerRespawn.Subscribe(this, &CatEmemy::RespawnStartPosition);
      _subscribedRespawn = true;
    }
  }
  np::Vec3 toPlayer = PlayerPosition() - transform().position();
  // Flattened so the cat turns without tilting. A player straight above or below leaves no
  // direction, and normalizing that would give an invalid rotation.
  toPlayer.y = 0;
  if (LengthSqrt(toPlayer) > 1e-6f) transform().SetRotation(np::LookRotation(glm::normalize(toPlayer)));
  if (auto* brain = _brainPlayer.Get()) {
    np::GameObject* look = _pointLookAttackTime.Get();
    // The view goes to the chosen look point, else to the eyes, else to the cat itself.
    brain->EnemyAttackPlayer(look ? look : (_eyesCatPoint.Get() ? _eyesCatPoint.Get() : &gameObject()));
  }
  if (auto* animator = CatAnimator()) animator->SetTrigger("Attack");
  Scream();
  StartRoutine(AttackHit());
}

// A fallback for a clip that sends no hit event: after the delay it lands the pounce itself. If
// the event has come, or a respawn has ended the attack, it does nothing.
np::Routine CatEmemy::AttackHit() {
  co_await np::Seconds(_attackHitDelay);
  if (!_isAttackState || _attackHitDone) co_return;
  np::Log::Warning("CatEmemy on \"", gameObject().name(), "\": the attack clip's hit event did not come within ", _attackHitDelay,
                   " s; the pounce lands without it");
  AttackEnd();
}

void CatEmemy::AttackEnd() {
  // Only the pounce under way lands; a stray event outside an attack does nothing.
  if (!_isAttackState || _attackHitDone) return;
  // Set before the kill, so the fallback or a repeated event cannot land the same pounce twice.
  // _isAttackState stays on, which holds the cat still until SpawnToPosition clears it.
  _attackHitDone = true;
  if (auto* brain = _brainPlayer.Get()) brain->KillPlayer();
}

void CatEmemy::RespawnStartPosition() {
  // A cat killed for good stays where it fell.
  if (_catKilled) return;
  auto* route = _catEnemyPatrolPointController.Get();
  PatrolPoint* spawn = route ? route->GetSpawnPatrolPoint() : nullptr;
  // Without a spawn point the cat stays where it stands, but the call is still needed to end the
  // attack state.
  SpawnToPosition(spawn ? spawn->Coord() : transform().position());
  ResetState();
}

void CatEmemy::SpawnToPosition(np::Vec3 position) {
  if (auto* agent = _agent.Get(); agent && agent->enabled()) {
    // The old path goes first, or the agent would walk on along it from the new place.
    agent->ResetPath();
    agent->Warp(position);
  }
  // Set for a disabled agent too, which is neither reset nor warped above.
  transform().SetPosition(position);
  _wayBest = -1;
  _isAttackState = false;
}

void CatEmemy::KillCatForever() {
  if (_catKilled) return;
  // Set first: Update, noises, activation and respawn all check it, so nothing sets the cat going
  // again.
  _catKilled = true;
  // The path is dropped while the agent is still enabled, before DisableCat switches it off.
  if (auto* agent = _agent.Get(); agent && agent->enabled()) agent->ResetPath();
  DisableCat();
  if (auto* animator = CatAnimator()) animator->SetTrigger("HitCat");
  Scream();
  CatKilled.Raise();
  // Update no longer reaches PatrolStep, so the end of the chase has to be announced here.
  EndOfChaseEnemy.Raise(*this);
}

void CatEmemy::Scream() {
  if (auto* audio = _audioSource.Get()) audio->Play();
}

void CatEmemy::PlaySound(const std::shared_ptr<np::AudioClip>& clip) {
  if (!clip) return;
  if (auto* audio = _audioSource.Get()) audio->PlayOneShot(clip);
}

// ---- the triggers that travel with the cat ----

void CatItemsTrigger::OnTriggerEnter(np::Collider& other) {
  auto* cat = _catEmemy.Get();
  if (!cat || cat->IsAttackState()) return;
  np::GameObject& g = other.gameObject();
  ICatItem* item = g.GetComponent<ICatItem>();
  // The collider may sit on a child of the item, so the parents are searched as well.
  if (!item) item = g.GetComponentInParent<ICatItem>();
  if (!item || dynamic_cast<RoomDoorRotation*>(item)) return;  // doors are the door opener's
  // Use comes before obstruction: an item that allows both is used, and one that allows neither is
  // passed by.
  if (item->CanUseCatEnemy())
    item->UseCatEnemy(transform());
  else if (item->IsObstacleForCatEnemy())
    cat->SetEnemyObstacle();
}

void DoorCatOpenerTrigger::OnTriggerEnter(np::Collider& other) {
  auto* cat = _catEmemy.Get();
  if (!cat) return;
  np::GameObject& g = other.gameObject();
  auto* door = g.GetComponent<RoomDoorRotation>();
  if (!door) door = g.GetComponentInParent<RoomDoorRotation>();
  if (!door) return;
  // A door the cat may open is broken down along the trigger's forward direction; one it may not
  // open is reported as an obstacle.
  if (door->CanEnemyOpenDoor())
    door->TryBreakDownDoor(transform().forward());
  else
    cat->SetEnemyObstacle();
}

// ---- CatEnemyAnimationEvents ----

CatEmemy* CatEnemyAnimationEvents::Cat() {
  if (!_catEmemy) _catEmemy = GetComponentInParent<CatEmemy>();
  return _catEmemy.Get();
}

void CatEnemyAnimationEvents::AttackEnd() {
  // Passes the clip's event up to the cat, which itself ignores events outside an attack.
  if (CatEmemy* cat = Cat()) cat->AttackEnd();
}

// ---- StepsOnFeet ----

void StepsOnFeet::Awake() {
  // An owner set in the scene is kept; the parents are searched only without one.
  if (!_live) _live = GetComponentInParent<Live>();
  _audioSource = GetComponent<np::AudioSource>();
  if (auto* live = _live.Get()) live->StepPlaySound.Subscribe(this, &StepsOnFeet::OnStep);
}

void StepsOnFeet::OnDestroy() {
  if (auto* live = _live.Get()) live->StepPlaySound.Unsubscribe(this, &StepsOnFeet::OnStep);
}

// Plays the sounds in turn, so three of them go 0, 1, 2, 0. The turn moves on before the clip is
// checked, so a missing clip costs one silent step and does not block the rest.
void StepsOnFeet::OnStep() {
  auto* audio = _audioSource.Get();
  if (!audio || _footstepSounds.empty()) return;
  const auto clip = _footstepSounds[_next % _footstepSounds.size()].Get();
  _next = (_next + 1) % _footstepSounds.size();
  if (clip) audio->PlayOneShot(clip, _volume);
}

}  // namespace nightpaw

using nightpaw::CatEmemy;
using nightpaw::CatEnemyAnimationEvents;
using nightpaw::CatItemsTrigger;
using nightpaw::DoorCatOpenerTrigger;
using nightpaw::Enemy;
using nightpaw::Live;
using nightpaw::StepsOnFeet;

NP_REGISTER(CatEmemy, Component) {
  type.Field("_difficultyManager", &CatEmemy::_difficultyManager)
      .Field("_musicController", &CatEmemy::_musicController)
      .Field("_statePlayer", &CatEmemy::_statePlayer)
      .Field("_pointLookAttackTime", &CatEmemy::_pointLookAttackTime)
      .Field("_sightLayers", &CatEmemy::_sightLayers)
      .Field("_catEnemyPatrolPointController", &CatEmemy::_catEnemyPatrolPointController)
      .Field("_timeAlarmLookAround", &CatEmemy::_timeAlarmLookAround)
      .Field("_eyesCatPoint", &CatEmemy::_eyesCatPoint)
      .Field("_attackDistance", &CatEmemy::_attackDistance)
      .Field("_hearingRadiusSqrt", &CatEmemy::_hearingRadiusSqrt)
      .Field("_stepLenght", &CatEmemy::_stepLenght)
      .Field("_stepInterval", &CatEmemy::_stepInterval)
      .Field("_playerAimHeight", &CatEmemy::_playerAimHeight)
      .Field("_attackHitDelay", &CatEmemy::_attackHitDelay)
      .Field("_stalledGiveUpTime", &CatEmemy::_stalledGiveUpTime);
  type.Operation("ActivateCat", &CatEmemy::ActivateCat)
      .Operation("AttackEnd", &CatEmemy::AttackEnd)
      .Operation("Scream", &CatEmemy::Scream)
      .Operation("KillCatForever", &CatEmemy::KillCatForever);
}
NP_REGISTER(CatEnemyAnimationEvents, Component) { type.Operation("AttackEnd", &CatEnemyAnimationEvents::AttackEnd); }
NP_REGISTER(CatItemsTrigger, Component) { type.Field("_catEmemy", &CatItemsTrigger::_catEmemy); }
NP_REGISTER(DoorCatOpenerTrigger, Component) { type.Field("_catEmemy", &DoorCatOpenerTrigger::_catEmemy); }
NP_REGISTER(StepsOnFeet, Component) {
  type.Field("_live", &StepsOnFeet::_live).Field("_footstepSounds", &StepsOnFeet::_footstepSounds).Field("_volume", &StepsOnFeet::_volume);
}
