/*
 * Runs a single pet animation from its start to its end event, picks the animation a point plays,
 * and hands out the points of a day in order. CatPetDayEventsController gives up the script of the
 * current day, whose points are then taken off the front one by one until Delete can remove the
 * empty script. A point with a priority move answers with that animation once, then with its
 * ordinary choice. When a VariantSelector raises ReRange, VariantDayEventCreator swaps the points
 * left in the script on its own object for the matching list.
 */
#include "pet/cat_points.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"

namespace nightpaw {

// The sound and the timing do not depend on the animator: with none, or with one that lacks the
// parameter, the animation still counts as playing for `_duration` and still raises its end. Code
// that waits for that end relies on this.
void CatAnimation::PlayAnimation(np::Animator* animator, np::AudioSource* source) {
  if (animator && animator->HasParameter(_parameter)) {
    if (_isBool)
      animator->SetBool(_parameter, true);
    else
      animator->SetTrigger(_parameter);
  }
  if (source && _audioClip) source->PlayOneShot(_audioClip.Get());
  // Set before the routine starts, so IsPlaying is already true when this call returns;
  // CatBowlSearcher polls it right afterwards.
  _playing = true;
  StartRoutine(Play(animator));
}

// The animator is held as a Ref because it may be destroyed during the wait; the end is raised
// even then. `_playing` falls before the event goes out, so a handler already sees the animation
// as finished.
np::Routine CatAnimation::Play(np::Ref<np::Animator> animator) {
  co_await np::Seconds(_duration);
  if (_isBool && !_keepBool)
    if (auto* a = animator.Get(); a && a->HasParameter(_parameter)) a->SetBool(_parameter, false);
  _playing = false;
  EndPlayAnimation.Raise(this);
}

// A PriorityCatPetPoint on the same object is what arms the priority move.
void CatPetPoint::Awake() {
  if (auto* priority = GetComponent<PriorityCatPetPoint>()) {
    PriorityPoint = priority;
    PriorityMove = true;
  }
}

float CatPetPoint::GetSpeedPriorityMover() const {
  auto* priority = PriorityPoint.Get();
  return priority ? priority->Speed() : 0;
}

CatAnimation* CatPetPoint::SelectAnimation() {
  for (auto& a : Animatons)
    if (a) return a.Get();
  return nullptr;
}

// Clears the flag before answering, so the priority animation is given once. If none is set, that
// request gets null, and the ordinary choice comes in with the next one.
CatAnimation* CatPetPoint::GetAnimation() {
  if (PriorityMove) {
    PriorityMove = false;
    auto* priority = PriorityPoint.Get();
    return priority ? priority->PlayTypeAnimation() : nullptr;
  }
  return SelectAnimation();
}

// The draw is made among the references still alive, so a dead entry cannot be picked. An empty
// list answers null without setting `_selected`, and is tried again next time. If the drawn
// animation is destroyed later, the answer is null and no second draw follows.
CatAnimation* ActionCatPetPoint::SelectAnimation() {
  if (_selected) return _selectionTypeAnimation.Get();
  std::vector<CatAnimation*> live;
  for (auto& a : Animatons)
    if (a) live.push_back(a.Get());
  if (live.empty()) return nullptr;
  _selected = true;
  _selectionTypeAnimation = live[static_cast<size_t>(np::Random::Global().Range(0, static_cast<int>(live.size())))];
  return _selectionTypeAnimation.Get();
}

CatAnimation* ActionCatPetPoint::GetAnimation() {
  if (PriorityMove) return CatPetPoint::GetAnimation();
  return SelectAnimation();
}

// Looks at the first entry alone: if that reference is dead the answer is null, whereas the base
// SelectAnimation goes on to the next live one.
CatAnimation* WantCatPetPoint::GetAnimation() {
  if (PriorityMove) return CatPetPoint::GetAnimation();
  return Animatons.empty() ? nullptr : Animatons.front().Get();
}

// An entry leaves the list before it is tested, so dead references are used up too and the loop is
// sure to end.
CatPetPoint* CatPetDayEvents::GetCatPetFirstPointWithRemove() {
  while (!_catPetPoints.empty()) {
    CatPetPoint* point = _catPetPoints.front().Get();
    _catPetPoints.erase(_catPetPoints.begin());
    if (point) return point;
  }
  return nullptr;
}

void CatPetDayEvents::Delete() {
  if (!_catPetPoints.empty()) return;
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void CatPetDayEvents::CreateNewCatPetPoints(std::vector<np::Ref<CatPetPoint>> points) {
  _catPetPoints = std::move(points);
}

// With scripts for days 1, 2, 3 and 4 and currentDay 3, the first two are destroyed, the third is
// returned and the fourth stays. The search stops at the match, so an older script listed behind
// it remains until a later call. The matched slot is emptied, so the same script is not handed out
// twice.
CatPetDayEvents* CatPetDayEventsController::GetCatPetDayEvents(int currentDay) {
  for (auto& entry : _eventsOfNumberDay) {
    CatPetDayEvents* events = entry.Get();
    if (!events) continue;
    if (events->DayNumber() == currentDay) {
      entry.Reset();
      return events;
    }
    if (events->DayNumber() < currentDay) {
      np::Destroy(events->gameObject());
      entry.Reset();
    }
  }
  return nullptr;
}

void CatDefaultAnimationNextDay::PlayDefaultAnimation(np::Animator* animator, np::AudioSource* source) {
  if (auto* a = _typeAnimaton.Get()) a->PlayAnimation(animator, source);
}

void VariantDayEventCreator::Start() {
  _catPetDayEvents = GetComponent<CatPetDayEvents>();
  if (auto* selector = _variantSelector.Get()) selector->ReRange.Subscribe(this, &VariantDayEventCreator::OnReRange);
}

void VariantDayEventCreator::OnDestroy() {
  if (auto* selector = _variantSelector.Get()) selector->ReRange.Unsubscribe(this, &VariantDayEventCreator::OnReRange);
}

// Works once: it unsubscribes at the first choice and destroys itself even when no list matches,
// in which case the script keeps its points. For kind 1 (DryFood) the first list with TypeVariant
// 1 is taken.
void VariantDayEventCreator::OnReRange(int kind) {
  if (auto* selector = _variantSelector.Get()) selector->ReRange.Unsubscribe(this, &VariantDayEventCreator::OnReRange);
  for (auto& entry : _catPetPointsWithVariants) {
    CatPetPointsWithVariant* variant = entry.Get();
    if (!variant || variant->TypeVariant != kind) continue;
    if (auto* events = _catPetDayEvents.Get()) events->CreateNewCatPetPoints(variant->_catPetPoints);
    break;
  }
  np::Destroy(this);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(CatAnimation, Component) {
  type.Field("_parameter", &CatAnimation::_parameter)
      .Field("_isBool", &CatAnimation::_isBool)
      .Field("_keepBool", &CatAnimation::_keepBool)
      .Field("_duration", &CatAnimation::_duration)
      .Field("OverTime", &CatAnimation::OverTime)
      .Field("_audioClip", &CatAnimation::_audioClip);
}
NP_REGISTER(PriorityCatPetPoint, Component) {
  type.Field("_prioritySpeedMove", &PriorityCatPetPoint::_prioritySpeedMove)
      .Field("_priorityMoveAnimation", &PriorityCatPetPoint::_priorityMoveAnimation);
}
// PriorityMove and PriorityPoint are not registered, since Awake derives them from the object's
// components.
NP_REGISTER_ABSTRACT(CatPetPoint, Component) {
  type.Field("_applyPointRotation", &CatPetPoint::_applyPointRotation)
      .Field("_IsRun", &CatPetPoint::_IsRun)
      .Field("_DelayAfterAnimation", &CatPetPoint::_DelayAfterAnimation)
      .Field("Animatons", &CatPetPoint::Animatons);
}
NP_REGISTER(ActionCatPetPoint, CatPetPoint) {}
NP_REGISTER(WantCatPetPoint, CatPetPoint) {
  type.Field("_successAnimation", &WantCatPetPoint::_successAnimation)
      .Field("_failAnimation", &WantCatPetPoint::_failAnimation);
}
NP_REGISTER(StationaryCatPetPoint, CatPetPoint) {
  type.Operation("RunHold", &StationaryCatPetPoint::RunHold).Operation("StopHold", &StationaryCatPetPoint::StopHold);
}
NP_REGISTER(TeleportCatPetPoint, CatPetPoint) {}
NP_REGISTER_ABSTRACT(Need, Component) { type.Field("_needSpriteBoard", &Need::_needSpriteBoard); }
NP_REGISTER(FoodNeed, Need) {}
NP_REGISTER(SleepNeed, Need) {}
NP_REGISTER(ToyNeed, Need) {}
NP_REGISTER(WaterNeed, Need) {}
NP_REGISTER(BoomBoxNeed, Need) {}
NP_REGISTER(CatPetDayEvents, Component) {
  type.Field("_catPetPoints", &CatPetDayEvents::_catPetPoints).Field("_dayNumber", &CatPetDayEvents::_dayNumber);
}
NP_REGISTER(CatPetDayEventsController, Component) {
  type.Field("_eventsOfNumberDay", &CatPetDayEventsController::_eventsOfNumberDay);
}
NP_REGISTER(CatDefaultAnimationNextDay, Component) {
  type.Field("_typeAnimaton", &CatDefaultAnimationNextDay::_typeAnimaton);
}
NP_REGISTER_ABSTRACT(VariantSelector, Component) {}
NP_REGISTER(FoodVariantSelector, VariantSelector) {}
NP_REGISTER(CatPetPointsWithVariant, Component) {
  type.Field("TypeVariant", &CatPetPointsWithVariant::TypeVariant)
      .Field("_catPetPoints", &CatPetPointsWithVariant::_catPetPoints);
}
NP_REGISTER(VariantDayEventCreator, Component) {
  type.Field("_variantSelector", &VariantDayEventCreator::_variantSelector)
      .Field("_catPetPointsWithVariants", &VariantDayEventCreator::_catPetPointsWithVariants);
}
