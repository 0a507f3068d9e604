// The outside advert services as the game sees them: the Google-style ad service with its consent
// service, the Yandex-style ad service and the video ad network. A bridge to a real SDK implements
// these interfaces; until one is installed the local stand-ins (local_ad_services.hpp) serve.
//
// Callbacks are delivered on the main loop, on a later frame than the call that caused them,
// never inside it. The game's side only sets flags from them.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nightpaw {

// The failure's message, or none on success.
using ServiceError = std::optional<std::string>;

// ---------------------------------------------------------------------------------------------
// Google-style consent service.

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
// Whether the privacy-options form must be reachable from the game's settings.
enum class PrivacyOptionsRequirement { Unknown = 0, NotRequired = 1, Required = 2 };

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  // Debug geography and test devices; empty in the game.
  std::optional<int> debugGeography;
};

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  virtual ConsentStatus Status() const = 0;
  virtual PrivacyOptionsRequirement PrivacyOptionsRequirementStatus() const = 0;
  // Refreshes the consent information; `done` receives the failure's message or none.
  virtual void Update(const ConsentRequestParameters& parameters, std::function<void(ServiceError)> done) = 0;
  // Loads the consent form and shows it when the status is "required".
  virtual void LoadAndShowConsentFormIfRequired(std::function<void(ServiceError)> done) = 0;
  virtual void ShowPrivacyOptionsForm(std::function<void(ServiceError)> done) = 0;
};

// ---------------------------------------------------------------------------------------------
// Google-style ad service.

struct GoogleAdRequest {};  // the game always sends an empty request
struct GoogleRequestConfiguration {};

// One loaded full-screen advert (interstitial or rewarded).
class GoogleFullScreenAd {
 public:
  struct Listener {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(std::string)> failedToShow;
  };
  virtual ~GoogleFullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  // `earned` is called (rewarded adverts only) when the advert was watched to its end.
  virtual void Show(std::function<void()> earned = {}) = 0;
  virtual void SetListener(Listener listener) = 0;
  virtual void Destroy() = 0;
};

enum class BannerPosition { Bottom, Top };

class GoogleBannerView {
 public:
  virtual ~GoogleBannerView() = default;
  virtual void LoadAd(const GoogleAdRequest& request) = 0;
  virtual void Destroy() = 0;
};

class GoogleAdService {
 public:
  using LoadDone = std::function<void(std::shared_ptr<GoogleFullScreenAd>, ServiceError)>;
  virtual ~GoogleAdService() = default;
  // `done` receives whether the service reported an initialisation status.
  virtual void Initialize(std::function<void(bool hasStatus)> done) = 0;
  virtual void SetRequestConfiguration(const GoogleRequestConfiguration& configuration) = 0;
  virtual void SetIosAppPauseOnBackground(bool pause) = 0;
  virtual void LoadInterstitial(const std::string& unitId, const GoogleAdRequest& request, LoadDone done) = 0;
  virtual void LoadRewarded(const std::string& unitId, const GoogleAdRequest& request, LoadDone done) = 0;
  // The standard banner size at `position`.
  virtual std::shared_ptr<GoogleBannerView> CreateBanner(const std::string& unitId, BannerPosition position) = 0;
  virtual void OpenAdInspector() = 0;
};

// ---------------------------------------------------------------------------------------------
// Yandex-style ad service.

class YandexFullScreenAd {
 public:
  struct Listener {
    std::function<void(std::string)> failedToLoad;
    std::function<void()> shown;
    std::function<void()> dismissed;
    std::function<void()> rewarded;  // rewarded adverts only
    std::function<void(std::string)> failedToShow;
  };
  virtual ~YandexFullScreenAd() = default;
  virtual void SetListener(Listener listener) = 0;
  virtual void Load() = 0;  // with an empty request
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

class YandexBanner {
 public:
  virtual ~YandexBanner() = default;
  virtual void SetLoadedListener(std::function<void()> loaded) = 0;
  virtual void Load() = 0;  // with an empty request
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

class YandexAdService {
 public:
  virtual ~YandexAdService() = default;
  virtual void SetUserConsent(bool consent) = 0;
  virtual std::optional<bool> UserConsent() const = 0;
  virtual std::shared_ptr<YandexFullScreenAd> CreateInterstitial(const std::string& unitId) = 0;
  virtual std::shared_ptr<YandexFullScreenAd> CreateRewarded(const std::string& unitId) = 0;
  // A banner of width x height at the bottom centre of the screen.
  virtual std::shared_ptr<YandexBanner> CreateBanner(const std::string& unitId, int width, int height) = 0;
};

// ---------------------------------------------------------------------------------------------
// Video ad network.

enum class VideoCompletionState { Completed, Skipped, Unknown };

struct VideoLoadListener {
  std::function<void(std::string placement)> loaded;
  std::function<void(std::string placement, std::string message)> failed;
};

struct VideoShowListener {
  std::function<void(std::string placement, std::string message)> failed;
  std::function<void(std::string placement)> started;
  std::function<void(std::string placement)> clicked;
  std::function<void(std::string placement, VideoCompletionState state)> completed;
};

struct VideoBannerCallbacks {
  std::function<void()> clicked;
  std::function<void()> shown;
  std::function<void()> hidden;
};

class VideoAdNetwork {
 public:
  virtual ~VideoAdNetwork() = default;
  virtual void Load(const std::string& placement, VideoLoadListener listener) = 0;
  virtual void Show(const std::string& placement, VideoShowListener listener) = 0;
  virtual void SetBannerPosition(BannerPosition position) = 0;
  virtual void LoadBanner(const std::string& placement, std::function<void()> loaded,
                          std::function<void(std::string)> failed) = 0;
  virtual void ShowBanner(const std::string& placement, VideoBannerCallbacks callbacks) = 0;
  virtual void HideBanner() = 0;
};

// ---------------------------------------------------------------------------------------------

// The services in use. Each starts as the local stand-in; a platform bridge may install its own.
class AdServices {
 public:
  static ConsentService& Consent();
  static GoogleAdService& Google();
  static YandexAdService& Yandex();
  static VideoAdNetwork& Video();

  // Installs a bridge; none puts the local stand-in back.
  static void Install(std::shared_ptr<ConsentService> service);
  static void Install(std::shared_ptr<GoogleAdService> service);
  static void Install(std::shared_ptr<YandexAdService> service);
  static void Install(std::shared_ptr<VideoAdNetwork> service);
};

}  // namespace nightpaw
