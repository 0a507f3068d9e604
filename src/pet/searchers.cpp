/*
 * Turns the pet's wants into verdicts. A CatSearcher waits for the pet to spawn, then hears of the
 * needs the pet sets out for; when its TryCheckTarget accepts one, it stores the need, waits for
 * the arrival and runs TryNeedMet. The bowl, lounger and music searchers go on from there through
 * routines and event handlers until they raise DoneResult. A food need that carries a variant
 * selector goes to CatChoiserFood instead, which reports through the bowl searcher's DoneResult.
 * Many subscriptions serve one occurrence and are dropped by their own handler, so flags and
 * repeated unsubscribing keep them from doubling.
 */
#include "pet/searchers.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "pet/bowl.hpp"
#include "pet/cat_pet.hpp"
#include "pet/cat_pet_mover.hpp"
#include "player/day_cycle.hpp"
#include "session/game_controller.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// ---- The searcher protocol -------------------------------------------------------------------

int CatSearcher::CurrentDay() { return GameSessionData::CurrentDay; }

void CatSearcher::Awake() {
  // A day started past the removal day (chosen in the day selection) also removes the searcher.
  if (DayRemove > 0 && CurrentDay() >= DayRemove) {
    // Returns before `_catPet` is set and before LateAwake, so a removed searcher subscribes to
    // nothing and has no pet to unsubscribe from later.
    DestroySearcher();
    return;
  }
  _catPet = GetComponent<CatPet>();
  if (auto* pet = _catPet.Get()) {
    pet->CatSpawned.Subscribe(this, &CatSearcher::OnCatSpawned);
    pet->CatEndDay.Subscribe(this, &CatSearcher::OnCatEndDay);
    // A pet already home may have raised its spawn event before this subscription, so the handler
    // is called by hand; it then drops the subscription made just above.
    if (pet->ImHome()) OnCatSpawned();
  }
  LateAwake();
}

void CatSearcher::OnDestroy() { UnsubscribeAll(); }

// Runs from both DestroySearcher and OnDestroy, and at any stage of a want, so it also drops
// handlers that are not subscribed at the time. Unsubscribe has to accept that.
void CatSearcher::UnsubscribeAll() {
  if (auto* pet = _catPet.Get()) {
    pet->CatSpawned.Unsubscribe(this, &CatSearcher::OnCatSpawned);
    pet->CatEndDay.Unsubscribe(this, &CatSearcher::OnCatEndDay);
    pet->StartGoToTargetNeed.Unsubscribe(this, &CatSearcher::RegistryNeedMet);
    pet->ComeToTargetNeedPosition.Unsubscribe(this, &CatSearcher::OnComeToTargetNeedPosition);
  }
}

// Lets go of the pet's events at once instead of leaving that to OnDestroy, so no new want reaches
// a searcher that is on its way out. `_removed` makes a second call do nothing.
void CatSearcher::DestroySearcher() {
  if (_removed) return;
  _removed = true;
  UnsubscribeAll();
  np::Destroy(this);
}

// Trades the spawn event for the want event. Dropping the first keeps another spawn from
// subscribing RegistryNeedMet twice.
void CatSearcher::OnCatSpawned() {
  auto* pet = _catPet.Get();
  if (!pet) return;
  pet->CatSpawned.Unsubscribe(this, &CatSearcher::OnCatSpawned);
  pet->StartGoToTargetNeed.Subscribe(this, &CatSearcher::RegistryNeedMet);
}

void CatSearcher::RegistryNeedMet(Need* need) {
  if (!need || !TryCheckTarget(need)) return;
  // Stored before UnSignAction runs, because the bowl searcher's override reads ActiveNeed to tell
  // water from food. The cached want point belongs to the previous need and is cleared with it.
  _activeNeed = need;
  _wantCatPetPoint.Reset();
  UnSignAction();
  if (auto* pet = _catPet.Get()) pet->ComeToTargetNeedPosition.Subscribe(this, &CatSearcher::OnComeToTargetNeedPosition);
}

// On the day before its removal day a searcher serves the want it has just taken and no later one.
void CatSearcher::UnSignAction() {
  // With DayRemove 4, day 2 gives 4 > 3 and nothing happens; day 3 gives 4 > 4, which is false, so
  // the searcher stops listening for wants. The arrival event is left alone, as RegistryNeedMet
  // subscribes to it right after this for the want just taken.
  if (DayRemove <= 0 || DayRemove > CurrentDay() + 1) return;
  if (auto* pet = _catPet.Get()) {
    pet->StartGoToTargetNeed.Unsubscribe(this, &CatSearcher::RegistryNeedMet);
    pet->CatEndDay.Unsubscribe(this, &CatSearcher::OnCatEndDay);
  }
  Unsign();
}

// The subscription lasts for one arrival and RegistryNeedMet renews it for the next want. The pet
// learns its current searcher before TryNeedMet starts the work that leads to DoneResult.
void CatSearcher::OnComeToTargetNeedPosition() {
  auto* pet = _catPet.Get();
  if (!pet) return;
  pet->ComeToTargetNeedPosition.Unsubscribe(this, &CatSearcher::OnComeToTargetNeedPosition);
  pet->SetCurrentCatSearcher(this);
  TryNeedMet();
}

// After this ActiveNeed and GetWantCatPetPoint answer null, so a caller that still needs an
// animation of the want point must fetch it first.
void CatSearcher::ResetResult() {
  _activeNeed.Reset();
  _wantCatPetPoint.Reset();
  _lastResult = false;
}

// The want point is looked up on the need's own object at the first request and then kept until
// the need changes or is reset.
WantCatPetPoint* CatSearcher::GetWantCatPetPoint() {
  Need* need = _activeNeed.Get();
  if (!need) return nullptr;
  if (!_wantCatPetPoint) _wantCatPetPoint = need->GetComponent<WantCatPetPoint>();
  return _wantCatPetPoint.Get();
}

// Without a pet the animation still runs its time with no animator or sound source, so whoever
// waits for its end is not left hanging.
void CatSearcher::PlayOnPet(CatAnimation* animation) {
  auto* pet = _catPet.Get();
  if (animation) animation->PlayAnimation(pet ? pet->GetAnimator() : nullptr, pet ? pet->GetAudioSource() : nullptr);
}

// ---- Food and water --------------------------------------------------------------------------

void CatBowlSearcher::LateAwake() {
  if (auto* days = _daysManager.Get()) days->EndDay.Subscribe(this, &CatBowlSearcher::OnEndDay);
}

void CatBowlSearcher::OnDestroy() {
  CatSearcher::OnDestroy();
  if (auto* days = _daysManager.Get()) days->EndDay.Unsubscribe(this, &CatBowlSearcher::OnEndDay);
  if (auto* placer = _bowlPlacer.Get()) placer->BowlSpawed.Unsubscribe(this, &CatBowlSearcher::OnBowlSpawed);
  UnsubscribeContainer();
}

// More than a test: a need with a FoodVariantSelector is passed on through ChoiseFood and refused
// here, so RegistryNeedMet neither stores it nor waits for the arrival. The choice thus begins
// when the pet sets out.
bool CatBowlSearcher::TryCheckTarget(Need* need) {
  const NeedType type = need->GetNeedType();
  if (type != NeedType::Food && type != NeedType::Water) return false;
  if (auto* selector = need->GetComponent<FoodVariantSelector>()) {
    ChoiseFood.Raise(need, Pet(), selector);
    return false;  // the food choice takes this want over
  }
  return true;
}

// A food want never stops the bowl searcher: only a water want counts against its removal day.
void CatBowlSearcher::UnSignAction() {
  Need* need = ActiveNeed();
  if (need && need->GetNeedType() == NeedType::Water) CatSearcher::UnSignAction();
}

BowlItemSpawned* CatBowlSearcher::Bowl() {
  if (!_bowlInventory)
    if (auto* placer = _bowlPlacer.Get()) _bowlInventory = placer->GetInventory();
  return _bowlInventory.Get();
}

BowlContainer* CatBowlSearcher::GetBowlContainer(Need* need) {
  BowlItemSpawned* bowl = Bowl();
  if (!bowl || !need) return nullptr;
  if (need->GetNeedType() == NeedType::Water) return bowl->WaterContainer();
  return bowl->EatContainer();
}

// Ends in one of three ways: no bowl reports false and waits for BowlSpawed; a container without
// food reports false and waits for FullyContainer; a full one starts Eating. After a failure the
// want stays active, and the awaited event brings control back here.
void CatBowlSearcher::TryNeedMet() {
  Need* need = ActiveNeed();
  if (!need) return;
  if (!Bowl()) {
    // Raised before Report, so a bowl placed or filled while the failure is still being played
    // waits for its end in AfterPlayingOut.
    _isLoadindEndAction = true;
    if (auto* placer = _bowlPlacer.Get(); placer && !_waitingBowl) {
      _waitingBowl = true;
      placer->BowlSpawed.Subscribe(this, &CatBowlSearcher::OnBowlSpawed);
    }
    Report(false);
    return;
  }
  if (!_currentContainer) _currentContainer = GetBowlContainer(need);
  BowlContainer* container = _currentContainer.Get();
  if (container && container->IsFullyBowlContainer() && container->GetFoodInBowl()) {
    StartRoutine(Eating(container->GetFoodInBowl()));
    return;
  }
  _isLoadindEndAction = true;
  if (container) {
    // The check can run several times on the same container; unsubscribing first leaves one
    // handler however often it does.
    container->FullyContainer.Unsubscribe(this, &CatBowlSearcher::OnFullyContainer);
    container->FullyContainer.Subscribe(this, &CatBowlSearcher::OnFullyContainer);
  }
  Report(false);
}

void CatBowlSearcher::OnBowlSpawed() {
  if (auto* placer = _bowlPlacer.Get()) placer->BowlSpawed.Unsubscribe(this, &CatBowlSearcher::OnBowlSpawed);
  _waitingBowl = false;
  if (_isLoadindEndAction)
    StartRoutine(AfterPlayingOut());
  else
    TryNeedMet();
}

void CatBowlSearcher::OnFullyContainer() {
  UnsubscribeContainer();
  if (_isLoadindEndAction)
    StartRoutine(AfterPlayingOut());
  else
    TryNeedMet();
}

// Waits at least one frame, then until ReportRoutine clears the flag, so the new check does not
// cut into the failure animation.
np::Routine CatBowlSearcher::AfterPlayingOut() {
  do co_await np::NextFrame();
  while (_isLoadindEndAction);
  TryNeedMet();
}

void CatBowlSearcher::UnsubscribeContainer() {
  if (auto* container = _currentContainer.Get()) container->FullyContainer.Unsubscribe(this, &CatBowlSearcher::OnFullyContainer);
}

// Waits for an earlier report to finish before raising the flag for its own. The food is only
// remembered here; ReportRoutine consumes it once the animation is over and the verdict is out.
np::Routine CatBowlSearcher::Eating(np::Ref<FoodInBowl> content) {
  co_await np::NextFrame();
  while (_isLoadindEndAction) co_await np::NextFrame();
  _lastFoodEating = content;
  _isLoadindEndAction = true;
  Report(true);
}

void CatBowlSearcher::Report(bool res) {
  SaveResult(res);
  StartRoutine(ReportRoutine(res));
}

np::Routine CatBowlSearcher::ReportRoutine(bool res) {
  co_await np::Seconds(_delayBeforeAction);
  // Fetched before ResetResult below, which clears the need that the want point is found through.
  WantCatPetPoint* want = GetWantCatPetPoint();
  CatAnimation* animation = want ? (res ? want->GetSuccessAnimation() : want->GetFailAnimation()) : nullptr;
  // Success lets go of the need and the container; failure keeps both, so the next TryNeedMet
  // checks the same want again.
  if (res) {
    ResetResult();
    _currentContainer.Reset();
  }
  if (animation) {
    PlayOnPet(animation);
    // Held as a Ref, so the wait also ends if the animation is destroyed while it plays.
    np::Ref<CatAnimation> playing = animation;
    while (playing && playing->IsPlaying()) co_await np::NextFrame();
  }
  // Cleared before the verdict goes out, which frees a routine waiting in AfterPlayingOut or
  // Eating to go on at its next frame.
  _isLoadindEndAction = false;
  DoneResult.Raise(res);
  if (res) {
    if (auto* eaten = _lastFoodEating.Get()) eaten->EatFood();
    _lastFoodEating.Reset();
  }
}

// With no bowl placed there is nothing to empty: the day ends all the same.
void CatBowlSearcher::OnEndDay() {
  BowlItemSpawned* bowl = Bowl();
  if (!bowl) return;
  // Empties both containers at the end of the day, whether or not the pet has visited them. The
  // casts give the two pointers the one type that the braced list needs.
  for (BowlContainer* container : {static_cast<BowlContainer*>(bowl->EatContainer()), static_cast<BowlContainer*>(bowl->WaterContainer())})
    if (container && container->IsFullyBowlContainer())
      if (FoodInBowl* content = container->GetFoodInBowl()) content->EatFood();
}

// ---- The food choice -------------------------------------------------------------------------

void CatChoiserFood::Start() {
  if (GameSessionData::CurrentDay > 2) {
    np::Destroy(this);
    return;
  }
  if (!_catBowlSearcher) _catBowlSearcher = GetComponent<CatBowlSearcher>();
  if (auto* searcher = _catBowlSearcher.Get()) searcher->ChoiseFood.Subscribe(this, &CatChoiserFood::OnChoiseFood);
}

void CatChoiserFood::OnDestroy() {
  if (auto* searcher = _catBowlSearcher.Get()) {
    searcher->ChoiseFood.Unsubscribe(this, &CatChoiserFood::OnChoiseFood);
    if (auto* placer = searcher->_bowlPlacer.Get()) placer->BowlSpawed.Unsubscribe(this, &CatChoiserFood::OnBowlSpawed);
  }
  if (auto* container = _bowlContainer.Get()) container->FullyContainer.Unsubscribe(this, &CatChoiserFood::OnFullyContainer);
}

// Takes a single want, as it unsubscribes here and destroys itself after the choice. The bowl
// searcher is made the pet's current one because the verdict is raised on its DoneResult.
void CatChoiserFood::OnChoiseFood(Need* need, CatPet* pet, FoodVariantSelector* selector) {
  _catPet = pet;
  _foodVariantSelector = selector;
  _need = need;
  CatBowlSearcher* searcher = _catBowlSearcher.Get();
  if (!searcher) return;
  if (pet) pet->SetCurrentCatSearcher(searcher);
  searcher->ChoiseFood.Unsubscribe(this, &CatChoiserFood::OnChoiseFood);
  TakeContainer();
}

// A variant want before any bowl exists waits for the bowl to be placed.
void CatChoiserFood::TakeContainer() {
  CatBowlSearcher* searcher = _catBowlSearcher.Get();
  BowlContainer* container = searcher ? searcher->GetBowlContainer(_need.Get()) : nullptr;
  if (!container) {
    BowlPlacer* placer = searcher ? searcher->_bowlPlacer.Get() : nullptr;
    // The flag keeps a repeated call from subscribing twice; OnBowlSpawed clears it before trying
    // again.
    if (placer && !_waitingBowl) {
      _waitingBowl = true;
      placer->BowlSpawed.Subscribe(this, &CatChoiserFood::OnBowlSpawed);
    }
    return;
  }
  _bowlContainer = container;
  // Food already in the bowl decides at once. Otherwise the choice waits for the filling with no
  // time limit, and no failure is reported.
  if (container->IsFullyBowlContainer() && container->GetFoodInBowl()) {
    ThrowSelector();
    return;
  }
  container->FullyContainer.Subscribe(this, &CatChoiserFood::OnFullyContainer);
}

void CatChoiserFood::OnBowlSpawed() {
  if (auto* searcher = _catBowlSearcher.Get())
    if (auto* placer = searcher->_bowlPlacer.Get()) placer->BowlSpawed.Unsubscribe(this, &CatChoiserFood::OnBowlSpawed);
  _waitingBowl = false;
  TakeContainer();
}

void CatChoiserFood::OnFullyContainer() {
  if (auto* container = _bowlContainer.Get()) container->FullyContainer.Unsubscribe(this, &CatChoiserFood::OnFullyContainer);
  ThrowSelector();
}

void CatChoiserFood::ThrowSelector() {
  BowlContainer* container = _bowlContainer.Get();
  FoodInBowl* content = container ? container->GetFoodInBowl() : nullptr;
  if (!content) return;
  const TypesFood kind = content->TypeFoodInBowl();
  // Sent before DoneResult, so the day's points are replaced before the want is reported as done.
  // Dry food, for example, sends 1, which selects the list whose TypeVariant is 1.
  if (auto* selector = _foodVariantSelector.Get()) selector->SelectVariant(static_cast<int>(kind));
  // Dry food adds a sound, from the controller's audio source or else from the pet's, but the
  // verdict below is still true.
  if (kind == TypesFood::DryFood && _audioClipWrongFood) {
    auto* hub = _gameController.Get();
    np::AudioSource* source = hub ? hub->GetAudio() : nullptr;
    if (!source)
      if (auto* pet = _catPet.Get()) source = pet->GetAudioSource();
    if (source) source->PlayOneShot(_audioClipWrongFood.Get());
  }
  if (auto* searcher = _catBowlSearcher.Get()) searcher->DoneResult.Raise(true);
  np::Destroy(this);
}

// ---- Sleep -----------------------------------------------------------------------------------

void CatLoungerSearcher::OnDestroy() {
  CatSearcher::OnDestroy();
  if (auto* placer = _loungerPlacer.Get()) placer->LoungerSpawned.Unsubscribe(this, &CatLoungerSearcher::OnLoungerSpawned);
  if (auto* pet = Pet())
    if (auto* mover = pet->GetCatPetMover()) mover->MoveComplete.Unsubscribe(this, &CatLoungerSearcher::OnMoveComplete);
}

bool CatLoungerSearcher::TryCheckTarget(Need* need) { return need->GetNeedType() == NeedType::Sleep; }

void CatLoungerSearcher::TryNeedMet() {
  if (!_loungerItem)
    if (auto* placer = _loungerPlacer.Get()) _loungerItem = placer->GetInventory();
  if (_loungerItem) {
    WalkToLounger();
    return;
  }
  if (auto* placer = _loungerPlacer.Get()) {
    placer->LoungerSpawned.Unsubscribe(this, &CatLoungerSearcher::OnLoungerSpawned);
    placer->LoungerSpawned.Subscribe(this, &CatLoungerSearcher::OnLoungerSpawned);
  }
  ReportFalse();
}

// Only remembers the lounger. IdleWait or CatLieOnFloor starts the walk when its turn comes, so a
// failure animation under way plays to its end.
void CatLoungerSearcher::OnLoungerSpawned(CatLoungerItem* lounger) {
  if (auto* placer = _loungerPlacer.Get()) placer->LoungerSpawned.Unsubscribe(this, &CatLoungerSearcher::OnLoungerSpawned);
  _loungerItem = lounger;
}

void CatLoungerSearcher::WalkToLounger() {
  CatLoungerItem* lounger = _loungerItem.Get();
  CatPet* pet = Pet();
  CatPetMover* mover = pet ? pet->GetCatPetMover() : nullptr;
  // No walk starts during the failure phase (`_catIsLie`), and none while one is under way, which
  // would subscribe OnMoveComplete a second time.
  if (_catIsLie || _walking || !lounger || !mover) return;
  _walking = true;
  mover->MoveComplete.Subscribe(this, &CatLoungerSearcher::OnMoveComplete);
  mover->TrackPosition(lounger->gameObject(), false);
}

// MoveComplete belongs to the mover and not to this walk alone, so the subscription is given up as
// soon as the walk ends.
void CatLoungerSearcher::OnMoveComplete(bool) {
  _walking = false;
  if (auto* pet = Pet())
    if (auto* mover = pet->GetCatPetMover()) mover->MoveComplete.Unsubscribe(this, &CatLoungerSearcher::OnMoveComplete);
  ReportTrue();
}

// The verdict waits for the success animation, or goes out at once when there is none. ResetResult
// comes after DoneResult, so handlers can still read the need and the result.
void CatLoungerSearcher::ReportTrue() {
  SaveResult(true);
  WantCatPetPoint* want = GetWantCatPetPoint();
  CatAnimation* success = want ? want->GetSuccessAnimation() : nullptr;
  if (!success) {
    DoneResult.Raise(true);
    ResetResult();
    return;
  }
  success->EndPlayAnimation.Subscribe(this, &CatLoungerSearcher::OnSuccessEnd);
  PlayOnPet(success);
}

void CatLoungerSearcher::OnSuccessEnd(CatAnimation* animation) {
  animation->EndPlayAnimation.Unsubscribe(this, &CatLoungerSearcher::OnSuccessEnd);
  DoneResult.Raise(true);
  ResetResult();
}

// Alternates between two phases. The first call sets `_isQueueSleep` and waits in IdleWait; the
// second clears it, reports false and plays the failure; CatLieOnFloor then calls again and the
// waiting starts over. This repeats until a lounger is there or the need is gone.
void CatLoungerSearcher::ReportFalse() {
  if (!_isQueueSleep) {
    _isQueueSleep = true;
    StartRoutine(IdleWait());
    return;
  }
  _catIsLie = true;
  // Must be cleared before CatLieOnFloor can call back: left set, and with no failure animation,
  // the two methods would call each other without end.
  _isQueueSleep = false;
  DoneResult.Raise(false);  // the pet meows
  WantCatPetPoint* want = GetWantCatPetPoint();
  CatAnimation* fail = want ? want->GetFailAnimation() : nullptr;
  if (!fail) {
    CatLieOnFloor();
    return;
  }
  fail->EndPlayAnimation.Subscribe(this, &CatLoungerSearcher::OnFailEnd);
  PlayOnPet(fail);
}

void CatLoungerSearcher::OnFailEnd(CatAnimation* animation) {
  animation->EndPlayAnimation.Unsubscribe(this, &CatLoungerSearcher::OnFailEnd);
  CatLieOnFloor();
}

np::Routine CatLoungerSearcher::IdleWait() {
  co_await np::Seconds(_durationIdleWhetWaitLounger);
  // The need can have been reset during the wait; the cycle then stops here.
  if (!ActiveNeed()) co_return;
  if (_loungerItem)
    WalkToLounger();
  else
    ReportFalse();
}

void CatLoungerSearcher::CatLieOnFloor() {
  Need* need = ActiveNeed();
  if (!need || need->GetNeedType() != NeedType::Sleep) return;
  // Has to fall before WalkToLounger, which does nothing while it is set.
  _catIsLie = false;
  if (_loungerItem)
    WalkToLounger();
  else
    ReportFalse();
}

// ---- Music -----------------------------------------------------------------------------------

void BoomBoxSearcher::LateAwake() {
  // Subscribed from the start and not at the pet's arrival, so music switched on earlier is
  // already known when TryNeedMet asks.
  if (auto* music = _boomBoxItem.Get()) {
    music->MusicPlay.Subscribe(this, &BoomBoxSearcher::OnMusicPlay);
    music->MusicStop.Subscribe(this, &BoomBoxSearcher::OnMusicStop);
  }
}

void BoomBoxSearcher::OnDestroy() {
  CatSearcher::OnDestroy();
  if (auto* music = _boomBoxItem.Get()) {
    music->MusicPlay.Unsubscribe(this, &BoomBoxSearcher::OnMusicPlay);
    music->MusicStop.Unsubscribe(this, &BoomBoxSearcher::OnMusicStop);
  }
}

bool BoomBoxSearcher::TryCheckTarget(Need* need) { return !_finished && need->GetNeedType() == NeedType::Music; }

void BoomBoxSearcher::OnMusicPlay(float) {
  if (_catInTargetPosition) {
    // Ends the loop in WaitMusic at its next test; that routine then sees `_isPlayMusic` and goes
    // on to Listen. Before the arrival only the flag below is set.
    _currentTimeWaitMusic = 0;
    if (auto* music = _boomBoxItem.Get()) music->MusicPlay.Unsubscribe(this, &BoomBoxSearcher::OnMusicPlay);
  }
  _isPlayMusic = true;
}

void BoomBoxSearcher::TryNeedMet() {
  _catInTargetPosition = true;
  if (_isPlayMusic) {
    Listen();
    return;
  }
  if (auto* pet = Pet()) pet->PlayMeow();
  if (WantCatPetPoint* want = GetWantCatPetPoint()) PlayOnPet(want->GetFailAnimation());
  _currentTimeWaitMusic = _timeWaitMusic;
  StartRoutine(WaitMusic());
}

// Counts down by frame time: a wait of 1 second at 0.25 seconds a frame goes 0.75, 0.5, 0.25, 0
// and ends after four frames.
np::Routine BoomBoxSearcher::WaitMusic() {
  while (_currentTimeWaitMusic > 0) {
    co_await np::NextFrame();
    _currentTimeWaitMusic -= np::Time::deltaTime();
  }
  if (_isPlayMusic) {
    Listen();
    co_return;
  }
  // Without music the want times out and still counts as met.
  if (auto* music = _boomBoxItem.Get()) music->MusicPlay.Unsubscribe(this, &BoomBoxSearcher::OnMusicPlay);
  _isPlayMusic = false;
  Finish();
}

// Reports nothing yet: the want is met when the music stops, and `_catIsListenMusic` tells
// OnMusicStop that the pet was listening.
void BoomBoxSearcher::Listen() {
  _catIsListenMusic = true;
  if (WantCatPetPoint* want = GetWantCatPetPoint()) PlayOnPet(want->GetSuccessAnimation());
}

void BoomBoxSearcher::OnMusicStop() {
  _isPlayMusic = false;
  if (_catIsListenMusic) {
    _catIsListenMusic = false;
    if (WantCatPetPoint* want = GetWantCatPetPoint()) PlayOnPet(want->GetSuccessAnimation());
    Finish();
  }
}

// Lets the verdict out once. `_finished` also makes TryCheckTarget refuse further music needs
// during the half second before RemoveLater takes the searcher away.
void BoomBoxSearcher::Finish() {
  if (_finished) return;
  _finished = true;
  if (auto* music = _boomBoxItem.Get()) music->MusicStop.Unsubscribe(this, &BoomBoxSearcher::OnMusicStop);
  DoneResult.Raise(true);
  StartRoutine(RemoveLater());
}

np::Routine BoomBoxSearcher::RemoveLater() {
  co_await np::Seconds(0.5);
  DestroySearcher();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_INTERFACE(IMusicSource) {}
// DayRemove is registered here on the base; the searchers below name CatSearcher as their parent
// and list their own fields alone.
NP_REGISTER_ABSTRACT(CatSearcher, Component) { type.Field("DayRemove", &CatSearcher::DayRemove); }
NP_REGISTER(CatBowlSearcher, CatSearcher) {
  type.Field("_bowlPlacer", &CatBowlSearcher::_bowlPlacer)
      .Field("_delayBeforeAction", &CatBowlSearcher::_delayBeforeAction)
      .Field("_daysManager", &CatBowlSearcher::_daysManager);
}
NP_REGISTER(CatChoiserFood, Component) {
  type.Field("_audioClipWrongFood", &CatChoiserFood::_audioClipWrongFood)
      .Field("_gameController", &CatChoiserFood::_gameController)
      .Field("_catBowlSearcher", &CatChoiserFood::_catBowlSearcher);
}
// CatLieOnFloor is also registered as an operation, which is why it checks the active need itself
// before acting.
NP_REGISTER(CatLoungerSearcher, CatSearcher) {
  type.Field("_durationIdleWhetWaitLounger", &CatLoungerSearcher::_durationIdleWhetWaitLounger)
      .Field("_loungerPlacer", &CatLoungerSearcher::_loungerPlacer)
      .Operation("CatLieOnFloor", &CatLoungerSearcher::CatLieOnFloor);
}
NP_REGISTER(BoomBoxSearcher, CatSearcher) {
  type.Field("_boomBoxItem", &BoomBoxSearcher::_boomBoxItem).Field("_timeWaitMusic", &BoomBoxSearcher::_timeWaitMusic);
}
