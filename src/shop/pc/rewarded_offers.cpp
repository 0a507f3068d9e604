/*
 * Runs two offers that pay out after an advert. The drink offer follows the stored drink count: at
 * zero it waits for a loaded advert, turns the counter into a bonus label, and a request from the
 * storage then plays the advert, whose reward callback adds the drinks. The safe is a door with a
 * lock flag: agreeing in the prompt plays the advert, the reward callback unlocks and opens it,
 * and taking the last money item closes, refills and locks it.
 */
#include "shop/pc/rewarded_offers.hpp"

#include <string>

#include "ads/reward_manager.hpp"
#include "days/point.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/text.hpp"
#include "items/backpack/backpack.hpp"
#include "items/energy/energy_items.hpp"
#include "shop/pc/money.hpp"
#include "ui/prompts.hpp"

namespace nightpaw {

// ---- The drink offer ----

void UIAdblockEnergyDrinkReward::Awake() {
  // The colour is read before an offer can tint the text with _colorAd, so it is the one to go
  // back to.
  if (auto* text = _drinksText.Get()) _defaultColor = text->color();
  HideOffer();
  if (auto* storage = _drinkStorage.Get())
    storage->CountDrinksChange.Subscribe(this, &UIAdblockEnergyDrinkReward::OnCountDrinksChange);
  if (auto* button = _uIButtonBackPack.Get())
    button->ShowInventory.Subscribe(this, &UIAdblockEnergyDrinkReward::OnShowInventory);
  if (auto* close = _closeBackPackButton.Get())
    close->HideInventory.Subscribe(this, &UIAdblockEnergyDrinkReward::OnHideInventory);
  if (auto* reward = _drinkInBackPackReward.Get())
    reward->RewardPlayer.Subscribe(this, &UIAdblockEnergyDrinkReward::OnRewardPlayer);
}

// NeedShowReward and TrackLoadedReward are subscribed only in some states, so their flags decide
// whether there is anything to undo; the other subscriptions last from Awake to here.
void UIAdblockEnergyDrinkReward::OnDestroy() {
  if (auto* storage = _drinkStorage.Get()) {
    storage->CountDrinksChange.Unsubscribe(this, &UIAdblockEnergyDrinkReward::OnCountDrinksChange);
    if (_needSubscribed) storage->NeedShowReward.Unsubscribe(this, &UIAdblockEnergyDrinkReward::OnNeedShowReward);
  }
  if (auto* button = _uIButtonBackPack.Get())
    button->ShowInventory.Unsubscribe(this, &UIAdblockEnergyDrinkReward::OnShowInventory);
  if (auto* close = _closeBackPackButton.Get())
    close->HideInventory.Unsubscribe(this, &UIAdblockEnergyDrinkReward::OnHideInventory);
  if (auto* reward = _drinkInBackPackReward.Get()) {
    reward->RewardPlayer.Unsubscribe(this, &UIAdblockEnergyDrinkReward::OnRewardPlayer);
    if (_isWaitingAd) reward->TrackLoadedReward.Unsubscribe(this, &UIAdblockEnergyDrinkReward::OnTrackLoaded);
  }
}

void UIAdblockEnergyDrinkReward::OnShowInventory() {
  if (auto* reward = _drinkInBackPackReward.Get()) reward->RunWaitReward();
}

void UIAdblockEnergyDrinkReward::OnHideInventory() {
  if (auto* reward = _drinkInBackPackReward.Get()) reward->StopWaitLoadedReward();
}

// Picks the state from the new count. With no drinks left it shows the offer at once if the advert
// is ready, else subscribes to TrackLoadedReward a single time and lets OnTrackLoaded show the
// offer later. When drinks come back, say from 0 to 2, it drops the wait or the offer, whichever
// was pending.
void UIAdblockEnergyDrinkReward::OnCountDrinksChange(int count) {
  if (auto* text = _drinksText.Get()) text->SetText(std::to_string(count));
  DrinkRewardInBackPack* reward = _drinkInBackPackReward.Get();
  if (count <= 0) {
    if (_isShowing || !reward) return;
    if (reward->RewardDone()) {
      ShowOffer();
    } else if (!_isWaitingAd) {
      reward->TrackLoadedReward.Subscribe(this, &UIAdblockEnergyDrinkReward::OnTrackLoaded);
      _isWaitingAd = true;
    }
    return;
  }
  if (_isWaitingAd) {
    StopWaiting();
  } else if (_isShowing) {
    HideOffer();
    if (auto* text = _drinksText.Get()) {
      text->SetText(std::to_string(count));
      text->SetColor(_defaultColor);
    }
  }
}

void UIAdblockEnergyDrinkReward::StopWaiting() {
  if (auto* reward = _drinkInBackPackReward.Get())
    reward->TrackLoadedReward.Unsubscribe(this, &UIAdblockEnergyDrinkReward::OnTrackLoaded);
  _isWaitingAd = false;
}

void UIAdblockEnergyDrinkReward::OnTrackLoaded() { ShowOffer(); }

void UIAdblockEnergyDrinkReward::ShowOffer() {
  // A count change can find the advert ready while the load event is still awaited, so the wait is
  // ended here for both ways in.
  if (_isWaitingAd) StopWaiting();
  if (auto* storage = _drinkStorage.Get(); storage && !_needSubscribed) {
    storage->NeedShowReward.Subscribe(this, &UIAdblockEnergyDrinkReward::OnNeedShowReward);
    _needSubscribed = true;
  }
  _isShowing = true;
  if (auto* text = _drinksText.Get()) {
    const int count = _drinkInBackPackReward ? _drinkInBackPackReward->CountReward() : 0;
    text->SetText("+" + std::to_string(count));
    text->SetColor(_colorAd);
  }
  if (auto* offer = _childDinamyclyBlock.Get()) offer->SetActive(true);
}

// Awake also calls this to start hidden, when nothing is subscribed yet, hence the check of
// _needSubscribed. Restoring the text's colour is left to the callers.
void UIAdblockEnergyDrinkReward::HideOffer() {
  if (auto* storage = _drinkStorage.Get(); storage && _needSubscribed)
    storage->NeedShowReward.Unsubscribe(this, &UIAdblockEnergyDrinkReward::OnNeedShowReward);
  _needSubscribed = false;
  _isShowing = false;
  if (auto* offer = _childDinamyclyBlock.Get()) offer->SetActive(false);
}

// Answers one request per shown offer: the subscription is dropped before the advert is started,
// and ShowOffer makes it anew.
void UIAdblockEnergyDrinkReward::OnNeedShowReward() {
  if (auto* storage = _drinkStorage.Get(); storage && _needSubscribed)
    storage->NeedShowReward.Unsubscribe(this, &UIAdblockEnergyDrinkReward::OnNeedShowReward);
  _needSubscribed = false;
  if (auto* reward = _drinkInBackPackReward.Get()) reward->ShowReward();
}

void UIAdblockEnergyDrinkReward::OnRewardPlayer(int count) {
  // A count of 0 or less only re-announces the current count, which offers again.
  if (count > 0) {
    HideOffer();
    // HideOffer has cleared _isShowing, so a count change that follows would set the number but
    // not the colour; it has to be restored here.
    if (auto* text = _drinksText.Get()) text->SetColor(_defaultColor);
  }
  if (auto* storage = _drinkStorage.Get()) storage->TryAddDrinkInBackPack(count > 0 ? count : 0);
  if (count <= 0) {
    _isShowing = false;
    if (auto* reward = _drinkInBackPackReward.Get()) reward->RunWaitReward();
  }
}

// ---- The money safe ----

void SafeDoorReward::BeforeStart() {
  if (auto* prompt = _rewardPromptCanvas.Get()) {
    _promptPanel = prompt->Panel();
    if (auto* panel = _promptPanel.Get()) panel->AgreeButtonPressed.Subscribe(this, &SafeDoorReward::OnAgree);
  }
  _haveOtherAction = true;
  if (auto* reward = _safeReward.Get()) reward->RewardPlayer.Subscribe(this, &SafeDoorReward::OnRewardPlayer);
  FillSafe();
}

void SafeDoorReward::OnDestroy() {
  if (auto* panel = _promptPanel.Get()) panel->AgreeButtonPressed.Unsubscribe(this, &SafeDoorReward::OnAgree);
  if (auto* reward = _safeReward.Get()) reward->RewardPlayer.Unsubscribe(this, &SafeDoorReward::OnRewardPlayer);
  for (auto& ref : _moneyItems)
    if (auto* money = ref.Get()) money->MoneyTaked.Unsubscribe(this, &SafeDoorReward::OnMoneyTaked);
}

// Locks the safe around new money. _isAllMoneyTaked doubles as the lock flag, so it is true here
// although the safe has just been filled; OnRewardPlayer turns it false. _countMoneyInSafe counts
// the items subscribed to, so two generated items need two MoneyTaked events.
void SafeDoorReward::FillSafe() {
  _isAllMoneyTaked = true;
  _moneyItems.clear();
  _countMoneyInSafe = 0;
  if (auto* generator = _moneyGenerator.Get()) {
    np::Transform* parent = _safeBox ? &_safeBox->transform() : &transform();
    for (MoneyItem* money : generator->GenerateMoney(_points, _denominationMoney, parent)) {
      money->MoneyTaked.Subscribe(this, &SafeDoorReward::OnMoneyTaked);
      _moneyItems.emplace_back(money);
      ++_countMoneyInSafe;
    }
  }
  if (auto* box = _safeBox.Get()) box->SetEnabled(true);
}

// A door that is already blocked refuses the use. The block set here is lifted at the start of
// RunOtherAction.
bool SafeDoorReward::TryUseItem() {
  if (IsBlocked()) return false;
  Block();
  UseItem();
  return true;
}

std::string SafeDoorReward::CheckDoneTasks() { return _isAllMoneyTaked ? _offerWatchVideoMsg.key : std::string(); }

// The order of the cases matters. An open door is closed whatever the lock says; a closed but
// unlocked one opens again without an advert, so the safe can be shut with money left inside. Only
// the locked case reaches the prompt. UnBlock stands before the early returns so that none of them
// skips it.
void SafeDoorReward::RunOtherAction() {
  UnBlock();
  if (DoorIsOpen) {
    Close();
    return;
  }
  if (!_isAllMoneyTaked) {
    Open();
    return;
  }
  SafeReward* reward = _safeReward.Get();
  if (auto* prompt = _rewardPromptCanvas.Get()) {
    // The window may have been made after this door's first frame.
    if (!_promptPanel) {
      _promptPanel = prompt->Panel();
      if (auto* panel = _promptPanel.Get()) panel->AgreeButtonPressed.Subscribe(this, &SafeDoorReward::OnAgree);
    }
    const bool ready = reward && reward->RewardDone();
    prompt->ShowRewardMessage(*this, ready ? RewardPromptCanvasUIGroup::TypeMessage::Watch
                                           : RewardPromptCanvasUIGroup::TypeMessage::Error);
  }
  // Only a missing or failed advert is asked for again: a new request would throw away the one
  // still loading (whose "requested" mark some services set only once it has loaded).
  if (reward && (!reward->AdNetwork() || reward->AdNetwork()->IsError())) reward->RepeatRequestReward();
}

void SafeDoorReward::OnAgree() {
  // The prompt window is shared: only an offer this safe put up is answered here.
  if (!_isAllMoneyTaked) return;
  if (auto* reward = _safeReward.Get()) reward->ShowReward();
}

// The amount only tells success from failure: 1 and 50 do the same, since the money is what
// FillSafe has already put in. The box is switched off along with the unlocking so that the items
// can be reached.
void SafeDoorReward::OnRewardPlayer(int amount) {
  if (amount <= 0) return;
  _isAllMoneyTaked = false;
  if (auto* box = _safeBox.Get()) box->SetEnabled(false);
  Open();
  if (auto* prompt = _rewardPromptCanvas.Get()) prompt->ShowRewardMessage(*this, RewardPromptCanvasUIGroup::TypeMessage::Granted);
}

// Each item drops its subscription first, so it is counted once. With 3 items the first two calls
// leave 2 and 1 and return; the third reaches 0 and resets the safe.
void SafeDoorReward::OnMoneyTaked(MoneyItem& money) {
  money.MoneyTaked.Unsubscribe(this, &SafeDoorReward::OnMoneyTaked);
  if (--_countMoneyInSafe > 0) return;
  _moneyItems.clear();
  // The box is back and the door told to close before new money is made. FillSafe then locks
  // again, and a new advert is requested for the next opening.
  if (auto* box = _safeBox.Get()) box->SetEnabled(true);
  Close();
  FillSafe();
  if (auto* reward = _safeReward.Get()) reward->RepeatRequestReward();
}

}  // namespace nightpaw

using namespace nightpaw;
NP_REGISTER(UIAdblockEnergyDrinkReward, Component) {
  type.Field("_drinkStorage", &UIAdblockEnergyDrinkReward::_drinkStorage)
      .Field("_drinksText", &UIAdblockEnergyDrinkReward::_drinksText)
      .Field("_drinkInBackPackReward", &UIAdblockEnergyDrinkReward::_drinkInBackPackReward)
      .Field("_colorAd", &UIAdblockEnergyDrinkReward::_colorAd)
      .Field("_childDinamyclyBlock", &UIAdblockEnergyDrinkReward::_childDinamyclyBlock)
      .Field("_uIButtonBackPack", &UIAdblockEnergyDrinkReward::_uIButtonBackPack)
      .Field("_closeBackPackButton", &UIAdblockEnergyDrinkReward::_closeBackPackButton);
}
// The lock flag, the money items and their count are not registered; BeforeStart sets them up
// through FillSafe.
NP_REGISTER(SafeDoorReward, DoorRotation) {
  type.Field("_safeBox", &SafeDoorReward::_safeBox)
      .Field("_rewardPromptCanvas", &SafeDoorReward::_rewardPromptCanvas)
      .Field("_safeReward", &SafeDoorReward::_safeReward)
      .Field("_moneyGenerator", &SafeDoorReward::_moneyGenerator)
      .Field("_denominationMoney", &SafeDoorReward::_denominationMoney)
      .Field("_points", &SafeDoorReward::_points)
      .Field("_offerWatchVideoMsg", &SafeDoorReward::_offerWatchVideoMsg);
}
