/*
 * Implements items that are unpacked, broken, uncovered or pushed, and registers their fields by
 * name. A parcel creates or reveals its product, offers it to the player's eyes component and
 * swaps its closed model for an empty package. A paper box instead counts events from the entries
 * inside it and can be thrown away once none are left. The wooden box, cupboard and dragged
 * furniture ask an energy controller before changing anything, and the two that are dragged move
 * frame by frame in a routine, blocked against a second use meanwhile.
 */
#include "items/containers/boxes.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/hand/eyes_player.hpp"
#include "items/hand/hand_player.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

namespace {
void PlayOn(nightpaw::GameController* hub, const np::AssetRef<np::AudioClip>& clip) {
  if (np::AudioSource* audio = hub ? hub->GetAudio() : nullptr; audio && clip) audio->PlayOneShot(clip.Get());
}
// Squared distance at which a dragged piece counts as arrived.
constexpr float ARRIVED_SQUARED = 0.001f;
constexpr float DRAG_SPEED = 2.0f;
}  // namespace

// ---- Parcels -------------------------------------------------------------------------------

void OpenPackItem::ExecuteAction() { PlayOn(GameController.Get(), _audioClipTrashBox); }

void ClosedBox::Awake() {
  if (!ClosedPackItem) ClosedPackItem = GetComponentInChildren<nightpaw::ClosedPackItem>(true);
}

// The copy is made at the box's own position and rotation, with no parent passed. Null is a legal
// result, from an empty prefab or one without an Item, and ExecuteAction copes with it.
Item* ClosedBox::GetItem() {
  if (!ItemPrefab) return nullptr;
  np::GameObject* made = np::Instantiate(ItemPrefab, transform().position(), transform().rotation());
  return made ? made->GetComponent<Item>() : nullptr;
}

Item* CatCloseBox::GetItem() {
  np::GameObject* cat = _catObject.Get();
  if (!cat) return nullptr;
  cat->SetActive(true);
  return cat->GetComponent<Item>();
}

void ClosedBox::ExecuteAction() {
  _item = GetItem();
  Item* item = _item.Get();
  auto* pick = dynamic_cast<PickUpItem*>(item);
  // A null item, one that is not a PickUpItem, or a parcel without an eyes reference takes the
  // other branch.
  if (pick && _eyesPlayer)
    _eyesPlayer->PickUpIt(*pick);
  else
    NotPicableItemAction();
  // Raised even when no item came out, so listeners must accept null. _isEmpty follows afterwards,
  // so IsEmptyBox() still returns false while they run.
  Unpack.Raise(item);
  _isEmpty = true;
}

void ClosedBox::EndUsedItem() {
  PlayOn(GameController.Get(), AudioClipUnPack);
  // The whole object carrying the marker is destroyed, so the marker must sit on a child: the box
  // itself is still needed as the parent of the opened package.
  if (auto* closed = ClosedPackItem.Get()) {
    closed->gameObject().SetActive(false);
    np::Destroy(&closed->gameObject());
  }
  if (OpenPackPrefab)
    if (np::GameObject* open = np::Instantiate(OpenPackPrefab, &transform())) {
      _openPackItem = open->GetComponent<OpenPackItem>();
      if (auto* pack = _openPackItem.Get()) pack->GameController = GameController;
    }
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(box);
}

void ClosedBox::OnExitRoom() {
  gameObject().SetActive(false);
  np::Destroy(&gameObject());
}

// ---- Paper boxes ---------------------------------------------------------------------------

void OpenBoxSurprice::OpenBox() {
  gameObject().SetActive(true);
  np::Destroy(this);
}

void PapperBoxItem::Awake() {
  // Both layers are read once, because UseItem moves the box to the second and EmptyBox returns it
  // to the first. A negative _layerIgnore makes UseItem leave the layer alone.
  _layerDefault = gameObject().layer();
  _layerIgnore = _ignoreLayerMask.HighestLayer();
}

void PapperBoxItem::OnDestroy() {
  // The two vectors run in parallel: the reference at an index tells whether the component behind
  // the raw interface pointer still exists, so it is tested before the pointer is used. Entries
  // already taken get a second Unsubscribe here.
  for (size_t i = 0; i < _entityItems.size(); ++i)
    if (_entityRefs[i]) _entityItems[i]->TakenFromBox.Unsubscribe(this, &PapperBoxItem::OnTakenFromBox);
}

bool PapperBoxItem::TryUseItemHandPlayer(HandPlayer* hand) {
  if (hand) _handPlayer = hand;
  return TryUseItem();
}

// Works in two stages told apart by HasUsed. The first use opens the box and blocks it while
// entries remain; the next one, possible after EmptyBox has unblocked it, removes the object.
void PapperBoxItem::UseItem() {
  if (HasUsed) {
    // The emptied box is thrown away.
    Remove(gameObject());
    return;
  }
  Block();
  for (np::Component* c : GetComponentsInChildren<np::Component>(true)) {
    auto* entry = dynamic_cast<IBoxEntry*>(c);
    if (!entry) continue;
    entry->TakenFromBox.Subscribe(this, &PapperBoxItem::OnTakenFromBox);
    _entityItems.push_back(entry);
    _entityRefs.emplace_back(c);
  }
  _countItems = static_cast<int>(_entityItems.size());
  if (auto* hand = _handPlayer.Get()) hand->PlayerHandMakingNoise(_audioClipUnPack.Get());
  if (_layerIgnore >= 0) gameObject().SetLayer(_layerIgnore);
  if (auto* open = _openPack.Get()) open->OpenBox();
  if (auto* body = GetComponent<np::Rigidbody>()) np::Destroy(body);
  if (auto* closed = _closedBoxRender.Get()) np::Destroy(&closed->gameObject());
  HasUsed = true;
  // Without entries no event would ever arrive to unblock the box. HasUsed is set before this
  // call, so BoxEmpty listeners already see an opened box.
  if (_countItems == 0) EmptyBox();
}

// An entry counts once, as its subscription is dropped on its first event. With three entries the
// count goes 3, 2, 1, 0, and the last one calls EmptyBox.
void PapperBoxItem::OnTakenFromBox(IBoxEntry& entry) {
  entry.TakenFromBox.Unsubscribe(this, &PapperBoxItem::OnTakenFromBox);
  if (--_countItems <= 0) EmptyBox();
}

void PapperBoxItem::EmptyBox() {
  UnBlock();
  gameObject().SetLayer(_layerDefault);
  BoxEmpty.Raise(*this);
}

float PapperBoxItem::GetHeight() {
  auto* box = GetComponent<np::BoxCollider>();
  return box ? box->bounds().size().y : 0.0f;
}

// ---- Covers and wooden boxes ---------------------------------------------------------------

void BoxHider::ExecuteAction() {
  if (np::GameObject* hidden = _hiddenItem.Get()) {
    hidden->SetActive(true);
    hidden->transform().SetParent(nullptr, true);
  }
}

void BoxHider::Hide(bool hideSelf) {
  if (np::GameObject* hidden = _hiddenItem.Get(); hidden && hidden->activeSelf()) hidden->SetActive(false);
  gameObject().SetActive(!hideSelf);
}

void BoxItem::UseItem() {
  if (!SpendEnergyOnce(_energyController.Get(), _energyForCrash)) {
    UnBlock();
    return;
  }
  if (auto* audio = EffectsAudio(); audio && _audioClipBreak) audio->PlayOneShot(_audioClipBreak.Get());
  gameObject().SetActive(false);
  if (_bonusItem)
    if (np::GameObject* bonus = np::Instantiate(_bonusItem, transform().parent())) {
      // The bonus shares the box's parent, so copying the local position puts it on the same spot.
      // The rotation is not copied: the quaternion is the identity.
      bonus->transform().SetLocalPosition(transform().localPosition());
      bonus->transform().SetLocalRotation(np::Quat(1, 0, 0, 0));
      if (auto* body = bonus->GetComponent<np::Rigidbody>()) body->SetKinematic(false);
    }
  np::Destroy(&gameObject());
}

// ---- Furniture -----------------------------------------------------------------------------

void CupBoardDrawer::Awake() {
  // The starting place is kept in local coordinates as the goal of DragBack. The cupboard begins
  // blocked, since there is nothing to push back until the player's entry has moved it.
  _placePoint = transform().localPosition();
  _isInPlace = true;
  Block();
  if (auto* trigger = _triggerCloseDoor.Get())
    trigger->PlayerEnterRoom.Subscribe(this, &CupBoardDrawer::OnPlayerEnterRoom);
}

void CupBoardDrawer::OnDestroy() {
  if (auto* trigger = _triggerCloseDoor.Get())
    trigger->PlayerEnterRoom.Unsubscribe(this, &CupBoardDrawer::OnPlayerEnterRoom);
}

void CupBoardDrawer::PlayDrag() { PlayOn(_gameController.Get(), _audioClipDrag); }

void CupBoardDrawer::OnPlayerEnterRoom() {
  // Unsubscribing first makes the jump a one-time event, and _moved also guards against a repeated
  // call.
  if (auto* trigger = _triggerCloseDoor.Get())
    trigger->PlayerEnterRoom.Unsubscribe(this, &CupBoardDrawer::OnPlayerEnterRoom);
  if (_moved) return;
  _moved = true;
  if (np::GameObject* target = _transformDragPosition.Get()) transform().SetPosition(target->transform().position());
  _isInPlace = false;
  UnBlock();
  PlayDrag();
}

void CupBoardDrawer::UseItem() {
  if (_isInPlace) return;
  if (!SpendEnergyOnce(_energyController.Get(), _energyForDraging)) return;
  // Blocked before the routine starts, so that two drags cannot run at once. _isInPlace, and with
  // it IsDoneForUse, turns true only when the routine ends.
  Block();
  PlayDrag();
  StartRoutine(DragBack());
}

// Moves 2 units per second and stops within about 0.032 units, the root of 0.001. With 0.1 to go
// and 0.02 s frames a step is 0.04, leaving 0.06 and then 0.02, whose square 0.0004 ends the loop.
// A remainder no longer than a step snaps to the goal instead of overshooting, and the loop
// condition keeps length above zero for the division.
np::Routine CupBoardDrawer::DragBack() {
  while (glm::dot(transform().localPosition() - _placePoint, transform().localPosition() - _placePoint) > ARRIVED_SQUARED) {
    const np::Vec3 offset = _placePoint - transform().localPosition();
    const float step = DRAG_SPEED * np::Time::deltaTime();
    const float length = glm::length(offset);
    transform().SetLocalPosition(length <= step ? _placePoint : transform().localPosition() + offset / length * step);
    co_await np::NextFrame();
  }
  _isInPlace = true;
}

void FurnitureDraggerItem::UseItem() {
  if (!_targetPoint) {
    // Nowhere to drag it: no energy is spent and the furniture stays usable.
    np::Log::Error("FurnitureDraggerItem on \"", gameObject().name(), "\": no _targetPoint to drag it to");
    UnBlock();
    return;
  }
  if (!SpendEnergyOnce(_energyController.Get(), _energyForDraging)) {
    // The next attempt goes on without the tool the tasks name.
    AccessRepeatAction = true;
    UnBlock();
    return;
  }
  if (auto* audio = EffectsAudio(); audio && _audioClipDrag) audio->PlayOneShot(_audioClipDrag.Get());
  Block();
  StartRoutine(Drag());
}

// Steps like the cupboard's DragBack, but in world coordinates. The goal is copied once, so the
// path stays the same even if the target object moves during the drag.
np::Routine FurnitureDraggerItem::Drag() {
  np::GameObject* target = _targetPoint.Get();
  if (!target) co_return;
  const np::Vec3 goal = target->transform().position();
  while (glm::dot(transform().position() - goal, transform().position() - goal) > ARRIVED_SQUARED) {
    const np::Vec3 offset = goal - transform().position();
    const float step = DRAG_SPEED * np::Time::deltaTime();
    const float length = glm::length(offset);
    transform().SetPosition(length <= step ? goal : transform().position() + offset / length * step);
    co_await np::NextFrame();
  }
  ActionAfterMove();
}

// Drag calls this on arrival. Here it removes the target object and this component, leaving the
// furniture in the scene as no more than scenery; a subclass can override it.
void FurnitureDraggerItem::ActionAfterMove() {
  if (auto* target = _targetPoint.Get()) np::Destroy(target);
  np::Destroy(this);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(ClosedPackItem, Component) {}
NP_REGISTER(OpenPackItem, DisposableItem) {
  type.Field("_audioClipTrashBox", &OpenPackItem::_audioClipTrashBox).Field("GameController", &OpenPackItem::GameController);
}
NP_REGISTER(ClosedBox, DisposableItem) {
  type.Field("ClosedPackItem", &ClosedBox::ClosedPackItem)
      .Field("OpenPackPrefab", &ClosedBox::OpenPackPrefab)
      .Field("ItemPrefab", &ClosedBox::ItemPrefab)
      .Field("GameController", &ClosedBox::GameController)
      .Field("AudioClipUnPack", &ClosedBox::AudioClipUnPack)
      .Field("_eyesPlayer", &ClosedBox::_eyesPlayer)
      .Operation("OnExitRoom", &ClosedBox::OnExitRoom);
}
NP_REGISTER(CatCloseBox, ClosedBox) { type.Field("_catObject", &CatCloseBox::_catObject); }
NP_REGISTER(OpenBoxSurprice, Component) {}
NP_REGISTER(ClosedBoxRender, Component) {}
NP_REGISTER(PapperBoxItem, DisposableItem) {
  type.Field("_openPack", &PapperBoxItem::_openPack)
      .Field("_audioClipUnPack", &PapperBoxItem::_audioClipUnPack)
      .Field("_closedBoxRender", &PapperBoxItem::_closedBoxRender)
      .Field("_ignoreLayerMask", &PapperBoxItem::_ignoreLayerMask);
}
NP_REGISTER(BoxHider, DisposableItem) { type.Field("_hiddenItem", &BoxHider::_hiddenItem); }
NP_REGISTER(BoxItem, RequireInteractiveItem) {
  type.Field("_bonusItem", &BoxItem::_bonusItem)
      .Field("_audioClipBreak", &BoxItem::_audioClipBreak)
      .Field("_energyForCrash", &BoxItem::_energyForCrash)
      .Field("_energyController", &BoxItem::_energyController);
}
// The progress kept in _placePoint, _isInPlace and _moved is not registered; Awake sets the first
// two afresh.
NP_REGISTER(CupBoardDrawer, InteractiveItem) {
  type.Field("_triggerCloseDoor", &CupBoardDrawer::_triggerCloseDoor)
      .Field("_transformDragPosition", &CupBoardDrawer::_transformDragPosition)
      .Field("_gameController", &CupBoardDrawer::_gameController)
      .Field("_audioClipDrag", &CupBoardDrawer::_audioClipDrag)
      .Field("_energyController", &CupBoardDrawer::_energyController)
      .Field("_energyForDraging", &CupBoardDrawer::_energyForDraging)
      .Field("_taskKey", &CupBoardDrawer::_taskKey);
}
NP_REGISTER(FurnitureDraggerItem, RequireInteractiveItem) {
  type.Field("_targetPoint", &FurnitureDraggerItem::_targetPoint)
      .Field("_audioClipDrag", &FurnitureDraggerItem::_audioClipDrag)
      .Field("_energyController", &FurnitureDraggerItem::_energyController)
      .Field("_energyForDraging", &FurnitureDraggerItem::_energyForDraging);
}
