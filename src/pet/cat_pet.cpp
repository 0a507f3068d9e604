/*
 * Runs the pet through its day as a chain of callbacks. WelcomToHome puts it in the house,
 * SelectAction takes the next point of the day's script and starts a walk, a hold or an animation,
 * and the event that ends the step leads back to SelectAction until the script is empty. The walk,
 * hold and animation handlers unsubscribe before they go on, so one step has one continuation.
 * CatGenerator and PointEnterHouse decide when and where the pet appears, and CatItem ends its
 * life. The want bubble, its turning and the pet's head follow the events and state of CatPet and
 * CatPetNavigator.
 */
#include "pet/cat_pet.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/containers/boxes.hpp"
#include "pet/cat_pet_mover.hpp"
#include "pet/cat_searcher.hpp"
#include "player/brain_player.hpp"
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

namespace {
int Today() { return GameSessionData::CurrentDay; }

// Depth first, in child order, without testing the root itself. A match deep under the first child
// is therefore found before the second child is looked at.
np::Transform* FindDescendant(np::Transform& root, std::string_view name) {
  for (np::Transform* child : root.children()) {
    if (child->gameObject().name() == name) return child;
    if (np::Transform* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

void CatPet::Awake() {
  _animator = GetComponentInChildren<np::Animator>(true);
  _audioSource = GetComponent<np::AudioSource>();
  _catItem = GetComponent<CatItem>();
  if (auto* item = _catItem.Get()) item->EndLive.Subscribe(this, &CatPet::OnEndLive);
  // Hands the mover its way back to the pet; the accessor looks the mover up on first use.
  if (auto* mover = GetCatPetMover()) mover->SetCatPet(this);
}

void CatPet::OnDestroy() {
  if (auto* item = _catItem.Get()) item->EndLive.Unsubscribe(this, &CatPet::OnEndLive);
}

np::Animator* CatPet::GetAnimator() {
  // The body (with its animator) may arrive after the pet's own creation.
  if (!_animator) _animator = GetComponentInChildren<np::Animator>(true);
  return _animator.Get();
}

np::AudioSource* CatPet::GetAudioSource() { return _audioSource.Get(); }

CatPetMover* CatPet::GetCatPetMover() {
  if (!_catPetMover) _catPetMover = GetComponent<CatPetMover>();
  return _catPetMover.Get();
}

CatPetNavigator* CatPet::GetCatPetNavigator() {
  if (!_catPetNavigator) _catPetNavigator = GetComponent<CatPetNavigator>();
  return _catPetNavigator.Get();
}

// Passes on the item's EndLive. CheckLive raises it before destroying the object, so listeners can
// still reach the pet here.
void CatPet::OnEndLive() { CatRemoved.Raise(); }

void CatPet::PlayMeow() { PlayAudio(_meowDemand.Get()); }

void CatPet::PlayAudio(const std::shared_ptr<np::AudioClip>& clip) {
  if (auto* source = _audioSource.Get(); source && clip) source->PlayOneShot(clip);
}

// -1 stands for "no value" and selects the default pause. 0 is a real value and means no pause.
void CatPet::SetCurrntDuration(float val) { _currentDurationWaiting = val > -1 ? val : _durationWaitBetweenActions; }

// Reading consumes the value: the field holds -1 until SelectAction or SetCurrntDuration sets the
// next one.
float CatPet::GetDurationAndReset() {
  const float d = _currentDurationWaiting;
  _currentDurationWaiting = -1;
  return d;
}

void CatPet::Respawn() {
  if (auto* mover = GetCatPetMover()) mover->SpawnToPoint(_respawnPoint);
}

// Runs at each welcome: _doneAll is cleared every time, but CatSpawned is raised only on the first
// arrival.
void CatPet::SetHomeStatus() {
  _doneAll = false;
  if (_imHome) return;
  _imHome = true;
  CatSpawned.Raise();
}

// On day 1 the pet jumps to the marker and its first action waits for JumpComplete. On other days,
// or without a mover, it is put there at once with the marker's rotation and starts its script in
// the same call.
void CatPet::WelcomToHome(ILivePoint& livePoint) {
  if (!_imHome) gameObject().SetActive(true);
  np::GameObject& marker = livePoint.GetTransformPoint();
  CatPetMover* mover = GetCatPetMover();
  if (Today() == 1 && mover) {
    // Subscribed before the jump starts, so a completion raised inside Jump isn't missed.
    mover->JumpComplete.Subscribe(this, &CatPet::OnJumpComplete);
    mover->Jump(marker);
    if (auto* source = _audioSource.Get(); source && source->clip()) source->PlayOneShot(source->clip());
    SetHomeStatus();
    return;
  }
  if (mover)
    mover->SpawnToPoint(marker.transform().position());
  else
    transform().SetPosition(marker.transform().position());
  transform().SetRotation(marker.transform().rotation());
  SetHomeStatus();
  SelectAction();
}

void CatPet::OnJumpComplete() {
  if (auto* mover = GetCatPetMover()) mover->JumpComplete.Unsubscribe(this, &CatPet::OnJumpComplete);
  StartPauseThenNext(_durationWaitBetweenActions);
}

// Starts one step and returns; the step's own end event calls back here. The day's script is
// fetched on the first call and kept until LastActionDay, and the wake animation plays only at
// that fetch. While no script is found, the next call asks again.
void CatPet::SelectAction() {
  if (!_currentDayEvent) {
    if (auto* controller = _dayEventsController.Get()) _currentDayEvent = controller->GetCatPetDayEvents(Today());
    if (auto* events = _currentDayEvent.Get())
      if (auto* wake = events->GetComponent<CatDefaultAnimationNextDay>()) wake->PlayDefaultAnimation(GetAnimator(), GetAudioSource());
  }
  CatPetDayEvents* events = _currentDayEvent.Get();
  if (!events) return;  // no script today: the pet stays where it was put
  CatPetPoint* point = events->GetCatPetFirstPointWithRemove();
  // No point left means that the day's script is finished.
  if (!point) {
    LastActionDay();
    return;
  }
  _catPetPoint = point;
  // A delay of -1 takes the default pause, 2.5 is kept as 2.5, and 0 is kept as no pause at all.
  _currentDurationWaiting = point->DelayAfterAnimation() > -1 ? point->DelayAfterAnimation() : _durationWaitBetweenActions;
  CatPetMover* mover = GetCatPetMover();
  switch (point->GetTypePoint()) {
    case PointType::Stationary: {
      // A hold ends with ResetStationaryPosition, not with its animation: the animation's end
      // isn't listened for, and the next action follows the release without a pause.
      auto* hold = static_cast<StationaryCatPetPoint*>(point);
      _currentStationaryCatPetPoint = hold;
      hold->ResetStationaryPosition.Subscribe(this, &CatPet::OnResetStationaryPosition);
      hold->RunHold();
      if (CatAnimation* animation = hold->GetAnimation()) animation->PlayAnimation(GetAnimator(), GetAudioSource());
      return;
    }
    case PointType::Teleporting:
      if (mover)
        mover->SpawnToPoint(point->transform().position());
      else
        transform().SetPosition(point->transform().position());
      if (point->IsApplyRotationPoint()) transform().SetRotation(point->transform().rotation());
      // The 0 replaces the point's delay: without an animation the next point is chosen within
      // this same call.
      ArrivalStep(0);
      return;
    default:
      break;
  }
  // The remaining kinds of point have to be walked to. Returning here starts nothing that could
  // call SelectAction again.
  if (!mover) {
    np::Log::Error("CatPet: " + gameObject().name() + " has no CatPetMover; the day script stops");
    return;
  }
  if (point->GetComponent<ActionCatPetPoint>()) {
    // A priority move reports through its own event, UnknowMoveComplete, and sets no face look
    // beforehand.
    if (point->IsPriorityMove()) {
      mover->UnknowMoveComplete.Subscribe(this, &CatPet::OnUnknowMoveComplete);
      mover->TrackUnknowMove(*point);
      return;
    }
    // Subscribed before the walk starts, since the mover may already be at the point and complete
    // at once.
    mover->MoveComplete.Subscribe(this, &CatPet::OnMoveComplete);
    if (point->IsApplyRotationPoint()) mover->SetFaceLook(&point->gameObject());
    mover->GoToPosition(*point);
    return;
  }
  Need* need = point->GetComponent<Need>();
  if (!need) {
    np::Log::Error("CatPet: the point " + point->gameObject().name() +
                   " is neither an action nor a want (no ActionCatPetPoint, no Need); skipped");
    // Goes straight on to the next point, so one wrong point doesn't end the day.
    StartPauseThenNext(0);
    return;
  }
  // Raised before the walk, so NeedSpriteSpawner shows the bubble while the pet is still on its
  // way.
  StartGoToTargetNeed.Raise(need);
  mover->MoveComplete.Subscribe(this, &CatPet::OnNeedMoveComplete);
  if (point->IsApplyRotationPoint()) mover->SetFaceLook(&need->gameObject());
  mover->GoToPosition(*point);
}

// The bool isn't used: the script goes on whatever it says.
void CatPet::OnMoveComplete(bool) {
  if (auto* mover = GetCatPetMover()) mover->MoveComplete.Unsubscribe(this, &CatPet::OnMoveComplete);
  ArrivalStep(GetDurationAndReset());
}

void CatPet::OnUnknowMoveComplete() {
  if (auto* mover = GetCatPetMover()) mover->UnknowMoveComplete.Unsubscribe(this, &CatPet::OnUnknowMoveComplete);
  ArrivalStep(GetDurationAndReset());
}

// The chain pauses here. Reaching the place doesn't satisfy the want; the script goes on only when
// the searcher given to SetCurrentCatSearcher reports true to OnDoneResult. The pause chosen for
// the point stays unread until then.
void CatPet::OnNeedMoveComplete(bool) {
  if (auto* mover = GetCatPetMover()) mover->MoveComplete.Unsubscribe(this, &CatPet::OnNeedMoveComplete);
  ComeToTargetNeedPosition.Raise();
}

// Only one searcher is listened to at a time: the previous one is unsubscribed first, and null
// just detaches it.
void CatPet::SetCurrentCatSearcher(CatSearcher* searcher) {
  if (auto* old = _currentCatSearcher.Get()) old->DoneResult.Unsubscribe(this, &CatPet::OnDoneResult);
  _currentCatSearcher = searcher;
  if (searcher) searcher->DoneResult.Subscribe(this, &CatPet::OnDoneResult);
}

// False makes the pet meow and keeps the subscription, so the searcher can report again. True
// detaches it, lets the bubble go through TargetNeedComplete and continues the script.
void CatPet::OnDoneResult(bool result) {
  if (!result) {
    PlayMeow();
    return;
  }
  if (auto* searcher = _currentCatSearcher.Get()) searcher->DoneResult.Unsubscribe(this, &CatPet::OnDoneResult);
  _currentCatSearcher.Reset();
  TargetNeedComplete.Raise();
  ArrivalStep(GetDurationAndReset());
}

void CatPet::OnResetStationaryPosition() {
  if (auto* hold = _currentStationaryCatPetPoint.Get())
    hold->ResetStationaryPosition.Unsubscribe(this, &CatPet::OnResetStationaryPosition);
  _currentStationaryCatPetPoint.Reset();
  SelectAction();
}

// `pause` counts only when the point has no animation. Otherwise the pet waits for the animation
// to end, and OnAnimationEnd takes the pause from the animation's OverTime.
void CatPet::ArrivalStep(float pause) {
  CatPetPoint* point = _catPetPoint.Get();
  CatAnimation* animation = point ? point->GetAnimation() : nullptr;
  if (!animation) {
    StartPauseThenNext(pause);
    return;
  }
  // Stored and subscribed before playing, so an animation that ends at once is still heard.
  _waitingAnimation = animation;
  animation->EndPlayAnimation.Subscribe(this, &CatPet::OnAnimationEnd);
  animation->PlayAnimation(GetAnimator(), GetAudioSource());
}

void CatPet::OnAnimationEnd(CatAnimation* animation) {
  animation->EndPlayAnimation.Unsubscribe(this, &CatPet::OnAnimationEnd);
  _waitingAnimation.Reset();
  StartPauseThenNext(animation->OverTime);
}

void CatPet::StartPauseThenNext(float duration) {
  // Without a pause the next step is started first and TargetPointComplete follows, so a listener
  // may already find the pet on its new point. PauseThenNext does it the other way round: the
  // event first, then the next step.
  if (duration == 0) {
    SelectAction();
    TargetPointComplete.Raise();
    return;
  }
  StartRoutine(PauseThenNext(duration));
}

np::Routine CatPet::PauseThenNext(float duration) {
  co_await np::Seconds(duration);
  TargetPointComplete.Raise();
  SelectAction();
}

// CatEndDay is raised while the script still exists. Dropping the reference afterwards is what
// makes the next SelectAction fetch the new day's script.
void CatPet::LastActionDay() {
  CatEndDay.Raise();
  if (auto* events = _currentDayEvent.Get()) events->Delete();
  _currentDayEvent.Reset();
  _catPetPoint.Reset();
  _doneAll = true;
  auto* item = _catItem.Get();
  // Hides the pet at the end of the day before its last one: with a last day of 5, the test 5 <= 4
  // + 1 holds on day 4, while on day 3 it doesn't. A value of 0 or less means there is no last
  // day.
  if (item && item->LastDayOfLive() > 0 && item->LastDayOfLive() <= Today() + 1) gameObject().SetActive(false);
}

void CatItem::Start() {
  // Still in its carrier box (unless the box was opened before this first frame).
  auto* pet = GetComponent<CatPet>();
  if (Today() == 1 && !_ended && !(pet && pet->ImHome())) gameObject().SetActive(false);
  if (auto* days = _daysManager.Get()) days->NextDay.Subscribe(this, &CatItem::CheckLive);
  // Checked at once as well, since a game can start on or after the last day without a NextDay
  // event having been heard.
  CheckLive();
}

void CatItem::OnDestroy() {
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &CatItem::CheckLive);
}

// A day started past the last day of life (a later day chosen in the day selection) also ends it.
void CatItem::CheckLive() {
  // With _endDayLive 5, day 4 passes, and day 5 or a jump to day 7 ends the life. 0 or less never
  // ends it.
  if (_ended || _endDayLive <= 0 || Today() < _endDayLive) return;
  // Set before EndLive is raised, so a second check returns at the guard above.
  _ended = true;
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &CatItem::CheckLive);
  EndLive.Raise();
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void CatPetNavigator::Awake() {
  SetEnabled(false);
  Activate();
}

// The radius is squared once, for comparison with squared distances in CheckZone; a changed
// _lookRadius takes effect only after another Activate. The player reference is taken together
// with the pet, so it isn't looked up again once the pet is known.
void CatPetNavigator::Activate() {
  if (!_catPet) {
    _catPet = GetComponent<CatPet>();
    if (auto* pet = _catPet.Get()) _brainPlayer = pet->GetBrainPlayer();
  }
  _sqrtLookRadius = _lookRadius * _lookRadius;
  SetEnabled(true);
  _isOn = true;
}

np::Transform* CatPetNavigator::GetTargetPlayer() const {
  auto* brain = _brainPlayer.Get();
  return brain ? &brain->transform() : nullptr;
}

// Clears the zone state without raising CanSeePlayer. CheckZone then returns early and LateUpdate
// leaves the head to the animation.
void CatPetNavigator::OffNavigator() {
  _isOn = false;
  _playerInViewZone = false;
}

void CatPetNavigator::ChangeStatePlayerInViewZone(bool state) {
  if (state == _playerInViewZone) return;
  _playerInViewZone = state;
  CanSeePlayer.Raise(state);
}

// Raises CanSeePlayer only when the player crosses the border, not in every frame. With a radius
// of 3 the limit is 9: a player 2 away gives 4 and is inside, one exactly 3 away gives 9 and is
// outside.
void CatPetNavigator::CheckZone() {
  if (!_isOn) return;
  np::Transform* player = GetTargetPlayer();
  if (!player) return;
  const np::Vec3 d = player->position() - transform().position();
  const bool inside = _sqrtLookRadius > glm::dot(d, d);  // exactly at the radius counts as outside
  if (inside && !_playerInViewZone) {
    _playerInViewZone = true;
    CanSeePlayer.Raise(true);
  } else if (!inside && _playerInViewZone) {
    _playerInViewZone = false;
    CanSeePlayer.Raise(false);
  }
}

void CatPetNavigator::Update() { CheckZone(); }

// After the animation has posed the head: turn it to the player's eyes, within a limit.
void CatPetNavigator::LateUpdate() {
  if (!_playerInViewZone) return;
  // The tree is searched once, when the player first comes into view. The flag, not the reference,
  // records this, so a model without a "Head" isn't searched every frame.
  if (!_headLookedUp) {
    if (np::Transform* head = FindDescendant(transform(), "Head")) _head = &head->gameObject();
    _headLookedUp = true;
  }
  np::GameObject* head = _head.Get();
  np::Transform* player = GetTargetPlayer();
  if (!head || !player) return;
  np::Vec3 eyes = player->position() + np::Vec3(0, 1.6f, 0);
  np::Vec3 dir = eyes - head->transform().position();
  // A zero-length direction can't be normalized; the head then keeps its animated pose for this
  // frame.
  if (glm::dot(dir, dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  const np::Quat body = transform().rotation();
  const np::Quat want = np::LookRotation(dir);
  // The angle is measured from the body, not from the head's animated pose. With a limit of 60, a
  // player 90 to the side turns the head 60 towards him, and one 40 to the side is faced fully.
  const float angle = np::AngleBetween(body, want);
  const np::Quat look = angle > _headTurnLimit ? np::RotateTowards(body, want, _headTurnLimit) : want;
  head->transform().SetRotation(look);
}

// _subscribedPet records whether CatRemoved is being listened to, so later code unsubscribes only
// from a pet it has subscribed to. On the first day there may be no pet yet; PointEnterHouse
// supplies it through SetCatPet.
void CatGenerator::Start() {
  if (auto* days = _daysManager.Get()) days->NextDay.Subscribe(this, &CatGenerator::OnNextDay);
  if (auto* pet = _catPet.Get()) {
    pet->CatRemoved.Subscribe(this, &CatGenerator::OnCatRemoved);
    _subscribedPet = true;
  }
  // A game started on a later day: the pet was bought on the first, so it is in the house.
  if (Today() > 1 && _catPet && !_catPet->ImHome()) Generate();
}

void CatGenerator::OnDestroy() {
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &CatGenerator::OnNextDay);
  if (auto* pet = _catPet.Get(); pet && _subscribedPet) pet->CatRemoved.Unsubscribe(this, &CatGenerator::OnCatRemoved);
}

// Moves the CatRemoved subscription from the old pet to the new one. Setting the same pet again
// returns early and so can't subscribe twice.
void CatGenerator::SetCatPet(CatPet* pet) {
  if (_catPet.Get() == pet) return;
  if (auto* old = _catPet.Get(); old && _subscribedPet) old->CatRemoved.Unsubscribe(this, &CatGenerator::OnCatRemoved);
  _catPet = pet;
  _subscribedPet = false;
  if (pet) {
    pet->CatRemoved.Subscribe(this, &CatGenerator::OnCatRemoved);
    _subscribedPet = true;
  }
}

void CatGenerator::OnNextDay() {
  // A pet that hasn't entered the house yet isn't placed by a new day.
  if (auto* pet = _catPet.Get(); pet && pet->ImHome()) Generate();
}

void CatGenerator::CreateRestore(Item* item) {
  // No item means no pet to restore: emptying the list lets Delete remove the generator.
  if (!item) {
    _catPetSpawnDatas.clear();
    Delete();
    return;
  }
  if (!_catPet) SetCatPet(item->GetComponent<CatPet>());
  Generate();
}

// Sorts the places by day. With places for days 1, 3 and 5 on day 3, the place for 5 waits, the
// one for 3 receives the pet and the one for 1 is destroyed. Today's place stays in the list until
// a later day clears it.
void CatGenerator::Generate() {
  const int today = Today();
  CatPet* pet = _catPet.Get();
  // Runs backwards, so erasing entry i doesn't shift the entries still to be visited.
  for (size_t i = _catPetSpawnDatas.size(); i-- > 0;) {
    CatPetSpawner* spawner = _catPetSpawnDatas[i].Get();
    if (!spawner) {
      _catPetSpawnDatas.erase(_catPetSpawnDatas.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (spawner->DayNumber() == today) {
      if (pet) pet->WelcomToHome(*spawner);
    } else if (spawner->DayNumber() < today) {
      np::Destroy(spawner->gameObject());
      _catPetSpawnDatas.erase(_catPetSpawnDatas.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  Delete();
}

// Does nothing while places remain, so Generate can call it every time. Once the list is empty the
// generator has no more work and removes itself.
void CatGenerator::Delete() {
  if (!_catPetSpawnDatas.empty()) return;
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &CatGenerator::OnNextDay);
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void CatGenerator::OnCatRemoved() {
  if (auto* pet = _catPet.Get(); pet && _subscribedPet) pet->CatRemoved.Unsubscribe(this, &CatGenerator::OnCatRemoved);
  _subscribedPet = false;
  _catPet.Reset();
  // Emptied first, because Delete removes the generator only when no places are left.
  _catPetSpawnDatas.clear();
  Delete();
}

void PointEnterHouse::Awake() {
  if (Today() != 1) {
    // Destroys only this component; the object it sits on stays.
    np::Destroy(this);
    return;
  }
  if (auto* box = _closedBox.Get()) box->Unpack.Subscribe(this, &PointEnterHouse::OnUnpack);
}

void PointEnterHouse::OnDestroy() {
  if (auto* box = _closedBox.Get()) box->Unpack.Unsubscribe(this, &PointEnterHouse::OnUnpack);
}

// Moves the Unpack subscription to the new carrier, so a replaced one can no longer bring the pet
// in.
void PointEnterHouse::SetClosedBox(CatCloseBox* box) {
  if (auto* old = _closedBox.Get()) old->Unpack.Unsubscribe(this, &PointEnterHouse::OnUnpack);
  _closedBox = box;
  if (box) box->Unpack.Subscribe(this, &PointEnterHouse::OnUnpack);
}

void PointEnterHouse::ProductInHome(Item& item, bool) {
  auto* carrier = item.GetComponent<CatCloseBox>();
  if (!carrier) {
    np::Log::Error("PointEnterHouse: the cat's parcel held \"", item.gameObject().name(), "\", not a carrier; the pet stays out");
    return;
  }
  SetClosedBox(carrier);
}

// Without a separate start point, this object is the spot the pet jumps to.
np::GameObject& PointEnterHouse::GetTransformPoint() {
  np::GameObject* start = _startPoint.Get();
  return start ? *start : gameObject();
}

void PointEnterHouse::OnUnpack(Item* item) {
  // The carrier is handled once; the reference itself is kept, as its position is needed below.
  if (auto* box = _closedBox.Get()) box->Unpack.Unsubscribe(this, &PointEnterHouse::OnUnpack);
  CatPet* pet = item ? item->GetComponent<CatPet>() : nullptr;
  if (!pet) {
    np::Log::Error("PointEnterHouse: the unpacked carrier held no CatPet");
    return;
  }
  // Done before the welcome, so the generator already knows the pet and listens for its removal
  // when the pet enters.
  if (auto* generator = _catGenerator.Get()) generator->SetCatPet(pet);
  // The pet jumps out from where the carrier stands.
  if (auto* box = _closedBox.Get())
    if (auto* mover = pet->GetCatPetMover()) {
      // The lift of 0.15 is applied after SpawnToPoint, so that the jump begins slightly above the
      // carrier's position. Without a mover the pet isn't moved here, and WelcomToHome puts it
      // straight at the marker.
      mover->SpawnToPoint(box->transform().position());
      pet->transform().SetPosition(box->transform().position() + np::Vec3(0, 0.15f, 0));
    }
  pet->WelcomToHome(*this);
}

void NeedSpriteSpawner::Awake() {
  // A pet set on the component wins; otherwise the nearest one among the parents is used.
  if (!_catPet) _catPet = GetComponentInParent<CatPet>();
  if (auto* pet = _catPet.Get()) {
    pet->StartGoToTargetNeed.Subscribe(this, &NeedSpriteSpawner::OnStartGoToTargetNeed);
    pet->TargetNeedComplete.Subscribe(this, &NeedSpriteSpawner::OnTargetNeedComplete);
    pet->CatRemoved.Subscribe(this, &NeedSpriteSpawner::OnCatRemoved);
  }
}

void NeedSpriteSpawner::OnDestroy() { Unsubscribe(); }

void NeedSpriteSpawner::Unsubscribe() {
  if (auto* pet = _catPet.Get()) {
    pet->StartGoToTargetNeed.Unsubscribe(this, &NeedSpriteSpawner::OnStartGoToTargetNeed);
    pet->TargetNeedComplete.Unsubscribe(this, &NeedSpriteSpawner::OnTargetNeedComplete);
    pet->CatRemoved.Unsubscribe(this, &NeedSpriteSpawner::OnCatRemoved);
  }
}

void NeedSpriteSpawner::OnStartGoToTargetNeed(Need* need) {
  OnTargetNeedComplete();  // never two bubbles
  // A want without a board shows no bubble; the previous one is already gone by then.
  if (!need || !need->GetNeedSpriteBoard()) return;
  _needSpriteBoardCurrent = np::Instantiate(need->GetNeedSpriteBoard(), &transform());
}

void NeedSpriteSpawner::OnTargetNeedComplete() {
  np::GameObject* bubble = _needSpriteBoardCurrent.Get();
  _needSpriteBoardCurrent.Reset();  // the reference goes with the bubble
  if (!bubble) return;
  // A board takes care of its own removal, since it may have a tracker to stop first; a bubble
  // without a board is hidden and destroyed here.
  if (auto* board = bubble->GetComponent<NeedSpriteBoard>())
    board->Delete();
  else {
    bubble->SetActive(false);
    np::Destroy(*bubble);
  }
}

void NeedSpriteSpawner::OnCatRemoved() {
  Unsubscribe();
  OnTargetNeedComplete();
}

// A tracker on the bubble does the removal itself, because it has to leave the navigator's event
// and stop its turning routine first.
void NeedSpriteBoard::Delete() {
  if (auto* tracker = GetComponent<SpriteTracker>()) {
    tracker->Delete();
    return;
  }
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void SpriteTracker::Start() {
  _catPetNavigator = GetComponentInParent<CatPetNavigator>();
  if (auto* navigator = _catPetNavigator.Get()) {
    navigator->CanSeePlayer.Subscribe(this, &SpriteTracker::OnSeePlayer);
    // CanSeePlayer is raised only on a change, so a bubble created while the player is already
    // near has to ask for the current state, or it wouldn't turn until he left and came back.
    if (navigator->PlayerInViewZone()) OnSeePlayer(true);
  }
}

void SpriteTracker::OnDestroy() {
  if (auto* navigator = _catPetNavigator.Get()) navigator->CanSeePlayer.Unsubscribe(this, &SpriteTracker::OnSeePlayer);
}

void SpriteTracker::OnSeePlayer(bool canSee) {
  if (canSee == _seeing) return;
  _seeing = canSee;
  // Only the start is handled here; when the player leaves, Turn sees _seeing false on its next
  // frame and ends.
  if (canSee) _turning = StartRoutine(Turn());
}

// Turns the bubble once per frame until rotation is off, the player is out of view or there is no
// player to follow.
np::Routine SpriteTracker::Turn() {
  for (;;) {
    co_await np::NextFrame();
    if (!_canRotate || !_seeing) co_return;
    auto* navigator = _catPetNavigator.Get();
    np::Transform* player = navigator ? navigator->GetTargetPlayer() : nullptr;
    if (!player) co_return;
    np::Vec3 d = player->position() - transform().position();
    // Dropping the height difference keeps the bubble upright: it turns only about the vertical
    // axis.
    d.y = 0;
    // The bubble's face looks along its forward axis: turn it so that the player sees it.
    if (glm::dot(d, d) > 1e-6f) transform().SetRotation(np::LookRotation(-glm::normalize(d)));
  }
}

void SpriteTracker::Delete() {
  if (auto* navigator = _catPetNavigator.Get()) navigator->CanSeePlayer.Unsubscribe(this, &SpriteTracker::OnSeePlayer);
  // Stopped before the object is destroyed, so the routine can't go on to use its transform.
  StopRoutine(_turning);
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_INTERFACE(ILivePoint) {}
NP_REGISTER(CatPet, Component) {
  type.Field("_durationWaitBetweenActions", &CatPet::_durationWaitBetweenActions)
      .Field("_brainPlayer", &CatPet::_brainPlayer)
      .Field("_dayEventsController", &CatPet::_dayEventsController)
      .Field("_meowDemand", &CatPet::_meowDemand)
      .Field("_purr", &CatPet::_purr)
      .Field("_respawnPoint", &CatPet::_respawnPoint)
      .Operation("Respawn", &CatPet::Respawn)
      .Operation("PlayMeow", &CatPet::PlayMeow);
}
NP_REGISTER(CatItem, InteractiveItem) {
  type.Field("_endDayLive", &CatItem::_endDayLive).Field("_daysManager", &CatItem::_daysManager);
}
// _lookRadius is registered as a plain distance; its square is derived in Activate and has no
// field of its own here.
NP_REGISTER(CatPetNavigator, Component) {
  type.Field("_lookRadius", &CatPetNavigator::_lookRadius).Field("_headTurnLimit", &CatPetNavigator::_headTurnLimit);
}
NP_REGISTER(CatPetSpawner, Component) { type.Field("_dayNumber", &CatPetSpawner::_dayNumber); }
NP_REGISTER(CatGenerator, Component) {
  type.Field("_catPetSpawnDatas", &CatGenerator::_catPetSpawnDatas)
      .Field("_daysManager", &CatGenerator::_daysManager)
      .Field("_catPet", &CatGenerator::_catPet);
}
NP_REGISTER(PointEnterHouse, Component) {
  type.Field("_startPoint", &PointEnterHouse::_startPoint)
      .Field("_catGenerator", &PointEnterHouse::_catGenerator)
      .Field("_closedBox", &PointEnterHouse::_closedBox);
}
NP_REGISTER(NeedSpriteSpawner, Component) { type.Field("_catPet", &NeedSpriteSpawner::_catPet); }
NP_REGISTER(SpriteTracker, Component) { type.Field("_canRotate", &SpriteTracker::_canRotate); }
NP_REGISTER(NeedSpriteBoard, Component) {}
