/*
 * Chooses and creates the ad system of a scene, and settles consent for the systems that have no
 * consent form service. The chooser checks the system language, adds the matching component to its
 * own game object and keeps a reference, so later requests return the same system. The policy
 * window passes the player's answer to the Yandex service, then marks adverts as initialised and
 * tells its listeners.
 */
#include "ads/ads_system.hpp"

#include "ads/google_ads_system.hpp"
#include "ads/yandex_ads_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/scene/registry.hpp"
#include "platform/ad_services.hpp"
#include "platform/device_info.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// This query has side effects: calling it is what marks adverts as initialised and consent as
// settled.
bool StandartAdsSystem::AdsSystemIsReady() {
  GameSessionData::AdIsInit = true;
  GameSessionData::AdConsentWasShowed = true;
  return true;
}

void IosPolicyWindowForRuAds::YesAnswer() {
  AdServices::Yandex().SetUserConsent(true);
  GameSessionData::CurrentAdRelevantValue = GameSessionData::AdRelevantValue;
  Finish();
}

void IosPolicyWindowForRuAds::NoAnswer(bool formShowed) {
  AdServices::Yandex().SetUserConsent(false);
  GameSessionData::CurrentAdRelevantValue = GameSessionData::AdNotRelevantValue;
  // Must be stored before Finish, which sends this value to the listeners.
  GameSessionData::AdConsentWasShowed = formShowed;
  Finish();
}

void IosPolicyWindowForRuAds::Finish() {
  // Set before the event, so a listener can load adverts at once. On the first answer
  // AdsSystemIsReady is still false while the listeners run.
  GameSessionData::AdIsInit = true;
  WorkWithConsentStateFinished.Raise(GameSessionData::AdConsentWasShowed);
  _isReady = true;
}

bool GeographyInformator::IsRussiaCountry() {
  // The test is the system language, not the location. BannerShower reads the stored flag to
  // choose its service.
  GameSessionData::IsRussia = DeviceInfo::SystemLanguageCode() == SystemLanguage::Russian;
  return GameSessionData::IsRussia;
}

void AdsSystemChooser::Awake() {
  if (!_currentSystem) AddAdsSystem();
}

AdsSystem* AdsSystemChooser::AddAdsSystem() {
  if (AdsSystem* current = _currentSystem.Get()) return current;
  return GeographyInformator::IsRussiaCountry() ? GetYandexAndroidAdsSystem() : GetGoogleAdsSystem();
}

template <class Kind>
AdsSystem* AdsSystemChooser::Create(AdsSystemName name) {
  _currentAdsSystemName = name;
  if (_isInit) return _currentSystem.Get();
  // Set before the event, so a listener that asks for a system meanwhile gets the still empty
  // reference and does not add a second component.
  _isInit = true;
  AdsSystemCreated.Raise();
  AdsSystem* system = gameObject().AddComponent<Kind>();
  _currentSystem = system;
  return system;
}

AdsSystem* AdsSystemChooser::GetYandexAndroidAdsSystem() {
  return Create<YandexAndroidAdsSystem>(AdsSystemName::Yandex);
}
AdsSystem* AdsSystemChooser::GetGoogleAdsSystem() { return Create<GoogleMobileAdsController>(AdsSystemName::Google); }
AdsSystem* AdsSystemChooser::GetStandartAdsSystem() { return Create<StandartAdsSystem>(AdsSystemName::Standart); }
AdsSystem* AdsSystemChooser::GetRuIosSystem() { return Create<IosPolicyWindowForRuAds>(AdsSystemName::YandexIos); }

NP_REGISTER_ABSTRACT(AdsSystem, Component) {}
NP_REGISTER_ABSTRACT(AdsSystemWithFormConsent, AdsSystem) {}
NP_REGISTER(StandartAdsSystem, AdsSystem) {}
NP_REGISTER(IosPolicyWindowForRuAds, AdsSystem) {
  type.Operation("YesAnswer", &IosPolicyWindowForRuAds::YesAnswer);
}
NP_REGISTER(AdsSystemChooser, Component) {}

}  // namespace nightpaw
