// The backpack: the bag lying in the house, the storage the player wears once the bag is taken,
// its places, and the button and panel that show what is stored. Items enter it only through the
// hand (a storable item taken while holding something, or the swap when one is taken out).
#pragma once
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item.hpp"
#include "items/hand/hand_player.hpp"
#include "ui/dinamic_ui.hpp"
#include "ui/ui_group.hpp"

namespace np {
class Button;
class Canvas;
class Image;
class RectTransform;
}  // namespace np

namespace nightpaw {

class BackPackItem;
class DifficultyManager;
class InAppShopManager;
class NervousSystemPlayer;
class PickUpItem;
class UIBackPack;
class UIPlaceContainer;
class UIPlaceInBackPack;
struct DifficultyScriptableObj;

// The player's backpack side.
class PlayerBackPack : public Player {};

// The bag lying in the house: using it gives the player the backpack.
class BagItem : public DisposableItem {
 public:
  np::Event<> AddBag;
  np::Ref<nightpaw::GameController> _gameController;
  np::AssetRef<np::AudioClip> _audioClipTakeBag;

  nightpaw::HandPlayer* HandPlayer() const { return _handPlayer.Get(); }
  bool TryUseItemHandPlayer(nightpaw::HandPlayer* hand) override;
  void ExecuteAction() override;

 private:
  np::Ref<nightpaw::HandPlayer> _handPlayer;
};

class StorageBackPack : public np::Component, public IStorageBackPack {
 public:
  // Places bought in the shop, whatever the difficulty.
  static constexpr int BOUGHT_PLACES = 12;

  np::Event<> ResortIndex;  // a place moved to the end of the order
  np::Event<> AddedItem;
  // GiveAway (from IStorageBackPack): the item the player took out.

  bool _closeBackPackAfterChoise = false;
  np::Ref<nightpaw::GameController> _gameController;
  np::Ref<UIBackPack> _uIBackPack;

  bool TryAddItem(PickUpItem& item) override;
  void GiveBackItem(PickUpItem& item);
  void PutBackPack() { _backpackIsPut = true; }
  bool BackpackIsPut() const { return _backpackIsPut; }
  bool IsPutOn() override { return _backpackIsPut; }

  int CountPlaces() const { return _countPlaces; }
  int CountFreePlaces() const { return _countFreePlaces; }
  // The places in their order: the occupied ones first, in the order they were filled.
  const std::vector<np::Ref<UIPlaceInBackPack>>& Places() const { return _uIPlaceInBackPacks; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnCreatingSetting(const DifficultyScriptableObj& profile);
  void CreatePlaces(int count);

  np::Ref<nightpaw::DifficultyManager> _difficultyManager;
  np::Ref<nightpaw::InAppShopManager> _inAppShopManager;
  np::Ref<UIPlaceContainer> _placeContainer;
  int _countFreePlaces = 0;
  int _countPlaces = 0;
  std::vector<np::Ref<UIPlaceInBackPack>> _uIPlaceInBackPacks;
  bool _backpackIsPut = false;
};

// Beside the storage: the storage is worn once the bag has been taken.
class BackPackInitializator : public np::Component {
 public:
  np::Ref<BagItem> _backPackItem;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnAddBag();
};

// ---- The panel -----------------------------------------------------------------------------

class UIItemIcon : public np::Component {
 public:
  np::Ref<np::Image> _image;  // the image on this object by default
  // Shows the item's icon, or hides and clears the image for none.
  void SetIconImage(const BackPackItem* item);

 protected:
  void Awake() override;
};

class UIPlaceInBackPack : public np::Component {
 public:
  np::TemplateRef _iconPrefab;

  bool IsOccupiedPlace() const { return _isOccupiedPlace; }
  bool IsSender() const { return _isSender; }
  PickUpItem* StoredItem() const { return _item.Get(); }
  UIItemIcon* CurrentIcon() const { return _currentIcon.Get(); }

  void AddItemInPlace(PickUpItem& item);
  // Bound to the place's button: gives the stored item to the player.
  void SendItemToPlayer();
  void SetStorageBackPack(StorageBackPack& storage);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnResortIndex() { _isSender = false; }
  void SetPressable(bool pressable);

  np::Ref<UIItemIcon> _currentIcon;
  bool _isOccupiedPlace = false;
  np::Ref<PickUpItem> _item;
  np::Ref<np::Button> _button;
  np::Ref<StorageBackPack> _storageBackPack;
  bool _isSender = false;
};

// Creates the places as its children.
class UIPlaceContainer : public np::Component {
 public:
  np::TemplateRef _uIPlaceInBackPackPrefab;
  UIPlaceInBackPack* CreatePlace();
};

class CloseBackPackButton : public np::Component {
 public:
  np::Event<> HideInventory;
  void CloseBackPack() { HideInventory.Raise(); }

 protected:
  void Awake() override;

 private:
  void OnClick() { CloseBackPack(); }
};

// The on-screen backpack button: hidden until the bag is taken; flashes when an item is stored.
class UIButtonBackPack : public DinamicUIButton {
 public:
  np::Event<> ShowInventory;
  np::Ref<BagItem> _bagItem;
  float _addSize = 30;
  np::Ref<StorageBackPack> _storageBackPack;

  NervousSystemPlayer* GetNervousSystemPlayer() const { return _nervousSystemPlayer.Get(); }
  void OpenBackPack() { ShowInventory.Raise(); }
  void OnKeyPressed() override;
  void SignActionInAwake() override;
  void UnsignAction() override;

 private:
  void OnAddBag();
  void OnAddedItem();
  np::Routine Flash();

  np::Ref<np::RectTransform> _rectTransform;
  float _size = 0;
  float _bigSize = 0;
  np::Ref<NervousSystemPlayer> _nervousSystemPlayer;
};

// The panel of places, shown by enabling its canvas.
class UIBackPack : public np::Component, public ICanvasWithCursor {
 public:
  np::Ref<UIButtonBackPack> _backPackButton;
  np::Ref<nightpaw::GameController> _gameController;
  np::Ref<np::Canvas> _canvas;
  np::Ref<CloseBackPackButton> _closeBackPackButton;

  void ShowBackPack();
  void HideBackPack();
  bool IsShown() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetShown(bool shown);
};

}  // namespace nightpaw
