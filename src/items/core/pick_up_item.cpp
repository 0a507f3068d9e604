/*
 * Carries an item into the hand and out of it again. UseItem blocks the item, SetItemInHand
 * freezes its body and attaches it, and FallingItem undoes this and pushes it away. Items meant
 * for a place go another way: TakingAwayItem attaches them to its parent transform and calls
 * InPlace, which marks a held one as used before raising EndUseItemInHand, so that FallingItem
 * then leaves it there. Hand tasks and the search for crafted copies both read InHand.
 */
#include "items/core/pick_up_item.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/sprite_codec.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/hand/hand_player.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// ---- Pick-up items -------------------------------------------------------------------------

void PickUpItem::Awake() {
  CanPickUp = true;
  _isFirstPicked = true;
  _rigidbody = GetComponent<np::Rigidbody>();
  InitPartical();
  // Runs last, so a subclass finds the body and the highlight ready.
  LateAwake();
}

void PickUpItem::InitPartical() {
  const bool lightOn = GameSessionData::LightingPickUpItemParticle;
  if (_particlePrefab && lightOn) {
    _particle = np::Instantiate(_particlePrefab, &transform());
    return;
  }
  // Reached without a prefab or with highlights off; in the second case the item's own particle
  // system is removed altogether.
  if (auto* own = GetComponent<np::ParticleSystem>()) {
    if (lightOn)
      _ownParticle = own;
    else
      np::Destroy(own);
  }
}

void PickUpItem::UseItem() {
  if (_isBlocked) return;
  // Lasts while the item is held; ResetState lifts it on a drop.
  Block();
  if (!_isFirstPicked) return;
  _isFirstPicked = false;
  // The highlight marks items never yet taken; it goes for good at the first take.
  if (auto* p = _particle.Get()) np::Destroy(p);
  if (auto* p = _ownParticle.Get()) np::Destroy(p);
  _particle.Reset();
  _ownParticle.Reset();
}

TextKey PickUpItem::GetNameForTips() {
  return PromptLevel() != GameSessionData::ShowPromptsOff ? NameKey : TextKey();
}

void PickUpItem::SetItemInHand(HandPlayer& hand) {
  InHand = true;
  if (auto* body = _rigidbody.Get()) {
    // Velocities are cleared while the body is still dynamic, before it is made kinematic.
    if (!body->isKinematic()) {
      body->SetVelocity(np::Vec3(0));
      body->SetAngularVelocity(np::Vec3(0));
    }
    body->SetKinematic(true);
  }
  transform().SetParent(&hand.HandTransform(), false);
  transform().SetLocalPosition(PositionInHand);
  transform().SetLocalEulerAngles(RotateInHand);
}

void PickUpItem::FallingItem(const std::shared_ptr<np::AudioClip>& clip, np::AudioSource* source) {
  PlayThrowClip(clip, source);
  // Must come before BreakEffect: a force does not move a body that is still kinematic.
  ResetState();
  BreakEffect();
}

void PickUpItem::PlayThrowClip(const std::shared_ptr<np::AudioClip>& clip, np::AudioSource* source) {
  if (clip && source) source->PlayOneShot(clip);
}

void PickUpItem::BreakEffect() {
  // VelocityChange ignores mass, so the default FallForse of 0.2 adds a speed of 0.2 to light and
  // heavy items alike.
  if (auto* body = _rigidbody.Get()) body->AddForce(transform().forward() * FallForse, np::ForceMode::VelocityChange);
}

void PickUpItem::ResetState() {
  if (auto* body = _rigidbody.Get()) body->SetKinematic(false);
  // Keeps the world pose, so the item falls from where the hand held it.
  transform().SetParent(nullptr, true);
  InHand = false;
  UnBlock();
}

bool PickUpItem::CanPutItemInBackPack() {
  // The lookup is done once and a miss is kept too; GetBackPackItem returns none until this has
  // been called.
  if (!_isRequestBackPackStatus) {
    _isRequestBackPackStatus = true;
    _backPackItem = GetComponent<BackPackItem>();
    _canPutItemInBackPack = static_cast<bool>(_backPackItem);
  }
  return _canPutItemInBackPack;
}

void PickUpItem::EndUseItem(bool isThrowAction, bool isFinalUse) {
  // Set before the event, because FallingItem of a moved item, if a listener calls it, decides by
  // HasUsed.
  HasUsed = isFinalUse;
  EndUseItemInHand.Raise(isThrowAction);
}

// ---- Tools and their crafted copies --------------------------------------------------------

void MainPickUpItem::CreateSimilarItem(PickUpItem* item) {
  if (item) _pickUpItems.emplace_back(item);
}

PickUpItem* MainPickUpItem::TryGetSimilarItem() {
  for (auto& ref : _pickUpItems)
    if (PickUpItem* copy = ref.Get(); copy && copy->InHand) return copy;
  return nullptr;
}

// ---- Moved items and their places ----------------------------------------------------------

void MovedPickUpTaskItem::FallingItem(const std::shared_ptr<np::AudioClip>& clip, np::AudioSource* source) {
  if (!HasUsed) {
    PickUpItem::FallingItem(clip, source);
    return;
  }
  // Placed from the hand: it stays where its place put it.
  InHand = false;
  // ResetState is not called on this path, so the item also stays blocked and kinematic.
  PlayThrowClip(clip, source);
}

void MovedPickUpTaskItem::PlayThrowClip(const std::shared_ptr<np::AudioClip>& clip, np::AudioSource* source) {
  PickUpItem::PlayThrowClip(HasUsed && SetPlaceAudio ? SetPlaceAudio.Get() : clip, source);
}

void MovedPickUpTaskItem::InPlace() {
  ItemInPlace = true;
  // An item taken through UseItem and SetItemInHand is already blocked and frozen and only has to
  // leave the hand; a loose one gets both here.
  if (InHand) {
    HasUsed = true;
    EndUseItemInHand.Raise(true);
  } else {
    if (auto* body = _rigidbody.Get()) body->SetKinematic(true);
    Block();
  }
  ActivatePlaceFunctionally();
}

void TakingAwayItem::UseItem() {
  Block();
  IsTaking = true;
  GetParentForItem();
  // Attached to the place before InPlace releases it, since a used item is left wherever it is at
  // that moment.
  MoveToPlaceTaskItem(GetMovedPickUpTaskItem());
  TakingAwayUseItem();
}

np::Transform* TakingAwayItem::GetParentForItem() {
  if (!TransformParent) TransformParent = &gameObject();
  return &TransformParent->transform();
}

void TakingAwayItem::TakingAwayUseItem() {
  if (auto* item = GetMovedPickUpTaskItem()) item->InPlace();
}

void TakingAwayItem::MoveToPlaceTaskItem(nightpaw::MovedPickUpTaskItem* item) {
  if (!item) return;
  item->transform().SetParent(GetParentForItem(), false);
  item->transform().SetLocalPosition(np::Vec3(0));
  item->transform().SetLocalEulerAngles(QuaternionPositionInPlace);
}

nightpaw::MovedPickUpTaskItem* TakingAwayItem::GetMovedPickUpTaskItem() {
  // A reference already set wins; otherwise just the first task's object is searched, so the moved
  // item has to come first in taskers.
  if (!MovedPickUpTaskItem && !taskers.empty())
    if (TaskAdapter* first = taskers.front().Get()) MovedPickUpTaskItem = first->GetComponent<nightpaw::MovedPickUpTaskItem>();
  return MovedPickUpTaskItem.Get();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_ABSTRACT(PickUpItem, Item) {
  type.Field("_particlePrefab", &PickUpItem::_particlePrefab)
      .Field("PositionInHand", &PickUpItem::PositionInHand)
      .Field("RotateInHand", &PickUpItem::RotateInHand)
      .Field("FallForse", &PickUpItem::FallForse);
}
NP_REGISTER_ABSTRACT(PickUpTaskerItem, PickUpItem) { type.Field("_taskKey", &PickUpTaskerItem::_taskKey); }
NP_REGISTER(BackPackItem, Component) { type.Field("_spriteIcon", &BackPackItem::_spriteIcon); }
// The plain tools add no fields to those of PickUpTaskerItem.
NP_REGISTER(KeyItem, PickUpTaskerItem) {}
NP_REGISTER(CrowbarItem, PickUpTaskerItem) {}
NP_REGISTER(HammerItem, PickUpTaskerItem) {}
NP_REGISTER(HookStickItem, PickUpTaskerItem) {}
NP_REGISTER(ScrewdriverItem, PickUpTaskerItem) {}
NP_REGISTER(SimplePickUpItem, PickUpTaskerItem) {}
NP_REGISTER(WrenchItem, PickUpTaskerItem) {}
NP_REGISTER_ABSTRACT(MainPickUpItem, PickUpTaskerItem) { type.Field("_pickUpItems", &MainPickUpItem::_pickUpItems); }
NP_REGISTER_ABSTRACT(MovedPickUpTaskItem, PickUpTaskerItem) { type.Field("SetPlaceAudio", &MovedPickUpTaskItem::SetPlaceAudio); }
NP_REGISTER_ABSTRACT(TakingAwayItem, RequireInteractiveItem) {
  type.Field("TransformParent", &TakingAwayItem::TransformParent)
      .Field("MovedPickUpTaskItem", &TakingAwayItem::MovedPickUpTaskItem)
      .Field("QuaternionPositionInPlace", &TakingAwayItem::QuaternionPositionInPlace);
}
