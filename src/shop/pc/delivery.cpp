/*
 * Turns a bought offer into things standing in the scene. A spot creates a parcel from its
 * template, remembers it and fills it through PackPurchase; GetItem later creates the contents,
 * and ExecuteAction announces them. When the player leaves the area on day 1, StorePlace raises
 * RemoveEmptyBox, and a subscribed spot whose parcel is empty destroys itself. CreatePackAt serves
 * purchases whose own spot is already gone. Energy boxes use no parcel: the offer's first template
 * is placed directly on a stack of levels.
 */
#include "shop/pc/delivery.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/containers/hide_givers.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/hand/eyes_player.hpp"
#include "session/game_session_data.hpp"
#include "ui/prompts.hpp"
#include "shop/pc/pc_shop.hpp"

namespace nightpaw {

namespace {
// Several delivered items are laid side by side, this far apart.
constexpr float kContentSpacing = 0.3f;
}  // namespace

// ---- Parcel ----

void ShopParcel::PackPurchase(PurchasePC& offer, EyesPlayer* eyes, nightpaw::GameController* hub,
                              PromptInfoGenerator* announcer) {
  // The contents are copied, so a packed parcel no longer depends on the offer.
  _contents = offer._contents;
  _announceKey = offer._announceKey.key;
  _eyesPlayer = eyes;
  // This is the inherited member; it hides the class of the same name, which is why the
  // parameter's type is written with its namespace.
  GameController = hub;
  _announcer = announcer;
}

// Creates the contents in a row along the parcel's own x axis, lists them in _delivered and
// answers the first one. Empty slots and templates without an Item do not count; null comes back
// when no item was made.
Item* ShopParcel::GetItem() {
  Item* first = nullptr;
  const np::Vec3 origin = transform().position();
  const np::Vec3 side = transform().rotation() * np::Vec3(1, 0, 0);
  for (size_t i = 0; i < _contents.size(); ++i) {
    if (!_contents[i]) continue;
    // Centres the row on the parcel: three contents get offsets -0.3, 0 and 0.3, two get -0.15 and
    // 0.15. The index counts empty slots too, so their gap stays in the row.
    const float offset = (static_cast<float>(i) - 0.5f * static_cast<float>(_contents.size() - 1)) * kContentSpacing;
    np::GameObject* made = np::Instantiate(_contents[i], origin + side * offset + np::Vec3(0, 0.1f, 0), transform().rotation());
    Item* item = made ? made->GetComponent<Item>() : nullptr;
    if (!item) {
      np::Log::Error("ShopParcel: the template \"", _contents[i].path, "\" has no Item on its root");
      continue;
    }
    _delivered.emplace_back(item);
    if (!first) first = item;
  }
  return first;
}

void ShopParcel::NotPicableItemAction() {
  // Left where it was made it would stand inside the opened parcel.
  Item* item = UnpackedItem();
  // A thing to carry is only left here when there are no eyes to take it with: it stays put.
  if (!item || dynamic_cast<PickUpItem*>(item)) return;
  item->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  // EndUsedItem reads this flag, so it is set only once the item has really taken the parcel's
  // place.
  _replacedByItem = true;
}

void ShopParcel::EndUsedItem() {
  // The base class finishes its own work first; the opened package is removed after that.
  ClosedBox::EndUsedItem();
  if (!_replacedByItem) return;
  if (auto* open = _openPackItem.Get()) {
    open->gameObject().SetActive(false);
    np::Destroy(&open->gameObject());
  }
}

void ShopParcel::ExecuteAction() {
  ClosedBox::ExecuteAction();
  // Each parcel's news replaces the last one's, even while that is still up.
  if (auto* announcer = _announcer.Get(); announcer && !_announceKey.empty()) {
    // Written before the prompt is shown, because the prompt is handed the announcer and not the
    // text.
    announcer->_currentMessage = _announceKey;
    if (auto* prompt = announcer->_prompt.Get()) prompt->ShowUnCashMessage(*announcer);
  }
  if (Item* item = UnpackedItem()) IProductParcel::Unpack.Raise(*item);
}

// ---- Delivery area ----

void StorePlace::Start() {
  // On day 1 leaving the area clears away the emptied parcels.
  if (GameSessionData::CurrentDay != GameSessionData::Day1) return;
  if (auto* exit = _exitTrigger.Get()) {
    exit->Clear.Subscribe(this, &StorePlace::OnExit);
    // Records that the handler was added, so that OnDestroy removes it only in that case.
    _isSigned = true;
  }
}

void StorePlace::OnDestroy() {
  if (auto* exit = _exitTrigger.Get(); exit && _isSigned) exit->Clear.Unsubscribe(this, &StorePlace::OnExit);
}

// A spot that was freed or cleared away is inactive and is passed over. The parcel is then made
// from the area's own template at the given position.
ShopParcel* StorePlace::CreatePackAt(PurchasePC& offer, np::Vec3 position) {
  if (auto* spot = _purchaseSpawnPoint.Get(); spot && spot->gameObject().activeInHierarchy()) return spot->CreatePack(offer);
  np::GameObject* made = _boxPrefab ? np::Instantiate(_boxPrefab, position, transform().rotation()) : nullptr;
  ShopParcel* parcel = made ? made->GetComponent<ShopParcel>() : nullptr;
  if (!parcel) {
    np::Log::Error("StorePlace on \"", gameObject().name(), "\": no parcel template with a ShopParcel; the purchase is not delivered");
    // An object without a ShopParcel cannot be filled, so it is removed and not left standing as a
    // dead prop.
    if (made) np::Destroy(made);
    return nullptr;
  }
  parcel->PackPurchase(offer, GetEyesPlayer(), GameController(), Announcer());
  return parcel;
}

// ---- Parcel spots ----

void BoxSpawnPoint::SubscribeStore(nightpaw::StorePlace* storePlace) {
  // A null area leaves the present subscription alone, and the same area is not subscribed twice.
  // Moving to another area drops the old handler first, so the spot follows one area at a time.
  if (!storePlace || _subscribedStore.Get() == storePlace) return;
  if (auto* old = _subscribedStore.Get()) old->RemoveEmptyBox.Unsubscribe(this, &BoxSpawnPoint::OnRemoveEmptyBox);
  storePlace->RemoveEmptyBox.Subscribe(this, &BoxSpawnPoint::OnRemoveEmptyBox);
  _subscribedStore = storePlace;
}

ShopParcel* BoxSpawnPoint::CreatePack(PurchasePC& offer, nightpaw::StorePlace* storePlace) {
  // The area passed in wins over the configured one. With neither, the parcel is still made, but
  // without eyes, controller or announcer.
  if (!storePlace) storePlace = _storePlace.Get();
  SubscribeStore(storePlace);
  // Parented to the spot, so the parcel goes with it when OnRemoveEmptyBox destroys the spot.
  np::GameObject* made = _boxPrefab ? np::Instantiate(_boxPrefab, transform().position(), transform().rotation(), &transform()) : nullptr;
  ShopParcel* parcel = made ? made->GetComponent<ShopParcel>() : nullptr;
  if (!parcel) {
    np::Log::Error("BoxSpawnPoint on \"", gameObject().name(), "\": the template \"", _boxPrefab.path,
                   "\" has no ShopParcel on its root; the purchase is not delivered");
    if (made) np::Destroy(made);
    return nullptr;
  }
  _box = parcel;
  // Raised before PackPurchase, so listeners get a parcel that has no contents yet.
  // BoxPurchaseSpawn is the event that follows the filling.
  BoxCreate.Raise(parcel);
  parcel->PackPurchase(offer, storePlace ? storePlace->GetEyesPlayer() : nullptr, storePlace ? storePlace->GameController() : nullptr,
                       storePlace ? storePlace->Announcer() : nullptr);
  return parcel;
}

void BoxSpawnPoint::OnRemoveEmptyBox() {
  // A parcel that still holds something keeps its spot, which stays subscribed and is checked
  // again the next time the area is left.
  if (!_box || !_box->IsEmptyBox()) return;
  if (auto* store = _subscribedStore.Get()) store->RemoveEmptyBox.Unsubscribe(this, &BoxSpawnPoint::OnRemoveEmptyBox);
  _subscribedStore = nullptr;
  gameObject().SetActive(false);
  np::Destroy(&gameObject());
}

void BoxSpawnPoint::Free() { gameObject().SetActive(false); }

void BoxSpawnPoint::OnDestroy() {
  if (auto* store = _subscribedStore.Get()) store->RemoveEmptyBox.Unsubscribe(this, &BoxSpawnPoint::OnRemoveEmptyBox);
}

// ---- Stand-alone spot ----

void PurchaseSpawnPoint::Awake() {
  if (!StorePlace) StorePlace = GetComponentInParent<nightpaw::StorePlace>();
  if (!StorePlace) {
    np::Log::Error("PurchaseSpawnPoint on \"", gameObject().name(), "\": no StorePlace set or among its parents; its parcels ",
                   "are never cleared away");
    return;
  }
  // CreatePack later passes the same area, which SubscribeStore recognises and does not subscribe
  // again.
  SubscribeStore(StorePlace.Get());
}

ShopParcel* PurchaseSpawnPoint::CreatePack(PurchasePC& offer) {
  ShopParcel* parcel = BoxSpawnPoint::CreatePack(offer, StorePlace.Get());
  if (parcel) BoxPurchaseSpawn.Raise(parcel);
  return parcel;
}

// Forwards to the one-argument form, so that a call through a BoxSpawnPoint pointer raises
// BoxPurchaseSpawn too.
ShopParcel* PurchaseSpawnPoint::CreatePack(PurchasePC& offer, nightpaw::StorePlace*) { return CreatePack(offer); }

// ---- Energy boxes ----

ShopParcel* EnergylBoxSpawnPoint::CreatePack(PurchasePC& offer, nightpaw::StorePlace*) {
  // Only the first template of the offer is used; further contents are ignored here.
  const np::TemplateRef* box = offer._contents.empty() ? nullptr : &offer._contents.front();
  if (!box || !*box) {
    np::Log::Error("EnergylBoxSpawnPoint on \"", gameObject().name(), "\": the offer has no paper box to deliver");
    return nullptr;
  }
  // The lowest level without a full box: an emptied box still standing there is cleared away.
  size_t level = 0;
  // With level 0 full, level 1 emptied and level 2 full, the new box goes to level 1. With all
  // three full the loop ends at 3, and the box is appended as a new level.
  for (; level < _levels.size(); ++level) {
    PapperBoxItem* standing = _levels[level].Get();
    if (!standing) break;
    if (standing->HasUsed && standing->CountItems() <= 0) {
      standing->gameObject().SetActive(false);
      np::Destroy(&standing->gameObject());
      break;
    }
  }
  const np::Vec3 up = transform().rotation() * np::Vec3(0, 1, 0);
  // Stacks along the spot's own up axis: with a box height of 0.25, level 2 stands 0.5 above the
  // spot.
  np::GameObject* made =
      np::Instantiate(*box, transform().position() + up * (_heightBox * static_cast<float>(level)), transform().rotation());
  PapperBoxItem* paper = made ? made->GetComponent<PapperBoxItem>() : nullptr;
  if (!paper) {
    np::Log::Error("EnergylBoxSpawnPoint: the template \"", box->path, "\" has no PapperBoxItem on its root");
    if (made) np::Destroy(made);
    return nullptr;
  }
  if (_heightBox <= 0) {
    _heightBox = paper->GetHeight();
    // The first box stands at level 0, so the measured height only moves later boxes.
  }
  paper->BoxEmpty.Subscribe(this, &EnergylBoxSpawnPoint::OnBoxEmpty);
  if (level < _levels.size())
    _levels[level] = paper;
  else
    _levels.emplace_back(paper);
  ++_countBoxes;
  // Null does not mean failure here: the box was delivered, but there is no parcel to hand back.
  return nullptr;
}

void EnergylBoxSpawnPoint::OnBoxEmpty(PapperBoxItem& box) {
  // Dropping the handler keeps a further BoxEmpty of the same box from lowering the count twice.
  // The level itself is freed later, by the next CreatePack.
  box.BoxEmpty.Unsubscribe(this, &EnergylBoxSpawnPoint::OnBoxEmpty);
  if (_countBoxes > 0) --_countBoxes;
}

void EnergylBoxSpawnPoint::OnDestroy() {
  // The boxes are not created as children of the spot and may outlive it, so their handlers must
  // go before it does. The base call then drops the area's subscription.
  for (auto& ref : _levels)
    if (auto* box = ref.Get()) box->BoxEmpty.Unsubscribe(this, &EnergylBoxSpawnPoint::OnBoxEmpty);
  BoxSpawnPoint::OnDestroy();
}

}  // namespace nightpaw

using namespace nightpaw;
// No fields are registered, because a parcel gets its data at run time through PackPurchase.
NP_REGISTER(ShopParcel, ClosedBox) {}
NP_REGISTER(BowlPackItem, ShopParcel) {}
NP_REGISTER(CatFoodPackItem, ShopParcel) {}
NP_REGISTER(StorePlace, Component) {
  type.Field("_eyesPlayer", &StorePlace::_eyesPlayer)
      .Field("_gameController", &StorePlace::_gameController)
      .Field("_exitTrigger", &StorePlace::_exitTrigger)
      .Field("_announcer", &StorePlace::_announcer)
      .Field("_boxPrefab", &StorePlace::_boxPrefab)
      .Field("_purchaseSpawnPoint", &StorePlace::_purchaseSpawnPoint);
}
NP_REGISTER(BoxSpawnPoint, Component) {
  type.Field("_storePlace", &BoxSpawnPoint::_storePlace).Field("_boxPrefab", &BoxSpawnPoint::_boxPrefab);
}
NP_REGISTER(PurchaseSpawnPoint, BoxSpawnPoint) { type.Field("StorePlace", &PurchaseSpawnPoint::StorePlace); }
NP_REGISTER(BowlBoxSpawnPoint, BoxSpawnPoint) {}
NP_REGISTER(CatFoodBoxSpawnPoint, BoxSpawnPoint) {}
NP_REGISTER(CatToyBoxSpawnPoint, BoxSpawnPoint) {}
NP_REGISTER(EnergylBoxSpawnPoint, BoxSpawnPoint) {
  type.Field("_heightBox", &EnergylBoxSpawnPoint::_heightBox).Field("_countBoxes", &EnergylBoxSpawnPoint::_countBoxes);
}
