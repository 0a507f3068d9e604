// One advert slot of one ad service, and its adapters for the three services. An adapter sets
// its flags from the service's callbacks; its owner polls them from a timed routine, so no game
// logic runs inside a service callback.
#pragma once
#include <memory>
#include <string>

#include "platform/ad_services.hpp"

namespace nightpaw {

// The services' unit identifiers and placements.
struct AdUnitIds {
  static constexpr const char* GoogleInterstitial = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* GoogleRewarded = "ca-app-pub-3940256099942544/5224354917";
  static constexpr const char* GoogleBanner = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* YandexInterstitial = "demo-interstitial-yandex";
  static constexpr const char* YandexRewarded = "demo-rewarded-yandex";
  static constexpr const char* YandexBanner = "demo-banner-yandex";
  // The video service passes the placement name back in its callbacks, and the adapters compare it
  // with _AdUnitId to tell their own answers from others.
  static constexpr const char* VideoInterstitial = "Interstitial_Android";
  static constexpr const char* VideoRewarded = "Rewarded_Android";
  static constexpr const char* VideoBanner = "Banner_Android";
};

// Base of the advert slots. A service callback can outlive both the request and the slot, so
// adapters wrap their callbacks in Guard and call ForgetPendingAnswers when they give a request
// up.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // Callbacks hold a raw this, and a copied life_ would make two slots share one counter, so slots
  // cannot be copied.
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  std::string _AdUnitId;

  // The call has to come from the adapter's own constructor: while AdNetwork's constructor runs,
  // the adapter's version cannot be reached yet.
  virtual void InitAd() = 0;  // sets the unit identifier; each adapter calls it when built
  virtual void LoadAd() = 0;
  // Only the banner adapters override this; full-screen slots are ended through Clear.
  virtual void StopAd() {}
  virtual void ShowAd() = 0;

 protected:
  AdNetwork() = default;
  // Wraps a service callback so that it does nothing once this adapter is gone or has been
  // cleared since the call that gave it (a late answer to an earlier request).
  template <class F>
  auto Guard(F f) {
    // life_ is held weakly, so once the adapter is destroyed lock() gives null and f, with its raw
    // this, is not called. The generation is copied when Guard is called, not when the callback
    // fires. For example, a callback wrapped at 2 is dropped after one ForgetPendingAnswers,
    // because *life_ is then 3.
    return [life = std::weak_ptr<int>(life_), generation = generation_, f = std::move(f)](auto&&... args) {
      auto alive = life.lock();
      if (alive && *alive == generation) f(std::forward<decltype(args)>(args)...);
    };
  }
  // Drops the answers still due to earlier calls.
  void ForgetPendingAnswers() { *life_ = ++generation_; }

 private:
  // Starts at 0 to match generation_; with another value, callbacks wrapped before the first
  // ForgetPendingAnswers would not run.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  int generation_ = 0;
};

// Flags of an interstitial slot. An event flag stays set until it is reset, so an owner that polls
// now and then does not miss a short event.
class InterstitialStater : public AdNetwork {
 public:
  bool IsClosedAd = false;
  bool IsErrorAd = false;
  bool IsOpenedAd = false;
  // ResetStateEvents does not touch this flag. The video adapter answers IsLoadedInterstitial from
  // it alone, the Google adapter combines it with the ad object, and the Yandex adapter asks its
  // ad object instead.
  bool IsLoadedAd = false;

  virtual bool IsLoadedInterstitial() = 0;
  virtual void Clear() = 0;
  virtual void TryRepeatRequestWhenEmptyState() {}

  void ResetStateEvents() { IsOpenedAd = IsClosedAd = IsErrorAd = false; }
  void CloseAdEvent() { IsClosedAd = true; }
  bool IsClosed() const { return IsClosedAd; }
  bool IsError() const { return IsErrorAd; }
  bool IsOpen() const { return IsOpenedAd; }
};

// Closing and earning are separate flags, because an ad left early is closed too.
class RewardStater : public AdNetwork {
 public:
  bool _IsClosedAd = false;
  bool _IsErrorAd = false;
  bool _IsOpenedAd = false;
  bool _IsFullViewAd = false;  // watched to the end: the reward is due

  virtual bool IsLoadedReward() = 0;
  virtual void Clear() = 0;
  // What counts as requested differs: the Google and Yandex adapters report whether they hold an
  // ad object, the video adapter whether LoadAd has run since the last Clear.
  virtual bool IsRequestedAd() = 0;

  // This wipes an earned reward as well, so read IsFullViewAd before Clear, and before a LoadAd
  // that clears.
  void ResetStateEvents() { _IsOpenedAd = _IsClosedAd = _IsErrorAd = _IsFullViewAd = false; }
  void CloseAdEvent() { _IsClosedAd = true; }
  bool IsClosed() const { return _IsClosedAd; }
  bool IsError() const { return _IsErrorAd; }
  bool IsOpen() const { return _IsOpenedAd; }
  bool IsFullViewAd() const { return _IsFullViewAd; }
  static bool IsConnectedNetwork();
};

// ---- Google-style service -------------------------------------------------------------------

class InterstitialAdmob final : public InterstitialStater {
 public:
  explicit InterstitialAdmob(GoogleAdRequest request);
  ~InterstitialAdmob() override;
  void InitAd() override;
  void LoadAd() override;
  void ShowAd() override;
  bool IsLoadedInterstitial() override;
  void Clear() override;
  void TryRepeatRequestWhenEmptyState() override;

 private:
  // Sent with each load. A retry replaces it with a fresh request, whereas RewardAdmob keeps the
  // one it was built with.
  GoogleAdRequest _request;
  std::shared_ptr<GoogleFullScreenAd> _interstitial;
};

class RewardAdmob final : public RewardStater {
 public:
  explicit RewardAdmob(GoogleAdRequest request);
  ~RewardAdmob() override;
  void InitAd() override;
  void LoadAd() override;
  void ShowAd() override;
  bool IsLoadedReward() override;
  void Clear() override;
  // An ad is stored only by a successful load answer, so this is still false while the request is
  // pending.
  bool IsRequestedAd() override { return _rewarded != nullptr; }

 private:
  void DestroyAd();
  GoogleAdRequest _request;
  std::shared_ptr<GoogleFullScreenAd> _rewarded;
};

// ---- Yandex-style service -------------------------------------------------------------------

class InterstitialYandex final : public InterstitialStater {
 public:
  InterstitialYandex();
  ~InterstitialYandex() override;
  void InitAd() override;
  void LoadAd() override;
  void ShowAd() override;
  bool IsLoadedInterstitial() override;
  void Clear() override;
  void TryRepeatRequestWhenEmptyState() override;

 private:
  std::shared_ptr<YandexFullScreenAd> _interstitial;
};

class RewardYandex final : public RewardStater {
 public:
  RewardYandex();
  ~RewardYandex() override;
  void InitAd() override;
  void LoadAd() override;
  void ShowAd() override;
  bool IsLoadedReward() override;
  void Clear() override;
  // The object is created before its load starts, so this is already true while the ad is loading.
  bool IsRequestedAd() override { return _rewarded != nullptr; }

 private:
  std::shared_ptr<YandexFullScreenAd> _rewarded;
};

class BannerYandex final : public AdNetwork {
 public:
  BannerYandex();
  ~BannerYandex() override;
  void InitAd() override;
  void LoadAd() override;
  void StopAd() override;
  void ShowAd() override {}

 private:
  std::shared_ptr<YandexBanner> _banner;
};

// ---- Video ad network -----------------------------------------------------------------------

class InterstitialVideoAd final : public InterstitialStater {
 public:
  InterstitialVideoAd();
  void InitAd() override;
  void LoadAd() override;
  void ShowAd() override;
  bool IsLoadedInterstitial() override { return IsLoadedAd; }
  void Clear() override;
};

class RewardVideoAd final : public RewardStater {
 public:
  RewardVideoAd();
  void InitAd() override;
  void LoadAd() override;
  void ShowAd() override;
  bool IsLoadedReward() override { return _isLoaded; }
  void Clear() override;
  // A failed load does not lower this flag; only Clear does.
  bool IsRequestedAd() override { return _isRequested; }

 private:
  VideoLoadListener LoadListener();
  bool _isLoaded = false;
  bool _isRequested = false;
};

// Holds no banner object, and its destruction does not hide a banner on screen, so the owner must
// call StopAd.
class BannerVideoAd final : public AdNetwork {
 public:
  BannerVideoAd();
  void InitAd() override;
  void LoadAd() override;
  void StopAd() override;
  void ShowAd() override {}
};

// ---- Russian-language devices ---------------------------------------------------------------

// Picks the network for Russian-language devices from the session: the Yandex service unless
// the video network is chosen.
class RussianAdsManager {
 public:
  virtual ~RussianAdsManager() = default;
  virtual void SetVideoAdsNetWork() = 0;
  virtual void SetYandexAdsNetWork() = 0;

 protected:
  // Calls the pure virtual setters, so it belongs in a derived constructor's body and must not run
  // from a constructor of this class.
  void Choose();
};

// One-shot factory: the constructor builds the adapter and GetRussianAdNetwork moves it out. A
// second call returns null unless a setter has run in between.
class RussianInterstitialAdsManager final : public RussianAdsManager {
 public:
  RussianInterstitialAdsManager() { Choose(); }
  void SetVideoAdsNetWork() override;
  void SetYandexAdsNetWork() override;
  std::unique_ptr<InterstitialStater> GetRussianAdNetwork() { return std::move(_AdNetwork); }

 private:
  std::unique_ptr<InterstitialStater> _AdNetwork;
};

class RussianRewardAdsManager final : public RussianAdsManager {
 public:
  RussianRewardAdsManager() { Choose(); }
  void SetVideoAdsNetWork() override;
  void SetYandexAdsNetWork() override;
  std::unique_ptr<RewardStater> GetRussianAdNetwork() { return std::move(_AdNetwork); }

 private:
  std::unique_ptr<RewardStater> _AdNetwork;
};

class RussianBannerAdsManager final : public RussianAdsManager {
 public:
  RussianBannerAdsManager() { Choose(); }
  void SetVideoAdsNetWork() override;
  void SetYandexAdsNetWork() override;
  // Ownership passes to the caller, so the manager itself can be a temporary, as it is in
  // BannerShower.
  std::unique_ptr<AdNetwork> GetRussianAdNetwork() { return std::move(_AdNetwork); }

 private:
  std::unique_ptr<AdNetwork> _AdNetwork;
};

}  // namespace nightpaw
