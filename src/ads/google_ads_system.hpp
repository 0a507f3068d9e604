// The Google-style ad system: its consent form, the service's start and the component that
// offers the form again to a player who left it unsettled.
#pragma once
#include <functional>

#include "ads/ads_system.hpp"
#include "platform/ad_services.hpp"
#include "platform/platform.hpp"

namespace nightpaw {

class InterstitialShower;
class IntReward;
class SceneController;

// The layer between the ad system and the consent service.
class GoogleMobileAdsConsentController : public np::Component {
 public:
  using Completion = std::function<void(ServiceError)>;

  // The privacy-options form may be opened from the settings: the consent service says it is
  // required for this player.
  bool CanShowFormInSetting() const { return _canShowFormInSetting; }

  void GatherConsent(Completion onComplete);
  void LoadAndConsentFormIfRequired();
  void ShowPrivacyOptionsForm(Completion onComplete);

 protected:
  // Called after every answer of the consent service.
  virtual void UpdatePrivacyState();
  // Added to every completion this component is given.
  virtual void UpdateErrorHandler(const ServiceError& message);

 private:
  Completion WithErrorHandler(Completion onComplete);
  bool _canShowFormInSetting = false;
};

class GoogleMobileAdsController : public AdsSystemWithFormConsent {
 public:
  // How long start-up gives the advert service to initialise once consent is settled. The
  // desktop build shows no adverts between scenes, so it has nothing to wait for.
  float _timeWaitingInitialisation = PlatformCode::Build == PlatformCode::STANDALONE ? 0.0f : 5.0f;

  // Also ready before its first frame when an earlier scene of this run settled consent.
  bool AdsSystemIsReady() override;
  bool HasPrivasyOptionForSetting() override { return true; }
  void OpenPrivacyOptionsInSetting() override;
  bool IsReadyConsentFormForOpenInSetting() override;
  void LoadFormForSettings(np::GameObject* loader) override;

  // Gathers consent unless it is being gathered or already settled in this run.
  void TryShowFormFirstTime();
  void OpenAdInspector();

  GoogleMobileAdsConsentController* ConsentController();

 protected:
  void Start() override;

 private:
  void GatherConsent();
  static void InitialiseService();
  np::Routine AnswerWaiter();

  bool _answerReceived = false;
  bool _adsSystemReady = false;
  bool _isWaitingForm = false;
  bool _consentWorkStarted = false;
  np::Ref<GoogleMobileAdsConsentController> _consentController;
};

// Offers the consent form again after each interstitial and each attempt to watch a rewarded
// advert, until consent is settled.
class GoogleMobileAdsConsentRepeater : public np::Component {
 public:
  np::Ref<InterstitialShower> _interstitialShower;
  np::Ref<IntReward> _intReward;
  np::Ref<AdsSystemChooser> _adsSystemChooser;
  np::Ref<SceneController> _sceneController;

 protected:
  void Start() override;
  void OnDestroy() override { UnsubscribeAll(); }

 private:
  void RetryForm();
  void OnConsentFinished(bool consentShowed);
  void UnsubscribeAll();

  np::Ref<GoogleMobileAdsController> _adsSystem;
  bool _subscribed = false;
};

}  // namespace nightpaw
