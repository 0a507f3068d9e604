/*
 * Lets the cat knock a shelf over and the player lift it back. Awake notes the resting place and
 * listens to the room's trigger; the cat's entry puts the shelf at the pose object, and a use that
 * is paid for starts the routine that turns it upright again. `_isInPlace` and `_isDragging`
 * decide what each step may do, and `_isNeedRemoveFlag` holds back the removal until a fallen
 * shelf has been lifted.
 */
#include "items/ladders/shelf.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "items/ladders/ladders.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

IRoomEntryTrigger* ShelfObstacleItem::Trigger() const { return _triggerCloseDoor.Get(); }

void ShelfObstacleItem::Awake() {
  if (!_boxCollider) _boxCollider = GetComponent<np::BoxCollider>();
  if (GameSessionData::CurrentDay >= 3) {
    RemoveForGood();
    return;
  }
  // Kept in local space, and put back in local space at the end of Drag, while the knocked-over
  // pose is applied in world space.
  _defaultPosition = transform().localPosition();
  if (IRoomEntryTrigger* trigger = Trigger()) {
    trigger->CatEnterRoom.Subscribe(this, &ShelfObstacleItem::OnCatEnterRoom);
    trigger->TriggerRemoved.Subscribe(this, &ShelfObstacleItem::OnTriggerRemoved);
  }
  // A standing shelf is blocked: only the cat's entry makes it usable.
  _isInPlace = true;
  Block();
}

void ShelfObstacleItem::OnDestroy() {
  if (IRoomEntryTrigger* trigger = Trigger()) {
    trigger->CatEnterRoom.Unsubscribe(this, &ShelfObstacleItem::OnCatEnterRoom);
    trigger->TriggerRemoved.Unsubscribe(this, &ShelfObstacleItem::OnTriggerRemoved);
  }
}

// Destroys the pose object and this component; the shelf's own object is not destroyed here.
void ShelfObstacleItem::RemoveForGood() {
  if (np::GameObject* pose = _transformDragPosition.Get()) np::Destroy(*pose);
  np::Destroy(*this);
}

void ShelfObstacleItem::ScaleWidth(float factor) {
  if (np::BoxCollider* box = _boxCollider.Get()) {
    np::Vec3 size = box->size();
    size.x *= factor;
    box->SetSize(size);
  }
}

void ShelfObstacleItem::OnCatEnterRoom() {
  np::GameObject* pose = _transformDragPosition.Get();
  // A game played on from day 2 keeps this shelf: from day 3 it stays where it stands.
  if (!pose || !_isInPlace || GameSessionData::CurrentDay >= 3) return;
  transform().SetPosition(pose->transform().position());
  transform().SetRotation(pose->transform().rotation());
  _isInPlace = false;
  // The lying shelf bars twice the width. Drag halves it again: 1.5 becomes 3.0, then 1.5.
  ScaleWidth(2.0f);
  UnBlock();
}

void ShelfObstacleItem::UseItem() {
  if (_isInPlace || _isDragging) return;
  if (!SpendEnergy(_energyController.Get(), _energyForDraging)) {
    // Nothing was paid, so the shelf stays down and open to another try.
    UnBlock();
    return;
  }
  DragPlacePoint();
}

void ShelfObstacleItem::DragPlacePoint() {
  if (_isInPlace || _isDragging) return;
  StartRoutine(Drag());
}

np::Routine ShelfObstacleItem::Drag() {
  // Set before the first wait, so a second use or a removal that comes during the drag finds it
  // running.
  _isDragging = true;
  Block();
  co_await np::Seconds(0.25);
  if (auto clip = _audioClipDrag.Get())
    if (auto* source = GetComponent<np::AudioSource>()) source->PlayOneShot(clip);
  np::Transform& t = transform();
  const np::Quat upright{1, 0, 0, 0};
  while (np::AngleBetween(t.localRotation(), upright) > 1e-3f) {
    t.SetLocalRotation(np::RotateTowards(t.localRotation(), upright, 70.0f * np::Time::deltaTime()));
    co_await np::NextFrame();
  }
  // The loop ends within a small tolerance; this removes the rest. The position jumps back only
  // now, after the turn.
  t.SetLocalRotation(upright);
  t.SetLocalPosition(_defaultPosition);
  _isInPlace = true;
  _isDragging = false;
  ScaleWidth(0.5f);
  // The trigger went away while the shelf was down or moving: the removal put off then happens
  // here.
  if (_isNeedRemoveFlag) RemoveForGood();
}

void ShelfObstacleItem::OnTriggerRemoved() {
  if (IRoomEntryTrigger* trigger = Trigger()) {
    trigger->CatEnterRoom.Unsubscribe(this, &ShelfObstacleItem::OnCatEnterRoom);
    trigger->TriggerRemoved.Unsubscribe(this, &ShelfObstacleItem::OnTriggerRemoved);
  }
  // Removing a fallen shelf now would leave it across the way with nothing to lift it.
  if (_isInPlace && !_isDragging)
    RemoveForGood();
  else
    _isNeedRemoveFlag = true;
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_INTERFACE(IRoomEntryTrigger) {}
NP_REGISTER(ShelfObstacleItem, InteractiveItem) {
  type.Field("_triggerCloseDoor", &ShelfObstacleItem::_triggerCloseDoor)
      .Field("_transformDragPosition", &ShelfObstacleItem::_transformDragPosition)
      .Field("_audioClipDrag", &ShelfObstacleItem::_audioClipDrag)
      .Field("_energyController", &ShelfObstacleItem::_energyController)
      .Field("_energyForDraging", &ShelfObstacleItem::_energyForDraging)
      .Field("_boxCollider", &ShelfObstacleItem::_boxCollider);
  type.Operation("DragPlacePoint", &ShelfObstacleItem::DragPlacePoint);
}
