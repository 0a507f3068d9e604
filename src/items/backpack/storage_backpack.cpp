/*
 * Turns the taken bag into a worn storage and moves items in and out of its places. The places are
 * created once, when the difficulty setting arrives, and until then every item is refused. Storing
 * fills the first free place in the list, and taking out moves the emptied place to the end, which
 * keeps the occupied ones in front. The free count must change together with the places.
 */
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "items/backpack/backpack.hpp"
#include "items/core/pick_up_item.hpp"
#include "session/difficulty.hpp"
#include "session/game_controller.hpp"
#include "shop/in_app_shop_manager.hpp"

namespace nightpaw {

// ---- The bag -------------------------------------------------------------------------------

bool BagItem::TryUseItemHandPlayer(nightpaw::HandPlayer* hand) {
  // A null hand leaves the one from an earlier use in place.
  if (hand) _handPlayer = hand;
  return TryUseItem();
}

void BagItem::ExecuteAction() {
  if (auto* hub = _gameController.Get())
    if (auto* audio = hub->GetAudio(); audio && _audioClipTakeBag) audio->PlayOneShot(_audioClipTakeBag.Get());
  // Raised even without a hub, audio or clip, so a missing sound doesn't keep the player from
  // getting the backpack.
  AddBag.Raise();
}

void BackPackInitializator::Awake() {
  if (auto* bag = _backPackItem.Get()) bag->AddBag.Subscribe(this, &BackPackInitializator::OnAddBag);
}

void BackPackInitializator::OnDestroy() {
  // Covers the case where this component goes away before the bag is taken.
  if (auto* bag = _backPackItem.Get()) bag->AddBag.Unsubscribe(this, &BackPackInitializator::OnAddBag);
}

void BackPackInitializator::OnAddBag() {
  if (auto* bag = _backPackItem.Get()) bag->AddBag.Unsubscribe(this, &BackPackInitializator::OnAddBag);
  if (auto* storage = GetComponent<StorageBackPack>()) storage->PutBackPack();
  // Its work is done after one event, so it stops listening, marks the storage as worn and removes
  // itself.
  np::Destroy(this);
}

// ---- The storage ---------------------------------------------------------------------------

void StorageBackPack::Awake() {
  if (auto* hub = _gameController.Get()) {
    // Kept as references so that OnDestroy can unsubscribe from the same manager without going
    // through the hub.
    _difficultyManager = hub->DifficultyManager();
    _inAppShopManager = hub->InAppShopManager();
  }
  if (auto* panel = _uIBackPack.Get()) _placeContainer = panel->GetComponentInChildren<UIPlaceContainer>(true);
  if (!_placeContainer)
    np::Log::Error("StorageBackPack on \"", gameObject().name(), "\": _uIBackPack has no UIPlaceContainer; the backpack has no places");
  if (auto* manager = _difficultyManager.Get())
    manager->CreatingSetting.Subscribe(this, &StorageBackPack::OnCreatingSetting);
  else
    np::Log::Error("StorageBackPack on \"", gameObject().name(), "\": no difficulty provider through _gameController; the backpack has no places");
}

void StorageBackPack::OnDestroy() {
  if (auto* manager = _difficultyManager.Get()) manager->CreatingSetting.Unsubscribe(this, &StorageBackPack::OnCreatingSetting);
}

void StorageBackPack::OnCreatingSetting(const DifficultyScriptableObj& profile) {
  // Only the first setting counts; later ones don't change the number of places.
  if (auto* manager = _difficultyManager.Get()) manager->CreatingSetting.Unsubscribe(this, &StorageBackPack::OnCreatingSetting);
  const InAppShopManager* shop = _inAppShopManager.Get();
  // With the purchase, a profile of 4 places still gives 12. Without a shop the profile decides.
  CreatePlaces(shop && shop->IsBuyBackPack() ? BOUGHT_PLACES : profile.PlayerBackPackPlacesCount);
}

void StorageBackPack::CreatePlaces(int count) {
  UIPlaceContainer* container = _placeContainer.Get();
  if (!container || !_uIPlaceInBackPacks.empty()) return;
  for (int i = 0; i < count; ++i) {
    UIPlaceInBackPack* place = container->CreatePlace();
    if (!place) break;
    place->SetStorageBackPack(*this);
    _uIPlaceInBackPacks.emplace_back(place);
  }
  // Counts what was really created: if 6 were asked for and the container stopped after 4, both
  // counts are 4.
  _countPlaces = _countFreePlaces = static_cast<int>(_uIPlaceInBackPacks.size());
}

bool StorageBackPack::TryAddItem(PickUpItem& item) {
  if (_countFreePlaces <= 0) return false;
  UIPlaceInBackPack* free = nullptr;
  for (auto& ref : _uIPlaceInBackPacks)
    if (UIPlaceInBackPack* place = ref.Get(); place && !place->IsOccupiedPlace()) {
      free = place;
      break;
    }
  // The count can promise a place that no longer exists; nothing has been changed yet, so the item
  // is simply refused.
  if (!free) return false;
  free->AddItemInPlace(item);
  item.gameObject().SetActive(false);
  item.transform().SetParent(&transform(), false);
  item.transform().SetLocalPosition(np::Vec3(0));
  --_countFreePlaces;
  // Raised last, so listeners see the place occupied and the count already lowered.
  AddedItem.Raise();
  return true;
}

// The place that gives the item must already be marked as sender, since it is found by that mark
// and not by the item.
void StorageBackPack::GiveBackItem(PickUpItem& item) {
  ++_countFreePlaces;
  if (_uIPlaceInBackPacks.size() > 1) {
    // The list follows the panel: the emptied place goes to the end, the rest keep their order.
    for (size_t i = 0; i < _uIPlaceInBackPacks.size(); ++i) {
      UIPlaceInBackPack* place = _uIPlaceInBackPacks[i].Get();
      if (!place || !place->IsSender()) continue;
      // Copied before the erase, which removes the list's own reference. With places A, B, C and B
      // as sender, the order becomes A, C, B.
      np::Ref<UIPlaceInBackPack> sender = _uIPlaceInBackPacks[i];
      _uIPlaceInBackPacks.erase(_uIPlaceInBackPacks.begin() + static_cast<std::ptrdiff_t>(i));
      _uIPlaceInBackPacks.push_back(sender);
      break;
    }
    // Must follow the search: places clear their sender mark on this event.
    ResortIndex.Raise();
  }
  if (_closeBackPackAfterChoise)
    if (auto* panel = _uIBackPack.Get()) panel->HideBackPack();
  // Comes last so that a listener storing another item in exchange finds a free place, even if the
  // backpack was full.
  GiveAway.Raise(item);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(PlayerBackPack, Player) {}
NP_REGISTER(BagItem, DisposableItem) {
  type.Field("_gameController", &BagItem::_gameController).Field("_audioClipTakeBag", &BagItem::_audioClipTakeBag);
}
// The managers, the container and the places are left out because Awake and CreatePlaces fill them
// at run time.
NP_REGISTER(StorageBackPack, Component) {
  type.Field("_closeBackPackAfterChoise", &StorageBackPack::_closeBackPackAfterChoise)
      .Field("_gameController", &StorageBackPack::_gameController)
      .Field("_uIBackPack", &StorageBackPack::_uIBackPack);
}
NP_REGISTER(BackPackInitializator, Component) { type.Field("_backPackItem", &BackPackInitializator::_backPackItem); }
