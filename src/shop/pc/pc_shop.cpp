/*
 * Runs the computer's shop, from opening its window to ordering a delivery. PCUserInterface pauses
 * the player and shows one category at a time. An offer's BuyProduct takes the price from the
 * wallet and raises BuyProductSuccsess, on which its category stores the choice, blocks its offers
 * and has the delivery made. Beforehand, each category settles once whether its product is
 * restored or for sale, and listens to its offers only while it is for sale. A category sold daily
 * reopens when it is next shown on a later day.
 */
#include "shop/pc/pc_shop.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "localization/text_manager.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"
#include "session/scene_controller.hpp"
#include "shop/pc/delivery.hpp"
#include "shop/pc/money.hpp"
#include "ui/dinamic_ui.hpp"
#include "ui/ui_interfaces.hpp"

namespace nightpaw {

// ---- Fields ----

np::Text* InfoField::FieldText() {
  // Looked up on first use, so SetValue and SetBlocked do not depend on an earlier set-up call.
  if (!Field) Field = GetComponent<np::Text>();
  return Field.Get();
}

void InfoField::SetValue(const std::string& value) {
  if (np::Text* text = FieldText()) text->SetText(GetFormatedValue(value));
}

void PriceField::SetBlocked(bool blocked) {
  if (np::Text* text = FieldText()) text->SetColor(blocked ? _colorBlock : _defaultColor);
}

// ---- Offers ----

void PurchasePC::Awake() {
  BeforeAwakeCode();
  if (!_button) _button = GetComponentInChildren<np::Button>(true);
}

std::string PurchasePC::ShownName(const CategoryPurchares& category) const {
  // An offer without a name key of its own is shown under its category's name.
  return TextManager::GetTextByKey(_nameKey.key.empty() ? category.CategoryName() : _nameKey.key);
}

void PurchasePC::SetProductDataInShop(CategoryPurchares& category) {
  // BuyProduct reaches the wallet through _pc, so an offer with no shop set takes its category's
  // here, before it is put on sale.
  if (!_pc) _pc = category.PCUserInterface();
  if (auto* price = _priceField.Get()) price->SetValue(std::to_string(_price));
  if (auto* name = _nameField.Get()) name->SetValue(ShownName(category));
}

void PurchasePC::BlockProduct() {
  // BuyProduct checks this flag itself, so a call that does not come through the button is turned
  // away too.
  _blocked = true;
  if (auto* price = _priceField.Get()) price->SetBlocked(true);
  if (auto* button = _button.Get()) button->SetInteractable(false);
}

void PurchasePC::UnBlockProduct() {
  _blocked = false;
  if (auto* price = _priceField.Get()) price->SetBlocked(false);
  if (auto* button = _button.Get()) button->SetInteractable(true);
}

void PurchasePC::BuyProduct() {
  if (_blocked) return;
  // Disabled before paying, so the button cannot be pressed again while the purchase runs. Only a
  // refusal enables it here; after a sale that is left to UnBlockProduct.
  if (auto* button = _button.Get()) button->SetInteractable(false);
  PCUserInterface* pc = _pc.Get();
  WalletPlayer* wallet = pc ? pc->WalletPlayer() : nullptr;
  // A negative price is a data fault: it would add money.
  const int paid = wallet && _price >= 0 ? wallet->GiveMoney(_price) : 0;
  // Tells a refusal from a free offer, as GiveMoney answers 0 to both. At price 5 with 3 in the
  // wallet, paid is 0 and 0 < 5, so the tip appears. At price 0 neither comparison holds and the
  // purchase goes through. Without a wallet it is refused at any price.
  if (!wallet || paid < _price || (_price > 0 && paid == 0)) {
    if (auto* button = _button.Get()) button->SetInteractable(true);
    if (auto* tip = _littleMoney.Get()) tip->ShowTips();
    return;
  }
  if (pc) pc->BuySoundPlay();
  // Runs before the event, so what it records is already in place when the category orders the
  // delivery.
  OnBought();
  BuyProductSuccsess.Raise(*this);
}

void CatPurchase::OnBought() {
  // The chosen cat dresses every cat of the game from now on.
  np::Prefs::Get().SetInt(PrefKeys::CatType, _idProduct);
  GameSessionData::CatTypeCurrent = _idProduct;
}

// ---- Restore rule ----

bool PurchaseRestore::CheckRestoreAction() {
  // A day of 0 or below switches the restore off; a day of 3 restores from day 3 onwards.
  return _numberDayRestore > 0 && GameSessionData::CurrentDay >= _numberDayRestore;
}

// Leaves out the base rule's test for a positive day, so 0 does not switch this restore off.
bool CatPetPurchaseRestore::CheckRestoreAction() { return GameSessionData::CurrentDay >= _numberDayRestore; }

// The stored product is looked up only when there is a choice; a single offer is answered as it
// is. A stored id that matches no offer falls back to the first live one, and null comes back when
// there is none.
PurchasePC* PurchaseRestore::GetRestoreObject(CategoryPurchares& category) {
  const auto& offers = category.Purchases();
  PurchasePC* first = nullptr;
  for (const auto& ref : offers)
    if (ref) {
      first = ref.Get();
      break;
    }
  if (offers.size() > 1) {
    const int stored = GamePrefs::ShopCategoryProduct(category.CategoryName());
    for (const auto& ref : offers)
      if (ref && ref->IDProduct() == stored) return ref.Get();
  }
  return first;
}

bool PurchaseRestore::Restore(CategoryPurchares& category) {
  // The decision is made once; a repeated call answers false and raises nothing.
  if (_done) return false;
  _done = true;
  const bool result = CheckRestoreAction();
  GeneratorRestorePrefab* generator = _placeRestore.Get();
  if (result) {
    PurchasePC* offer = GetRestoreObject(category);
    if (generator && offer && !offer->_contents.empty() && offer->_contents.front())
      generator->CreateRestore(offer->_contents.front());
  } else if (_numberDayRestore > 0 && generator) {
    // Reached when a restore day is configured but has not come yet.
    generator->RemoveGenerator(*this);
  }
  // Raised before the component is destroyed, so the category receives the answer while its sender
  // still exists. The answer is the day rule's alone; a missing generator or offer does not change
  // it.
  SelfLiquidation.Raise(result);
  np::Destroy(this);
  return result;
}

// ---- Category ----

void CategoryPurchares::Awake() {
  _purchaseRestore = GetComponent<PurchaseRestore>();
  // Has to be in place before Start, which ignores Restore's return value and relies on this
  // event.
  if (auto* restore = _purchaseRestore.Get()) restore->SelfLiquidation.Subscribe(this, &CategoryPurchares::OnSelfLiquidation);
  if (!_pc) _pc = GetComponentInParent<nightpaw::PCUserInterface>();
}

void CategoryPurchares::Start() {
  // A new run starts on day 1 in the house: what an earlier run bought is not restored unless
  // bought again. (The menu's catalogue has no shop window and leaves the store alone.)
  if (_pc && GameSessionData::CurrentDay == GameSessionData::Day1) GamePrefs::ClearShopCategoryProduct(_categoryName.key);
  // Comes after the clearing above, because GetRestoreObject reads the stored product. A category
  // without a restore rule goes straight on sale.
  if (auto* restore = _purchaseRestore.Get())
    restore->Restore(*this);
  else
    OnSelfLiquidation(false);
}

void CategoryPurchares::OnSelfLiquidation(bool restored) {
  if (auto* restore = _purchaseRestore.Get()) restore->SelfLiquidation.Unsubscribe(this, &CategoryPurchares::OnSelfLiquidation);
  // The first answer stands; a second one must not put a restored category back on sale.
  if (_decided) return;
  _decided = true;
  if (restored) {
    _productIsRestored = true;
    // The product needs no delivery, so its spot is switched off. The offers still show name and
    // price but are blocked, and listeners are told with a null parcel.
    if (auto* spot = _boxSpawnPoint.Get()) spot->Free();
    for (auto& ref : _purchases)
      if (auto* offer = ref.Get()) offer->SetProductDataInShop(*this);
    BlockCategory();
    ProductSpawned.Raise(nullptr);
    return;
  }
  Subscribe();
  for (auto& ref : _purchases)
    if (auto* offer = ref.Get()) {
      offer->SetProductDataInShop(*this);
      offer->UnBlockProduct();
    }
}

void CategoryPurchares::Subscribe() {
  // Keeps handlers from being added twice, which could make one purchase deliver two parcels.
  if (_subscribed) return;
  _subscribed = true;
  for (auto& ref : _purchases)
    if (auto* offer = ref.Get()) offer->BuyProductSuccsess.Subscribe(this, &CategoryPurchares::OnBuyProductSuccsess);
}

void CategoryPurchares::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  for (auto& ref : _purchases)
    if (auto* offer = ref.Get()) offer->BuyProductSuccsess.Unsubscribe(this, &CategoryPurchares::OnBuyProductSuccsess);
}

void CategoryPurchares::OnDestroy() {
  Unsubscribe();
  if (auto* restore = _purchaseRestore.Get()) restore->SelfLiquidation.Unsubscribe(this, &CategoryPurchares::OnSelfLiquidation);
}

void CategoryPurchares::BlockCategory() {
  // OnShown reads this to tell a category that was closed from one still on sale.
  _categoryIsBlocked = true;
  for (auto& ref : _purchases)
    if (auto* offer = ref.Get()) offer->BlockProduct();
}

void CategoryPurchares::OnBuyProductSuccsess(PurchasePC& offer) {
  // One sale closes the whole category, not just the offer bought. OnShown subscribes again if the
  // category is sold daily.
  Unsubscribe();
  // The restore of a later day gives back the offer bought, not the category's first one.
  GamePrefs::SaveShopCategoryProduct(_categoryName.key, offer.IDProduct());
  if (_canToBuyEveryDay) _lastPurchaseDay = GameSessionData::CurrentDay;
  for (auto& ref : _purchases)
    if (auto* o = ref.Get()) o->SetProductDataInShop(*this);
  BlockCategory();
  ShopParcel* parcel = nullptr;
  nightpaw::PCUserInterface* pc = _pc.Get();
  nightpaw::StorePlace* store = pc ? pc->StorePlace() : nullptr;
  if (BoxSpawnPoint* spot = _boxSpawnPoint.Get()) {
    // Noted while the spot still exists: once it is destroyed with its emptied parcel, this is the
    // only record of where it stood.
    _lastSpotPosition = spot->transform().position();
    _hasSpotPosition = true;
    parcel = spot->CreatePack(offer, store);
  } else if (store) {
    // The spot was cleared away with its emptied parcel: deliver where it stood, or at the area.
    parcel = store->CreatePackAt(offer, _hasSpotPosition ? _lastSpotPosition : store->transform().position());
  } else {
    np::Log::Error("CategoryPurchares \"", _categoryName.key, "\" has neither a parcel spot nor a delivery area; the ",
                   "purchase is not delivered");
  }
  // The parcel is null when delivery failed and also for energy boxes, whose spot makes none, so
  // listeners must check it.
  ProductSpawned.Raise(parcel);
}

void CategoryPurchares::OnShown() {
  if (!_canToBuyEveryDay || !_categoryIsBlocked || _productIsRestored) return;
  // Bought on day 2, the category stays closed for the rest of day 2 and reopens when shown on day
  // 3. On day 4 it does not reopen, whenever it was last bought.
  if (_lastPurchaseDay >= GameSessionData::CurrentDay || GameSessionData::CurrentDay == GameSessionData::Day4) return;
  _categoryIsBlocked = false;
  // The sale dropped the handlers; without this the next purchase would be paid for but not
  // delivered.
  Subscribe();
  for (auto& ref : _purchases)
    if (auto* offer = ref.Get()) offer->UnBlockProduct();
}

// ---- Shop window ----

void PCShopUI::Awake() {
  // The panel stays active at scene start and hides when AfterShowedLoader arrives. Without a
  // controller that event cannot reach it, so it hides here.
  SceneController* controller = _sceneController.Get();
  if (!controller) {
    np::Log::Error("PCShopUI on \"", gameObject().name(), "\": no _sceneController; the panel hides at once");
    if (!_shown) gameObject().SetActive(false);
    return;
  }
  controller->AfterShowedLoader.Subscribe(this, &PCShopUI::OnAfterShowedLoader);
  _subscribed = true;
}

void PCShopUI::Unsubscribe() {
  if (SceneController* controller = _sceneController.Get(); controller && _subscribed)
    controller->AfterShowedLoader.Unsubscribe(this, &PCShopUI::OnAfterShowedLoader);
  // Lets OnAfterShowedLoader and OnDestroy both call this, with the second call finding nothing to
  // remove.
  _subscribed = false;
}

void PCShopUI::OnDestroy() { Unsubscribe(); }

void PCShopUI::OnAfterShowedLoader() {
  Unsubscribe();
  // A shop opened under the starting panel stays open: its player is paused until it closes.
  if (!_shown) gameObject().SetActive(false);
}

void PCShopUI::Show() {
  // Set before the activation: should Awake or the loader event run after it, they find the panel
  // wanted and leave it open.
  _shown = true;
  gameObject().SetActive(true);
}

void PCShopUI::Close() {
  _shown = false;
  gameObject().SetActive(false);
}

void PCUserInterface::Awake() {
  _audioSource = GetComponent<np::AudioSource>();
  if (auto* window = _window.Get()) {
    _shopUI = window->GetComponent<PCShopUI>();
    // A window with a PCShopUI takes care of its own hiding after the loader; any other window is
    // hidden here.
    if (!_shopUI) window->SetActive(false);
  }
}

void PCUserInterface::ShowWindow(bool shown) {
  if (auto* panel = _shopUI.Get()) {
    if (shown)
      panel->Show();
    else
      panel->Close();
  } else if (auto* window = _window.Get()) {
    window->SetActive(shown);
  }
}

void PCUserInterface::Play(const np::AssetRef<np::AudioClip>& clip) {
  if (auto* audio = _audioSource.Get(); audio && clip) audio->PlayOneShot(clip.Get());
}

void PCUserInterface::Show() {
  // A repeated call must not pause the player or raise CanvasDisplayChange a second time.
  if (_isOpen) return;
  _isOpen = true;
  ShowWindow(true);
  if (auto* pauser = _nervousSystemPlayer.Get()) pauser->SetPausePlayerState(true);
  // Reopens on the category shown last; the first time, on the first live entry of _categories.
  // ShowCategory runs on a reopening too, which lets OnShown put a daily category back on sale.
  CategoryPurchares* first = _shown.Get();
  if (!first)
    for (auto& ref : _categories)
      if ((first = ref.Get())) break;
  ShowCategory(first);
  CanvasDisplayChange.Raise(true);
}

void PCUserInterface::Close() {
  if (!_isOpen) return;
  _isOpen = false;
  // The doorbell sounds once per visit, however many things were ordered, and not at all without
  // an order.
  if (_wasOrder) {
    _wasOrder = false;
    DoorBallPlay();
  }
  ShowWindow(false);
  if (auto* pauser = _nervousSystemPlayer.Get()) pauser->SetPausePlayerState(false);
  CanvasDisplayChange.Raise(false);
}

void PCUserInterface::ShowCategory(CategoryPurchares* category) {
  // A null category matches none of the entries, so every panel that is set gets hidden.
  for (auto& ref : _categories)
    if (auto* c = ref.Get())
      if (auto* panel = c->_panel.Get()) panel->SetActive(c == category);
  _shown = category;
  if (category) category->OnShown();
}

void PCUserInterface::BuySoundPlay() {
  // Close reads this for the doorbell. BuyProduct calls here only after the payment went through,
  // so a refused purchase does not count as an order.
  _wasOrder = true;
  Play(_buySound);
}

void PCUserInterface::DoorBallPlay() { Play(_doorBellSound); }

void ShopTab::Show() {
  if (auto* pc = _pc.Get()) pc->ShowCategory(_category.Get());
}

void PCItem::UseItem() {
  if (auto* pc = _pcCanvas.Get()) pc->Show();
}

}  // namespace nightpaw

using namespace nightpaw;
// Field may be left unset; FieldText then takes the text on the same object.
NP_REGISTER(InfoField, Component) { type.Field("Field", &InfoField::Field); }
NP_REGISTER(NameField, InfoField) {}
NP_REGISTER(PriceField, InfoField) {
  type.Field("_colorBlock", &PriceField::_colorBlock).Field("_defaultColor", &PriceField::_defaultColor);
}
NP_REGISTER(PurchasePC, Component) {
  type.Field("_idProduct", &PurchasePC::_idProduct)
      .Field("_price", &PurchasePC::_price)
      .Field("_nameKey", &PurchasePC::_nameKey)
      .Field("_contents", &PurchasePC::_contents)
      .Field("_announceKey", &PurchasePC::_announceKey)
      .Field("_nameField", &PurchasePC::_nameField)
      .Field("_priceField", &PurchasePC::_priceField)
      .Field("_littleMoney", &PurchasePC::_littleMoney)
      .Field("_pc", &PurchasePC::_pc)
      .Field("_button", &PurchasePC::_button);
  type.Operation("BuyProduct", &PurchasePC::BuyProduct);
}
NP_REGISTER(CatPurchase, PurchasePC) {}
NP_REGISTER(PurchaseRestore, Component) {
  type.Field("_placeRestore", &PurchaseRestore::_placeRestore).Field("_numberDayRestore", &PurchaseRestore::_numberDayRestore);
}
NP_REGISTER(CatPetPurchaseRestore, PurchaseRestore) {}
// The restore rule is not registered as a field, because Awake takes it from the same object.
NP_REGISTER(CategoryPurchares, Component) {
  type.Field("_categoryName", &CategoryPurchares::_categoryName)
      .Field("_purchases", &CategoryPurchares::_purchases)
      .Field("_boxSpawnPoint", &CategoryPurchares::_boxSpawnPoint)
      .Field("_canToBuyEveryDay", &CategoryPurchares::_canToBuyEveryDay)
      .Field("_pc", &CategoryPurchares::_pc)
      .Field("_panel", &CategoryPurchares::_panel);
}
NP_REGISTER(PCShopUI, Component) {
  type.Field("_sceneController", &PCShopUI::_sceneController);
  type.Operation("Show", &PCShopUI::Show).Operation("Close", &PCShopUI::Close);
}
// The sound source and the PCShopUI are not registered either: Awake finds the first on this
// object and the second on _window.
NP_REGISTER(PCUserInterface, Component) {
  type.Field("_walletPlayer", &PCUserInterface::_walletPlayer)
      .Field("_storePlace", &PCUserInterface::_storePlace)
      .Field("_doorBellSound", &PCUserInterface::_doorBellSound)
      .Field("_buySound", &PCUserInterface::_buySound)
      .Field("_nervousSystemPlayer", &PCUserInterface::_nervousSystemPlayer)
      .Field("_window", &PCUserInterface::_window)
      .Field("_categories", &PCUserInterface::_categories);
  type.Operation("Show", &PCUserInterface::Show).Operation("Close", &PCUserInterface::Close);
}
NP_REGISTER(ShopTab, Component) {
  type.Field("_pc", &ShopTab::_pc).Field("_category", &ShopTab::_category);
  type.Operation("Show", &ShopTab::Show);
}
NP_REGISTER(PCItem, InteractiveItem) { type.Field("_pcCanvas", &PCItem::_pcCanvas); }
