// The computer shop: the computer in the house, its shop window with a tab per category, the
// categories with their offers, and the rule that a category's product is owned from a given
// day on (restored at its place without a parcel).
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/executer_observer.hpp"
#include "items/core/item.hpp"
#include "days/restorers.hpp"

namespace np {
class AudioSource;
class Button;
class Text;
}  // namespace np

namespace nightpaw {

class BoxSpawnPoint;
class CategoryPurchares;
class DayOpenTips;
class IPlayerPauser;
class PCShopUI;
class SceneController;
class ShopParcel;
class StorePlace;
class WalletPlayer;

// A text field of an offer; the value shown as it is.
class InfoField : public np::Component {
 public:
  np::Ref<np::Text> Field;  // the text on this object when not set
  virtual std::string GetFormatedValue(const std::string& value) { return value; }
  void SetValue(const std::string& value);
  np::Text* FieldText();
};

class NameField : public InfoField {};

// The price: "$ " and the value, in the block colour while the offer cannot be bought.
class PriceField : public InfoField {
 public:
  np::Color _colorBlock{0.55f, 0.55f, 0.55f, 1};
  np::Color _defaultColor = np::Color::White();
  std::string GetFormatedValue(const std::string& value) override { return "$ " + value; }
  void SetBlocked(bool blocked);
};

// One product offer; its button buys it.
class PurchasePC : public np::Component {
 public:
  np::Event<PurchasePC&> BuyProductSuccsess;

  int _idProduct = 0;
  int _price = 0;
  TextKey _nameKey;                       // the offer's own name; the category's when empty
  std::vector<np::TemplateRef> _contents;  // what the parcel holds (a paper box for energy boxes)
  TextKey _announceKey;                   // what the unpacked parcel announces
  np::Ref<NameField> _nameField;
  np::Ref<PriceField> _priceField;
  np::Ref<DayOpenTips> _littleMoney;  // the not-enough-money tip
  np::Ref<class PCUserInterface> _pc;
  np::Ref<np::Button> _button;

  int IDProduct() const { return _idProduct; }
  int Price() const { return _price; }
  bool IsBlocked() const { return _blocked; }

  virtual void BeforeAwakeCode() {}
  virtual void BlockProduct();
  void UnBlockProduct();
  // Bound to the offer's button.
  void BuyProduct();
  void SetProductDataInShop(CategoryPurchares& category);
  // The name the offer shows (localized).
  std::string ShownName(const CategoryPurchares& category) const;

 protected:
  void Awake() override;
  virtual void OnBought() {}

 private:
  bool _blocked = false;
};

// An offer whose product is the pet: buying it chooses the cat type for the whole game.
class CatPurchase : public PurchasePC {
 protected:
  void OnBought() override;
};

// The rule that a category's product is owned from day `_numberDayRestore` on.
class PurchaseRestore : public np::Component, public IPurchaseRestore {
 public:
  np::Ref<GeneratorRestorePrefab> _placeRestore;
  int _numberDayRestore = 0;

  int NumberDayRestore() const { return _numberDayRestore; }
  virtual bool CheckRestoreAction();
  // Decides, restores the product when it is owned today, raises SelfLiquidation and goes.
  bool Restore(CategoryPurchares& category);
  // The offer to restore: the one the category's preference key names, else the first.
  PurchasePC* GetRestoreObject(CategoryPurchares& category);

 private:
  bool _done = false;
};

// The pet's rule: owned from its day on, whatever that day is.
class CatPetPurchaseRestore : public PurchaseRestore {
 public:
  bool CheckRestoreAction() override;
};

// A category of the shop: its offers, where its parcel arrives, whether it opens again on a
// later day.
class CategoryPurchares : public np::Component, public IProductCategory {
 public:
  TextKey _categoryName;  // also the category's preference key
  std::vector<np::Ref<PurchasePC>> _purchases;
  np::Ref<BoxSpawnPoint> _boxSpawnPoint;
  bool _canToBuyEveryDay = false;
  np::Ref<class PCUserInterface> _pc;  // the shop among the parents when not set
  np::Ref<np::GameObject> _panel;      // the offers' page in the shop window

  const std::string& CategoryName() const { return _categoryName.key; }
  class PCUserInterface* PCUserInterface() const { return _pc.Get(); }
  const std::vector<np::Ref<PurchasePC>>& Purchases() const { return _purchases; }
  bool IsBlocked() const { return _categoryIsBlocked; }
  bool ProductIsRestored() const { return _productIsRestored; }
  int LastPurchaseDay() const { return _lastPurchaseDay; }
  // The category's page is shown: a category bought every day opens again on a later day (not on
  // the last one).
  void OnShown();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSelfLiquidation(bool restored);
  void OnBuyProductSuccsess(PurchasePC& offer);
  void Subscribe();
  void Unsubscribe();
  void BlockCategory();

  np::Ref<PurchaseRestore> _purchaseRestore;
  int _lastPurchaseDay = 0;
  bool _categoryIsBlocked = false;
  bool _productIsRestored = false;
  bool _subscribed = false;
  bool _decided = false;
  np::Vec3 _lastSpotPosition{0};
  bool _hasSpotPosition = false;
};

// The shop window's panel. It stays up while the scene's starting panel covers it, so that its
// offers are made and laid out before the first opening, and hides itself once that panel has
// been shown; from then on the shop shows and closes it.
class PCShopUI : public np::Component {
 public:
  np::Ref<SceneController> _sceneController;

  void Show();
  void Close();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnAfterShowedLoader();
  void Unsubscribe();
  bool _subscribed = false;
  bool _shown = false;  // shown by the shop: the end of the starting panel leaves it up
};

// The shop window on the computer.
class PCUserInterface : public np::Component {
 public:
  np::Event<bool> CanvasDisplayChange;

  np::Ref<nightpaw::WalletPlayer> _walletPlayer;
  np::Ref<nightpaw::StorePlace> _storePlace;
  np::AssetRef<np::AudioClip> _doorBellSound;
  np::AssetRef<np::AudioClip> _buySound;
  np::Ref<IPlayerPauser> _nervousSystemPlayer;
  np::Ref<np::GameObject> _window;  // the window's canvas object, shown while the shop is open (through
                                    // its PCShopUI when it has one)
  std::vector<np::Ref<CategoryPurchares>> _categories;  // in tab order

  nightpaw::StorePlace* StorePlace() const { return _storePlace.Get(); }
  nightpaw::WalletPlayer* WalletPlayer() const { return _walletPlayer.Get(); }
  bool IsOpen() const { return _isOpen; }
  CategoryPurchares* ShownCategory() const { return _shown.Get(); }

  void Show();
  // Bound to the window's close button.
  void Close();
  void ShowCategory(CategoryPurchares* category);
  void BuySoundPlay();
  void DoorBallPlay();

 protected:
  void Awake() override;

 private:
  void Play(const np::AssetRef<np::AudioClip>& clip);
  void ShowWindow(bool shown);
  np::Ref<np::AudioSource> _audioSource;
  np::Ref<PCShopUI> _shopUI;
  np::Ref<CategoryPurchares> _shown;
  bool _wasOrder = false;
  bool _isOpen = false;
};

// A tab of the shop window.
class ShopTab : public np::Component {
 public:
  np::Ref<PCUserInterface> _pc;
  np::Ref<CategoryPurchares> _category;
  // Bound to the tab's button.
  void Show();
};

// The computer in the house: using it opens the shop.
class PCItem : public InteractiveItem {
 public:
  np::Ref<PCUserInterface> _pcCanvas;
  void UseItem() override;
};

}  // namespace nightpaw
