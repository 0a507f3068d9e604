/*
 * Runs containers that keep an item inactive until they are searched or smashed, together with
 * their fragments, the mouse hole's stick and a spawner that picks a hiding place. A player's use
 * follows one sequence: block, play the sound, give the item, then remove the component unless it
 * is reusable. Some smashed containers check energy first, and breaking is part of their giving;
 * the mouse hole stretches the giving over an animation and finishes from its end event. The
 * sequence relies on InitItem having hidden the item beforehand, either from Start or when an item
 * is added.
 */
#include "items/containers/hide_givers.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/core/tools.hpp"
#include "items/hand/hand_player.hpp"
#include "player/player_parts.hpp"
#include "ui/prompts.hpp"

namespace nightpaw {

// ---- Searching a container -----------------------------------------------------------------

void HideGiverItem::Start() {
  if (_Item && !_isInitItem) InitItem();
}

void HideGiverItem::InitItem() {
  _isInitItem = true;
  if (Item* item = _Item.Get()) item->gameObject().SetActive(false);
}

// Works before or after Start. Before it, _isInitItem stops Start from preparing the item again;
// after it, Start has passed over the empty container and the item is prepared here.
void HideGiverItem::AddGiftItem(Item& item) {
  _Item = &item;
  InitItem();
}

bool HideGiverItem::TryUseItemHandPlayer(HandPlayer* hand) {
  if (hand && !_HandPlayer) _HandPlayer = hand;
  return TryUseItem();
}

std::string HideGiverItem::CheckDoneTasks() {
  // An empty container without a message key falls through to the ordinary check.
  if (GiverIsEmpty() && !_EmptyStatusMsg.key.empty()) return _EmptyStatusMsg.key;
  return RequireInteractiveItem::CheckDoneTasks(IsGetAllTask);
}

void HideGiverItem::FallUse() {
  // Only a container refused for being empty gives up: one that still waits for its tool (or
  // whose emptiness is not yet known, as a mouse hole's) stays an item.
  if (_canReUse || !GiverIsEmpty() || _EmptyStatusMsg.key.empty() || CheckDoneTasks() != _EmptyStatusMsg.key) return;
  // Keeps the container from being used in the 0.3 seconds before StopBeingItem removes the
  // component. The object itself stays in the scene.
  Block();
  StartRoutine(StopBeingItem());
}

np::Routine HideGiverItem::StopBeingItem() {
  co_await np::Seconds(0.3f);
  np::Destroy(this);
}

// Subclasses that charge energy or count kicks do so first and then call this version.
// AfterGivenAction must come last, because it may destroy the component.
void HideGiverItem::UseItem() {
  Block();
  if (auto* audio = EffectsAudio(); audio && _AudioClipCheckContainer) audio->PlayOneShot(_AudioClipCheckContainer.Get());
  GiveItem();
  AfterGivenAction();
}

void HideGiverItem::GiveItem() {
  if (Item* item = _Item.Get()) item->gameObject().SetActive(true);
}

void HideGiverItem::AfterGivenAction() {
  if (!_canReUse) np::Destroy(this);
}

void HideGiverPicableItem::InitItem() {
  _isInitItem = true;
  Item* item = _Item.Get();
  if (!item) return;
  // Hidden items never woke, so whether they can be taken is read from their class.
  if (auto* pick = dynamic_cast<PickUpItem*>(item)) {
    // Set only for an item that can be carried; GiveItem later branches on it.
    _pickUpItem = pick;
    if (_CanDisableRigitBody)
      if (auto* body = pick->GetComponent<np::Rigidbody>()) body->SetKinematic(true);
  }
  item->gameObject().SetActive(false);
}

// Has three outcomes: an empty container calls ActionForEmptyItem, an item that cannot be carried
// is just shown, and a PickUpItem goes on to ChooseWayGivePicableItem.
void HideGiverPicableItem::GiveItem() {
  Item* item = _Item.Get();
  if (!item) {
    ActionForEmptyItem();
    return;
  }
  if (!_pickUpItem) {
    item->gameObject().SetActive(true);
    return;
  }
  ChooseWayGivePicableItem();
}

void HideGiverPicableItem::ChooseWayGivePicableItem() {
  PickUpItem* item = _pickUpItem.Get();
  if (!item) return;
  item->gameObject().SetActive(true);
  // Without a hand to give it to, the item waits where it was found.
  HandPlayer* hand = _HandPlayer.Get();
  if (_NeedPicableItemGiveInHand && hand) hand->PlayerGetsItem(*item);
}

// ---- Fragments -----------------------------------------------------------------------------

void ClearnerTrigger::OnTriggerEnter(np::Collider&) { Clear.Raise(); }

// Detaching comes first because a smashed container is deactivated right after Broke, and a child
// would vanish with it. A permanent fragment then stays; a temporary one waits for the trigger's
// Clear or, without a trigger, is destroyed after _liveTime.
void FragmetsOfItem::ActivateFragment() {
  transform().SetParent(nullptr, true);
  gameObject().SetActive(true);
  if (!_isTemporaryFragment) return;
  if (auto* trigger = _clearnerTrigger.Get())
    trigger->Clear.Subscribe(this, &FragmetsOfItem::Remove);
  else
    np::Destroy(&gameObject(), _liveTime);
}

void FragmetsOfItem::Remove() {
  // As the handler of Clear, this drops its subscription while the event is still being delivered.
  // OnDestroy repeats the call for fragments destroyed by another route.
  if (auto* trigger = _clearnerTrigger.Get()) trigger->Clear.Unsubscribe(this, &FragmetsOfItem::Remove);
  gameObject().SetActive(false);
  np::Destroy(&gameObject());
}

void FragmetsOfItem::OnDestroy() {
  if (auto* trigger = _clearnerTrigger.Get()) trigger->Clear.Unsubscribe(this, &FragmetsOfItem::Remove);
}

// ---- Smashed containers --------------------------------------------------------------------

void HideGiverBrokeItem::Awake() {
  InitFragments();
  LateAwake();
}

void HideGiverBrokeItem::InitFragments() {
  for (auto& ref : _FragmetsOfItems) {
    FragmetsOfItem* fragment = ref.Get();
    if (!fragment) continue;
    fragment->gameObject().SetActive(false);
    if (auto* body = fragment->GetComponent<np::Rigidbody>()) {
      body->SetKinematic(true);
      _RigidbodiesFragments.emplace_back(body);
    }
  }
}

void HideGiverBrokeItem::HideMesh() {
  // The container's own model may be a child of it; the item hidden inside is left as it is.
  const Item* inside = _Item.Get();
  // GiveItem reactivates the item's object but not its renderers, so a mesh below the item has to
  // be left out here or the item would come out invisible.
  for (np::MeshRenderer* mesh : GetComponentsInChildren<np::MeshRenderer>(true))
    if (!inside || !mesh->transform().IsChildOf(inside->transform())) mesh->SetEnabled(false);
}

// The order matters: Broke frees the fragments and the item is detached before the container is
// deactivated, otherwise they would go inactive with it. Destruction is delayed by _LiveTime, and
// the base GiveItem then shows the item or hands it over.
void HideGiverBrokeItem::GiveItem() {
  Broke();
  if (Item* item = _Item.Get()) item->transform().SetParent(nullptr, true);
  gameObject().SetActive(false);
  np::Destroy(&gameObject(), _LiveTime);
  HideGiverPicableItem::GiveItem();
}

// Asks for energy, then subtracts the held tool's power. With 3 kicks left and a power of 2, the
// first use leaves 1 and unblocks the box, and the second reaches -1 and opens it. A hand without
// a powered tool subtracts nothing and cannot wear the box down.
void BoxHideGiverBrokenItem::UseItem() {
  if (!SpendEnergyOnce(_energyController.Get(), _energyForCrash)) {
    UnBlock();
    return;
  }
  HandPlayer* hand = _HandPlayer.Get();
  auto* tool = hand ? dynamic_cast<IHavingPower*>(hand->GetItemInHand()) : nullptr;
  PowerForItem* power = tool ? tool->GetPowerForItem() : nullptr;
  if (power) _kicksLeft -= power->ApplyPower();
  if (_kicksLeft > 0) {
    UnBlock();
    return;
  }
  HideGiverItem::UseItem();
}

void BoxHideGiverBrokenItem::Broke() {
  HideMesh();
  for (auto& ref : _FragmetsOfItems) {
    FragmetsOfItem* fragment = ref.Get();
    if (!fragment) continue;
    fragment->ActivateFragment();
    if (auto* body = fragment->GetComponent<np::Rigidbody>()) {
      // A kinematic body ignores forces, so this switch must come before the impulse. A positive
      // _force pushes the piece straight down.
      body->SetKinematic(false);
      body->AddForce(np::Vec3(0, -_force, 0), np::ForceMode::Impulse);
    }
  }
}

// Repeats the base sequence without energy, kicks or the search sound. It does not test
// _IsCatEnemyCanBrokenBox itself.
void BoxHideGiverBrokenItem::UseCatEnemy(np::Transform&) {
  Block();
  GiveItem();
  AfterGivenAction();
}

void PigHideGiverBrokeItem::Broke() {
  HideMesh();
  for (auto& ref : _FragmetsOfItems) {
    FragmetsOfItem* fragment = ref.Get();
    if (!fragment) continue;
    fragment->ActivateFragment();
    if (auto* body = fragment->GetComponent<np::Rigidbody>()) {
      body->SetKinematic(false);
      // Each fragment is its own explosion centre, so the pieces are not driven from one common
      // point as the vase's are.
      body->AddExplosionForce(_force, fragment->transform().position(), _radius);
    }
  }
}

void PigWithRandomGiverForItem::UseItem() {
  if (!SpendEnergyOnce(_energyController.Get(), _energyForDraging)) {
    UnBlock();
    return;
  }
  // The upper bound is excluded, so the item is lost with a chance of one in
  // _randomChanceCreateIndex: a value of 4 draws 0 to 3 and loses it on 0. A use refused for lack
  // of energy never reaches the draw.
  if (_needAddRandomForItem && np::Random::Global().Range(0, _randomChanceCreateIndex) == 0) {
    if (Item* item = _Item.Get()) np::Destroy(&item->gameObject());
    // Clearing both references lets GiveItem find the bank empty within this same use, whenever
    // the destruction itself takes effect.
    _Item.Reset();
    _pickUpItem.Reset();
  }
  HideGiverItem::UseItem();
}

void PigWithRandomGiverForItem::GiveItem() {
  if (!GiverIsEmpty()) {
    PigHideGiverBrokeItem::GiveItem();
    return;
  }
  // An empty piggy bank only breaks; its invisible object stays.
  Broke();
  ActionForEmptyItem();
}

// Unlike the base version, this touches only the first entry and leaves its physics alone. Broke
// shows that entry without detaching it, so a fragment placed below the container would vanish
// again once the container is deactivated.
void TeddyHideGiverBrokenItem::InitFragments() {
  if (!_FragmetsOfItems.empty())
    if (FragmetsOfItem* first = _FragmetsOfItems.front().Get()) first->gameObject().SetActive(false);
}

void TeddyHideGiverBrokenItem::Broke() {
  if (!_FragmetsOfItems.empty())
    if (FragmetsOfItem* first = _FragmetsOfItems.front().Get()) first->gameObject().SetActive(true);
}

void VaseHideGiverBrokenItem::Broke() {
  HideMesh();
  const np::Vec3 centre = transform().position();
  for (auto& ref : _FragmetsOfItems) {
    FragmetsOfItem* fragment = ref.Get();
    if (!fragment) continue;
    fragment->ActivateFragment();
    if (auto* body = fragment->GetComponent<np::Rigidbody>()) {
      body->SetKinematic(false);
      body->AddExplosionForce(_force, centre, _radius);
    }
  }
}

// ---- The mouse hole ------------------------------------------------------------------------

void StickShowerAnimation::ShowAnimation() {
  if (auto* animator = GetComponent<np::Animator>()) animator->SetEnabled(true);
}

void StickAnimationController::Remove() {
  gameObject().SetActive(false);
  np::Destroy(this);
}

// Tests a flag instead of looking inside, so an empty hole does not give itself away before it is
// searched. ActionForEmptyItem sets the flag.
std::string MouseHollHideGiverItem::CheckDoneTasks() {
  if (_isEmptyStatus) return _EmptyStatusMsg.key;
  return RequireInteractiveItem::CheckDoneTasks(IsGetAllTask);
}

// Starts a search instead of giving at once: the player is paused, the held item hidden and the
// stick shown. AfterSearch does the giving when the animation ends.
void MouseHollHideGiverItem::GiveItem() {
  if (auto* nervous = _nervousSystemPlayer.Get()) nervous->SetPausePlayerState(true);
  if (HandPlayer* hand = _HandPlayer.Get())
    if (PickUpItem* held = hand->GetItemInHand()) {
      _hiddenHeld = &held->gameObject();
      held->gameObject().SetActive(false);
    }
  StickShowerAnimation* stick = nullptr;
  if (_stickAnimationControllerPrefab) {
    np::Transform* point = _pointForStartAnimation ? &_pointForStartAnimation->transform() : &transform();
    if (np::GameObject* made = np::Instantiate(_stickAnimationControllerPrefab, point->position(), point->rotation())) {
      _animation = made->GetComponent<StickAnimationController>();
      if (auto* controller = _animation.Get()) stick = controller->GetStickShowerAnimation();
    }
  }
  if (!stick) {
    // Without the animation the search ends at once.
    AfterSearch();
    return;
  }
  // The flag and the subscription precede the animation, so its end cannot be missed, and the
  // AfterGivenAction call that follows in UseItem leaves the component alive.
  _isSearching = true;
  stick->EndAnimation.Subscribe(this, &MouseHollHideGiverItem::OnEndAnimation);
  stick->ShowAnimation();
}

void MouseHollHideGiverItem::AfterGivenAction() {
  // While the stick is still in the hole the hole must stay: the end of the animation finishes
  // the search, and only then does the hole stop being an item.
  if (!_isSearching) HideGiverPicableItem::AfterGivenAction();
}

void MouseHollHideGiverItem::OnEndAnimation() {
  if (auto* controller = _animation.Get()) {
    if (auto* stick = controller->GetStickShowerAnimation()) stick->EndAnimation.Unsubscribe(this, &MouseHollHideGiverItem::OnEndAnimation);
    controller->Remove();
  }
  AfterSearch();
}

void MouseHollHideGiverItem::AfterSearch() {
  if (auto* nervous = _nervousSystemPlayer.Get()) nervous->SetPausePlayerState(false);
  // The held item comes back before GiveItem, which may hand the found one to the same hand.
  if (auto* held = _hiddenHeld.Get()) held->SetActive(true);
  _hiddenHeld.Reset();
  // The qualified call is needed, as a plain GiveItem would start another search.
  HideGiverPicableItem::GiveItem();
  if (auto* point = _pointForStartAnimation.Get()) np::Destroy(point);
  if (auto* particle = GetComponentInChildren<np::ParticleSystem>()) particle->gameObject().SetActive(false);
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(box);
  // After an animation, UseItem's own AfterGivenAction call has already passed without effect, so
  // it is made up for here. When the search ended at once the flag is false and UseItem still
  // makes that call itself.
  if (_isSearching) {
    _isSearching = false;
    HideGiverPicableItem::AfterGivenAction();
  }
}

void MouseHollHideGiverItem::ActionForEmptyItem() {
  // Set before the prompt receives the hole, so that CheckDoneTasks already returns the empty
  // message.
  _isEmptyStatus = true;
  if (auto* prompt = _prompt.Get()) prompt->ShowUnCashMessage(*this);
}

// ---- Hiding an item in a random container --------------------------------------------------

void InsideHideGiverSpawner::Start() {
  Item* item = GetComponent<Item>();
  if (!item) {
    np::Log::Error("InsideHideGiverSpawner on \"", gameObject().name(), "\": no item on its object");
    return;
  }
  std::vector<np::GameObject*> points;
  for (auto& ref : _points)
    if (np::GameObject* point = ref.Get()) points.push_back(point);
  // Empty references were filtered out above, so each real place is equally likely. Three points
  // plus the default position give 4 choices: 0 to 2 pick a point and 3 leaves the item where it
  // is. With no choices at all pick is 0, which also falls to the current place.
  const int choices = static_cast<int>(points.size()) + (_canUseDefaultPosition ? 1 : 0);
  const int pick = choices > 0 ? np::Random::Global().Range(0, choices) : 0;
  HideGiverItem* giver = nullptr;
  if (pick < static_cast<int>(points.size())) {
    np::GameObject* point = points[static_cast<size_t>(pick)];
    transform().SetParent(&point->transform(), false);
    transform().SetLocalPosition(np::Vec3(0));
    transform().SetLocalRotation(np::Quat(1, 0, 0, 0));
    giver = point->GetComponentInParent<HideGiverItem>();
  } else {
    giver = transform().parent() ? transform().parent()->gameObject().GetComponentInParent<HideGiverItem>() : nullptr;
  }
  if (!giver) {
    np::Log::Error("InsideHideGiverSpawner on \"", gameObject().name(), "\": the chosen place lies under no container; the item stays in sight");
    return;
  }
  giver->AddGiftItem(*item);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_ABSTRACT(HideGiverItem, RequireInteractiveItem) {
  type.Field("_Item", &HideGiverItem::_Item)
      .Field("_AudioClipCheckContainer", &HideGiverItem::_AudioClipCheckContainer)
      .Field("_EmptyStatusMsg", &HideGiverItem::_EmptyStatusMsg)
      .Field("_canReUse", &HideGiverItem::_canReUse);
}
NP_REGISTER(HideGiverPicableItem, HideGiverItem) {
  type.Field("_CanDisableRigitBody", &HideGiverPicableItem::_CanDisableRigitBody)
      .Field("_NeedPicableItemGiveInHand", &HideGiverPicableItem::_NeedPicableItemGiveInHand);
}
NP_REGISTER(ClearnerTrigger, Component) {}
NP_REGISTER(FragmetsOfItem, Component) {
  type.Field("_clearnerTrigger", &FragmetsOfItem::_clearnerTrigger)
      .Field("_liveTime", &FragmetsOfItem::_liveTime)
      .Field("_isTemporaryFragment", &FragmetsOfItem::_isTemporaryFragment);
}
NP_REGISTER_ABSTRACT(HideGiverBrokeItem, HideGiverPicableItem) {
  type.Field("_FragmetsOfItems", &HideGiverBrokeItem::_FragmetsOfItems).Field("_LiveTime", &HideGiverBrokeItem::_LiveTime);
}
// _countKick is the registered setting, while UseItem counts down the separate _kicksLeft, which
// is not registered.
NP_REGISTER(BoxHideGiverBrokenItem, HideGiverBrokeItem) {
  type.Field("_force", &BoxHideGiverBrokenItem::_force)
      .Field("_countKick", &BoxHideGiverBrokenItem::_countKick)
      .Field("_energyForCrash", &BoxHideGiverBrokenItem::_energyForCrash)
      .Field("_energyController", &BoxHideGiverBrokenItem::_energyController)
      .Field("_IsCatEnemyCanBrokenBox", &BoxHideGiverBrokenItem::_IsCatEnemyCanBrokenBox);
}
NP_REGISTER(PigHideGiverBrokeItem, HideGiverBrokeItem) {
  type.Field("_force", &PigHideGiverBrokeItem::_force).Field("_radius", &PigHideGiverBrokeItem::_radius);
}
NP_REGISTER(PigWithRandomGiverForItem, PigHideGiverBrokeItem) {
  type.Field("_energyForDraging", &PigWithRandomGiverForItem::_energyForDraging)
      .Field("_energyController", &PigWithRandomGiverForItem::_energyController)
      .Field("_needAddRandomForItem", &PigWithRandomGiverForItem::_needAddRandomForItem)
      .Field("_randomChanceCreateIndex", &PigWithRandomGiverForItem::_randomChanceCreateIndex);
}
NP_REGISTER(TeddyHideGiverBrokenItem, HideGiverBrokeItem) {}
NP_REGISTER(VaseHideGiverBrokenItem, HideGiverBrokeItem) {
  type.Field("_force", &VaseHideGiverBrokenItem::_force).Field("_radius", &VaseHideGiverBrokenItem::_radius);
}
// The operation is looked up by this string, so it must match the name its callers use.
NP_REGISTER(StickShowerAnimation, Component) { type.Operation("StickAnimationEnd", &StickShowerAnimation::StickAnimationEnd); }
NP_REGISTER(StickAnimationController, Component) {
  type.Field("_stickShowerAnimation", &StickAnimationController::_stickShowerAnimation);
}
NP_REGISTER(MouseHollHideGiverItem, HideGiverPicableItem) {
  type.Field("_stickAnimationControllerPrefab", &MouseHollHideGiverItem::_stickAnimationControllerPrefab)
      .Field("_nervousSystemPlayer", &MouseHollHideGiverItem::_nervousSystemPlayer)
      .Field("_prompt", &MouseHollHideGiverItem::_prompt)
      .Field("_pointForStartAnimation", &MouseHollHideGiverItem::_pointForStartAnimation);
}
NP_REGISTER(InsideHideGiverSpawner, Component) {
  type.Field("_points", &InsideHideGiverSpawner::_points).Field("_canUseDefaultPosition", &InsideHideGiverSpawner::_canUseDefaultPosition);
}
