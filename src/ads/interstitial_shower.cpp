#include "ads/interstitial_shower.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {
namespace {
// Waiting 0.65 s before showing lets the loading panel or day window settle under the advert.
constexpr float kDelayBeforeShow = 0.65f;
// An interval of 0 or less would poll without ever using up the time limit.
constexpr float kShortestInterval = 0.02f;
}  // namespace

InterstitialShower::~InterstitialShower() = default;

void InterstitialShower::Start() {
  // The web build's page listener is not part of this build: nothing to drop.
  AdSelectorAction();
}

void InterstitialShower::AdSelectorAction() { RequestInterstitial(); }

void InterstitialShower::RequestInterstitial() {
  if (!CanShowAds()) return;
  if (_isBusy) return;
  if (GameSessionData::CurrentPlatform == GameSessionData::WEBGJ) {
    // The browser's ad bridge answers on the web build; here there is none.
    _AdNetwork.reset();
    return;
  }
  if (GameSessionData::IsRussia)
    _AdNetwork = RussianInterstitialAdsManager().GetRussianAdNetwork();
  else
    _AdNetwork = std::make_unique<InterstitialAdmob>(GetAdRequest());
  if (_AdNetwork) _AdNetwork->LoadAd();
}

void InterstitialShower::ShowAd() {
  if (!CanShowAds()) {
    EndAd.Raise();
    return;
  }
  // One request at a time: its EndAd answers every caller that is waiting for it.
  if (_isBusy) return;
  if (!_AdNetwork) RequestInterstitial();
  if (!_AdNetwork) {
    Finish();
    return;
  }
  _isBusy = true;
  if (_AdNetwork->IsLoadedInterstitial()) {
    StartRoutine(ShowWait());
    return;
  }
  _AdNetwork->TryRepeatRequestWhenEmptyState();
  if (_AdNetwork->IsError()) {
    Finish();
    return;
  }
  StartRoutine(LoadWait());
}

float InterstitialShower::Interval() const { return std::max(WaitInterwalTime, kShortestInterval); }

np::Routine InterstitialShower::LoadWait() {
  float time = DurationWaitingAd;
  co_await np::NextFrame();
  while (time > 0) {
    co_await np::Seconds(Interval());
    time -= Interval();
    InterstitialStater* network = _AdNetwork.get();
    if (!network || network->IsError()) break;  // a failed load ends the request at once
    if (network->IsLoadedInterstitial()) {
      co_await ShowWait();
      co_return;
    }
  }
  Finish();
}

np::Routine InterstitialShower::ShowWait() {
  float time = DurationWaitAdShowState == -1 ? DurationWaitingAd : DurationWaitAdShowState;
  co_await np::Seconds(kDelayBeforeShow);
  if (InterstitialStater* network = _AdNetwork.get()) network->ShowAd();
  while (true) {
    co_await np::Seconds(Interval());
    InterstitialStater* network = _AdNetwork.get();
    if (!network || network->IsClosed() || network->IsError()) break;
    // An advert that has opened is waited for until it closes, however long it stays up.
    if (time <= 0 && !network->IsOpen()) break;
    time -= Interval();
  }
  Finish();
}

void InterstitialShower::Finish() {
  _isBusy = false;
  if (_AdNetwork) _AdNetwork->Clear();
  EndAd.Raise();
}

NP_REGISTER(InterstitialShower, AdController) {
  type.Field("DurationWaitingAd", &InterstitialShower::DurationWaitingAd)
      .Field("DurationWaitAdShowState", &InterstitialShower::DurationWaitAdShowState)
      .Field("WaitInterwalTime", &InterstitialShower::WaitInterwalTime)
      .Field("ShowAdBeetwenScenes", &InterstitialShower::ShowAdBeetwenScenes);
}
NP_REGISTER(InterstitialOnlyAndroid, InterstitialShower) {}

}  // namespace nightpaw
