/*
 * Starts the enemy cats and changes their routes in answer to game events. A wake-up begins with
 * PrepareCatForCutScene, which stores the cat's parts, sets the sleeping pose and calls
 * OnPrepared, where the subclasses subscribe to their triggers. The trigger then starts a routine
 * that ends in GetUp, which walks the cat to its point, activates it and removes the activator.
 * The other components subscribe on their day, in Awake or in Start, and mostly unsubscribe before
 * they act, so that one event has one effect. References are read again through Get after waits,
 * because their objects can disappear in the meantime.
 */
#include "days/enemy_activators.hpp"

#include "days/action_breakers.hpp"
#include "days/days_manager.hpp"
#include "days/triggers.hpp"
#include "days/world_utilities.hpp"
#include "enemies/patrol.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "items/doors/door.hpp"
#include "player/fps_controller_player.hpp"
#include "player/player_parts.hpp"

namespace nightpaw {

// ---- CatEnemyActivator ----

void CatEnemyActivator::PrepareCatForCutScene(np::Animator* animator, np::AudioSource* audio, CatEmemy& enemy) {
  // These references must be in place before any wake-up routine runs: GetUp finds the cat only
  // through _catEmemy and stops early without it.
  _animator = animator;
  _audioSource = audio;
  _catEmemy = &enemy;
  if (animator) {
    animator->SetBool("Seet", true);
    animator->SetBool("Asleep", true);
  }
  // Called last, so a subclass that subscribes here already has the animator, audio source and cat
  // set if its trigger runs straight away.
  OnPrepared();
}

np::Routine CatEnemyActivator::LookAndHello() {
  // Raised before the three-second wait, so IsWaking is already true during the greeting and not
  // only once GetUp begins.
  _waking = true;
  if (auto* animator = _animator.Get()) animator->SetTrigger("LookPlayer");
  if (auto* animator = _animator.Get()) animator->SetTrigger("Greet");
  if (auto* audio = _audioSource.Get())
    if (auto clip = _helloAudioClip.Get()) audio->PlayOneShot(clip);
  co_await np::Seconds(3.0);
  // GetUp finishes by destroying this component, so no step that uses members should be added
  // after this line.
  co_await GetUp();
}

np::Routine CatEnemyActivator::GetUp() {
  _waking = true;
  if (auto* animator = _animator.Get()) {
    animator->SetBool("Seet", false);
    animator->SetBool("Asleep", false);
  }
  CatEmemy* cat = _catEmemy.Get();
  // Without a cat the routine ends here: the get-up point and this component stay, and _waking
  // remains true.
  if (!cat) co_return;
  np::GameObject* getUp = _getUpPosition.Get();
  if (getUp) {
    // The target is copied once, so moving the point during the walk does not change the
    // destination. The body reference belongs to the cat and is valid only as long as the cat
    // exists.
    const np::Vec3 target = getUp->transform().position();
    np::Transform& body = cat->transform();
    while (true) {
      const np::Vec3 d = target - body.position();
      // Only the horizontal distance counts, compared as a square: 0.001 is a radius of about 0.03
      // m. An offset of (0.02, 1, 0.02) gives 0.0008 and ends the walk, although the heights still
      // differ by a metre.
      if (d.x * d.x + d.z * d.z < 0.001f) break;
      // The step is scaled by frame time to keep the speed independent of frame rate: at the
      // default 3 m/s, a 0.02 s frame allows 0.06 m.
      body.SetPosition(np::MoveTowards(body.position(), target, _getUpSpeed * np::Time::deltaTime()));
      co_await np::NextFrame();
      // The cat may have been destroyed during the frame, and the next pass would then read its
      // transform through a dangling reference.
      if (!_catEmemy) co_return;
    }
  }
  // This pause also applies when there is no get-up point, so the cat is never activated in the
  // same moment its pose is cleared.
  co_await np::Seconds(1.0);
  if (CatEmemy* awake = _catEmemy.Get()) awake->ActivateCat();
  if (auto* point = _getUpPosition.Get()) np::Destroy(point);
  // Destroys the activator component alone, not its game object, unlike the obstacle remover
  // further down.
  np::Destroy(this);
}

// ---- BlackCatEnemyActivator ----

void BlackCatEnemyActivator::OnPrepared() {
  // The subscription starts only once the cat is prepared, so a trigger run before that is not
  // heard here.
  if (auto* trigger = _disposableRunActionTrigger.Get()) trigger->RunAction.Subscribe(this, &BlackCatEnemyActivator::OnRunAction);
}

void BlackCatEnemyActivator::OnDestroy() {
  // GetUp destroys this component after OnRunAction has already unsubscribed, so Unsubscribe has
  // to accept a handler that is no longer registered.
  if (auto* trigger = _disposableRunActionTrigger.Get()) trigger->RunAction.Unsubscribe(this, &BlackCatEnemyActivator::OnRunAction);
}

void BlackCatEnemyActivator::OnRunAction() {
  // Dropped first, so that a second run of the trigger cannot start a second greeting and walk on
  // the same cat.
  if (auto* trigger = _disposableRunActionTrigger.Get()) trigger->RunAction.Unsubscribe(this, &BlackCatEnemyActivator::OnRunAction);
  // The mission is read when the trigger runs, so the last ApplyMission before that moment
  // decides. The scene is set before the routine starts, and so already holds during the greeting.
  if (_currentMission == MissionType::Halloween)
    if (auto* days = _daysManager.Get()) days->SetPriorityBadScene(SceneController::Scenes::BadScene4);
  StartRoutine(LookAndHello());
}

// ---- GreenCatEnemyActivator ----

void GreenCatEnemyActivator::OnPrepared() {
  if (auto* trigger = _disposableRunActionTrigger.Get()) trigger->RunAction.Subscribe(this, &GreenCatEnemyActivator::OnRunAction);
}

void GreenCatEnemyActivator::OnDestroy() {
  if (auto* trigger = _disposableRunActionTrigger.Get()) trigger->RunAction.Unsubscribe(this, &GreenCatEnemyActivator::OnRunAction);
}

void GreenCatEnemyActivator::OnRunAction() {
  if (auto* trigger = _disposableRunActionTrigger.Get()) trigger->RunAction.Unsubscribe(this, &GreenCatEnemyActivator::OnRunAction);
  // Set on every run of this handler, with no mission check as the black cat has.
  if (auto* days = _daysManager.Get()) days->SetPriorityBadScene(SceneController::Scenes::BadScene3);
  StartRoutine(LookAndHello());
}

// ---- CatEnemyStartCutScene ----

void CatEnemyStartCutScene::OnPrepared() {
  if (auto* trigger = _runActionTrigger.Get()) {
    trigger->RunActionEvent().Subscribe(this, &CatEnemyStartCutScene::OnRunAction);
    // Records that a subscription exists, so OnDestroy does not unsubscribe one that was never
    // made or was already dropped by OnRunAction.
    _subscribedTrigger = true;
  }
}

void CatEnemyStartCutScene::OnDestroy() {
  if (auto* trigger = _runActionTrigger.Get(); trigger && _subscribedTrigger)
    trigger->RunActionEvent().Unsubscribe(this, &CatEnemyStartCutScene::OnRunAction);
}

void CatEnemyStartCutScene::OnPlayerLooksAtCat() {
  // After the second look, calls end here: the counter stays at 2 and no further LookPlayer
  // trigger is set.
  if (_looksDone) return;
  // The first call makes this 1 and only turns the head; the second makes it 2, turns the head
  // again and starts the delayed greeting.
  ++_counterLookers;
  if (auto* animator = _animator.Get()) animator->SetTrigger("LookPlayer");
  // The greeting belongs to the second look only; later looks just turn the head.
  if (_counterLookers == 2) {
    _looksDone = true;
    StartRoutine(HelloAfterDelay());
  }
}

// Leaves _waking untouched, so the end of the animation or the trigger can still start the get-up
// while this greeting is pending.
np::Routine CatEnemyStartCutScene::HelloAfterDelay() {
  co_await np::Seconds(_helloDelay);
  if (auto* animator = _animator.Get()) animator->SetTrigger("Greet");
  if (auto* audio = _audioSource.Get())
    if (auto clip = _helloAudioClip.Get()) audio->PlayOneShot(clip);
}

void CatEnemyStartCutScene::OnEndAnimation() {
  // OnEndAnimation and OnRunAction both lead to GetUp. Once either routine has raised _waking, the
  // other path stops at this test, so two walks do not move the cat at once.
  if (_waking) return;
  StartRoutine(GetUp());
}

void CatEnemyStartCutScene::OnRunAction() {
  // The trigger is given up even if the cat is already waking, so it is spent by its first run in
  // either case.
  if (auto* trigger = _runActionTrigger.Get()) trigger->RunActionEvent().Unsubscribe(this, &CatEnemyStartCutScene::OnRunAction);
  _subscribedTrigger = false;
  if (_waking) return;
  StartRoutine(WakeAndStretch());
}

np::Routine CatEnemyStartCutScene::WakeAndStretch() {
  _waking = true;
  if (auto* animator = _animator.Get()) {
    // Only Asleep is cleared here. Seet stays true through the stretch, until GetUp clears both.
    animator->SetBool("Asleep", false);
    animator->SetTrigger("Wake");
  }
  if (auto* audio = _audioSource.Get())
    if (auto clip = _helloAudioClip.Get()) audio->PlayOneShot(clip);
  co_await np::Seconds(2.0);  // the stretch
  co_await GetUp();
}

// ---- patrol point activators ----

PatrolPoint* ActivatorPatrolPoints::GetPatrolPoint(np::GameObject& g) {
  // An assigned point wins over the one on the given object. A point found by lookup is kept in
  // the field, so later calls return it whatever object they pass.
  if (auto* p = _PatrolPoint.Get()) return p;
  _PatrolPoint = g.GetComponent<PatrolPoint>();
  return _PatrolPoint.Get();
}

void ActivatorPatrolPoints::SetActivePatrolPoint() {
  // The point is enabled before RunRemoveActionDay, which runs even when no point was found.
  if (PatrolPoint* point = GetPatrolPoint(gameObject())) point->SetEnabled(true);
  RunRemoveActionDay();
}

// This and the three activators below share one pattern: the day's action subscribes, the first
// event unsubscribes and then enables the point. An event fired before the day's action has run is
// not heard.
void TriggerActivatorPatrolPoint::RunActiveActionDay() {
  if (auto* t = _triggerEventer.Get()) t->RunActionEvent().Subscribe(this, &TriggerActivatorPatrolPoint::OnCondition);
}
// Runs even if the day's action never subscribed, so unsubscribing must be harmless in that case
// too.
void TriggerActivatorPatrolPoint::OnDestroy() {
  if (auto* t = _triggerEventer.Get()) t->RunActionEvent().Unsubscribe(this, &TriggerActivatorPatrolPoint::OnCondition);
}
void TriggerActivatorPatrolPoint::OnCondition() {
  if (auto* t = _triggerEventer.Get()) t->RunActionEvent().Unsubscribe(this, &TriggerActivatorPatrolPoint::OnCondition);
  SetActivePatrolPoint();
}

void DoorOpenActivatorPatrolPoints::RunActiveActionDay() {
  if (auto* d = _doorRotation.Get()) d->RotateDoorEnd.Subscribe(this, &DoorOpenActivatorPatrolPoints::OnCondition);
}
void DoorOpenActivatorPatrolPoints::OnDestroy() {
  if (auto* d = _doorRotation.Get()) d->RotateDoorEnd.Unsubscribe(this, &DoorOpenActivatorPatrolPoints::OnCondition);
}
// The door is not asked for its state: the first RotateDoorEnd heard is enough.
void DoorOpenActivatorPatrolPoints::OnCondition() {
  if (auto* d = _doorRotation.Get()) d->RotateDoorEnd.Unsubscribe(this, &DoorOpenActivatorPatrolPoints::OnCondition);
  SetActivePatrolPoint();
}

void ActionBreakerActivatorPatrolPoints::RunActiveActionDay() {
  if (auto* b = _actionBreaker.Get()) b->BreakAction.Subscribe(this, &ActionBreakerActivatorPatrolPoints::OnCondition);
}
void ActionBreakerActivatorPatrolPoints::OnDestroy() {
  if (auto* b = _actionBreaker.Get()) b->BreakAction.Unsubscribe(this, &ActionBreakerActivatorPatrolPoints::OnCondition);
}
// Unsubscribing first keeps a breaker that fires again from repeating SetActivePatrolPoint and its
// RunRemoveActionDay.
void ActionBreakerActivatorPatrolPoints::OnCondition() {
  if (auto* b = _actionBreaker.Get()) b->BreakAction.Unsubscribe(this, &ActionBreakerActivatorPatrolPoints::OnCondition);
  SetActivePatrolPoint();
}

void EffectActivatorPatrolPoint::RunActiveActionDay() {
  if (auto* e = _effectorUser.Get()) e->EffectorRun.Subscribe(this, &EffectActivatorPatrolPoint::OnCondition);
}
void EffectActivatorPatrolPoint::OnDestroy() {
  if (auto* e = _effectorUser.Get()) e->EffectorRun.Unsubscribe(this, &EffectActivatorPatrolPoint::OnCondition);
}
void EffectActivatorPatrolPoint::OnCondition() {
  if (auto* e = _effectorUser.Get()) e->EffectorRun.Unsubscribe(this, &EffectActivatorPatrolPoint::OnCondition);
  SetActivePatrolPoint();
}

// ---- ObstacleRemoverActionBreaker ----

void ObstacleRemoverActionBreaker::RunActiveActionDay() {
  if (auto* b = _actionBreaker.Get()) b->BreakAction.Subscribe(this, &ObstacleRemoverActionBreaker::OnBreakAction);
}
void ObstacleRemoverActionBreaker::OnDestroy() {
  if (auto* b = _actionBreaker.Get()) b->BreakAction.Unsubscribe(this, &ObstacleRemoverActionBreaker::OnBreakAction);
}
void ObstacleRemoverActionBreaker::OnBreakAction() {
  if (auto* b = _actionBreaker.Get()) b->BreakAction.Unsubscribe(this, &ObstacleRemoverActionBreaker::OnBreakAction);
  // The whole game object goes, with every component on it, so whatever blocks the way must sit on
  // this object or below it.
  np::Destroy(&gameObject());
}

// ---- BlackCatPathChanger ----

void BlackCatPathChanger::Awake() {
  if (auto* mover = _objectMover.Get()) {
    mover->MovingEnded.Subscribe(this, &BlackCatPathChanger::OnMovingEnded);
    // OnMovingEnded clears this flag when the wall closes, so OnDestroy unsubscribes only while
    // the mover is still being followed.
    _moverSubscribed = true;
  }
}

void BlackCatPathChanger::OnDestroy() {
  UnsubscribeRope();
  if (auto* mover = _objectMover.Get(); mover && _moverSubscribed)
    mover->MovingEnded.Unsubscribe(this, &BlackCatPathChanger::OnMovingEnded);
}

void BlackCatPathChanger::UnsubscribeRope() {
  // Several handlers call this, some after the rope is already released; the flag makes repeated
  // calls do nothing. It covers both subscriptions, which are made and dropped together.
  if (!_ropeSubscribed) return;
  _ropeSubscribed = false;
  if (auto* rope = _ropePedestalTaker.Get()) rope->RopeWasTaut.Unsubscribe(this, &BlackCatPathChanger::OnRopeWasTaut);
  if (auto* cat = _catEmemy.Get()) cat->CatKilled.Unsubscribe(this, &BlackCatPathChanger::OnCatKilled);
}

// With the cat dead for good there is no one left to lure: the rope post is let go at once.
void BlackCatPathChanger::OnCatKilled() { UnsubscribeRope(); }

void BlackCatPathChanger::OnMovingEnded() {
  ObjectMover* mover = _objectMover.Get();
  if (!mover) return;
  // Each finished movement arrives here. Ending open arms the rope and keeps listening to the
  // mover; ending closed changes the route and stops listening for good. So an opening followed by
  // a closing gives two calls, one for each branch.
  if (mover->IsOpen()) {
    CatEmemy* cat = _catEmemy.Get();
    // The flag prevents a double subscription if a movement ends open again. A missing or killed
    // cat leaves the rope unarmed, since there is no one to call.
    if (!_ropeSubscribed && cat && !cat->IsKilled())
      if (auto* rope = _ropePedestalTaker.Get()) {
        rope->RopeWasTaut.Subscribe(this, &BlackCatPathChanger::OnRopeWasTaut);
        cat->CatKilled.Subscribe(this, &BlackCatPathChanger::OnCatKilled);
        _ropeSubscribed = true;
      }
    return;
  }
  mover->MovingEnded.Unsubscribe(this, &BlackCatPathChanger::OnMovingEnded);
  _moverSubscribed = false;
  // The wall may close before the rope was ever pulled, so the rope must be released here as well;
  // the route changes either way.
  UnsubscribeRope();
  // New points are enabled before old ones are disabled. A point in both lists gets DisablePoint
  // last.
  for (auto& p : _pathActivate)
    if (auto* point = p.Get()) point->SetEnabled(true);
  for (auto& p : _pathDiactivate)
    if (auto* point = p.Get()) point->DisablePoint();
}

void BlackCatPathChanger::OnRopeWasTaut() {
  // One pull per arming. The mover is still followed, so another movement that ends open can arm
  // the rope again.
  UnsubscribeRope();
  // The cat may be gone (killed for good, or removed with its day): then there is no one to lure.
  CatEmemy* cat = _catEmemy.Get();
  if (!cat || cat->IsKilled()) return;
  // Enabled before CallEnemy, so the point is already available when the cat is called.
  if (auto* point = _patrolPointTrigger.Get()) point->SetEnabled(true);
  CallEnemy();
}

// ---- PlayerLookerToPoint ----

void PlayerLookerToPoint::Awake() {
  if (auto* t = _triggerEventer.Get()) t->RunActionEvent().Subscribe(this, &PlayerLookerToPoint::OnRunAction);
}

void PlayerLookerToPoint::OnDestroy() {
  if (auto* t = _triggerEventer.Get()) t->RunActionEvent().Unsubscribe(this, &PlayerLookerToPoint::OnRunAction);
  if (auto* b = _actionBreaker.Get()) b->BreakAction.Unsubscribe(this, &PlayerLookerToPoint::OnBreakAction);
  // Removed in the middle of the look: the player must not stay paused.
  if (_looking)
    if (auto* nervous = _nervousSystemPlayer.Get()) nervous->SetPausePlayerState(false);
}

void PlayerLookerToPoint::OnRunAction() {
  FPSControllerPlayer* fps = _fps.Get();
  // Looked up on the first run and then kept, which needs the StatePlayer on the controller's
  // object or above it.
  if (!_statePlayer && fps) _statePlayer = fps->GetComponentInParent<StatePlayer>();
  StatePlayer* state = _statePlayer.Get();
  if (!state || !state->PlayerInGame()) return;  // stays armed
  if (auto* t = _triggerEventer.Get()) t->RunActionEvent().Unsubscribe(this, &PlayerLookerToPoint::OnRunAction);
  // Set before the pause, so that if this component is destroyed from here on, OnDestroy releases
  // the player.
  _looking = true;
  if (auto* nervous = _nervousSystemPlayer.Get()) nervous->SetPausePlayerState(true);
  if (fps) fps->LookToPointAutomaticly(_point.Get(), 360.0f);
  // Subscribed only now, so a breaker that fires before the look has no effect. From here the
  // pause is lifted only by the breaker or by this component's removal.
  if (auto* b = _actionBreaker.Get()) b->BreakAction.Subscribe(this, &PlayerLookerToPoint::OnBreakAction);
}

void PlayerLookerToPoint::OnBreakAction() {
  if (auto* b = _actionBreaker.Get()) b->BreakAction.Unsubscribe(this, &PlayerLookerToPoint::OnBreakAction);
  // Cleared before Destroy, so OnDestroy does not lift the pause a second time and cancel one set
  // by something else meanwhile.
  _looking = false;
  if (auto* nervous = _nervousSystemPlayer.Get()) nervous->SetPausePlayerState(false);
  np::Destroy(&gameObject());
}

// ---- ScreamCatMonster ----

void ScreamCatMonster::Start() {
  if (auto* trigger = _runActionTrigger.Get()) {
    trigger->AnotherEntityEnter.Subscribe(this, &ScreamCatMonster::OnAnotherEntityEnter);
    _subscribed = true;
  }
}

void ScreamCatMonster::OnDestroy() {
  if (auto* trigger = _runActionTrigger.Get(); trigger && _subscribed)
    trigger->AnotherEntityEnter.Unsubscribe(this, &ScreamCatMonster::OnAnotherEntityEnter);
}

void ScreamCatMonster::OnAnotherEntityEnter(np::Collider& other) {
  // The collider that enters may belong to a child of the cat, so the search goes up through the
  // parents. Any other body leaves the trigger armed.
  CatEmemy* cat = other.gameObject().GetComponentInParent<CatEmemy>();
  if (!cat) return;
  cat->Scream();
  // Played through the cat, so the sound does not depend on this object, which is destroyed below.
  if (auto clip = _audioClipAdditional.Get()) cat->PlaySound(clip);
  if (auto* trigger = _runActionTrigger.Get()) trigger->AnotherEntityEnter.Unsubscribe(this, &ScreamCatMonster::OnAnotherEntityEnter);
  _subscribed = false;
  // Switched off first, so the object is inactive whenever Destroy takes effect.
  gameObject().SetActive(false);
  np::Destroy(&gameObject());
}

}  // namespace nightpaw

using namespace nightpaw;  // NOLINT: registrations only

// Only fields configured from outside are registered. The animator, audio source and cat are left
// out because PrepareCatForCutScene supplies them at run time.
NP_REGISTER(CatEnemyActivator, Component) {
  type.Field("_helloAudioClip", &CatEnemyActivator::_helloAudioClip)
      .Field("_getUpPosition", &CatEnemyActivator::_getUpPosition)
      .Field("_getUpSpeed", &CatEnemyActivator::_getUpSpeed);
}
NP_REGISTER(BlackCatEnemyActivator, CatEnemyActivator) {
  type.Field("_disposableRunActionTrigger", &BlackCatEnemyActivator::_disposableRunActionTrigger)
      .Field("_daysManager", &BlackCatEnemyActivator::_daysManager)
      .Field("_currentMission", &BlackCatEnemyActivator::_currentMission);
}
NP_REGISTER(GreenCatEnemyActivator, CatEnemyActivator) {
  type.Field("_disposableRunActionTrigger", &GreenCatEnemyActivator::_disposableRunActionTrigger)
      .Field("_daysManager", &GreenCatEnemyActivator::_daysManager);
}
NP_REGISTER(CatEnemyStartCutScene, CatEnemyActivator) {
  type.Field("_runActionTrigger", &CatEnemyStartCutScene::_runActionTrigger).Field("_helloDelay", &CatEnemyStartCutScene::_helloDelay);
  // These two are entry points for the cut scene and are reached by their registered names, so a
  // renamed string must be changed at its users as well.
  type.Operation("OnPlayerLooksAtCat", &CatEnemyStartCutScene::OnPlayerLooksAtCat)
      .Operation("OnEndAnimation", &CatEnemyStartCutScene::OnEndAnimation);
}
// The point is registered once on the base; the four activators below name that base and add only
// their own event source.
NP_REGISTER(ActivatorPatrolPoints, FollowDay) { type.Field("_PatrolPoint", &ActivatorPatrolPoints::_PatrolPoint); }
NP_REGISTER(TriggerActivatorPatrolPoint, ActivatorPatrolPoints) {
  type.Field("_triggerEventer", &TriggerActivatorPatrolPoint::_triggerEventer);
}
NP_REGISTER(DoorOpenActivatorPatrolPoints, ActivatorPatrolPoints) {
  type.Field("_doorRotation", &DoorOpenActivatorPatrolPoints::_doorRotation);
}
NP_REGISTER(ActionBreakerActivatorPatrolPoints, ActivatorPatrolPoints) {
  type.Field("_actionBreaker", &ActionBreakerActivatorPatrolPoints::_actionBreaker);
}
NP_REGISTER(EffectActivatorPatrolPoint, ActivatorPatrolPoints) {
  type.Field("_effectorUser", &EffectActivatorPatrolPoint::_effectorUser);
}
NP_REGISTER(ObstacleRemoverActionBreaker, FollowDay) {
  type.Field("_actionBreaker", &ObstacleRemoverActionBreaker::_actionBreaker);
}
// _catEmemy is used by this class but not declared in it, so it belongs to the CatAlarmer side and
// is not listed here.
NP_REGISTER(BlackCatPathChanger, CatAlarmer) {
  type.Field("_objectMover", &BlackCatPathChanger::_objectMover)
      .Field("_pathActivate", &BlackCatPathChanger::_pathActivate)
      .Field("_pathDiactivate", &BlackCatPathChanger::_pathDiactivate)
      .Field("_patrolPointTrigger", &BlackCatPathChanger::_patrolPointTrigger)
      .Field("_ropePedestalTaker", &BlackCatPathChanger::_ropePedestalTaker);
}
NP_REGISTER(PlayerLookerToPoint, Component) {
  type.Field("_point", &PlayerLookerToPoint::_point)
      .Field("_fps", &PlayerLookerToPoint::_fps)
      .Field("_nervousSystemPlayer", &PlayerLookerToPoint::_nervousSystemPlayer)
      .Field("_triggerEventer", &PlayerLookerToPoint::_triggerEventer)
      .Field("_actionBreaker", &PlayerLookerToPoint::_actionBreaker);
}
// The additional clip may stay empty: the handler tests it separately, and the cat still screams.
NP_REGISTER(ScreamCatMonster, Component) {
  type.Field("_runActionTrigger", &ScreamCatMonster::_runActionTrigger)
      .Field("_audioClipAdditional", &ScreamCatMonster::_audioClipAdditional);
}
