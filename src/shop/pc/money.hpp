// Money: the wallet with its stored total, the banknotes found in the house (lying about, in a
// piggy bank, made by a generator for the rewarded safe), a day's group of notes and the total
// shown in a text.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item.hpp"

namespace np {
class Text;
class Transform;
}  // namespace np

namespace nightpaw {

class DayCycle;
class DayEvent;
class Point;

// The player's money. Day 1 starts from the configured total; later days read the stored one,
// which its keyed shadow guards (an edited total reads 0).
class WalletPlayer : public np::Component {
 public:
  static constexpr const char* MONEY = "bab";
  static constexpr const char* MONEY_SECRET = "rbl";

  np::Event<int> AddMoney;  // the new total, after every change and once at start
  int _money = 10;

  int Money() const { return _money; }
  // Adds `amount` (a negative one takes away) and stores the new total at once.
  void TakeMoney(int amount);
  // Pays `count`: answers it on success, 0 (and changes nothing) when the total would go below 0.
  int GiveMoney(int count);
  // Reads the total for the current day; runs once, on the first frame or on first use.
  void GetCapital();

 protected:
  void Start() override { GetCapital(); }

 private:
  bool _loaded = false;
};

class MoneyGenerator;

// A banknote: using it adds its value to the wallet.
class MoneyItem : public DisposableItem {
 public:
  np::Event<MoneyItem&> MoneyTaked;
  np::Ref<WalletPlayer> _walletPlayer;
  np::Ref<nightpaw::GameController> _gameController;
  int _DenominationMoney = 10;
  np::AssetRef<np::AudioClip> _audioClipTakeMoney;

  int Denomination() const { return _DenominationMoney; }
  virtual void SetDenomination(int amount) { _DenominationMoney = amount; }
  void MoneyInit(MoneyGenerator& generator, int amount);
  void ExecuteAction() override;
};

// A note inside a piggy bank: its value is drawn at creation from [start, end) when both are set.
class MoneyInsidePig : public MoneyItem {
 public:
  int _denominationRangeStart = 0;
  int _denominationRangeEnd = 0;

 protected:
  void Awake() override;
};

// Makes banknotes at points (the rewarded safe's money).
class MoneyGenerator : public np::Component {
 public:
  np::Ref<nightpaw::WalletPlayer> _walletPlayer;
  np::TemplateRef _moneyItemPrefab;
  np::Ref<nightpaw::GameController> _gameController;
  np::Ref<DayCycle> _daysManager;

  nightpaw::WalletPlayer* WalletPlayer() const { return _walletPlayer.Get(); }
  nightpaw::GameController* GameController() const { return _gameController.Get(); }
  // One note of `amount` at each point, under `parent`, in point order.
  std::vector<MoneyItem*> GenerateMoney(const std::vector<np::Ref<Point>>& points, int amount, np::Transform* parent,
                                        bool destroyPoints = false);
};

// A day's banknotes, its children: gone on the days after its own, and removed once emptied.
class MoneyContainer : public np::Component {
 public:
  np::Ref<DayEvent> _dayEventMoneyAvailable;
  np::Ref<DayCycle> _daysManager;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void CheckEmpty();
  void Unsubscribe();
};

// The total in a text.
class MoneyDisplay : public np::Component {
 public:
  np::Ref<WalletPlayer> _wallet;
  np::Ref<np::Text> _countMoneyDisplay;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Show(int total);
};

}  // namespace nightpaw
