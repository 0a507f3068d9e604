// The rewarded offers of the house: the backpack's energy-drink offer (shown once the drinks are
// used up) and the money safe in the living room, opened by watching an advert to its end.
#pragma once
#include <vector>

#include "engine/core/types.hpp"
#include "items/doors/door.hpp"

namespace np {
class BoxCollider;
class Text;
}  // namespace np

namespace nightpaw {

class CloseBackPackButton;
class DrinkRewardInBackPack;
class MoneyGenerator;
class MoneyItem;
class Point;
class RewardPromptCanvasUIGroup;
class SafeReward;
class UIButtonBackPack;
class UIEnergyDrinkStorage;

class UIAdblockEnergyDrinkReward : public np::Component {
 public:
  np::Ref<UIEnergyDrinkStorage> _drinkStorage;
  np::Ref<np::Text> _drinksText;
  np::Ref<DrinkRewardInBackPack> _drinkInBackPackReward;
  np::Color _colorAd{1.0f, 0.8f, 0.2f, 1};
  np::Ref<np::GameObject> _childDinamyclyBlock;  // the offer itself
  np::Ref<UIButtonBackPack> _uIButtonBackPack;
  np::Ref<CloseBackPackButton> _closeBackPackButton;

  bool IsShowing() const { return _isShowing; }
  bool IsWaitingAd() const { return _isWaitingAd; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnShowInventory();
  void OnHideInventory();
  void OnCountDrinksChange(int count);
  void OnTrackLoaded();
  void OnNeedShowReward();
  void OnRewardPlayer(int count);
  void ShowOffer();
  void HideOffer();
  void StopWaiting();

  np::Color _defaultColor = np::Color::White();
  bool _isWaitingAd = false;
  bool _isShowing = false;
  bool _needSubscribed = false;
};

// The money safe: locked with money inside until an advert is watched to its end; emptied, it
// closes, fills again and locks.
class SafeDoorReward : public DoorRotation {
 public:
  np::Ref<np::BoxCollider> _safeBox;  // keeps the money out of reach while locked
  np::Ref<RewardPromptCanvasUIGroup> _rewardPromptCanvas;
  np::Ref<SafeReward> _safeReward;
  np::Ref<MoneyGenerator> _moneyGenerator;
  int _denominationMoney = 10;
  std::vector<np::Ref<Point>> _points;
  TextKey _offerWatchVideoMsg;

  bool IsLocked() const { return _isAllMoneyTaked; }
  int CountMoneyInSafe() const { return _countMoneyInSafe; }

  bool TryUseItem() override;
  // While locked the prompt offers the advert.
  std::string CheckDoneTasks() override;
  std::string CheckDoneTasks(bool) override { return CheckDoneTasks(); }
  bool CheckOtherAction() override { return _haveOtherAction; }
  void RunOtherAction() override;
  void BeforeStart() override;

 protected:
  void OnDestroy() override;

 private:
  void FillSafe();
  void OnAgree();
  void OnRewardPlayer(int amount);
  void OnMoneyTaked(MoneyItem& money);

  std::vector<np::Ref<MoneyItem>> _moneyItems;
  int _countMoneyInSafe = 0;
  bool _haveOtherAction = false;
  bool _isAllMoneyTaked = true;
  np::Ref<class PromptPanel> _promptPanel;
};

}  // namespace nightpaw
