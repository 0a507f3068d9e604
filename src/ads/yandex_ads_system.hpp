// The Yandex-style ad system with the game's own policy window, which asks whether adverts may be
// personalised, and the small components around consent: the settings' privacy button, the
// redirect to the policy scene and a button that opens a web address.
#pragma once
#include <string>

#include "ads/ad_controller.hpp"
#include "ads/ads_system.hpp"
#include "engine/scene/field_types.hpp"

namespace nightpaw {

class PolicyShower;
class PolicyRedirector;
class SceneController;

class YandexAndroidAdsSystem : public AdsSystemWithFormConsent {
 public:
  bool AdsSystemIsReady() override;
  bool HasPrivasyOptionForSetting() override { return true; }
  bool IsReadyConsentFormForOpenInSetting() override { return true; }
  void LoadFormForSettings(np::GameObject* loader) override;
  void OpenPrivacyOptionsInSetting() override;

  void InitYandexAds(bool consent);
  // Puts the policy window up under `canvas`, unless consent is settled or a part is missing.
  void CreateForm(const np::TemplateRef& policyWindow, np::GameObject* canvas);
  PolicyShower* PolicyWindow() const;

 protected:
  void OnDestroy() override;

 private:
  void OnAnswered(bool answer);

  np::Ref<PolicyShower> _policyShower;
  np::Ref<PolicyRedirector> _policyRedirector;
  bool _isCreated = false;
};

class AdsSystemHolder : public np::Component {
 public:
  np::Ref<AdsSystemChooser> _adsSystemChooser;
  virtual void ToProcessAdsSystem(AdsSystem* system) = 0;
};

// Sits on a canvas of the preload scene and puts the policy window up on a first run on a
// Russian-language device; removes itself on other devices.
class YandexAndroidAdsSystemHolder : public AdsSystemHolder {
 public:
  np::TemplateRef _policyShower;
  void ToProcessAdsSystem(AdsSystem* system) override;

 protected:
  void Start() override;

 private:
  np::Ref<YandexAndroidAdsSystem> _yandexAndroidAdsSystem;
};

class PolicyShower : public AdController {
 public:
  np::Event<bool> Answered;

  np::Ref<SceneController> _sceneController;  // in the policy scene: an answer loads the menu
  np::Ref<np::GameObject> _webGlButtonStart;  // web builds only

  void YesAnswer();
  void NoAnswer();

 private:
  void Close(bool answer);
};

// Tells the Yandex-style service every answer of the policy window next to it.
class YandexConsentSettingsChanger : public np::Component {
 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnAnswered(bool answer);
  np::Ref<PolicyShower> _policyShower;
};

class PolicyRedirector : public np::Component {
 public:
  np::Ref<SceneController> _sceneController;
  void ShowPolicy();
};

// The privacy button of the settings.
class ButtonPolicyConsentShower : public np::Component {
 public:
  np::Ref<AdsSystemChooser> _menuAdsSystemChooser;
  void OpenConsentForm();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnConsentFinished(bool consentShowed);
  void ShowButton();

  np::Ref<AdsSystemWithFormConsent> _adsSystem;
  bool _subscribed = false;
};

class URLRedirector : public np::Component {
 public:
  std::string _url;
  void Redirect();
};

}  // namespace nightpaw
