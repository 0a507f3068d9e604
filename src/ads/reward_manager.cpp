#include "ads/reward_manager.hpp"

#include "engine/scene/registry.hpp"
#include "localization/text_manager.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {
namespace {
constexpr double kLoadCheckSeconds = 0.3;
}

RewardManager::~RewardManager() = default;

void RewardManager::RequestReward() {
  if (!GameSessionData::AdIsInit || !GameSessionData::AdConsentWasShowed) return;
  if (GameSessionData::CurrentPlatform == GameSessionData::WEBGJ) return;  // the browser's bridge serves the web build
  if (GameSessionData::IsRussia)
    _AdNetwork = RussianRewardAdsManager().GetRussianAdNetwork();
  else
    _AdNetwork = std::make_unique<RewardAdmob>(GetAdRequest());
  if (_AdNetwork) _AdNetwork->LoadAd();
}

void RewardManager::LoadReward() {
  if (_AdNetwork) _AdNetwork->LoadAd();
}

void IntReward::RequestReward() {
  RewardManager::RequestReward();
  if (_AdNetwork && _AdNetwork->IsRequestedAd()) _RewardIsRequested = true;
}

bool IntReward::RewardDone() const {
  return _AdNetwork && _AdNetwork->IsLoadedReward() && !_AdNetwork->IsError();
}

void IntReward::ShowReward() {
  TryedRewardShow.Raise();
  if (_isShowing || !RewardDone()) return;
  _isShowing = true;
  _AdNetwork->ShowAd();
  StartRoutine(CloseWait());
}

np::Routine IntReward::CloseWait() {
  RewardStater* shown = _AdNetwork.get();
  // A show that fails, or an adapter replaced meanwhile, ends like an advert closed early:
  // waiting for a close that never comes would keep the offer away for good.
  co_await np::WaitUntil([this, shown] {
    return _AdNetwork.get() != shown || !shown || shown->IsClosed() || shown->IsError();
  });
  const bool fullView = _AdNetwork.get() == shown && shown && shown->IsClosed() && shown->IsFullViewAd();
  _isShowing = false;
  RewardPlayer.Raise(fullView ? _countReward : -1);
  RepeatRequestReward();
}

void IntReward::RepeatRequestReward() {
  ++_waitGeneration;  // a running load wait ends at its next check
  _isWaitLoading = false;
  _RewardIsRequested = false;
  if (_AdNetwork) _AdNetwork->Clear();
  RequestReward();
  if (_canTrackLoadAdAlways) {
    // RunWaitReward may ask for a repeat when the new request failed at once; one level only,
    // so that the two never call each other without end.
    _isRepeating = true;
    RunWaitReward();
    _isRepeating = false;
  }
}

bool IntReward::RunWaitReward() {
  if (RewardDone()) {
    TrackLoadedReward.Raise();
    return false;
  }
  if (!_AdNetwork || _AdNetwork->IsError()) {
    if (!_isRepeating) {
      // The consumer wants to hear of the next advert: keep watching the new request.
      _canTrackLoadAdAlways = true;
      RepeatRequestReward();
      return false;
    }
    // Adverts are not possible (no adapter): nothing to wait for. An adapter that failed at once
    // is asked again by the wait below.
    if (!_AdNetwork) return false;
  }
  if (_isWaitLoading) return false;
  _canTrackLoadAdAlways = true;
  StartRoutine(LoadWait(++_waitGeneration));
  return true;
}

np::Routine IntReward::LoadWait(int generation) {
  _isWaitLoading = true;
  while (_canTrackLoadAdAlways) {
    co_await np::Seconds(kLoadCheckSeconds);
    if (generation != _waitGeneration) co_return;  // a newer wait took over
    if (!_canTrackLoadAdAlways) break;
    RewardStater* network = _AdNetwork.get();
    if (network && network->IsLoadedReward() && !network->IsError()) {
      _isWaitLoading = false;
      _canTrackLoadAdAlways = false;
      TrackLoadedReward.Raise();
      co_return;
    }
    if (!network || network->IsError()) {
      _isWaitLoading = false;
      RepeatRequestReward();
      co_return;
    }
  }
  if (generation == _waitGeneration) _isWaitLoading = false;
}

void IntReward::StopWaitLoadedReward() { _canTrackLoadAdAlways = false; }

std::string IntReward::GetNameReward() const { return TextManager::GetTextByKey(_keyNameReward); }

NP_REGISTER_ABSTRACT(RewardManager, AdController) {}
NP_REGISTER(IntReward, RewardManager) {
  type.Field("_keyNameReward", &IntReward::_keyNameReward)
      .Field("_countReward", &IntReward::_countReward)
      .Field("_textManager", &IntReward::_textManager);
}
NP_REGISTER(DrinkRewardInBackPack, IntReward) {}
NP_REGISTER(SafeReward, IntReward) {}

}  // namespace nightpaw
