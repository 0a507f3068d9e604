/*
 * Turns food and drinks into player energy and keeps a counted stock of carried drinks. A used
 * item first finds the energy controller, then offers itself in ExecuteAction, and EndUsedItem
 * reads the stored answer to decide whether the item is consumed or left in the world. The drink
 * store works on a plain count, and the counter text follows it through CountDrinksChange,
 * subscribing in Awake so that the count announced in Start reaches it.
 */
#include "items/energy/energy_items.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/text.hpp"
#include "items/hand/hand_player.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

// ---- EnergyItem ----

bool EnergyItem::TryUseItemHandPlayer(HandPlayer* hand) {
  // A controller that is already set wins; the hand is asked only while the reference is empty.
  if (!_EnergyController && hand) _EnergyController = hand->TryGetPlayerComponent<EnergyController>();
  return TryUseItem();
}

void EnergyItem::ExecuteAction() {
  auto* energy = _EnergyController.Get();
  // A missing controller counts as a refusal. The flag is written on each run, so the answer from
  // an earlier try cannot decide a later one.
  _energyIsAdded = energy && energy->TryAddEnergy(*this);
}

void EnergyItem::EndUsedItem() {
  if (!_energyIsAdded) {
    UnBlock();
    return;
  }
  // Listeners are told before the removal, while the item is still there to be read.
  TakenFromBox.Raise(*this);
  Remove(gameObject());
}

// ---- UIEnergyDrinkStorage ----

void UIEnergyDrinkStorage::Awake() {
  // The value and sound are copied once, so later changes to the drink do not reach the store.
  // Without a drink the value stays 0.
  if (auto* drink = _energyDrinkItem.Get()) {
    _energyValue = drink->EnergyValue();
    _audioClipEnergyDrink = drink->AudioClipEnergy();
  } else {
    np::Log::Error("UIEnergyDrinkStorage on \"", gameObject().name(), "\": no _energyDrinkItem; a stored drink gives no energy");
  }
}

void UIEnergyDrinkStorage::Start() { CountDrinksChange.Raise(_countDrink); }

void UIEnergyDrinkStorage::PlayOnShared(const std::shared_ptr<np::AudioClip>& clip) {
  auto* hub = _gameController.Get();
  np::AudioSource* source = hub ? hub->GetAudio() : nullptr;
  if (source && clip) source->PlayOneShot(clip);
}

bool UIEnergyDrinkStorage::TryAddDrinkInBackPack(int count) {
  // A count of zero or less adds nothing but still announces the current stock, which lets a
  // caller refresh listeners.
  if (count <= 0) {
    CountDrinksChange.Raise(_countDrink);
    return false;
  }
  auto* pack = _storageBackPack.Get();
  // Without a worn backpack the stock stays as it is and no event is raised.
  if (!pack || !pack->IsPutOn()) return false;
  PlayOnShared(_addToBackPackSound.Get());
  _countDrink += count;
  CountDrinksChange.Raise(_countDrink);
  return true;
}

void UIEnergyDrinkStorage::TryAddEnergyPlayer() {
  if (_countDrink <= 0) {
    NeedShowReward.Raise();
    return;
  }
  auto* energy = _energyController.Get();
  // At the ceiling nothing would be used, so the drink is kept.
  if (!energy || energy->TryAddEnergyOnlyPlayer(_energyValue) == 0) return;
  // Reached only when the player gained energy, so a drink is never spent for nothing: a stock of
  // 3 becomes 2 and listeners get 2.
  PlayOnShared(_audioClipEnergyDrink);
  --_countDrink;
  CountDrinksChange.Raise(_countDrink);
}

// ---- UICountDrinksText ----

void UICountDrinksText::Awake() {
  if (auto* text = _text.Get()) _defaultColor = text->color();
  // The cast picks the int overload, since the method name alone is ambiguous here.
  if (auto* storage = _drinkStorage.Get())
    storage->CountDrinksChange.Subscribe(this, static_cast<void (UICountDrinksText::*)(int)>(&UICountDrinksText::ChangeCountDrinks));
}

void UICountDrinksText::ChangeCountDrinks(int count) { ChangeCountDrinks(std::to_string(count)); }

void UICountDrinksText::ChangeCountDrinks(const std::string& text, const np::Color& color) {
  if (auto* t = _text.Get()) {
    t->SetText(text);
    t->SetColor(color);
  }
}

void UICountDrinksText::ChangeCountDrinks(const std::string& text) { ChangeCountDrinks(text, _defaultColor); }

}  // namespace nightpaw

using nightpaw::AnyFoodItem;
using nightpaw::BurgerItem;
using nightpaw::CoffeeItem;
using nightpaw::EnergyDrinkItem;
using nightpaw::EnergyItem;
using nightpaw::PizzaItem;
using nightpaw::UICountDrinksText;
using nightpaw::UIEnergyDrinkButton;
using nightpaw::UIEnergyDrinkStorage;
NP_REGISTER_ABSTRACT(EnergyItem, DisposableItem) {
  type.Field("_CanAccumulate", &EnergyItem::_CanAccumulate)
      .Field("_EnergyController", &EnergyItem::_EnergyController)
      .Field("_energyValue", &EnergyItem::_energyValue)
      .Field("_audioClipEnergy", &EnergyItem::_audioClipEnergy);
}
NP_REGISTER(AnyFoodItem, EnergyItem) {}
NP_REGISTER(BurgerItem, EnergyItem) {}
NP_REGISTER(CoffeeItem, EnergyItem) {}
NP_REGISTER(PizzaItem, EnergyItem) {}
NP_REGISTER(EnergyDrinkItem, EnergyItem) {}
NP_REGISTER(UIEnergyDrinkStorage, Component) {
  type.Field("_storageBackPack", &UIEnergyDrinkStorage::_storageBackPack)
      .Field("_energyController", &UIEnergyDrinkStorage::_energyController)
      .Field("_gameController", &UIEnergyDrinkStorage::_gameController)
      .Field("_addToBackPackSound", &UIEnergyDrinkStorage::_addToBackPackSound)
      .Field("_energyDrinkItem", &UIEnergyDrinkStorage::_energyDrinkItem)
      .Field("_countDrink", &UIEnergyDrinkStorage::_countDrink);
  type.Operation("TryAddEnergyPlayer", &UIEnergyDrinkStorage::TryAddEnergyPlayer);
}
NP_REGISTER(UICountDrinksText, Component) {
  type.Field("_text", &UICountDrinksText::_text).Field("_drinkStorage", &UICountDrinksText::_drinkStorage);
}
NP_REGISTER(UIEnergyDrinkButton, Component) {}
