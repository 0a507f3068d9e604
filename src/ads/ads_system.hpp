// Which ad service the game uses and how the player's consent is settled before any advert is
// asked for. Russian-language devices use the Yandex-style service with the game's own policy
// window; all others use the Google-style service with its consent form.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace nightpaw {

class AdsSystem : public np::Component {
 public:
  // The consent work is over; the argument says whether consent was shown (settled).
  np::Event<bool> WorkWithConsentStateFinished;

  virtual bool AdsSystemIsReady() = 0;
  virtual bool HasPrivasyOptionForSetting() = 0;
};

// A system whose consent the player can revisit from the settings.
class AdsSystemWithFormConsent : public AdsSystem {
 public:
  np::Event<> FormReadyForSetting;

  virtual void OpenPrivacyOptionsInSetting() = 0;
  virtual bool IsReadyConsentFormForOpenInSetting() = 0;
  // `loader` is the scene object of the settings' privacy button.
  virtual void LoadFormForSettings(np::GameObject* loader) = 0;
};

// Consent and initialisation are taken as given: ready at once, no privacy option.
class StandartAdsSystem : public AdsSystem {
 public:
  bool AdsSystemIsReady() override;
  bool HasPrivasyOptionForSetting() override { return false; }
};

// A policy window that is itself the system (Russian-language devices on iOS).
class IosPolicyWindowForRuAds : public AdsSystem {
 public:
  void YesAnswer();
  void NoAnswer(bool formShowed);
  bool AdsSystemIsReady() override { return _isReady; }
  bool HasPrivasyOptionForSetting() override { return false; }

 private:
  void Finish();
  bool _isReady = false;
};

class GeographyInformator {
 public:
  // The device's system language is Russian; the answer is also kept in the session.
  static bool IsRussiaCountry();
};

class AdsSystemChooser : public np::Component {
 public:
  enum class AdsSystemName { Google = 0, Yandex = 1, Standart = 2, YandexIos = 3, None = 4 };

  np::Event<> AdsSystemCreated;

  // The scene's ad system, created by the choice rule on the first call.
  AdsSystem* AddAdsSystem();
  AdsSystem* GetAdsSystem() const { return _currentSystem.Get(); }
  AdsSystemName CurrentAdsSystemName() const { return _currentAdsSystemName; }

  AdsSystem* GetYandexAndroidAdsSystem();
  virtual AdsSystem* GetGoogleAdsSystem();
  AdsSystem* GetStandartAdsSystem();
  AdsSystem* GetRuIosSystem();

 protected:
  void Awake() override;

 private:
  template <class Kind>
  AdsSystem* Create(AdsSystemName name);

  np::Ref<AdsSystem> _currentSystem;
  bool _isInit = false;
  AdsSystemName _currentAdsSystemName = AdsSystemName::None;
};

}  // namespace nightpaw
