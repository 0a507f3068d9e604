/*
 * Settles the player's consent through the consent service and then initialises the Google ad
 * service. The controller starts a waiting routine and asks the consent component, whose callback
 * records the answer; the routine then initialises the service, raises the finished event and
 * reports ready. Session flags carry the result from scene to scene, so settled consent is not
 * asked for again in the same run. If an attempt fails, the repeater tries again after later
 * adverts until consent is settled. Callbacks hold references that are checked on use, because the
 * scene may close before an answer comes.
 */
#include "ads/google_ads_system.hpp"

#include "ads/interstitial_shower.hpp"
#include "ads/reward_manager.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "session/game_session_data.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {
namespace {
// Obtained and NotRequired both allow adverts to start; any other status counts as still open.
bool ConsentSettled() {
  const ConsentStatus status = AdServices::Consent().Status();
  return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}
}  // namespace

// ---- Consent component ----------------------------------------------------------------------

GoogleMobileAdsConsentController::Completion GoogleMobileAdsConsentController::WithErrorHandler(
    Completion onComplete) {
  // The caller's completion runs even if this component is gone by then; only the logging needs
  // the component. An empty completion is skipped.
  return [self = np::Ref<GoogleMobileAdsConsentController>(this), onComplete = std::move(onComplete)](
             ServiceError error) {
    if (onComplete) onComplete(error);
    if (auto* s = self.Get()) s->UpdateErrorHandler(error);
  };
}

void GoogleMobileAdsConsentController::GatherConsent(Completion onComplete) {
  Completion done = WithErrorHandler(std::move(onComplete));
  ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  // Each path ends in one call of done: after a failed update, when the updated status is already
  // settled, or with the form's result. For example, if the status is Required after the update,
  // the form is loaded and done receives formError.
  AdServices::Consent().Update(
      parameters, [self = np::Ref<GoogleMobileAdsConsentController>(this), done](ServiceError error) {
        // Refreshed before done runs, so the caller's completion already sees the new
        // CanShowFormInSetting.
        if (auto* s = self.Get()) s->UpdatePrivacyState();
        if (error) return done(error);
        if (ConsentSettled()) return done(ServiceError{});
        AdServices::Consent().LoadAndShowConsentFormIfRequired([self, done](ServiceError formError) {
          if (auto* s = self.Get()) s->UpdatePrivacyState();
          done(formError);
        });
      });
}

// Used from the settings. It has no completion to call, so the refreshed privacy flag and a logged
// error are its only results.
void GoogleMobileAdsConsentController::LoadAndConsentFormIfRequired() {
  AdServices::Consent().LoadAndShowConsentFormIfRequired(
      [self = np::Ref<GoogleMobileAdsConsentController>(this)](ServiceError error) {
        if (auto* s = self.Get()) {
          s->UpdatePrivacyState();
          s->UpdateErrorHandler(error);
        }
      });
}

void GoogleMobileAdsConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
  Completion done = WithErrorHandler(std::move(onComplete));
  AdServices::Consent().ShowPrivacyOptionsForm(
      [self = np::Ref<GoogleMobileAdsConsentController>(this), done](ServiceError error) {
        if (auto* s = self.Get()) s->UpdatePrivacyState();
        done(error);
      });
}

// The consent service decides whether this player must be able to revisit consent; following
// its answer is what lets the settings' button open the privacy options later.
void GoogleMobileAdsConsentController::UpdatePrivacyState() {
  _canShowFormInSetting =
      AdServices::Consent().PrivacyOptionsRequirementStatus() == PrivacyOptionsRequirement::Required;
}

void GoogleMobileAdsConsentController::UpdateErrorHandler(const ServiceError& message) {
  if (message) np::Log::Warning("Consent service: ", *message);
}

// ---- The Google-style system ----------------------------------------------------------------

GoogleMobileAdsConsentController* GoogleMobileAdsController::ConsentController() {
  if (auto* c = _consentController.Get()) return c;
  auto* c = GetComponent<GoogleMobileAdsConsentController>();
  if (!c) c = gameObject().AddComponent<GoogleMobileAdsConsentController>();
  _consentController = c;
  return c;
}

void GoogleMobileAdsController::Start() {
  ConsentController();
  AdServices::Google().SetIosAppPauseOnBackground(true);
  // No consent work starts in this case, and the finished event is not raised; users of the system
  // learn of it through AdsSystemIsReady.
  if (GameSessionData::AdConsentWasShowed) {
    // An earlier scene of this run settled consent.
    _adsSystemReady = true;
    return;
  }
  // Comes before TryShowFormFirstTime, which may initialise the service straight away.
  AdServices::Google().SetRequestConfiguration(GoogleRequestConfiguration{});
  TryShowFormFirstTime();
}

// Runs at the start and again on each retry. _isWaitingForm keeps a retry from opening a second
// request while the first is unanswered.
void GoogleMobileAdsController::TryShowFormFirstTime() {
  if (_isWaitingForm || GameSessionData::AdConsentWasShowed) return;
  // If the consent service already reports a settled status, initialisation need not wait for the
  // update. GatherConsent still runs, since its callback is what sets AdConsentWasShowed.
  if (ConsentSettled()) InitialiseService();
  GatherConsent();
}

// Before any consent work the session flag is enough. Once work has begun it is not, because the
// callback sets it while AnswerWaiter may still be waiting for initialisation; then only
// _adsSystemReady counts.
bool GoogleMobileAdsController::AdsSystemIsReady() {
  return _adsSystemReady || (!_consentWorkStarted && GameSessionData::AdConsentWasShowed);
}

// The flags are set and the routine started before the request goes out. If the service answered
// at once and _answerReceived were lowered afterwards, the answer would be lost and AnswerWaiter
// would wait forever.
void GoogleMobileAdsController::GatherConsent() {
  _consentWorkStarted = true;
  _answerReceived = false;
  _isWaitingForm = true;
  StartRoutine(AnswerWaiter());
  ConsentController()->GatherConsent([self = np::Ref<GoogleMobileAdsController>(this)](ServiceError error) {
    // Recorded even when the controller is already gone, so the next scene finds consent settled.
    // An error leaves the flag as it was, which keeps a retry possible.
    if (!error) GameSessionData::AdConsentWasShowed = true;
    if (auto* s = self.Get()) {
      s->_isWaitingForm = false;
      s->_answerReceived = true;
    }
  });
}

// The started flag lives in the session, so a later scene does not initialise the service twice.
// The callback captures nothing and can finish after this scene has closed.
void GoogleMobileAdsController::InitialiseService() {
  if (GameSessionData::IsAdsInitStarted) return;
  GameSessionData::AdIsInit = false;
  GameSessionData::IsAdsInitStarted = true;
  AdServices::Google().Initialize([](bool hasStatus) {
    if (hasStatus)
      GameSessionData::AdIsInit = true;
    else
      GameSessionData::IsAdsInitStarted = false;  // the next consent attempt may try again
  });
}

np::Routine GoogleMobileAdsController::AnswerWaiter() {
  co_await np::NextFrame();
  // Waits for an answer of either kind. After an error with consent still open, initialisation is
  // skipped, but the event is raised and the system reports ready, so the game is not held up.
  co_await np::WaitUntil([this] { return _answerReceived; });
  if (ConsentSettled()) InitialiseService();
  // Gives the initialisation callback time to arrive but does not check for it, so AdIsInit may
  // still be false afterwards. Zero or less skips the wait.
  if (_timeWaitingInitialisation > 0) co_await np::Seconds(_timeWaitingInitialisation);
  WorkWithConsentStateFinished.Raise(GameSessionData::AdConsentWasShowed);
  _adsSystemReady = true;
}

bool GoogleMobileAdsController::IsReadyConsentFormForOpenInSetting() {
  return ConsentController()->CanShowFormInSetting();
}

void GoogleMobileAdsController::LoadFormForSettings(np::GameObject*) {
  // When the privacy options are already available there is nothing to load.
  if (!IsReadyConsentFormForOpenInSetting()) ConsentController()->LoadAndConsentFormIfRequired();
}

void GoogleMobileAdsController::OpenPrivacyOptionsInSetting() {
  // The empty completion ignores the result here; an error is still logged by WithErrorHandler.
  ConsentController()->ShowPrivacyOptionsForm([](ServiceError) {});
}

void GoogleMobileAdsController::OpenAdInspector() { AdServices::Google().OpenAdInspector(); }

// ---- Consent repeater -----------------------------------------------------------------------

void GoogleMobileAdsConsentRepeater::Start() {
  // With consent settled there is nothing to repeat, so the component removes itself before
  // subscribing to anything.
  if (GameSessionData::AdConsentWasShowed) {
    np::World::Current().Destroy(this);
    return;
  }
  AdsSystemChooser* chooser = _adsSystemChooser.Get();
  // The other systems have no consent form to retry, so the component stays idle for them.
  if (!chooser || chooser->CurrentAdsSystemName() != AdsSystemChooser::AdsSystemName::Google) return;
  auto* system = dynamic_cast<GoogleMobileAdsController*>(chooser->GetAdsSystem());
  if (!system) return;
  _adsSystem = system;
  _subscribed = true;
  if (auto* scene = _sceneController.Get())
    scene->BeforeCloseScene.Subscribe(this, &GoogleMobileAdsConsentRepeater::UnsubscribeAll);
  // The end of an interstitial and a reward attempt are the moments at which the form is tried
  // again.
  if (auto* shower = _interstitialShower.Get()) shower->EndAd.Subscribe(this, &GoogleMobileAdsConsentRepeater::RetryForm);
  if (auto* reward = _intReward.Get())
    reward->TryedRewardShow.Subscribe(this, &GoogleMobileAdsConsentRepeater::RetryForm);
  system->WorkWithConsentStateFinished.Subscribe(this, &GoogleMobileAdsConsentRepeater::OnConsentFinished);
}

// May be called often: TryShowFormFirstTime turns the call away while an earlier request is
// waiting.
void GoogleMobileAdsConsentRepeater::RetryForm() {
  if (GameSessionData::AdConsentWasShowed) return;
  if (auto* system = _adsSystem.Get()) system->TryShowFormFirstTime();
}

void GoogleMobileAdsConsentRepeater::OnConsentFinished(bool consentShowed) {
  // A false result keeps the subscriptions. For example, a failed form raises false, the next
  // EndAd calls RetryForm, and a later true ends the repeating.
  if (!consentShowed) return;
  UnsubscribeAll();
  np::World::Current().Destroy(this);
}

// Reached from scene closing and from settled consent; _subscribed makes the second call do
// nothing. The references are looked up again because the other objects may be gone.
void GoogleMobileAdsConsentRepeater::UnsubscribeAll() {
  if (!_subscribed) return;
  _subscribed = false;
  if (auto* scene = _sceneController.Get())
    scene->BeforeCloseScene.Unsubscribe(this, &GoogleMobileAdsConsentRepeater::UnsubscribeAll);
  if (auto* shower = _interstitialShower.Get())
    shower->EndAd.Unsubscribe(this, &GoogleMobileAdsConsentRepeater::RetryForm);
  if (auto* reward = _intReward.Get())
    reward->TryedRewardShow.Unsubscribe(this, &GoogleMobileAdsConsentRepeater::RetryForm);
  if (auto* system = _adsSystem.Get())
    system->WorkWithConsentStateFinished.Unsubscribe(this, &GoogleMobileAdsConsentRepeater::OnConsentFinished);
}

NP_REGISTER(GoogleMobileAdsConsentController, Component) {}
NP_REGISTER(GoogleMobileAdsController, AdsSystemWithFormConsent) {
  type.Field("_timeWaitingInitialisation", &GoogleMobileAdsController::_timeWaitingInitialisation);
}
NP_REGISTER(GoogleMobileAdsConsentRepeater, Component) {
  type.Field("_interstitialShower", &GoogleMobileAdsConsentRepeater::_interstitialShower)
      .Field("_intReward", &GoogleMobileAdsConsentRepeater::_intReward)
      .Field("_adsSystemChooser", &GoogleMobileAdsConsentRepeater::_adsSystemChooser)
      .Field("_sceneController", &GoogleMobileAdsConsentRepeater::_sceneController);
}

}  // namespace nightpaw
