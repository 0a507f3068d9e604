/*
 * Requests, shows and tears down adverts through three ad services, and picks the service for
 * Russian-language devices. A load attaches guarded callbacks, which later turn service events
 * into plain flags for the owner to read. The Google and Yandex adapters drop their old ad before
 * a new request, which also moves the guard generation on, so callbacks wrapped earlier no longer
 * run. Banners appear from their own load callback, while full-screen adverts wait for ShowAd. The
 * managers at the end build one adapter and hand it over.
 */
#include "ads/ad_network.hpp"

#include "ads/ad_controller.hpp"
#include "engine/core/log.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// RewardAdmob and RewardYandex ask this before they send a load request; the video adapter sends
// its request without asking.
bool RewardStater::IsConnectedNetwork() { return AdController::IsConnectedNetwork(); }

// ---- InterstitialAdmob ----------------------------------------------------------------------

InterstitialAdmob::InterstitialAdmob(GoogleAdRequest request) : _request(request) { InitAd(); }
// A virtual call in a destructor resolves to this class, so this runs the Clear below and destroys
// the service's ad even if something else still shares the pointer.
InterstitialAdmob::~InterstitialAdmob() { Clear(); }
void InterstitialAdmob::InitAd() { _AdUnitId = AdUnitIds::GoogleInterstitial; }

// Clear must come before Guard. If the generation is 0, Clear makes it 1 and the new callback
// carries 1, so it runs; a late answer to the earlier request carries 0 and is dropped.
void InterstitialAdmob::LoadAd() {
  Clear();
  AdServices::Google().LoadInterstitial(
      _AdUnitId, _request, Guard([this](std::shared_ptr<GoogleFullScreenAd> ad, ServiceError error) {
        // An error and a missing ad count as the same failure. The slot stays empty, which is what
        // lets TryRepeatRequestWhenEmptyState ask again.
        if (error || !ad) {
          if (ad) ad->Destroy();
          if (_interstitial) _interstitial->Destroy();
          _interstitial.reset();
          IsErrorAd = true;
          np::Log::Warning("Interstitial failed to load: ", error.value_or("no advert"));
          return;
        }
        _interstitial = std::move(ad);
        IsLoadedAd = true;
        // These guards are made while the load callback runs, so they carry the generation of that
        // request, and the next Clear silences them together with it.
        GoogleFullScreenAd::Listener listener;
        listener.opened = Guard([this] { IsOpenedAd = true; });
        listener.closed = Guard([this] { IsClosedAd = true; });
        listener.failedToShow = Guard([this](std::string) { IsErrorAd = true; });
        _interstitial->SetListener(std::move(listener));
      }));
}

// IsLoadedAd is not enough by itself, because Clear leaves it true; the held pointer and the
// service's own CanShowAd decide as well.
bool InterstitialAdmob::IsLoadedInterstitial() { return _interstitial && IsLoadedAd && _interstitial->CanShowAd(); }

void InterstitialAdmob::ShowAd() {
  if (IsLoadedInterstitial()) _interstitial->Show();
}

void InterstitialAdmob::Clear() {
  // Moving the generation on first means that a closing event caused by Destroy, even one that
  // arrives later, cannot set a flag after the reset.
  ForgetPendingAnswers();
  if (_interstitial) {
    _interstitial->SetListener({});
    _interstitial->Destroy();
    _interstitial.reset();
  }
  ResetStateEvents();
}

// Acts only while no ad is held. The slot is also empty while a load is pending, so a call at that
// time drops the pending answer and sends a new request. The request object is rebuilt first,
// replacing the one in use until then.
void InterstitialAdmob::TryRepeatRequestWhenEmptyState() {
  if (_interstitial) return;
  _request = AdController::GetAdRequest();
  LoadAd();
}

// ---- RewardAdmob ----------------------------------------------------------------------------

RewardAdmob::RewardAdmob(GoogleAdRequest request) : _request(request) { InitAd(); }
RewardAdmob::~RewardAdmob() { Clear(); }
void RewardAdmob::InitAd() { _AdUnitId = AdUnitIds::GoogleRewarded; }

// Detaches the listener before Destroy, so the teardown does not report back into the flags. It
// leaves the generation alone, so a pending load could still answer; Clear moves the generation on
// before it calls this.
void RewardAdmob::DestroyAd() {
  if (!_rewarded) return;
  _rewarded->SetListener({});
  _rewarded->Destroy();
  _rewarded.reset();
}

// The held ad goes first, even when offline. Without a connection the call then ends with an empty
// slot, the flags as they were and no request sent.
void RewardAdmob::LoadAd() {
  DestroyAd();
  if (!IsConnectedNetwork()) return;
  Clear();
  AdServices::Google().LoadRewarded(
      _AdUnitId, _request, Guard([this](std::shared_ptr<GoogleFullScreenAd> ad, ServiceError error) {
        if (error || !ad) {
          if (ad) ad->Destroy();
          _IsErrorAd = true;
          np::Log::Warning("Rewarded advert failed to load: ", error.value_or("no advert"));
          return;
        }
        _rewarded = std::move(ad);
        GoogleFullScreenAd::Listener listener;
        listener.opened = Guard([this] { _IsOpenedAd = true; });
        listener.closed = Guard([this] { _IsClosedAd = true; });
        listener.failedToShow = Guard([this](std::string) { _IsErrorAd = true; });
        _rewarded->SetListener(std::move(listener));
      }));
}

bool RewardAdmob::IsLoadedReward() { return _rewarded && _rewarded->CanShowAd(); }

// The reward callback goes to Show and not into the listener, so an ad that closes without earning
// the reward leaves _IsFullViewAd false.
void RewardAdmob::ShowAd() {
  if (IsLoadedReward()) _rewarded->Show(Guard([this] { _IsFullViewAd = true; }));
}

void RewardAdmob::Clear() {
  ForgetPendingAnswers();
  DestroyAd();
  ResetStateEvents();
}

// ---- InterstitialYandex ---------------------------------------------------------------------

InterstitialYandex::InterstitialYandex() { InitAd(); }
InterstitialYandex::~InterstitialYandex() { Clear(); }
void InterstitialYandex::InitAd() { _AdUnitId = AdUnitIds::YandexInterstitial; }

// Here the ad object exists before loading starts, so the listener is attached before Load;
// otherwise an immediate failure could go unseen. A held object does not mean a loaded ad, which
// is why IsLoadedInterstitial asks the object itself.
void InterstitialYandex::LoadAd() {
  Clear();
  _interstitial = AdServices::Yandex().CreateInterstitial(_AdUnitId);
  if (!_interstitial) return;
  YandexFullScreenAd::Listener listener;
  listener.failedToLoad = Guard([this](std::string message) {
    IsErrorAd = true;
    np::Log::Warning("Interstitial failed to load: ", message);
  });
  listener.shown = Guard([this] { IsOpenedAd = true; });
  listener.dismissed = Guard([this] { IsClosedAd = true; });
  listener.failedToShow = Guard([this](std::string) { IsErrorAd = true; });
  _interstitial->SetListener(std::move(listener));
  _interstitial->Load();
}

bool InterstitialYandex::IsLoadedInterstitial() { return _interstitial && _interstitial->IsLoaded(); }

void InterstitialYandex::ShowAd() {
  if (IsLoadedInterstitial()) _interstitial->Show();
}

void InterstitialYandex::Clear() {
  ForgetPendingAnswers();
  if (_interstitial) {
    _interstitial->SetListener({});
    _interstitial->Destroy();
    _interstitial.reset();
  }
  ResetStateEvents();
  IsLoadedAd = false;
}

void InterstitialYandex::TryRepeatRequestWhenEmptyState() {
  if (!_interstitial) LoadAd();
}

// ---- RewardYandex ---------------------------------------------------------------------------

RewardYandex::RewardYandex() { InitAd(); }
RewardYandex::~RewardYandex() { Clear(); }
void RewardYandex::InitAd() { _AdUnitId = AdUnitIds::YandexRewarded; }

// An offline call returns before Clear, so an ad already held stays usable and its flags are kept.
void RewardYandex::LoadAd() {
  if (!IsConnectedNetwork()) return;
  Clear();
  _rewarded = AdServices::Yandex().CreateRewarded(_AdUnitId);
  if (!_rewarded) return;
  YandexFullScreenAd::Listener listener;
  listener.failedToLoad = Guard([this](std::string message) {
    _IsErrorAd = true;
    np::Log::Warning("Rewarded advert failed to load: ", message);
  });
  listener.shown = Guard([this] { _IsOpenedAd = true; });
  listener.dismissed = Guard([this] { _IsClosedAd = true; });
  // Earning the reward also counts as closing, so the owner's next poll finds both flags without
  // waiting for the dismissed event.
  listener.rewarded = Guard([this] {
    _IsFullViewAd = true;
    _IsClosedAd = true;
  });
  listener.failedToShow = Guard([this](std::string) { _IsErrorAd = true; });
  _rewarded->SetListener(std::move(listener));
  _rewarded->Load();
}

bool RewardYandex::IsLoadedReward() { return _rewarded && _rewarded->IsLoaded(); }

void RewardYandex::ShowAd() {
  if (IsLoadedReward()) _rewarded->Show();
}

void RewardYandex::Clear() {
  ForgetPendingAnswers();
  ResetStateEvents();
  if (_rewarded) {
    _rewarded->SetListener({});
    _rewarded->Destroy();
    _rewarded.reset();
  }
}

// ---- BannerYandex ---------------------------------------------------------------------------

BannerYandex::BannerYandex() { InitAd(); }
BannerYandex::~BannerYandex() { StopAd(); }
void BannerYandex::InitAd() { _AdUnitId = AdUnitIds::YandexBanner; }

// Does nothing before the ad service is initialised, and nothing here tries again, so the owner
// has to call once more after that.
void BannerYandex::LoadAd() {
  if (!GameSessionData::AdIsInit) return;
  StopAd();
  _banner = AdServices::Yandex().CreateBanner(_AdUnitId, 320, 50);
  if (!_banner) return;
  // ShowAd is empty for banners, so the banner becomes visible only through this callback.
  _banner->SetLoadedListener(Guard([this] {
    if (!_banner) return;
    _banner->SetLoadedListener({});
    _banner->Show();
  }));
  _banner->Load();
}

// The generation moves on even when no banner is held. A second call finds none and returns, so
// the destructor may follow an explicit stop.
void BannerYandex::StopAd() {
  ForgetPendingAnswers();
  if (!_banner) return;
  _banner->SetLoadedListener({});
  _banner->Destroy();
  _banner.reset();
}

// ---- InterstitialVideoAd --------------------------------------------------------------------

InterstitialVideoAd::InterstitialVideoAd() { InitAd(); }
void InterstitialVideoAd::InitAd() { _AdUnitId = AdUnitIds::VideoInterstitial; }

// The video service works by placement name and gives no ad object to hold, so the adapter keeps
// its own loaded flag. It is lowered first, so that an earlier load does not count for the new
// request.
void InterstitialVideoAd::LoadAd() {
  IsLoadedAd = false;
  VideoLoadListener listener;
  listener.loaded = Guard([this](std::string placement) {
    // The name must match exactly: an answer for "Rewarded_Android" does not mark the
    // "Interstitial_Android" slot as loaded.
    if (placement == _AdUnitId) IsLoadedAd = true;
  });
  listener.failed = Guard([this](std::string placement, std::string message) {
    if (placement != _AdUnitId) return;
    IsErrorAd = true;
    np::Log::Warning("Interstitial failed to load: ", message);
  });
  AdServices::Video().Load(_AdUnitId, std::move(listener));
}

void InterstitialVideoAd::ShowAd() {
  if (!IsLoadedAd) return;
  VideoShowListener listener;
  // The loaded ad is used up once the show starts, so another ShowAd does nothing until a new load
  // succeeds.
  listener.started = Guard([this](std::string) {
    IsLoadedAd = false;
    IsOpenedAd = true;
  });
  listener.completed = Guard([this](std::string, VideoCompletionState) { IsClosedAd = true; });
  listener.failed = Guard([this](std::string, std::string) { IsLoadedAd = false; });
  AdServices::Video().Show(_AdUnitId, std::move(listener));
}

// IsLoadedAd is left as it is, so a placement reported as loaded before Clear can still be shown
// after it.
void InterstitialVideoAd::Clear() {
  ForgetPendingAnswers();
  ResetStateEvents();
}

// ---- RewardVideoAd --------------------------------------------------------------------------

RewardVideoAd::RewardVideoAd() { InitAd(); }
void RewardVideoAd::InitAd() { _AdUnitId = AdUnitIds::VideoRewarded; }

// Serves both LoadAd and the reload after a completed show. Guards are built anew on each call, so
// each request carries the generation current at that moment.
VideoLoadListener RewardVideoAd::LoadListener() {
  VideoLoadListener listener;
  listener.loaded = Guard([this](std::string placement) {
    if (placement == _AdUnitId) _isLoaded = true;
  });
  listener.failed = Guard([this](std::string placement, std::string message) {
    if (placement != _AdUnitId) return;
    _IsErrorAd = true;
    np::Log::Warning("Rewarded advert failed to load: ", message);
  });
  return listener;
}

void RewardVideoAd::LoadAd() {
  _isLoaded = false;
  AdServices::Video().Load(_AdUnitId, LoadListener());
  _isRequested = true;
}

void RewardVideoAd::ShowAd() {
  VideoShowListener listener;
  listener.started = Guard([this](std::string) { _IsOpenedAd = true; });
  listener.completed = Guard([this](std::string placement, VideoCompletionState state) {
    if (placement != _AdUnitId) return;
    // Only a Completed show earns the reward and asks for the next ad straight away. For this
    // placement, any other state skips the block and just sets the closed flag.
    if (state == VideoCompletionState::Completed) {
      _IsFullViewAd = true;
      _isLoaded = false;
      AdServices::Video().Load(_AdUnitId, LoadListener());
    }
    _IsClosedAd = true;
  });
  listener.failed = Guard([this](std::string, std::string) {
    _isLoaded = false;
    _IsErrorAd = true;
  });
  AdServices::Video().Show(_AdUnitId, std::move(listener));
}

void RewardVideoAd::Clear() {
  ForgetPendingAnswers();
  ResetStateEvents();
  _isRequested = false;
}

// ---- BannerVideoAd --------------------------------------------------------------------------

BannerVideoAd::BannerVideoAd() { InitAd(); }
void BannerVideoAd::InitAd() { _AdUnitId = AdUnitIds::VideoBanner; }

void BannerVideoAd::LoadAd() {
  if (!GameSessionData::AdIsInit) return;
  AdServices::Video().SetBannerPosition(BannerPosition::Bottom);
  // Both callbacks are guarded, so a load that ends after StopAd neither shows the banner nor logs
  // a failure.
  AdServices::Video().LoadBanner(
      _AdUnitId, Guard([this] { AdServices::Video().ShowBanner(_AdUnitId, VideoBannerCallbacks{}); }),
      Guard([](std::string message) { np::Log::Warning("Banner failed to load: ", message); }));
}

void BannerVideoAd::StopAd() {
  // Pending answers are dropped before hiding; otherwise a load that finished later would call
  // ShowBanner and bring the banner back.
  ForgetPendingAnswers();
  AdServices::Video().HideBanner();
}

// ---- Russian ad managers --------------------------------------------------------------------

void RussianAdsManager::Choose() {
  // Any value other than YandexAds selects the video network. The setter called is the derived
  // class's own, which fills its _AdNetwork.
  if (GameSessionData::CurrentAdsNetworkForRussia == GameSessionData::YandexAds)
    SetYandexAdsNetWork();
  else
    SetVideoAdsNetWork();
}

// A setter replaces the adapter held so far. Building an adapter only stores its unit identifier;
// the service is first contacted in LoadAd.
void RussianInterstitialAdsManager::SetVideoAdsNetWork() { _AdNetwork = std::make_unique<InterstitialVideoAd>(); }
void RussianInterstitialAdsManager::SetYandexAdsNetWork() { _AdNetwork = std::make_unique<InterstitialYandex>(); }
void RussianRewardAdsManager::SetVideoAdsNetWork() { _AdNetwork = std::make_unique<RewardVideoAd>(); }
void RussianRewardAdsManager::SetYandexAdsNetWork() { _AdNetwork = std::make_unique<RewardYandex>(); }
void RussianBannerAdsManager::SetVideoAdsNetWork() { _AdNetwork = std::make_unique<BannerVideoAd>(); }
void RussianBannerAdsManager::SetYandexAdsNetWork() { _AdNetwork = std::make_unique<BannerYandex>(); }

}  // namespace nightpaw
