/*
 * Runs the backpack's screen side: the button that opens it, the panel, and the places that hold
 * item icons. The button reacts to the bag being taken, to its click or key, and to items entering
 * the storage, which make it flash. The panel listens to that button and to the close button, then
 * switches its canvas and passes the pause to the player the button remembers. A place is created
 * by its container, tied to a storage and filled with an item; a click empties it and returns the
 * item through the storage.
 */
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "items/backpack/backpack.hpp"
#include "items/core/pick_up_item.hpp"
#include "player/controls.hpp"
#include "player/player_parts.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

// ---- Icons and places ----------------------------------------------------------------------

void UIItemIcon::Awake() {
  if (!_image) _image = GetComponent<np::Image>();
}

// A null item is the way to clear the icon: the sprite is dropped and the image switched off, and
// the next item switches it on again.
void UIItemIcon::SetIconImage(const BackPackItem* item) {
  np::Image* image = _image.Get();
  if (!image) return;
  if (item) {
    image->SetSprite(item->SpriteIcon());
    image->SetEnabled(true);
  } else {
    image->SetSprite(np::Sprite{});
    image->SetEnabled(false);
  }
}

// The place starts unpressable because it holds nothing yet; AddItemInPlace makes it pressable and
// SendItemToPlayer takes that back.
void UIPlaceInBackPack::Awake() {
  _button = GetComponent<np::Button>();
  if (auto* button = _button.Get()) button->onClick.Subscribe(this, &UIPlaceInBackPack::SendItemToPlayer);
  SetPressable(false);
}

// The storage's event holds a handler bound to this place, so it has to be dropped before the
// place is gone.
void UIPlaceInBackPack::OnDestroy() {
  if (auto* storage = _storageBackPack.Get()) storage->ResortIndex.Unsubscribe(this, &UIPlaceInBackPack::OnResortIndex);
}

void UIPlaceInBackPack::SetPressable(bool pressable) {
  if (auto* button = _button.Get()) button->SetInteractable(pressable);
}

// The old subscription goes first. If the same storage is set twice, the reverse order would
// remove the new handler along with the old one.
void UIPlaceInBackPack::SetStorageBackPack(StorageBackPack& storage) {
  if (auto* old = _storageBackPack.Get()) old->ResortIndex.Unsubscribe(this, &UIPlaceInBackPack::OnResortIndex);
  _storageBackPack = &storage;
  storage.ResortIndex.Subscribe(this, &UIPlaceInBackPack::OnResortIndex);
}

// The icon is made on the first item and reused for later ones. Without an icon prefab the place
// still takes the item and can be pressed, it just shows nothing.
void UIPlaceInBackPack::AddItemInPlace(PickUpItem& item) {
  _item = &item;
  _isOccupiedPlace = true;
  if (!_currentIcon && _iconPrefab)
    if (np::GameObject* icon = np::Instantiate(_iconPrefab, &transform())) _currentIcon = icon->GetComponent<UIItemIcon>();
  item.CanPutItemInBackPack();
  if (auto* icon = _currentIcon.Get()) icon->SetIconImage(item.GetBackPackItem());
  SetPressable(true);
}

// The item is kept in a local because _item is reset before the storage is called. By the time
// GiveBackItem runs, the place is already free, unpressable and marked as the sender, so anything
// the storage triggers sees the finished state. A second click stops at the first check.
void UIPlaceInBackPack::SendItemToPlayer() {
  PickUpItem* item = _item.Get();
  if (!_isOccupiedPlace || !item) return;
  SetPressable(false);
  if (auto* icon = _currentIcon.Get()) icon->SetIconImage(nullptr);
  // The emptied place goes behind its siblings, so filled ones close up: emptying A in A, B, C
  // gives B, C, A.
  transform().SetAsLastSibling();
  _isOccupiedPlace = false;
  _isSender = true;
  _item.Reset();
  if (auto* storage = _storageBackPack.Get()) storage->GiveBackItem(*item);
}

UIPlaceInBackPack* UIPlaceContainer::CreatePlace() {
  if (!_uIPlaceInBackPackPrefab) {
    np::Log::Error("UIPlaceContainer on \"", gameObject().name(), "\": _uIPlaceInBackPackPrefab is not set");
    return nullptr;
  }
  // The new place is already a child when it is named, so the count includes it: with three
  // children there before, childCount is 4 and the suffix is 3.
  np::GameObject* made = np::Instantiate(_uIPlaceInBackPackPrefab, &transform());
  // Numbered in the order they were made, so each keeps a name of its own while the places move
  // round as items are taken out.
  if (made) made->SetName(made->name() + std::to_string(transform().childCount() - 1));
  auto* place = made ? made->GetComponent<UIPlaceInBackPack>() : nullptr;
  // A template without the component would leave a useless object among the children, so it is
  // destroyed. The caller gets null here as well as for a missing template.
  if (made && !place) {
    np::Log::Error("UIPlaceContainer on \"", gameObject().name(), "\": the place template has no UIPlaceInBackPack");
    np::Destroy(made);
  }
  return place;
}

// ---- Buttons -------------------------------------------------------------------------------

void CloseBackPackButton::Awake() {
  if (auto* button = GetComponent<np::Button>()) button->onClick.Subscribe(this, &CloseBackPackButton::OnClick);
}

void UIButtonBackPack::SignActionInAwake() {
  _rectTransform = GetComponent<np::RectTransform>();
  if (auto* rect = _rectTransform.Get()) {
    // The width stands for both sides, as Flash sets a square. A width of 100 with _addSize 20
    // gives 100 at rest and 120 in the flash.
    _size = rect->sizeDelta().x;
    _bigSize = _size + _addSize;
  }
  if (auto* bag = _bagItem.Get()) bag->AddBag.Subscribe(this, &UIButtonBackPack::OnAddBag);
  if (auto* storage = _storageBackPack.Get()) storage->AddedItem.Subscribe(this, &UIButtonBackPack::OnAddedItem);
  if (np::Button* b = Button()) b->onClick.Subscribe(this, &UIButtonBackPack::OnKeyPressed);
  // The type is written with its namespace because the member of the same name hides it inside
  // this class.
  if (auto* key = dynamic_cast<nightpaw::KeyBoardListener*>(KeyBoardListener.Get()))
    key->KeyPressed.Subscribe(this, &UIButtonBackPack::OnKeyPressed);
}

// Mirrors SignActionInAwake: a subscription added there needs its counterpart here.
void UIButtonBackPack::UnsignAction() {
  if (auto* bag = _bagItem.Get()) bag->AddBag.Unsubscribe(this, &UIButtonBackPack::OnAddBag);
  if (auto* storage = _storageBackPack.Get()) storage->AddedItem.Unsubscribe(this, &UIButtonBackPack::OnAddedItem);
  if (np::Button* b = Button()) b->onClick.Unsubscribe(this, &UIButtonBackPack::OnKeyPressed);
  if (auto* key = dynamic_cast<nightpaw::KeyBoardListener*>(KeyBoardListener.Get()))
    key->KeyPressed.Unsubscribe(this, &UIButtonBackPack::OnKeyPressed);
}

// Drops its own subscription, so the bag is answered once. The player is found through the hand
// that took the bag; with no hand the reference stays as it was, and the panel skips the pause if
// it is empty.
void UIButtonBackPack::OnAddBag() {
  BagItem* bag = _bagItem.Get();
  if (bag) bag->AddBag.Unsubscribe(this, &UIButtonBackPack::OnAddBag);
  if (bag && bag->HandPlayer()) _nervousSystemPlayer = bag->HandPlayer()->TryGetPlayerComponent<NervousSystemPlayer>();
  Show();
}

// Click and key both end here, so neither opens the backpack while IsOn is false.
void UIButtonBackPack::OnKeyPressed() {
  if (IsOn) OpenBackPack();
}

void UIButtonBackPack::OnAddedItem() { StartRoutine(Flash()); }

// Both sizes come from stored values, not from the current size, so overlapping flashes can't make
// the button grow step by step. The references are read again after the wait because their objects
// may have gone meanwhile.
np::Routine UIButtonBackPack::Flash() {
  if (auto* rect = _rectTransform.Get()) rect->SetSizeDelta({_bigSize, _bigSize});
  if (np::Image* image = ImageButton()) image->SetColor({0, 1, 0, 1});
  co_await np::Seconds(0.25f);
  if (auto* rect = _rectTransform.Get()) rect->SetSizeDelta({_size, _size});
  if (np::Image* image = ImageButton()) image->SetColor(np::Color::White());
}

// ---- The panel -----------------------------------------------------------------------------

void UIBackPack::Awake() {
  if (!_canvas) _canvas = GetComponent<np::Canvas>();
  if (auto* button = _backPackButton.Get()) button->ShowInventory.Subscribe(this, &UIBackPack::ShowBackPack);
  if (auto* close = _closeBackPackButton.Get()) close->HideInventory.Subscribe(this, &UIBackPack::HideBackPack);
  // The canvas is switched off directly, not through SetShown, so starting up plays no click,
  // touches no pause and raises no event.
  if (auto* canvas = _canvas.Get()) canvas->SetEnabled(false);
}

void UIBackPack::OnDestroy() {
  if (auto* button = _backPackButton.Get()) button->ShowInventory.Unsubscribe(this, &UIBackPack::ShowBackPack);
  if (auto* close = _closeBackPackButton.Get()) close->HideInventory.Unsubscribe(this, &UIBackPack::HideBackPack);
}

bool UIBackPack::IsShown() const {
  const np::Canvas* canvas = _canvas.Get();
  return canvas && canvas->enabled();
}

void UIBackPack::ShowBackPack() { SetShown(true); }
void UIBackPack::HideBackPack() { SetShown(false); }

// The event comes last, so a listener that asks IsShown gets the new state. Repeated calls are not
// filtered: showing an open panel clicks and raises again.
void UIBackPack::SetShown(bool shown) {
  if (auto* button = _backPackButton.Get())
    if (NervousSystemPlayer* nervous = button->GetNervousSystemPlayer()) nervous->SetPausePlayerState(shown);
  if (auto* hub = _gameController.Get()) hub->PlayUIClick();
  if (auto* canvas = _canvas.Get()) canvas->SetEnabled(shown);
  CanvasDisplayChange.Raise(shown);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(UIItemIcon, Component) { type.Field("_image", &UIItemIcon::_image); }
NP_REGISTER(UIPlaceInBackPack, Component) { type.Field("_iconPrefab", &UIPlaceInBackPack::_iconPrefab); }
NP_REGISTER(UIPlaceContainer, Component) { type.Field("_uIPlaceInBackPackPrefab", &UIPlaceContainer::_uIPlaceInBackPackPrefab); }
NP_REGISTER(CloseBackPackButton, Component) { type.Operation("CloseBackPack", &CloseBackPackButton::CloseBackPack); }
// The sizes and the player reference are left out because they are worked out at run time.
NP_REGISTER(UIButtonBackPack, DinamicUIButton) {
  type.Field("_bagItem", &UIButtonBackPack::_bagItem)
      .Field("_addSize", &UIButtonBackPack::_addSize)
      .Field("_storageBackPack", &UIButtonBackPack::_storageBackPack)
      .Operation("OpenBackPack", &UIButtonBackPack::OpenBackPack);
}
NP_REGISTER(UIBackPack, Component) {
  type.Field("_backPackButton", &UIBackPack::_backPackButton)
      .Field("_gameController", &UIBackPack::_gameController)
      .Field("_canvas", &UIBackPack::_canvas)
      .Field("_closeBackPackButton", &UIBackPack::_closeBackPackButton);
}
