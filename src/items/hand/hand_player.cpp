/*
 * Keeps one item in the hand and moves it between the world, the hand and the backpack. Items
 * arrive through the eyes' WantPickUp or the backpack's GiveAway, and they leave by being dropped,
 * used up or stored. While an item is held the hand listens to its EndUseItemInHand, so each way
 * out must end that subscription. HandActionWithItem tells the throw button when the hand fills or
 * empties, while the take button follows the eyes instead.
 */
#include "items/hand/hand_player.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/selectable.hpp"
#include "items/hand/eyes_player.hpp"
#include "items/core/pick_up_item.hpp"
#include "player/noise.hpp"
#include "player/controls.hpp"
#include "player/player_parts.hpp"

namespace nightpaw {

// ---- The hand ------------------------------------------------------------------------------

void HandPlayer::PlayerAwake() {
  _statePlayer = TryGetPlayerComponent<StatePlayer>();
  if (auto* eyes = _eyesPlayer.Get()) eyes->WantPickUp.Subscribe(this, &HandPlayer::PickUp);
  _layerIdItem = _layerMaskItem.HighestLayer();
  if (auto* pack = BackPack()) pack->GiveAway.Subscribe(this, &HandPlayer::PickUpItemFromBackpack);
}

void HandPlayer::OnPlayerReload() {
  if (auto* brain = GetBrainPlayer()) {
    // Unsubscribing first keeps a single subscription however often the player reloads; a second
    // one would run the death handling twice.
    brain->PlayerDied.Unsubscribe(this, &HandPlayer::OnPlayerDied);
    brain->PlayerDied.Subscribe(this, &HandPlayer::OnPlayerDied);
  }
}

void HandPlayer::OnDestroy() {
  // The eyes and the backpack may outlive the hand, so their events must let go of it here.
  if (auto* eyes = _eyesPlayer.Get()) eyes->WantPickUp.Unsubscribe(this, &HandPlayer::PickUp);
  if (auto* pack = BackPack()) pack->GiveAway.Unsubscribe(this, &HandPlayer::PickUpItemFromBackpack);
}

IStorageBackPack* HandPlayer::BackPack() const { return _storageBackPack.Get(); }

np::Transform& HandPlayer::HandTransform() { return _hand ? _hand->transform() : transform(); }

np::AudioSource* HandPlayer::PlayerAudio() {
  auto* brain = GetBrainPlayer();
  return brain ? brain->AudioSource.Get() : nullptr;
}

void HandPlayer::SetLayer(PickUpItem& item, int layer) {
  // A negative layer, such as the initial _layerIdItem of -1, means the item keeps the layers it
  // has.
  if (layer < 0) return;
  // The object and its direct children only: deeper parts keep their own layers.
  item.gameObject().SetLayer(layer);
  for (np::Transform* child : item.transform().children()) child->gameObject().SetLayer(layer);
}

void HandPlayer::PickUp(PickUpItem& item) {
  // With a full hand, the new item goes into the backpack and the held one stays, provided the
  // pack is worn, the item fits the rule and TryAddItem accepts it. TryAddItem stands last because
  // it does the storing. If any condition fails, the held item is dropped to make room. Picking up
  // the item already held does nothing.
  if (PickUpItem* held = _currentPickUpItem.Get()) {
    if (held == &item) return;
    IStorageBackPack* pack = BackPack();
    if (pack && pack->IsPutOn() && item.CanPutItemInBackPack() && pack->TryAddItem(item)) {
      PlayerHandMakingNoise(_putInBagSound.Get());
      return;
    }
    Drop();
  }
  // The layer is saved before SetLayer overwrites it, because Drop needs it to restore the item.
  _layerIdItemDefault = item.gameObject().layer();
  _currentPickUpItem = &item;
  item.SetItemInHand(*this);
  SetLayer(item, _layerIdItem);
  item.UseItem();
  item.EndUseItemInHand.Subscribe(this, &HandPlayer::OnEndUseItemInHand);
  HandActionWithItem.Raise(true);
}

void HandPlayer::PlayerGetsItem(PickUpItem& item) {
  // With eyes present the item comes back to PickUp through the WantPickUp subscription made in
  // PlayerAwake; without them PickUp is called directly.
  if (auto* eyes = _eyesPlayer.Get())
    eyes->PickUpIt(item);
  else
    PickUp(item);
}

void HandPlayer::Drop() {
  PickUpItem* item = _currentPickUpItem.Get();
  if (!item) return;
  item->EndUseItemInHand.Unsubscribe(this, &HandPlayer::OnEndUseItemInHand);
  SetLayer(*item, _layerIdItemDefault);
  // The hand is emptied before the item falls, so code reached from FallingItem already finds no
  // held item. The local pointer carries the item through the remaining steps.
  _currentPickUpItem.Reset();
  item->FallingItem(_throwSound.Get(), PlayerAudio());
  PlayerNoise::Make(item->transform().position(), PlayerNoise::DropRadius);
  HandActionWithItem.Raise(false);
}

void HandPlayer::ThrowItem() {
  if (!_currentPickUpItem) return;
  // The shelter rule binds only the player's own request; death and swapping items call Drop
  // directly and are not held back by it.
  if (auto* state = _statePlayer.Get(); state && state->PlayerInsideShelter()) return;
  Drop();
}

void HandPlayer::ClearHand() {
  // Lets go of the item without a fall, a noise or a change of layer. The event is raised even
  // when the hand was already empty.
  if (PickUpItem* item = _currentPickUpItem.Get())
    item->EndUseItemInHand.Unsubscribe(this, &HandPlayer::OnEndUseItemInHand);
  _currentPickUpItem.Reset();
  HandActionWithItem.Raise(false);
}

void HandPlayer::PlayerHandMakingNoise(const std::shared_ptr<np::AudioClip>& sound) {
  if (auto* audio = PlayerAudio(); audio && sound) audio->PlayOneShot(sound);
}

void HandPlayer::OnEndUseItemInHand(bool canThrowItem) {
  // True means the item survives its use and falls to the ground; false means it is used up and
  // removed from the world.
  if (canThrowItem) {
    Drop();
    return;
  }
  PickUpItem* item = _currentPickUpItem.Get();
  if (!item) return;
  item->EndUseItemInHand.Unsubscribe(this, &HandPlayer::OnEndUseItemInHand);
  _currentPickUpItem.Reset();
  item->Remove(item->gameObject());
  HandActionWithItem.Raise(false);
}

void HandPlayer::OnPlayerDied() {
  // One death is handled once; OnPlayerReload subscribes again for the next life.
  if (auto* brain = GetBrainPlayer()) brain->PlayerDied.Unsubscribe(this, &HandPlayer::OnPlayerDied);
  Drop();
}

void HandPlayer::PickUpItemFromBackpack(PickUpItem& item) {
  if (PickUpItem* held = _currentPickUpItem.Get()) {
    IStorageBackPack* pack = BackPack();
    // The hand must be empty before PickUp runs below, otherwise PickUp could put the requested
    // item straight back into the pack. The held item therefore gives up its subscription and hand
    // layer and is stored, or is dropped when it cannot be packed.
    if (pack && held->CanPutItemInBackPack()) {
      held->EndUseItemInHand.Unsubscribe(this, &HandPlayer::OnEndUseItemInHand);
      SetLayer(*held, _layerIdItemDefault);
      held->ResetState();
      _currentPickUpItem.Reset();
      pack->TryAddItem(*held);
    } else {
      Drop();
    }
  }
  PlayerHandMakingNoise(_putInBagSound.Get());
  item.gameObject().SetActive(true);
  PickUp(item);
}

// ---- Buttons -------------------------------------------------------------------------------

namespace {
// Gives null when there is no listener or it is of another type, and the callers then skip the key
// wiring.
KeyBoardListener* KeyOf(const DinamicUIButton& button) { return dynamic_cast<KeyBoardListener*>(button.KeyBoardListener.Get()); }
}  // namespace

void HandButton::SignActionInAwake() {
  // The subscriber is passed as the base class because the handler belongs to it; UnsignAction
  // must use the same cast to name the same subscription.
  if (auto* eyes = _eyesPlayer.Get()) eyes->SeeItem.Subscribe(static_cast<DinamicUIButton*>(this), &DinamicUIButton::OnHideShowControlling);
  if (np::Button* b = Button()) b->onClick.Subscribe(this, &HandButton::TakeItem);
  if (auto* key = KeyOf(*this)) key->KeyPressed.Subscribe(this, &HandButton::OnKeyPressed);
}

void HandButton::UnsignAction() {
  if (auto* eyes = _eyesPlayer.Get()) eyes->SeeItem.Unsubscribe(static_cast<DinamicUIButton*>(this), &DinamicUIButton::OnHideShowControlling);
  if (np::Button* b = Button()) b->onClick.Unsubscribe(this, &HandButton::TakeItem);
  if (auto* key = KeyOf(*this)) key->KeyPressed.Unsubscribe(this, &HandButton::OnKeyPressed);
}

void HandButton::OnKeyPressed() {
  // The key obeys the button's visibility, while a click goes to TakeItem without this test.
  if (IsOn) TakeItem();
}

void HandButton::TakeItem() {
  if (auto* eyes = _eyesPlayer.Get()) eyes->Interact();
}

void HandButton::HideButtonForever() {
  if (auto* hint = KeyBoardListener.Get()) hint->ShowKeyHint(false);
}

void ThrowButton::SignActionInAwake() {
  if (auto* hand = _handPlayer.Get()) hand->HandActionWithItem.Subscribe(static_cast<DinamicUIButton*>(this), &DinamicUIButton::OnHideShowControlling);
  // Click and key share one handler here, so both are ignored while the button is off.
  if (np::Button* b = Button()) b->onClick.Subscribe(this, &ThrowButton::OnKeyPressed);
  if (auto* key = KeyOf(*this)) key->KeyPressed.Subscribe(this, &ThrowButton::OnKeyPressed);
}

void ThrowButton::UnsignAction() {
  if (auto* hand = _handPlayer.Get()) hand->HandActionWithItem.Unsubscribe(static_cast<DinamicUIButton*>(this), &DinamicUIButton::OnHideShowControlling);
  if (np::Button* b = Button()) b->onClick.Unsubscribe(this, &ThrowButton::OnKeyPressed);
  if (auto* key = KeyOf(*this)) key->KeyPressed.Unsubscribe(this, &ThrowButton::OnKeyPressed);
}

void ThrowButton::OnKeyPressed() {
  if (!IsOn) return;
  if (auto* hand = _handPlayer.Get()) hand->ThrowItem();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_INTERFACE(IStorageBackPack) {}
NP_REGISTER(HandPlayer, Player) {
  type.Field("_eyesPlayer", &HandPlayer::_eyesPlayer)
      .Field("_layerMaskItem", &HandPlayer::_layerMaskItem)
      .Field("_throwSound", &HandPlayer::_throwSound)
      .Field("_putInBagSound", &HandPlayer::_putInBagSound)
      .Field("_storageBackPack", &HandPlayer::_storageBackPack)
      .Field("_hand", &HandPlayer::_hand);
}
NP_REGISTER(HandButton, DinamicUIButton) { type.Field("_eyesPlayer", &HandButton::_eyesPlayer); }
NP_REGISTER(ThrowButton, DinamicUIButton) { type.Field("_handPlayer", &ThrowButton::_handPlayer); }
