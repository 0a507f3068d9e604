/*
 * Runs the throwable toys, the cat's chasing game with them, and the zones and scare point that
 * depend on them. A toy in flight carries IsFlying until it touches a surface facing up; Land then
 * hands over to OnPlayMode, where a ball plays its sound and a mouse drives along the nav mesh
 * before the play controller is activated. CatToySearcher waits for that controller's PlayGame
 * event and alternates runs of the cat with MorePlay on the toy until the run counter is full.
 * Retiring a toy raises ToyHasBeenUsed, which removes the zones watching it. The searcher, zones
 * and scare point take a toy active in the scene, else one the observer already holds, else wait
 * for its announcement.
 */
#include "pet/toys.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/registry.hpp"
#include "pet/cat_pet.hpp"
#include "pet/cat_pet_mover.hpp"
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// ---- Toys ------------------------------------------------------------------------------------

void ToyItem::Awake() {
  PickUpTaskerItem::Awake();
  CanMove = true;
}

// Looked up on first use and kept; while the component is absent the search is repeated on each
// call and the result is null, so callers test it.
ToyPlayController* ToyItem::PlayController() {
  if (!_playController) _playController = GetComponent<ToyPlayController>();
  return _playController.Get();
}

np::AudioSource* ToyItem::AudioSource() {
  if (!_audioSource) _audioSource = GetComponent<np::AudioSource>();
  return _audioSource.Get();
}

// Swaps the toy's own sound source for the scene's shared one. With no controller, or a controller
// without audio, the error is logged and the toy's own source stays in use.
void ToyItem::SetData(const PackData& data) {
  GameController* controller = data.GameController();
  np::AudioSource* shared = controller ? controller->GetAudio() : nullptr;
  if (!shared) {
    np::Log::Error("ToyItem \"", gameObject().name(), "\": the scene's data has no shared sound source; the toy keeps its own");
    return;
  }
  SetAudioSource(shared);
}

void ToyItem::SetItemInHand(HandPlayer& hand) {
  PickUpTaskerItem::SetItemInHand(hand);
  // A toy caught in the air is no longer in flight; with the flag left up, its next touch of a
  // floor would count as a landing.
  IsFlying = false;
}

void ToyItem::BreakEffect() { IsFlying = true; }

void ToyItem::OnCollisionEnter(const np::Collision& collision) {
  if (!IsFlying || !collision.collider || collision.collider->isTrigger()) return;
  // With a unit normal, 0.5 is the cosine of 60 degrees: a slope of up to 60 degrees counts as a
  // floor, while a wall with y near 0 leaves IsFlying up for the next contact.
  if (collision.normal.y < 0.5f) return;  // a wall or a side: still falling
  // The toy's height at the moment of contact gives the level: at or below _groundFloorTop it is
  // 1, above it 2.
  Land(transform().position().y <= _groundFloorTop ? 1 : 2);
}

// IsFlying drops on both paths, so one flight gives at most one game however often the toy
// bounces. The run mode lets even a retired toy through, because the scare has to finish its
// landing in OnPlayMode.
void ToyItem::Land(int level) {
  if (ToyIsDiactivate && !_IsRunMode) {
    IsFlying = false;
    return;  // a retired toy lands without a game
  }
  IsFlying = false;
  OnPlayMode(level);
}

void ToyItem::StartCatPlay() {
  IsPlayMode = true;
  Block();
}

void ToyItem::EndCatPlay() {
  IsPlayMode = false;
  UnBlock();
}

// The flag goes up before the event, so handlers already see a retired toy. A zone that meets the
// toy later gets no event and relies on the flag, which TakeToy checks.
void ToyItem::Diactivate() {
  ToyIsDiactivate = true;
  ToyHasBeenUsed.Raise();
}

void ToyBallItem::Awake() {
  ToyItem::Awake();
  _currentForce = FallForse;
}

// The run mode is a flight too: without the flag the pet would be called to a ball still in the
// air, and its landing would go unnoticed.
void ToyBallItem::BreakEffect() {
  if (auto* body = rigidbody()) body->AddForce(transform().forward() * _currentForce, np::ForceMode::VelocityChange);
  IsFlying = true;
}

// A landing that ends the scare only clears the run mode: no sound, since RunMode has played it,
// and no activation of the play controller. An ordinary landing does both, on either level.
void ToyBallItem::OnPlayMode(int) {
  if (_IsRunMode) {
    _IsRunMode = false;
    return;
  }
  if (auto* source = AudioSource(); source && _audioClipBallBrocken) source->PlayOneShot(_audioClipBallBrocken.Get());
  if (auto* controller = PlayController()) controller->ActivateToy();
}

void ToyBallItem::MorePlay(np::Vec3 direction) {
  if (auto* body = rigidbody()) body->AddForce(direction * 3.0f, np::ForceMode::VelocityChange);
}

void ToyBallItem::RunMode() {
  _IsRunMode = true;
  IsFlying = true;
  if (auto* body = rigidbody()) {
    // The scare point holds the ball kinematic, and a kinematic body does not respond to forces,
    // so this has to come before the push.
    body->SetKinematic(false);
    body->AddForce(transform().forward() * 5.0f, np::ForceMode::VelocityChange);
  }
  if (auto* source = AudioSource(); source && _audioClipBallBrocken) source->PlayOneShot(_audioClipBallBrocken.Get());
}

// The ball is brought to rest before the base class ends the game, or it would keep rolling from
// the last push. A kinematic body has no motion of its own to clear and is left alone.
void ToyBallItem::EndCatPlay() {
  if (auto* body = rigidbody(); body && !body->isKinematic()) {
    body->SetVelocity(np::Vec3(0));
    body->SetAngularVelocity(np::Vec3(0));
  }
  ToyItem::EndCatPlay();
}

void ToyMouseItem::Awake() {
  ToyItem::Awake();
  _agent = GetComponent<np::NavMeshAgent>();
  const float stop = _agent ? _agent->stoppingDistance() : 0.1f;
  // Despite its name this is a squared distance, compared in Drive with the squared distance to
  // the target. With a stopping distance of 0.1 it is 0.01 plus the margin, so the margin is in
  // squared units too.
  _sqrtStopDistanse = stop * stop + _rangeValueFromStopDistance;
  // The agent stays off outside a drive, so that it does not compete with the physics body for the
  // position of a thrown or carried mouse.
  if (auto* agent = _agent.Get()) agent->SetEnabled(false);
}

void ToyMouseItem::BreakEffect() {
  IsFlying = true;
  if (auto* body = rigidbody()) body->AddForce(np::kForward * FallForse, np::ForceMode::VelocityChange);
}

// The wind-up mouse only drives on the ground floor, unless it was set off as a scare.
void ToyMouseItem::OnPlayMode(int level) {
  if (level != 1 && !_IsRunMode) return;
  _IsRunMode = false;
  // The distance is passed by value, so the reset below does not shorten this drive. A scare sets
  // it to 5: that landing drives 5 units and the next one 1.
  StartDrive(_distanceMove);
  _distanceMove = 1;
}

// The direction offered by the cat is ignored; the mouse goes one more unit the way it is facing.
void ToyMouseItem::MorePlay(np::Vec3) { StartDrive(1); }

// One drive at a time: a new one replaces a drive still under way.
void ToyMouseItem::StartDrive(float distance) {
  StopRoutine(_drive);
  _drive = StartRoutine(Drive(distance));
}

// A stopped routine never reaches its own closing Stop call, so the sound, agent, body and block
// are put back here.
void ToyMouseItem::StopDrive() {
  StopRoutine(_drive);
  _drive = {};
  Stop();
}

// Only prepares the drive: the landing starts it through OnPlayMode, with the distance set here.
// _IsRunMode also lifts the limits on that landing, so a retired toy, or one on the upper level,
// still drives.
void ToyMouseItem::RunMode() {
  _IsRunMode = true;
  BreakEffect();
  _distanceMove = 5;
  if (auto* body = rigidbody()) {
    body->SetKinematic(false);
    body->AddForce(-transform().up() * 5.0f, np::ForceMode::VelocityChange);
  }
}

// Fixes the target at once, waits out the delay, hands the mouse from physics to the nav mesh
// agent, and watches until it arrives. StartDrive can cut it off at any wait, so whatever follows
// a wait may not run.
np::Routine ToyMouseItem::Drive(float distance) {
  Block();
  np::Vec3 forward = transform().forward();
  forward.y = 0;
  // A mouse standing on its nose or tail has no horizontal heading: (0, 1, 0) flattens to zero,
  // and normalizing that would give an invalid target.
  if (glm::dot(forward, forward) < 1e-6f) forward = np::kForward;
  // From (2, 0, 3) facing (0, 0, 1), a distance of 5 gives the target (2, 0, 8).
  const np::Vec3 target = transform().position() + glm::normalize(forward) * distance;
  co_await np::Seconds(IsPlayMode ? _delayInPlayMode : _delayInDropMode);
  if (auto* body = rigidbody()) {
    // Gravity and forces are taken off the body before the agent is switched on; otherwise both
    // would move the same transform.
    body->SetUseGravity(false);
    body->SetKinematic(true);
  }
  np::NavMeshAgent* agent = _agent.Get();
  if (agent) {
    agent->SetEnabled(true);
    // The mouse may have been thrown far since the agent was last on, so the agent is set to the
    // present position before a path is computed from it.
    agent->Warp(transform().position());
  }
  np::NavMeshPath path;
  // A partial path is refused as well, so the mouse does not set off towards a wall it cannot
  // pass. The failure goes out through ToyStopFail, and Stop gives the mouse back to physics.
  if (!agent || !agent->CalculatePath(target, path) || path.status != np::NavMeshPathStatus::Complete) {
    ToyStopFail.Raise();
    CanMove = false;
    Stop();
    co_return;
  }
  agent->SetDestination(target);
  if (auto* source = AudioSource()) source->Play();
  _mouseIsMove = true;
  for (;;) {
    const np::Vec3 d = transform().position() - target;
    if (glm::dot(d, d) <= _sqrtStopDistanse) break;
    co_await np::NextFrame();
  }
  co_await np::Seconds(0.5);
  if (auto* controller = PlayController()) controller->ActivateToy();
  // IsPlayMode is read after ActivateToy, so a game begun during that call already counts. In a
  // game the mouse is only paused: agent on, body kinematic, ready for the next MorePlay. Outside
  // one it returns to physics.
  if (IsPlayMode)
    Pause();
  else
    Stop();
}

void ToyMouseItem::Pause() {
  // Lets ToyMouseStop go out only for a mouse that was really driving, and once per drive, even
  // when Stop follows an earlier Pause.
  if (!_mouseIsMove) return;
  if (auto* source = AudioSource()) source->Stop();
  _mouseIsMove = false;
  if (auto* agent = _agent.Get(); agent && agent->enabled()) agent->ResetPath();
  ToyMouseStop.Raise();
}

void ToyMouseItem::Stop() {
  IsFlying = false;
  // Pause comes before the agent is switched off, because it clears the path only on an enabled
  // agent.
  Pause();
  if (auto* agent = _agent.Get()) agent->SetEnabled(false);
  if (auto* body = rigidbody()) {
    body->SetUseGravity(true);
    body->SetKinematic(false);
  }
  UnBlock();
}

// Pause leaves the agent on and the body kinematic between the rounds of a game; this undoes both,
// so the mouse can fall and be thrown again.
void ToyMouseItem::EndCatPlay() {
  IsPlayMode = false;
  UnBlock();
  if (auto* agent = _agent.Get()) agent->SetEnabled(false);
  if (auto* body = rigidbody()) {
    body->SetUseGravity(true);
    body->SetKinematic(false);
  }
}

// ---- The toy game ----------------------------------------------------------------------------

void CatToySearcher::LateAwake() {
  // A stand-in toy of a day that is not today sleeps in its inactive day: it is not in the house.
  if (auto* toy = _toyItem.Get(); toy && toy->gameObject().activeInHierarchy()) SetToy(toy);
  // Set even when SetToy found the day past and retired the toy, so no further toy is looked for.
  if (_toy) return;
  if (auto* observer = _toyItemObserver.Get()) {
    // An announcement made before this point will not be repeated, so the observer is asked for
    // its item first and listened to only if it has none.
    if (auto* announced = dynamic_cast<ToyItem*>(observer->SpawnedItem())) {
      SetToy(announced);
      return;
    }
    observer->ItemSpawnedInScene.Subscribe(this, &CatToySearcher::OnToyAnnounced);
  }
}

void CatToySearcher::OnToyAnnounced(Item& item, bool) {
  if (auto* observer = _toyItemObserver.Get()) observer->ItemSpawnedInScene.Unsubscribe(this, &CatToySearcher::OnToyAnnounced);
  SetToy(item.GetComponent<ToyItem>());
}

void CatToySearcher::OnDestroy() {
  CatSearcher::OnDestroy();
  ToyInHome.Unsubscribe(this, &CatToySearcher::OnToyInHome);
  if (auto* observer = _toyItemObserver.Get()) observer->ItemSpawnedInScene.Unsubscribe(this, &CatToySearcher::OnToyAnnounced);
  if (auto* controller = _controller.Get()) controller->PlayGame.Unsubscribe(this, &CatToySearcher::OnPlayGame);
  if (auto* pet = Pet())
    if (auto* mover = pet->GetCatPetMover()) {
      mover->RunComplete.Unsubscribe(this, &CatToySearcher::OnRunComplete);
      mover->MoveError.Unsubscribe(this, &CatToySearcher::OnMoveError);
    }
}

// The first toy is kept and later ones are ignored. _toy is assigned before the day check because
// DestroySearcher retires whatever it holds. With DayRemove 3 the toy is retired on arrival from
// day 3 on; 0 means no removal day.
void CatToySearcher::SetToy(ToyItem* toy) {
  if (_toy || !toy) return;
  _toy = toy;
  if (DayRemove > 0 && CurrentDay() >= DayRemove) {
    DestroySearcher();
    return;
  }
  // Needed before ToyInHome goes out: a waiting TryNeedMet runs again from that event and
  // subscribes to this controller.
  _controller = toy->GetComponent<ToyPlayController>();
  ToyInHome.Raise();
}

void CatToySearcher::DestroySearcher() {
  ToyItem* toy = _toy.Get();
  if (!toy) {
    // Removed before the toy came: nothing to retire. A searcher whose day is past still goes.
    if (DayRemove > 0 && CurrentDay() >= DayRemove) CatSearcher::DestroySearcher();
    return;
  }
  // Retiring the toy first tells the zones that watch it, while the searcher is still whole.
  toy->Diactivate();
  CatSearcher::DestroySearcher();
}

// Does not start a game, only arms for one: the cat waits for the toy to come home, then for its
// next PlayGame. _waitingToy keeps repeated calls from subscribing twice.
void CatToySearcher::TryNeedMet() {
  if (!_toy) {
    if (!_waitingToy) {
      _waitingToy = true;
      ToyInHome.Subscribe(this, &CatToySearcher::OnToyInHome);
    }
    return;
  }
  if (auto* controller = _controller.Get()) {
    // Dropping the old subscription first keeps it single when the need is tried again; two would
    // start two games from one landing.
    controller->PlayGame.Unsubscribe(this, &CatToySearcher::OnPlayGame);
    controller->PlayGame.Subscribe(this, &CatToySearcher::OnPlayGame);
  }
}

void CatToySearcher::OnToyInHome() {
  ToyInHome.Unsubscribe(this, &CatToySearcher::OnToyInHome);
  _waitingToy = false;
  TryNeedMet();
}

// If the player is out of view the subscription stays and a later landing can still start the
// game. Once it starts, PlayGame is dropped, because a mouse activates its controller after every
// completed drive and would otherwise restart the game midway.
void CatToySearcher::OnPlayGame() {
  CatPet* pet = Pet();
  CatPetNavigator* navigator = pet ? pet->GetCatPetNavigator() : nullptr;
  if (navigator && !navigator->PlayerInViewZone()) return;  // not seen: wait for the next landing
  pet->PlayMeow();
  if (auto* toy = _toy.Get()) toy->StartCatPlay();
  if (auto* controller = _controller.Get()) controller->PlayGame.Unsubscribe(this, &CatToySearcher::OnPlayGame);
  // Subscribed once for the whole game and dropped after the last run, unlike RunComplete, which
  // is renewed for each run.
  if (auto* mover = pet->GetCatPetMover()) mover->MoveError.Subscribe(this, &CatToySearcher::OnMoveError);
  RunToToy();
}

// Starts one run of the cat and counts it. With _playCounter 3 and a count starting at 0, runs 1
// and 2 are followed by MorePlay and run 3 ends the game. A toy that cannot move fills the counter
// at once, making this run the last.
void CatToySearcher::RunToToy() {
  ToyItem* toy = _toy.Get();
  CatPet* pet = Pet();
  CatPetMover* mover = pet ? pet->GetCatPetMover() : nullptr;
  if (!toy || !mover) return;
  if (toy->ToyCanMove())
    ++_playCounterCurrent;
  else
    _playCounterCurrent = _playCounter;
  mover->RunComplete.Subscribe(this, &CatToySearcher::OnRunComplete);
  // True only for the last run, which the count above has just decided; the mover has to know it
  // before tracking starts.
  mover->_stopRunanimation = _playCounter == _playCounterCurrent;
  mover->TrackRunPosition(toy->gameObject());
}

// A run that cannot be finished counts as the last one, so the game closes as a success instead of
// leaving the cat and the toy in play mode.
void CatToySearcher::OnMoveError() {
  _playCounterCurrent = _playCounter;
  OnRunComplete();
}

void CatToySearcher::OnRunComplete() {
  CatPet* pet = Pet();
  CatPetMover* mover = pet ? pet->GetCatPetMover() : nullptr;
  if (mover) mover->RunComplete.Unsubscribe(this, &CatToySearcher::OnRunComplete);
  WantCatPetPoint* want = GetWantCatPetPoint();
  if (_playCounterCurrent >= _playCounter) {
    if (mover) mover->MoveError.Unsubscribe(this, &CatToySearcher::OnMoveError);
    if (auto* toy = _toy.Get()) toy->EndCatPlay();
    // Picked before the result is reported and reset, so nothing done in response can change which
    // animation ends this game.
    CatAnimation* success = want ? want->GetSuccessAnimation() : nullptr;
    DoneResult.Raise(true);
    ResetResult();
    if (success) PlayOnPet(success);
    // With DayRemove 4, a game finished on day 3 retires the toy (4 <= 4), while one finished on
    // day 2 does not (4 <= 3 fails).
    if (DayRemove > 0 && DayRemove <= CurrentDay() + 1) DestroySearcher();  // the toy retires after its last game
    return;
  }
  CatAnimation* fail = want ? want->GetFailAnimation() : nullptr;
  // The toy moves off first, so it is already on its way while the cat plays the fail animation;
  // the next run starts when that animation ends.
  if (auto* toy = _toy.Get()) toy->MorePlay(pet->transform().forward());
  if (!fail) {
    StartRoutine(RunAgainAtEndOfFrame());
    return;
  }
  fail->EndPlayAnimation.Subscribe(this, &CatToySearcher::OnFailEnd);
  PlayOnPet(fail);
}

void CatToySearcher::OnFailEnd(CatAnimation* animation) {
  // The same animation can serve the next round too; a subscription left over would then start two
  // runs at once.
  animation->EndPlayAnimation.Unsubscribe(this, &CatToySearcher::OnFailEnd);
  StartRoutine(RunAgainAtEndOfFrame());
}

// The wait lets the event call that led here return before RunToToy subscribes to RunComplete
// again.
np::Routine CatToySearcher::RunAgainAtEndOfFrame() {
  co_await np::EndOfFrame();
  RunToToy();
}

// ---- Toy zones and the scare -----------------------------------------------------------------

void ToyTriggerController::Start() {
  if (DayRemove == 0)
    np::Log::Error(gameObject().name() + ": the removal day of the toy zone is 0; set DayRemove in the scene");
  if (GameSessionData::CurrentDay >= DayRemove) {
    DiactivateTrigger();
    return;
  }
  if (auto* toy = _toyItem.Get(); toy && toy->gameObject().activeInHierarchy()) {
    TakeToy(toy);
    return;
  }
  // A toy that sleeps in an inactive day is dropped, so that from here on _toyItem only ever means
  // the toy being watched.
  _toyItem.Reset();
  if (auto* observer = _toyItemObserver.Get()) {
    if (auto* announced = dynamic_cast<ToyItem*>(observer->SpawnedItem())) {
      TakeToy(announced);
      return;
    }
    observer->ItemSpawnedInScene.Subscribe(this, &ToyTriggerController::OnToyAnnounced);
    _listening = true;
  }
}

void ToyTriggerController::OnToyAnnounced(Item& item, bool) {
  if (auto* observer = _toyItemObserver.Get()) observer->ItemSpawnedInScene.Unsubscribe(this, &ToyTriggerController::OnToyAnnounced);
  _listening = false;
  // An announced item that is no toy arrives as null, and TakeToy then removes the zone.
  TakeToy(item.GetComponent<ToyItem>());
}

void ToyTriggerController::TakeToy(ToyItem* toy) {
  // A toy of another kind, or one already retired, leaves the zone nothing to do.
  if (!toy || !CheckToyItem(toy) || toy->ToyIsDiactivate) {
    DiactivateTrigger();
    return;
  }
  if (_watching) return;  // the zone keeps the first toy it was given
  _toyItem = toy;
  toy->ToyHasBeenUsed.Subscribe(this, &ToyTriggerController::OnToyUsed);
  _watching = true;
}

void ToyTriggerController::OnToyUsed() {
  if (auto* toy = _toyItem.Get()) toy->ToyHasBeenUsed.Unsubscribe(this, &ToyTriggerController::OnToyUsed);
  // Cleared before the zone is removed, so OnDestroy does not unsubscribe a second time.
  _watching = false;
  DiactivateTrigger();
}

void ToyTriggerController::OnDestroy() {
  if (auto* toy = _toyItem.Get(); toy && _watching) toy->ToyHasBeenUsed.Unsubscribe(this, &ToyTriggerController::OnToyUsed);
  if (auto* observer = _toyItemObserver.Get(); observer && _listening)
    observer->ItemSpawnedInScene.Unsubscribe(this, &ToyTriggerController::OnToyAnnounced);
}

// Only a ball keeps this zone alive; given a mouse, TakeToy removes it.
bool ToyActivationTrigger::CheckToyItem(ToyItem* toy) { return dynamic_cast<ToyBallItem*>(toy) != nullptr; }

void ToyActivationTrigger::DiactivateTrigger() {
  // Switched off first, so the zone stops reacting at once, whenever the destruction itself is
  // carried out.
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void ToyActivationTrigger::OnTriggerEnter(np::Collider& other) {
  // The collider may sit on a child of the ball, hence the search upwards. OnTriggerExit searches
  // the same way, so entering and leaving reach the same ball.
  if (auto* toy = other.gameObject().GetComponentInParent<ToyBallItem>()) toy->AddAdditionalFunctionally();
}

void ToyActivationTrigger::OnTriggerExit(np::Collider& other) {
  if (auto* toy = other.gameObject().GetComponentInParent<ToyBallItem>()) toy->RemoveAdditionalFunctionally();
}

// The volume stays off until Arm has hung a toy, so walking through it earlier does not use up the
// scare.
void ToyScreamerPoint::Awake() { SetTriggerVolume(false); }

// The trigger is held by its interface, so it is cast to a component to reach the collider beside
// it. A missing trigger or collider leaves everything as it is.
void ToyScreamerPoint::SetTriggerVolume(bool on) {
  auto* trigger = dynamic_cast<np::Component*>(_screamerTrigger.Get());
  if (np::Collider* volume = trigger ? trigger->GetComponent<np::Collider>() : nullptr) volume->SetEnabled(on);
}

// With _dayNumber 4, day 4 arms at once, day 2 waits for NextDay, and day 5 does nothing.
void ToyScreamerPoint::Start() {
  if (GameSessionData::CurrentDay == _dayNumber) {
    ArmToday();
    return;
  }
  // A game played on from an earlier day keeps this scene: the toy is hung when the day comes.
  if (GameSessionData::CurrentDay < _dayNumber)
    if (auto* days = _dayManager.Get()) {
      days->NextDay.Subscribe(this, &ToyScreamerPoint::OnNextDay);
      _waitingDay = true;
    }
}

void ToyScreamerPoint::OnNextDay() {
  // The subscription stays through the days still too early. Once the day is reached or passed it
  // is dropped, and a jump from day 3 to 5 over day 4 brings no scare.
  if (GameSessionData::CurrentDay < _dayNumber) return;
  if (auto* days = _dayManager.Get()) days->NextDay.Unsubscribe(this, &ToyScreamerPoint::OnNextDay);
  _waitingDay = false;
  if (GameSessionData::CurrentDay != _dayNumber) return;
  // A toy stored away in the bag overnight stays there.
  auto* observer = _toyItemObserver.Get();
  if (Item* known = observer ? observer->SpawnedItem() : nullptr; known && !known->gameObject().activeInHierarchy()) return;
  // Also reached when the observer has no item yet; ArmToday then waits for the announcement.
  ArmToday();
}

void ToyScreamerPoint::ArmToday() {
  if (!_screamerTrigger) return;
  if (auto* toy = _toyItem.Get(); toy && toy->gameObject().activeInHierarchy()) {
    Arm(toy);
    return;
  }
  if (auto* observer = _toyItemObserver.Get()) {
    if (auto* announced = dynamic_cast<ToyItem*>(observer->SpawnedItem())) {
      Arm(announced);
      return;
    }
    observer->ItemSpawnedInScene.Subscribe(this, &ToyScreamerPoint::OnToyAnnounced);
    _listening = true;
  }
}

void ToyScreamerPoint::OnToyAnnounced(Item& item, bool) {
  if (auto* observer = _toyItemObserver.Get()) observer->ItemSpawnedInScene.Unsubscribe(this, &ToyScreamerPoint::OnToyAnnounced);
  _listening = false;
  Arm(item.GetComponent<ToyItem>());
}

void ToyScreamerPoint::Arm(ToyItem* toy) {
  ITriggerEventer* trigger = _screamerTrigger.Get();
  if (!toy || !trigger || _armed) return;
  // A toy the player is carrying is not taken from the hand; there is no scare today.
  if (toy->ItemInHand()) return;
  _toyItem = toy;
  // Detached first, so the toy no longer follows whatever it lay in and stays at the point.
  toy->transform().SetParent(nullptr, true);
  toy->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  if (auto* body = toy->rigidbody()) body->SetKinematic(true);  // it hangs at the point
  trigger->RunActionEvent().Subscribe(this, &ToyScreamerPoint::OnRunAction);
  // Opened after the subscription, so the first one to enter is already heard.
  SetTriggerVolume(true);
  _armed = true;
}

void ToyScreamerPoint::OnDestroy() {
  if (auto* days = _dayManager.Get(); days && _waitingDay) days->NextDay.Unsubscribe(this, &ToyScreamerPoint::OnNextDay);
  if (auto* trigger = _screamerTrigger.Get(); trigger && _armed) trigger->RunActionEvent().Unsubscribe(this, &ToyScreamerPoint::OnRunAction);
  if (auto* observer = _toyItemObserver.Get(); observer && _listening)
    observer->ItemSpawnedInScene.Unsubscribe(this, &ToyScreamerPoint::OnToyAnnounced);
}

// The scare happens once: the subscription goes before the toy is set off. RunMode then frees the
// kinematic body that Arm had fixed at the point.
void ToyScreamerPoint::OnRunAction() {
  if (auto* trigger = _screamerTrigger.Get()) trigger->RunActionEvent().Unsubscribe(this, &ToyScreamerPoint::OnRunAction);
  _armed = false;
  if (auto* toy = _toyItem.Get()) toy->RunMode();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(ToyPlayController, Component) { type.Operation("ActivateToy", &ToyPlayController::ActivateToy); }
// Registered on the abstract base, so ball and mouse share the height that decides between level 1
// and 2.
NP_REGISTER_ABSTRACT(ToyItem, PickUpTaskerItem) { type.Field("_groundFloorTop", &ToyItem::_groundFloorTop); }
NP_REGISTER(ToyBallItem, ToyItem) {
  type.Field("_audioClipBallBrocken", &ToyBallItem::_audioClipBallBrocken).Field("_playForce", &ToyBallItem::_playForce);
}
NP_REGISTER(ToyMouseItem, ToyItem) {
  type.Field("_rangeValueFromStopDistance", &ToyMouseItem::_rangeValueFromStopDistance)
      .Field("_delayInPlayMode", &ToyMouseItem::_delayInPlayMode)
      .Field("_delayInDropMode", &ToyMouseItem::_delayInDropMode);
}
NP_REGISTER(CatToySearcher, CatSearcher) {
  type.Field("_toyItem", &CatToySearcher::_toyItem)
      .Field("_toyItemObserver", &CatToySearcher::_toyItemObserver)
      .Field("_playCounter", &CatToySearcher::_playCounter);
}
NP_REGISTER_ABSTRACT(ToyTriggerController, Component) {
  type.Field("DayRemove", &ToyTriggerController::DayRemove)
      .Field("_toyItem", &ToyTriggerController::_toyItem)
      .Field("_toyItemObserver", &ToyTriggerController::_toyItemObserver);
}
NP_REGISTER(ToyActivationTrigger, ToyTriggerController) {}
NP_REGISTER(ToyScreamerPoint, Component) {
  type.Field("_dayNumber", &ToyScreamerPoint::_dayNumber)
      .Field("_toyItem", &ToyScreamerPoint::_toyItem)
      .Field("_toyItemObserver", &ToyScreamerPoint::_toyItemObserver)
      .Field("_screamerTrigger", &ToyScreamerPoint::_screamerTrigger)
      .Field("_dayManager", &ToyScreamerPoint::_dayManager);
}
