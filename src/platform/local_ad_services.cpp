/*
 * Plays the consent, Google-style, Yandex-style and video services locally, with outcomes taken
 * from changeable settings. Calls such as loads and shows are recorded by name, and their answers
 * are posted to LocalAdStage, which delivers them from BeginFrame on a later frame. Full-screen
 * adverts of the three ad services meet in LocalAdStage::Open, which holds one advert at a time,
 * pauses the game and posts the close report. Settings, recorded calls and banner ids live in one
 * process-wide state, while the stage belongs to the current world. Configure changes the settings
 * from text; Reset restores them and installs fresh services.
 */
#include "platform/local_ad_services.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "platform/app_pause.hpp"
#include "platform/device_info.hpp"
#include "platform/local_ad_view.hpp"

namespace nightpaw {
namespace {

// Advert objects keep pointers to the formats inside `settings`, so this struct has to stay in
// place; Reset assigns to it rather than replacing it. Banner owner ids start at 1 because the
// stage uses 0 for "no banner".
struct LocalState {
  LocalAdSettings settings;
  std::vector<std::string> calls;
  uint64_t nextBannerOwner = 1;
};
LocalState& State() {
  static LocalState s;
  return s;
}
LocalAdSettings& Settings() { return State().settings; }
void Record(std::string call) { State().calls.push_back(std::move(call)); }

// Delivery on the main loop; a call made with no world running has nobody to answer.
void Post(double delay, std::function<void()> fn) {
  // Find does not create a stage, so the second branch makes the first one of a running world.
  if (LocalAdStage* stage = LocalAdStage::Find()) {
    stage->Post(delay, std::move(fn));
  } else if (np::World::TryCurrent()) {
    LocalAdStage::Get().Post(delay, std::move(fn));
  }
}

// Callbacks are called from a copy: a callback may replace or drop the listener it belongs to.
template <class F, class... A>
void Call(F f, A&&... args) {
  // An empty function is skipped, so a listener may fill in just the members it needs.
  if (f) f(std::forward<A>(args)...);
}

// ---- Consent --------------------------------------------------------------------------------

class LocalConsent final : public ConsentService {
 public:
  ConsentStatus Status() const override { return Settings().consent.status; }
  PrivacyOptionsRequirement PrivacyOptionsRequirementStatus() const override {
    return Settings().consent.privacyOptions;
  }

  // The delay is read now but the outcome at delivery, so settings changed in between count. An
  // update error leaves both the status and the privacy requirement as they were. Consent already
  // obtained is not taken back: with status Obtained and statusAfterUpdate Required, the status
  // stays Obtained.
  void Update(const ConsentRequestParameters&, std::function<void(ServiceError)> done) override {
    Record("consent.update");
    Post(Settings().consent.delay, [done = std::move(done)] {
      auto& c = Settings().consent;
      if (c.updateError) return Call(done, c.updateError);
      if (c.status != ConsentStatus::Obtained) c.status = c.statusAfterUpdate;
      c.privacyOptions = c.privacyOptionsAfterUpdate;
      Call(done, ServiceError{});
    });
  }

  // Meant to follow Update, which brings statusAfterUpdate into the status. A Required status ends
  // as Obtained, so a second call reports success without a form. A form error leaves the status
  // Required, and a later call tries again.
  void LoadAndShowConsentFormIfRequired(std::function<void(ServiceError)> done) override {
    Record("consent.form");
    Post(Settings().consent.delay, [done = std::move(done)] {
      auto& c = Settings().consent;
      if (c.status != ConsentStatus::Required) return Call(done, ServiceError{});
      Record("consent.form.shown");
      if (c.formError) return Call(done, c.formError);
      // Either answer settles consent; the service keeps which one it was.
      Record(c.formConsents ? "consent.form.answer=consent" : "consent.form.answer=decline");
      c.status = ConsentStatus::Obtained;
      Call(done, ServiceError{});
    });
  }

  // Unlike the consent form, asking for this one when it is not required is reported as an error,
  // not as a quiet success.
  void ShowPrivacyOptionsForm(std::function<void(ServiceError)> done) override {
    Record("consent.privacy_form");
    Post(Settings().consent.delay, [done = std::move(done)] {
      auto& c = Settings().consent;
      if (c.privacyOptions != PrivacyOptionsRequirement::Required)
        return Call(done, ServiceError{"The privacy options form is not required"});
      Record("consent.privacy_form.shown");
      if (c.formError) return Call(done, c.formError);
      c.status = ConsentStatus::Obtained;
      Call(done, ServiceError{});
    });
  }
};

// ---- Full-screen adverts shared by the services ---------------------------------------------

// One advert object: loads, shows on the stage, reports back through its service's callbacks.
class LocalFullScreen : public std::enable_shared_from_this<LocalFullScreen> {
 public:
  // Each wrapper sets the hooks its service can report; the others stay empty and Call passes over
  // them.
  struct Hooks {
    std::function<void()> loaded;
    std::function<void(std::string)> failedToLoad;
    std::function<void()> opened;
    std::function<void(bool watched)> closed;
    std::function<void(std::string)> failedToShow;
  };

  // `format` points at the live settings, so Show uses the values of that moment and not those at
  // creation. The object has to be owned by a shared_ptr, because Load and Show hand
  // shared_from_this to posted functions.
  LocalFullScreen(std::string label, const LocalAdFormat* format, bool rewarded)
      : label_(std::move(label)), format_(format), rewarded_(rewarded) {}

  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  bool IsLoaded() const { return loaded_ && !destroyed_; }
  bool Destroyed() const { return destroyed_; }

  // Fill and error are copied here, so a later settings change does not alter a load under way.
  // The posted function keeps the object alive until the answer, and a Destroy in the meantime
  // silences it. With loadNeverAnswers nothing is posted and neither hook is called.
  void Load() {
    const LocalAdFormat& f = *format_;
    if (f.loadNeverAnswers) return;
    Post(f.loadDelay, [self = shared_from_this(), fill = f.fill, error = f.loadError] {
      if (self->destroyed_) return;
      if (fill) {
        self->loaded_ = true;
        Call(self->hooks_.loaded);
      } else {
        Call(self->hooks_.failedToLoad, error);
      }
    });
  }

  void Show() {
    const LocalAdFormat& f = *format_;
    auto self = shared_from_this();
    // The refusal is posted as well, since callbacks must not run inside Show. It leaves `loaded_`
    // alone, so an advert refused through showFails can still be shown once that setting is off.
    if (!IsLoaded() || f.showFails) {
      const std::string why = !IsLoaded() ? std::string("The advert is not loaded") : f.showError;
      Post(0, [self, why] {
        if (!self->destroyed_) Call(self->hooks_.failedToShow, why);
      });
      return;
    }
    // Cleared before the delay, so a second Show during showDelay is refused as not loaded. If the
    // stage turns out to be busy, this load is spent too and a new one is needed.
    loaded_ = false;  // an advert object is shown once
    LocalAdStage::Advert advert;
    advert.label = "Advert: " + label_;
    advert.length = f.length;
    advert.closeAfter = f.closeAfter;
    advert.rewarded = rewarded_;
    advert.opened = [self] {
      if (!self->destroyed_) Call(self->hooks_.opened);
    };
    // A destroyed object still closes its advert on screen but reports nothing.
    advert.closed = [self](bool watched) {
      if (!self->destroyed_) Call(self->hooks_.closed, watched);
    };
    // Whether the stage is free is decided after the delay, as another advert may have opened by
    // then. A Destroy during the delay keeps the advert off the screen.
    Post(f.showDelay, [self, advert = std::move(advert)]() mutable {
      if (self->destroyed_) return;
      if (!LocalAdStage::Get().Open(std::move(advert)))
        Call(self->hooks_.failedToShow, std::string("Another advert is on the screen"));
    });
  }

  // The hooks capture their wrapper by raw pointer, and a posted function or an open advert can
  // keep this object alive after the wrapper is gone. Clearing them, also from the wrappers'
  // destructors, cuts that link.
  void Destroy() {
    destroyed_ = true;
    hooks_ = {};
  }

 private:
  std::string label_;
  const LocalAdFormat* format_;
  bool rewarded_;
  bool loaded_ = false;
  bool destroyed_ = false;
  Hooks hooks_;
};

// ---- Google-style service -------------------------------------------------------------------

class LocalGoogleAd final : public GoogleFullScreenAd {
 public:
  explicit LocalGoogleAd(std::shared_ptr<LocalFullScreen> ad) : ad_(std::move(ad)) {}
  bool CanShowAd() const override { return ad_->IsLoaded(); }
  // `earned` is kept until the close and is reached only through the hooks that SetListener
  // installs, so a listener has to be set for the reward to arrive.
  void Show(std::function<void()> earned) override {
    Record("google.show");
    earned_ = std::move(earned);
    ad_->Show();
  }
  // Replaces the hooks that LocalGoogle::Load put on the advert. After a full view `earned` comes
  // before `closed`, so the reward is known by the time the game handles the close. For a 5 second
  // advert closed after 2, only `closed` is called.
  void SetListener(Listener listener) override {
    listener_ = std::move(listener);
    LocalFullScreen::Hooks hooks;
    hooks.opened = [this] { Call(listener_.opened); };
    hooks.closed = [this](bool watched) {
      if (watched) Call(earned_);
      Call(listener_.closed);
    };
    hooks.failedToShow = [this](std::string m) { Call(listener_.failedToShow, std::move(m)); };
    ad_->SetHooks(std::move(hooks));
  }
  void Destroy() override {
    Record("google.destroy");
    listener_ = {};
    earned_ = {};
    ad_->Destroy();
  }
  ~LocalGoogleAd() override { ad_->Destroy(); }

 private:
  std::shared_ptr<LocalFullScreen> ad_;
  Listener listener_;
  std::function<void()> earned_;
};

// This banner appears by itself once its load is filled; there is no separate show call, and a
// load without fill stays silent. Fill is read at delivery, and a Destroy before then keeps the
// banner off the screen.
class LocalGoogleBanner final : public GoogleBannerView, public std::enable_shared_from_this<LocalGoogleBanner> {
 public:
  explicit LocalGoogleBanner(uint64_t owner) : owner_(owner) {}
  void LoadAd(const GoogleAdRequest&) override {
    Record("google.banner.load");
    Post(Settings().bannerLoadDelay, [self = shared_from_this()] {
      if (!self->destroyed_ && Settings().bannerFill) LocalAdStage::Get().ShowBanner(self->owner_, "Advert banner: Google");
    });
  }
  void Destroy() override {
    Record("google.banner.destroy");
    destroyed_ = true;
    // Find and not Get: without a stage there is no banner to hide, and none should be created for
    // that.
    if (LocalAdStage* stage = LocalAdStage::Find()) stage->HideBanner(owner_);
  }

 private:
  uint64_t owner_;
  bool destroyed_ = false;
};

class LocalGoogle final : public GoogleAdService {
 public:
  void Initialize(std::function<void(bool)> done) override {
    Record("google.init");
    Post(Settings().initDelay, [done = std::move(done)] { Call(done, Settings().googleInitHasStatus); });
  }
  void SetRequestConfiguration(const GoogleRequestConfiguration&) override { Record("google.configuration"); }
  void SetIosAppPauseOnBackground(bool) override { Record("google.ios_pause"); }

  // Unit ids and requests are ignored here; the format chosen from the settings alone decides the
  // outcome.
  void LoadInterstitial(const std::string&, const GoogleAdRequest&, LoadDone done) override {
    Record("google.interstitial.load");
    Load(std::make_shared<LocalFullScreen>("Google interstitial", &Settings().googleInterstitial, false),
         std::move(done));
  }
  void LoadRewarded(const std::string&, const GoogleAdRequest&, LoadDone done) override {
    Record("google.rewarded.load");
    Load(std::make_shared<LocalFullScreen>("Google rewarded", &Settings().googleRewarded, true), std::move(done));
  }

  std::shared_ptr<GoogleBannerView> CreateBanner(const std::string&, BannerPosition) override {
    Record("google.banner.create");
    return std::make_shared<LocalGoogleBanner>(State().nextBannerOwner++);
  }
  void OpenAdInspector() override { Record("google.ad_inspector"); }

 private:
  // The Google-style load answers with an advert object or an error.
  static void Load(std::shared_ptr<LocalFullScreen> ad, LoadDone done) {
    // Success and failure hooks both need the callback, so they share one copy.
    auto shared = std::make_shared<LoadDone>(std::move(done));
    LocalFullScreen::Hooks hooks;
    // The advert owns this hook, so a strong pointer back to it would form a cycle and keep it
    // alive for good. The posted load holds the advert until this point, and the new LocalGoogleAd
    // then takes it over; after a failed load it is simply released.
    hooks.loaded = [weak = std::weak_ptr<LocalFullScreen>(ad), shared] {
      if (auto loaded = weak.lock()) Call(*shared, std::make_shared<LocalGoogleAd>(loaded), ServiceError{});
    };
    hooks.failedToLoad = [shared](std::string m) { Call(*shared, nullptr, ServiceError{std::move(m)}); };
    ad->SetHooks(std::move(hooks));
    ad->Load();
  }
};

// ---- Yandex-style service -------------------------------------------------------------------

class LocalYandexAd final : public YandexFullScreenAd {
 public:
  LocalYandexAd(std::string label, const LocalAdFormat* format, bool rewarded)
      : ad_(std::make_shared<LocalFullScreen>(std::move(label), format, rewarded)) {}
  ~LocalYandexAd() override { ad_->Destroy(); }
  // This advert object exists before it is loaded, so load failures come through the listener too.
  // Success has no callback; the caller learns of it from IsLoaded. After a full view `rewarded`
  // comes before `dismissed`, and an early close gives `dismissed` alone.
  void SetListener(Listener listener) override {
    listener_ = std::move(listener);
    LocalFullScreen::Hooks hooks;
    hooks.failedToLoad = [this](std::string m) { Call(listener_.failedToLoad, std::move(m)); };
    hooks.opened = [this] { Call(listener_.shown); };
    hooks.closed = [this](bool watched) {
      if (watched) Call(listener_.rewarded);
      Call(listener_.dismissed);
    };
    hooks.failedToShow = [this](std::string m) { Call(listener_.failedToShow, std::move(m)); };
    ad_->SetHooks(std::move(hooks));
  }
  // The same object may be loaded again after a show, which readies it for another one, unless it
  // was destroyed.
  void Load() override {
    Record("yandex.load");
    ad_->Load();
  }
  bool IsLoaded() const override { return ad_->IsLoaded(); }
  void Show() override {
    Record("yandex.show");
    ad_->Show();
  }
  void Destroy() override {
    Record("yandex.destroy");
    listener_ = {};
    ad_->Destroy();
  }

 private:
  std::shared_ptr<LocalFullScreen> ad_;
  Listener listener_;
};

// Unlike the Google-style banner, a filled load only calls the listener, and the caller puts the
// banner on the screen with Show. Show does not ask whether a load was filled, but puts nothing up
// after Destroy.
class LocalYandexBanner final : public YandexBanner, public std::enable_shared_from_this<LocalYandexBanner> {
 public:
  explicit LocalYandexBanner(uint64_t owner) : owner_(owner) {}
  void SetLoadedListener(std::function<void()> loaded) override { loaded_ = std::move(loaded); }
  void Load() override {
    Record("yandex.banner.load");
    Post(Settings().bannerLoadDelay, [self = shared_from_this()] {
      if (!self->destroyed_ && Settings().bannerFill) Call(self->loaded_);
    });
  }
  void Show() override {
    Record("yandex.banner.show");
    if (!destroyed_) LocalAdStage::Get().ShowBanner(owner_, "Advert banner: Yandex");
  }
  void Destroy() override {
    Record("yandex.banner.destroy");
    destroyed_ = true;
    loaded_ = {};
    if (LocalAdStage* stage = LocalAdStage::Find()) stage->HideBanner(owner_);
  }

 private:
  uint64_t owner_;
  bool destroyed_ = false;
  std::function<void()> loaded_;
};

class LocalYandex final : public YandexAdService {
 public:
  void SetUserConsent(bool consent) override {
    Record(consent ? "yandex.consent=true" : "yandex.consent=false");
    consent_ = consent;
  }
  std::optional<bool> UserConsent() const override { return consent_; }
  std::shared_ptr<YandexFullScreenAd> CreateInterstitial(const std::string&) override {
    return std::make_shared<LocalYandexAd>("Yandex interstitial", &Settings().yandexInterstitial, false);
  }
  std::shared_ptr<YandexFullScreenAd> CreateRewarded(const std::string&) override {
    return std::make_shared<LocalYandexAd>("Yandex rewarded", &Settings().yandexRewarded, true);
  }
  std::shared_ptr<YandexBanner> CreateBanner(const std::string&, int, int) override {
    Record("yandex.banner.create");
    return std::make_shared<LocalYandexBanner>(State().nextBannerOwner++);
  }

 private:
  // Empty until a consent is set, which keeps "not told yet" apart from a refusal.
  std::optional<bool> consent_;
};

// ---- Video ad network -----------------------------------------------------------------------

class LocalVideo final : public VideoAdNetwork {
 public:
  // Posted loads hold the set and not the service, so an answer that arrives after the service was
  // replaced still has a set to write to. One banner id lasts for the service's life, as this
  // network shows a single banner.
  LocalVideo() : loaded_(std::make_shared<std::set<std::string>>()), bannerOwner_(State().nextBannerOwner++) {}

  void Load(const std::string& placement, VideoLoadListener listener) override {
    Record("video.load " + placement);
    const LocalAdFormat& f = Settings().video;
    if (f.loadNeverAnswers) return;
    Post(f.loadDelay, [loaded = loaded_, placement, listener = std::move(listener), fill = f.fill, error = f.loadError] {
      if (fill) {
        loaded->insert(placement);
        Call(listener.loaded, placement);
      } else {
        Call(listener.failed, placement, error);
      }
    });
  }

  // One load is good for one show of its placement. A refusal through showFails returns before the
  // erase, so the placement stays ready; a stage found busy after the delay does use it up. A 5
  // second video closed after 2 ends as Skipped, one that ran its length as Completed.
  void Show(const std::string& placement, VideoShowListener listener) override {
    Record("video.show " + placement);
    const LocalAdFormat& f = Settings().video;
    if (!loaded_->count(placement) || f.showFails) {
      const std::string why = loaded_->count(placement) ? f.showError : std::string("The placement is not ready");
      Post(0, [placement, listener = std::move(listener), why] { Call(listener.failed, placement, why); });
      return;
    }
    loaded_->erase(placement);
    auto shared = std::make_shared<VideoShowListener>(std::move(listener));
    LocalAdStage::Advert advert;
    advert.label = "Advert: video " + placement;
    advert.length = f.length;
    advert.closeAfter = f.closeAfter;
    advert.rewarded = true;  // a video may be skipped; the completion state tells
    advert.opened = [shared, placement] { Call(shared->started, placement); };
    advert.closed = [shared, placement](bool watched) {
      Call(shared->completed, placement, watched ? VideoCompletionState::Completed : VideoCompletionState::Skipped);
    };
    Post(f.showDelay, [shared, placement, advert = std::move(advert)]() mutable {
      if (!LocalAdStage::Get().Open(std::move(advert)))
        Call(shared->failed, placement, std::string("Another advert is on the screen"));
    });
  }

  void SetBannerPosition(BannerPosition) override { Record("video.banner.position"); }
  void LoadBanner(const std::string& placement, std::function<void()> loaded,
                  std::function<void(std::string)> failed) override {
    Record("video.banner.load " + placement);
    Post(Settings().bannerLoadDelay, [loaded = std::move(loaded), failed = std::move(failed)] {
      if (Settings().bannerFill)
        Call(loaded);
      else
        Call(failed, std::string("No fill"));
    });
  }
  // The banner is up at once, but `shown` is posted because callbacks must not run inside the
  // call.
  void ShowBanner(const std::string&, VideoBannerCallbacks callbacks) override {
    Record("video.banner.show");
    LocalAdStage::Get().ShowBanner(bannerOwner_, "Advert banner: video");
    Post(0, [callbacks = std::move(callbacks)] { Call(callbacks.shown); });
  }
  void HideBanner() override {
    Record("video.banner.hide");
    if (LocalAdStage* stage = LocalAdStage::Find()) stage->HideBanner(bannerOwner_);
  }

 private:
  std::shared_ptr<std::set<std::string>> loaded_;  // placements ready to show
  uint64_t bannerOwner_;
};

}  // namespace

// ---- LocalAdServices ------------------------------------------------------------------------

LocalAdSettings& LocalAdServices::Settings() { return State().settings; }
// Banner ids go on counting, so a banner from before the reset cannot hide one made after it. The
// language and reachability that Configure passes to DeviceInfo stay as they are, and so does an
// advert already on the stage.
void LocalAdServices::Reset() {
  State().settings = LocalAdSettings{};
  State().calls.clear();
  AdServices::Install(MakeConsent());
  AdServices::Install(MakeGoogle());
  AdServices::Install(MakeYandex());
  AdServices::Install(MakeVideo());
}
namespace {

// strtod needs a terminated string, which a string_view does not promise, hence the copy. The
// whole text must be a finite number: "2.5" is accepted, while "2.5s", "inf" and an empty text are
// refused.
bool ParseNumber(std::string_view text, double& out) {
  const std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// The comma operator assigns and then returns true. On a refusal `out` is not written, so the
// earlier setting survives a bad value.
bool ParseFlag(std::string_view text, bool& out) {
  if (text == "1" || text == "true" || text == "yes") return out = true, true;
  if (text == "0" || text == "false" || text == "no") return out = false, true;
  return false;
}

bool ParseStatus(std::string_view text, ConsentStatus& out) {
  if (text == "unknown") return out = ConsentStatus::Unknown, true;
  if (text == "notrequired") return out = ConsentStatus::NotRequired, true;
  if (text == "required") return out = ConsentStatus::Required, true;
  if (text == "obtained") return out = ConsentStatus::Obtained, true;
  return false;
}

bool ParsePrivacy(std::string_view text, PrivacyOptionsRequirement& out) {
  if (text == "unknown") return out = PrivacyOptionsRequirement::Unknown, true;
  if (text == "notrequired") return out = PrivacyOptionsRequirement::NotRequired, true;
  if (text == "required") return out = PrivacyOptionsRequirement::Required, true;
  return false;
}

// One format key on the formats it names; false for an unknown key or a bad value.
bool SetFormatKey(std::string_view key, std::string_view value, std::vector<LocalAdFormat*> formats) {
  // Values are parsed before `each` runs, so a bad one changes none of the formats; `each` returns
  // true only to end the && chain. Delays and length may not be negative, but `close` may: below 0
  // the advert does not close by itself.
  double number = 0;
  bool flag = false;
  auto each = [&](auto apply) {
    for (LocalAdFormat* f : formats) apply(*f);
    return true;
  };
  if (key == "fill") return ParseFlag(value, flag) && each([&](LocalAdFormat& f) { f.fill = flag; });
  if (key == "never") return ParseFlag(value, flag) && each([&](LocalAdFormat& f) { f.loadNeverAnswers = flag; });
  if (key == "showfail") return ParseFlag(value, flag) && each([&](LocalAdFormat& f) { f.showFails = flag; });
  if (key == "load")
    return ParseNumber(value, number) && number >= 0 &&
           each([&](LocalAdFormat& f) { f.loadDelay = static_cast<float>(number); });
  if (key == "show")
    return ParseNumber(value, number) && number >= 0 &&
           each([&](LocalAdFormat& f) { f.showDelay = static_cast<float>(number); });
  if (key == "length")
    return ParseNumber(value, number) && number >= 0 &&
           each([&](LocalAdFormat& f) { f.length = static_cast<float>(number); });
  if (key == "close")
    return ParseNumber(value, number) && each([&](LocalAdFormat& f) { f.closeAfter = static_cast<float>(number); });
  return false;
}

}  // namespace

// Pairs are read from left to right and take effect at once, so when one is refused, those before
// it stay applied and the rest are not read. For example "fill=0,rewarded.length=5" turns off the
// fill of all five formats, then sets a length of 5 seconds on both rewarded formats and the
// video.
bool LocalAdServices::Configure(std::string_view settings, std::string& error) {
  LocalAdSettings& s = State().settings;
  size_t start = 0;
  while (start <= settings.size()) {
    size_t end = settings.find(',', start);
    if (end == std::string_view::npos) end = settings.size();
    const std::string_view pair = settings.substr(start, end - start);
    start = end + 1;
    // Empty text, a doubled comma and a trailing comma all end up here and are no error.
    if (pair.empty()) continue;
    // Only the first "=" splits the pair, so a value may contain another one; it cannot contain a
    // comma.
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos) {
      error = "\"" + std::string(pair) + "\" is not key=value";
      return false;
    }
    std::string_view key = pair.substr(0, eq);
    const std::string_view value = pair.substr(eq + 1);
    std::vector<LocalAdFormat*> formats{&s.googleInterstitial, &s.googleRewarded, &s.yandexInterstitial,
                                        &s.yandexRewarded, &s.video};
    // The numbers 13 and 9 are the lengths of the two prefixes with their dots and must change
    // along with them. The video format is in both groups because it has just one set of settings.
    if (key.starts_with("interstitial.")) {
      key.remove_prefix(13);
      formats = {&s.googleInterstitial, &s.yandexInterstitial, &s.video};
    } else if (key.starts_with("rewarded.")) {
      key.remove_prefix(9);
      formats = {&s.googleRewarded, &s.yandexRewarded, &s.video};
    }
    const bool scoped = formats.size() < 5;  // a prefix names formats: only format keys follow
    bool ok = false;
    bool flag = false;
    double number = 0;
    if (scoped) {
      ok = SetFormatKey(key, value, formats);
    } else if (key == "consent") {
      ok = ParseStatus(value, s.consent.status);
    } else if (key == "update") {
      ok = ParseStatus(value, s.consent.statusAfterUpdate);
    } else if (key == "privacy") {
      ok = ParsePrivacy(value, s.consent.privacyOptionsAfterUpdate);
    } else if (key == "form") {
      ok = value == "consent" || value == "decline";
      if (ok) s.consent.formConsents = value == "consent";
    } else if (key == "formerror") {
      // An empty value takes the error away again; other text becomes the message that the
      // callback receives.
      s.consent.formError = value.empty() ? ServiceError{} : ServiceError{std::string(value)};
      ok = true;
    } else if (key == "updateerror") {
      s.consent.updateError = value.empty() ? ServiceError{} : ServiceError{std::string(value)};
      ok = true;
    } else if (key == "consentdelay") {
      ok = ParseNumber(value, number) && number >= 0;
      if (ok) s.consent.delay = static_cast<float>(number);
    } else if (key == "init") {
      ok = ParseFlag(value, s.googleInitHasStatus);
    } else if (key == "banner") {
      ok = ParseFlag(value, s.bannerFill);
    } else if (key == "lang") {
      // The range is tested before the cast, since converting a double that does not fit an int is
      // undefined. 10 sets English; 10.5 and 44 are refused.
      ok = ParseNumber(value, number) && number >= 0 && number <= 43 && number == static_cast<int>(number);
      if (ok) DeviceInfo::SetSystemLanguageCode(static_cast<int>(number));
    } else if (key == "offline") {
      ok = ParseFlag(value, flag);
      if (ok)
        DeviceInfo::SetInternetReachability(flag ? DeviceInfo::Reachability::NotReachable
                                                 : DeviceInfo::Reachability::ViaLocalArea);
    } else {
      ok = SetFormatKey(key, value, formats);
    }
    if (!ok) {
      error = "bad advert setting \"" + std::string(pair) + "\"";
      return false;
    }
  }
  return true;
}

const std::vector<std::string>& LocalAdServices::Calls() { return State().calls; }
// The whole recorded text has to match, so a video load is counted by "video.load " plus its
// placement, not by "video.load" alone.
int LocalAdServices::CountCalls(std::string_view call) {
  return static_cast<int>(std::count(State().calls.begin(), State().calls.end(), call));
}
void LocalAdServices::ClearCalls() { State().calls.clear(); }

std::shared_ptr<ConsentService> LocalAdServices::MakeConsent() { return std::make_shared<LocalConsent>(); }
std::shared_ptr<GoogleAdService> LocalAdServices::MakeGoogle() { return std::make_shared<LocalGoogle>(); }
std::shared_ptr<YandexAdService> LocalAdServices::MakeYandex() { return std::make_shared<LocalYandex>(); }
std::shared_ptr<VideoAdNetwork> LocalAdServices::MakeVideo() { return std::make_shared<LocalVideo>(); }

// ---- LocalAdStage ---------------------------------------------------------------------------

LocalAdStage::LocalAdStage(np::World& world) : world_(world) {
  // Pausing happens inside this system's frame phase, where no system may be created.
  world.GetSystem<AppPauseState>();
}

LocalAdStage::~LocalAdStage() = default;

LocalAdStage* LocalAdStage::Find() {
  np::World* world = np::World::TryCurrent();
  return world ? world->FindSystem<LocalAdStage>() : nullptr;
}
LocalAdStage& LocalAdStage::Get() { return np::World::Current().GetSystem<LocalAdStage>(); }

// The tick stops a function from running in the frame that posted it, even with no delay; a
// negative delay counts as 0. A post of 0.5 at realtime 10 is due at 10.5 and runs in the first
// later frame that has reached it.
void LocalAdStage::Post(double delaySeconds, std::function<void()> fn) {
  pending_.push_back({tick_, world_.time().realtime + std::max(0.0, delaySeconds), order_++, std::move(fn)});
}

// Returns false while another advert is up and leaves that one untouched; the caller reports the
// failure. `opened` runs inside this call, so the services call Open from posted functions to keep
// their callbacks off the game's own call.
bool LocalAdStage::Open(Advert advert) {
  if (view_.shown) return false;
  advert_ = std::move(advert);
  elapsed_ = 0;
  view_.shown = true;
  view_.label = advert_.label;
  view_.rewarded = advert_.rewarded;
  view_.secondsLeft = advert_.length;
  // A rewarded advert can be closed from the start, at the price of the reward. Another one gets
  // its button when its length has run out, which for a length of 0 is at once.
  view_.closeButton = advert_.rewarded || advert_.length <= 0;
  np::Log::Info("Showing ", advert_.label);
  AppPause::SetPausedForAdvert(true);
  RefreshOverlay();
  Call(advert_.opened);
  return true;
}

void LocalAdStage::PressClose() {
  if (!view_.shown || !view_.closeButton) return;
  Close();
}

void LocalAdStage::Close() {
  // Frame times add up with rounding errors, so a sum of 4.99995 still counts as a full 5 seconds.
  // This has to be worked out before `advert_` is cleared below.
  const bool watched = elapsed_ + 1e-4f >= advert_.length;
  // Cleared before the refresh, so that the overlay takes the advert down and keeps only a banner,
  // if there is one.
  view_ = {};
  AppPause::SetPausedForAdvert(false);
  RefreshOverlay();
  np::Log::Info("Closed ", advert_.label, watched ? " after a full view" : " early");
  // The service reports the close on a later frame, as a real one would.
  Post(0, [closed = std::move(advert_.closed), watched] { Call(closed, watched); });
  advert_ = {};
}

// There is room for one banner: a new owner takes the place of the earlier one, which is not told.
void LocalAdStage::ShowBanner(uint64_t owner, std::string label) {
  bannerOwner_ = owner;
  bannerLabel_ = std::move(label);
  RefreshOverlay();
}

void LocalAdStage::HideBanner(uint64_t owner) {
  // A replaced banner must not take down its successor: if owner 1 shows and then owner 2, a hide
  // from owner 1 does nothing.
  if (bannerOwner_ != owner) return;
  bannerOwner_ = 0;
  bannerLabel_.clear();
  RefreshOverlay();
}

void LocalAdStage::RefreshOverlay() {
  // The overlay is made when there is first something to show. After that it is kept and refreshed
  // even when empty, which is how the last advert or banner disappears.
  if (!overlay_) {
    if (!view_.shown && bannerOwner_ == 0) return;
    overlay_ = std::make_unique<LocalAdOverlay>();
  }
  overlay_->Refresh(view_);
  overlay_->SetBanner(bannerOwner_ != 0, bannerLabel_);
}

void LocalAdStage::AfterUpdate() {
  if (!view_.shown || !view_.closeButton) return;
  // Escape acts as the close button, so it has no effect while the button is not offered.
  if (auto* input = world_.FindSystem<np::InputSystem>(); input && input->KeyDown("escape")) PressClose();
}

void LocalAdStage::BeginFrame() {
  ++tick_;
  // The open advert moves on before deliveries, so one opened by a delivery below starts counting
  // on the next frame.
  if (view_.shown) {
    // Unscaled time is needed because the pause has set the time scale to 0; scaled time would
    // leave the advert open for good.
    elapsed_ += world_.time().unscaledDeltaTime;
    view_.secondsLeft = std::max(0.0f, advert_.length - elapsed_);
    if (view_.secondsLeft <= 0) view_.closeButton = true;
    // A closeAfter shorter than the length gives an early close: 3 against a length of 5 ends
    // unwatched. Below 0 only the button or Escape closes the advert.
    if (advert_.closeAfter >= 0 && elapsed_ + 1e-4f >= advert_.closeAfter)
      Close();
    else
      RefreshOverlay();
  }
  // Deliver what is due, oldest first; what a delivery posts waits for a later frame.
  const double now = world_.time().realtime + 1e-9;
  // Due entries are moved out before any of them runs, because a delivery may post again and so
  // change `pending_` during the loop.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->tick < tick_ && it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Entries due at the same time keep the order in which they were posted; std::sort alone does
  // not promise that, hence the comparison by `order`.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& p : due) p.fn();
}

}  // namespace nightpaw
