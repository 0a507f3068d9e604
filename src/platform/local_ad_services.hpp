// Local stand-ins for the outside advert services, used until a bridge to a real SDK is
// installed. They show a real full-screen advert (a panel labelled as an advert, with a countdown
// and a close button) and a banner strip, so that a player of the desktop build sees where and
// when adverts appear. Everything they do is settable, for tests and for the headless runner.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/ad_services.hpp"

namespace nightpaw {

// How one advert format of one service behaves.
struct LocalAdFormat {
  bool fill = true;                  // a load finds an advert
  std::string loadError = "No fill";  // the load failure's message when it does not
  float loadDelay = 0.3f;            // seconds until a load answers
  bool loadNeverAnswers = false;     // a load that is never answered at all
  bool showFails = false;
  std::string showError = "The advert could not be shown";
  float showDelay = 0;               // seconds from the show call to the opened callback
  float length = 5;                  // the countdown: seconds until the advert counts as watched
  // Seconds after opening at which the advert closes by itself (a player closing it); below 0
  // it waits for the close button.
  float closeAfter = 5;
};

struct LocalConsentSettings {
  ConsentStatus status = ConsentStatus::Unknown;  // the service's status now
  ConsentStatus statusAfterUpdate = ConsentStatus::Required;  // what an update finds
  PrivacyOptionsRequirement privacyOptionsAfterUpdate = PrivacyOptionsRequirement::Required;
  PrivacyOptionsRequirement privacyOptions = PrivacyOptionsRequirement::Unknown;
  ServiceError updateError;  // an update that fails with this message
  ServiceError formError;    // the consent form fails with this message instead of being answered
  bool formConsents = true;  // the player's answer on the form: consent, or only non-personalised
  float delay = 0.2f;        // seconds until each answer
};

struct LocalAdSettings {
  LocalAdFormat googleInterstitial, googleRewarded;
  LocalAdFormat yandexInterstitial, yandexRewarded;
  LocalAdFormat video;  // every placement of the video network
  bool googleInitHasStatus = true;  // the initialisation reports a status
  float initDelay = 0.1f;
  bool bannerFill = true;
  float bannerLoadDelay = 0.3f;
  LocalConsentSettings consent;
};

// What the player sees: one full-screen advert at a time and one banner strip.
struct LocalAdvertView {
  bool shown = false;
  std::string label;       // "Advert" and the service and format
  float secondsLeft = 0;   // the countdown
  bool closeButton = false;
  bool rewarded = false;
};

class LocalAdServices {
 public:
  static LocalAdSettings& Settings();
  // Settings, consent state, counters and the call record back to their start.
  static void Reset();
  // Changes the settings from a text of comma-separated key=value pairs (the headless runner's
  // --ads option), for example "fill=0", "rewarded.close=1,length=5", "consent=required,
  // formerror=Form failed", "form=decline", "lang=30,offline=1". Format keys (fill, load, never, showfail, show,
  // length, close) apply to every format, or with an "interstitial." or "rewarded." prefix to
  // those only. Answers false, with the reason, at the first bad pair; earlier pairs stay set.
  static bool Configure(std::string_view settings, std::string& error);

  // A record of the calls the game made ("google.interstitial.load", "yandex.consent=false"...).
  static const std::vector<std::string>& Calls();
  static int CountCalls(std::string_view call);
  static void ClearCalls();

  static std::shared_ptr<ConsentService> MakeConsent();
  static std::shared_ptr<GoogleAdService> MakeGoogle();
  static std::shared_ptr<YandexAdService> MakeYandex();
  static std::shared_ptr<VideoAdNetwork> MakeVideo();
};

class LocalAdOverlay;

// The stand-ins' screen and their main-loop delivery, one per world.
class LocalAdStage final : public np::EngineSystem {
 public:
  explicit LocalAdStage(np::World& world);
  ~LocalAdStage() override;
  static LocalAdStage* Find();
  static LocalAdStage& Get();

  // Runs `fn` on the main loop, on a later frame and at least `delaySeconds` of real time later.
  void Post(double delaySeconds, std::function<void()> fn);

  struct Advert {
    std::string label;
    float length = 5;
    float closeAfter = 5;
    bool rewarded = false;
    std::function<void()> opened;
    std::function<void(bool watched)> closed;
  };
  // Puts a full-screen advert up; false when one is up already.
  bool Open(Advert advert);
  const LocalAdvertView& View() const { return view_; }
  bool AdvertShowing() const { return view_.shown; }
  // The close button (a press before it is offered does nothing).
  void PressClose();

  void ShowBanner(uint64_t owner, std::string label);
  void HideBanner(uint64_t owner);
  bool BannerShown() const { return bannerOwner_ != 0; }
  const std::string& BannerLabel() const { return bannerLabel_; }
  // The widgets that show all this (none before the first advert or banner).
  LocalAdOverlay* Overlay() const { return overlay_.get(); }

  void BeginFrame() override;
  // Escape (the phone's back button) is the close button too.
  void AfterUpdate() override;
  int Order() const override { return -100; }

 private:
  void Close();
  void RefreshOverlay();

  struct Pending {
    uint64_t tick;
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  np::World& world_;
  std::vector<Pending> pending_;
  uint64_t tick_ = 0;
  uint64_t order_ = 0;
  Advert advert_;
  float elapsed_ = 0;
  LocalAdvertView view_;
  uint64_t bannerOwner_ = 0;
  std::string bannerLabel_;
  std::unique_ptr<LocalAdOverlay> overlay_;
};

}  // namespace nightpaw
