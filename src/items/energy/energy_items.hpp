// Food and drinks that give energy, and the drinks carried in the backpack with their button and
// counter.
#pragma once
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/box_entry.hpp"
#include "items/core/item.hpp"
#include "items/hand/hand_player.hpp"
#include "player/energy_controller.hpp"

namespace np {
class Text;
}

namespace nightpaw {

class GameController;

// Eaten or drunk in one use; stays in the world when the energy controller does not take it.
class EnergyItem : public DisposableItem, public IBoxEntry, public IEnergyItem {
 public:
  bool _CanAccumulate = false;
  np::Ref<EnergyController> _EnergyController;
  int _energyValue = 20;
  np::AssetRef<np::AudioClip> _audioClipEnergy;

  int EnergyValue() const override { return _energyValue; }
  bool CanAccumulate() const override { return _CanAccumulate; }
  std::shared_ptr<np::AudioClip> AudioClipEnergy() const override { return _audioClipEnergy.Get(); }
  void SetEnergyController(EnergyController* controller) { _EnergyController = controller; }
  bool EnergyIsAdded() const { return _energyIsAdded; }

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  void ExecuteAction() override;
  void EndUsedItem() override;

 private:
  bool _energyIsAdded = false;
};

class AnyFoodItem : public EnergyItem {};
class BurgerItem : public EnergyItem {};
class CoffeeItem : public EnergyItem {};
class PizzaItem : public EnergyItem {};

// A can that can be carried: at full energy it goes to the drink store.
class EnergyDrinkItem : public EnergyItem {
 protected:
  void Awake() override { _CanAccumulate = true; }
};

// The drinks in the backpack, drunk with the drink button.
class UIEnergyDrinkStorage : public np::Component, public IEnergyDrinkStorage {
 public:
  np::Event<> NeedShowReward;       // a drink was asked for and there is none
  np::Event<int> CountDrinksChange;  // the new number of drinks

  np::Ref<IStorageBackPack> _storageBackPack;
  np::Ref<EnergyController> _energyController;
  np::Ref<GameController> _gameController;
  np::AssetRef<np::AudioClip> _addToBackPackSound;
  np::Ref<EnergyItem> _energyDrinkItem;  // the drink whose value and sound a stored one has
  int _countDrink = 0;

  bool TryAddDrinkInBackPack(int count);
  bool TryAddDrinkInBackPack() override { return TryAddDrinkInBackPack(1); }
  // Bound to the drink button.
  void TryAddEnergyPlayer();
  int CountDrinks() const { return _countDrink; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void PlayOnShared(const std::shared_ptr<np::AudioClip>& clip);

  int _energyValue = 0;
  std::shared_ptr<np::AudioClip> _audioClipEnergyDrink;
};

// The number of carried drinks beside the drink button.
class UICountDrinksText : public np::Component {
 public:
  np::Ref<np::Text> _text;
  np::Ref<UIEnergyDrinkStorage> _drinkStorage;  // followed when set

  void ChangeCountDrinks(int count);
  void ChangeCountDrinks(const std::string& text, const np::Color& color);
  void ChangeCountDrinks(const std::string& text);

 protected:
  void Awake() override;

 private:
  np::Color _defaultColor = np::Color::White();
};

// Marks the drink button.
class UIEnergyDrinkButton : public np::Component {};

}  // namespace nightpaw
