/*
 * Moves a pet thing to a marked place for one day and then removes the place. A point waits until
 * its observer announces the thing, then compares its own day with the session's current day and
 * removes itself, activates or waits. From there EndDay drives it: the eve of the point's day
 * activates it, and the next EndDay removes it. The two subscription flags record what OnDestroy
 * still has to undo.
 */
#include "pet/attribute_points.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/core/pick_up_item.hpp"
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

int CatAttributePoint::PointDay() const {
  const IDayNumber* day = _dayEvent.Get();
  return day ? day->DayNum() : 0;
}

void CatAttributePoint::Awake() {
  BeforeAwake();
  IItemSpawnAnnouncer* observer = _itemObserver.Get();
  if (!observer) return;
  // The thing may have been announced before this point woke (a restore at scene start).
  if (Item* known = observer->SpawnedItem()) {
    OnItemSpawned(*known, false);
    return;
  }
  observer->ItemSpawnedInScene.Subscribe(this, &CatAttributePoint::OnItemSpawned);
  _listening = true;
}

void CatAttributePoint::OnDestroy() {
  if (auto* observer = _itemObserver.Get(); observer && _listening)
    observer->ItemSpawnedInScene.Unsubscribe(this, &CatAttributePoint::OnItemSpawned);
  if (auto* days = _dayManager.Get(); days && _endDaySigned) days->EndDay.Unsubscribe(this, &CatAttributePoint::OnEndDay);
}

void CatAttributePoint::OnItemSpawned(Item& item, bool) {
  if (auto* observer = _itemObserver.Get(); observer && _listening)
    observer->ItemSpawnedInScene.Unsubscribe(this, &CatAttributePoint::OnItemSpawned);
  _listening = false;
  _CatItem = &item;
  InitItem(item);
  const int today = GameSessionData::CurrentDay;
  // For a point of day 3: on day 4 it is removed, on day 3 it activates at once, and on day 2 it
  // waits until EndDay finds 3 == 2 + 1. Without a day source PointDay gives 0, so the point is
  // removed on any day from 1 on.
  const int day = PointDay();
  if (day < today) {
    Remove();
    return;
  }
  if (day == today)
    Activate();
  else
    WaitNextDay();
  if (auto* days = _dayManager.Get()) {
    days->EndDay.Subscribe(this, &CatAttributePoint::OnEndDay);
    _endDaySigned = true;
  }
}

void CatAttributePoint::OnEndDay() {
  // This test comes first and returns, so a point activated further down lasts until the following
  // EndDay.
  if (_isActive) {
    if (auto* days = _dayManager.Get()) days->EndDay.Unsubscribe(this, &CatAttributePoint::OnEndDay);
    _endDaySigned = false;
    Remove();
    return;
  }
  // The player sleeps through the night before the point's day: the thing is moved meanwhile.
  if (PointDay() == GameSessionData::CurrentDay + 1) Activate();
}

void CatAttributePoint::Activate() {
  Item* item = _CatItem.Get();
  if (!item) return;
  // Set before the check of the hand, so a point whose thing stays with the player still counts as
  // active and is removed at the next EndDay.
  _isActive = true;
  // A thing still in the player's hand stays there; it is moved only when it lies in the house.
  if (auto* held = dynamic_cast<PickUpItem*>(item); held && held->ItemInHand()) {
    OtherActionForActivatePoint();
    return;
  }
  item->transform().SetParent(nullptr, true);
  item->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  // Speed left over from before the move would carry the thing away from the point.
  if (auto* held = dynamic_cast<PickUpItem*>(item))
    if (auto* body = held->rigidbody()) body->SetVelocity(np::Vec3(0));
  OtherActionForActivatePoint();
}

void CatAttributePoint::Remove() {
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void DryFoodOnFloorPoint::OtherActionForActivatePoint() {
  // An earlier spill that still exists is kept, so activating again adds no second one.
  if (_spilled || !_dryFoodOnFloor) return;
  np::GameObject* at = _spawnPointDryFoodOnFloor.Get();
  np::Transform& place = at ? at->transform() : transform();
  _spilled = np::Instantiate(_dryFoodOnFloor, place.position(), place.rotation());
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_ABSTRACT(CatAttributePoint, Component) {
  type.Field("_dayManager", &CatAttributePoint::_dayManager)
      .Field("_dayEvent", &CatAttributePoint::_dayEvent)
      .Field("_itemObserver", &CatAttributePoint::_itemObserver);
}
NP_REGISTER(DryFoodOnFloorPoint, CatAttributePoint) {
  type.Field("_dryFoodOnFloor", &DryFoodOnFloorPoint::_dryFoodOnFloor)
      .Field("_spawnPointDryFoodOnFloor", &DryFoodOnFloorPoint::_spawnPointDryFoodOnFloor);
}
NP_REGISTER(DryFoodOnFloor, Component) {}
