/*
 * Settles advert consent from the saved answer or, when there is none, from the policy window, and
 * passes it to the Yandex service. The holder adds the system on start and gives it the window's
 * template; a yes or no is saved, raised through Answered and so reaches InitYandexAds. That sets
 * the two session flags the advert components read and raises WorkWithConsentStateFinished, which
 * brings up a waiting privacy button. From the settings the button goes through PolicyRedirector
 * to the policy scene, and a YandexConsentSettingsChanger beside a window passes its answer
 * straight to the service.
 */
#include "ads/yandex_ads_system.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/canvas.hpp"
#include "platform/ad_services.hpp"
#include "platform/device_info.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

// ---- The Yandex-style system ----------------------------------------------------------------

bool YandexAndroidAdsSystem::AdsSystemIsReady() {
  // The flag belongs to the session, not to this object, so a system created in a later scene is
  // ready at once.
  if (GameSessionData::AdIsInit) return true;
  if (!AdController::IsShowedPolicyWindow()) return false;  // the policy window is not answered yet
  // Asking has a side effect: the first call after an earlier run's answer initialises the service
  // from the stored value. Once CreateForm has put the window up, _isCreated is set and OnAnswered
  // initialises instead.
  if (!_isCreated) {
    _isCreated = true;
    InitYandexAds(np::Prefs::Get().GetInt(PrefKeys::Ad, PrefDefaults::Ad) == GameSessionData::AdRelevantValue);
  }
  return true;
}

// Both flags are set before the event is raised, because a listener that requests a rewarded
// advert at once is turned away unless both are true. A refusal also counts as settled: false goes
// to the service, yet the event still carries true.
void YandexAndroidAdsSystem::InitYandexAds(bool consent) {
  GameSessionData::AdIsInit = true;
  GameSessionData::AdConsentWasShowed = true;
  AdServices::Yandex().SetUserConsent(consent);
  WorkWithConsentStateFinished.Raise(true);
}

void YandexAndroidAdsSystem::CreateForm(const np::TemplateRef& policyWindow, np::GameObject* canvas) {
  // This check also applies an answer stored by an earlier run, in which case no window comes up.
  if (AdsSystemIsReady()) return;
  if (!policyWindow || !canvas) {
    np::Log::Error("The policy window cannot be shown: ", !policyWindow ? "no window template" : "no canvas");
    return;
  }
  _isCreated = true;
  np::GameObject* window = np::Instantiate(policyWindow, &canvas->transform());
  PolicyShower* shower = window ? window->GetComponentInChildren<PolicyShower>(true) : nullptr;
  if (!shower) {
    np::Log::Error("The policy window template has no PolicyShower: ", policyWindow.path);
    return;
  }
  _policyShower = shower;
  shower->Answered.Subscribe(this, &YandexAndroidAdsSystem::OnAnswered);
}

PolicyShower* YandexAndroidAdsSystem::PolicyWindow() const { return _policyShower.Get(); }

void YandexAndroidAdsSystem::OnAnswered(bool answer) {
  // One answer is enough: unsubscribing first keeps the same window from initialising the service
  // again through this system.
  if (auto* shower = _policyShower.Get()) shower->Answered.Unsubscribe(this, &YandexAndroidAdsSystem::OnAnswered);
  InitYandexAds(answer);
}

void YandexAndroidAdsSystem::OnDestroy() {
  // The window may outlive this system, and its answer would then call a destroyed object.
  if (auto* shower = _policyShower.Get()) shower->Answered.Unsubscribe(this, &YandexAndroidAdsSystem::OnAnswered);
}

// The redirector is looked up on the caller's own object, so it must sit beside the privacy
// button, which passes itself. A null loader clears the reference, and opening then only logs a
// warning.
void YandexAndroidAdsSystem::LoadFormForSettings(np::GameObject* loader) {
  _policyRedirector = loader ? loader->GetComponent<PolicyRedirector>() : nullptr;
}

void YandexAndroidAdsSystem::OpenPrivacyOptionsInSetting() {
  if (auto* redirector = _policyRedirector.Get())
    redirector->ShowPolicy();
  else
    np::Log::Warning("The privacy button has no PolicyRedirector: the policy scene cannot be opened");
}

// ---- Holder ---------------------------------------------------------------------------------

void YandexAndroidAdsSystemHolder::Start() {
  AdsSystemChooser* chooser = _adsSystemChooser.Get();
  auto* system = chooser ? dynamic_cast<YandexAndroidAdsSystem*>(chooser->AddAdsSystem()) : nullptr;
  // With no chooser, or with another kind of system chosen, the cast gives null and the whole
  // object goes.
  if (!system) {
    gameObject().SetActive(false);
    np::World::Current().Destroy(&gameObject());
    return;
  }
  ToProcessAdsSystem(system);
}

// Here _policyShower is the window's template, while the system's field of the same name refers to
// the window built from it. This object is the canvas the window is put under.
void YandexAndroidAdsSystemHolder::ToProcessAdsSystem(AdsSystem* system) {
  auto* yandex = dynamic_cast<YandexAndroidAdsSystem*>(system);
  if (!yandex) return;
  _yandexAndroidAdsSystem = yandex;
  yandex->CreateForm(_policyShower, &gameObject());
}

// ---- Policy window --------------------------------------------------------------------------

void PolicyShower::YesAnswer() {
  // The answer is stored before Close, which writes the preferences to disk and tells the
  // listeners.
  SaveRevalntAdValue();
  Close(true);
}

void PolicyShower::NoAnswer() {
  SaveNotRevalntAdValue();
  Close(false);
}

void PolicyShower::Close(bool answer) {
  if (auto* canvas = GetComponentInParent<np::Canvas>())
    canvas->SetEnabled(false);
  else
    gameObject().SetActive(false);
  // The answer decides every later run: it must be on disk before anything else happens.
  np::Prefs::Get().Save();
  // Listeners hear the answer before the menu is loaded, since the scene change may take them
  // away. Without a scene controller the window just closes.
  Answered.Raise(answer);
  if (auto* scene = _sceneController.Get()) scene->LoadMainMenuScene();
}

void YandexConsentSettingsChanger::Awake() {
  _policyShower = GetComponent<PolicyShower>();
  if (auto* shower = _policyShower.Get()) shower->Answered.Subscribe(this, &YandexConsentSettingsChanger::OnAnswered);
}

void YandexConsentSettingsChanger::OnDestroy() {
  if (auto* shower = _policyShower.Get())
    shower->Answered.Unsubscribe(this, &YandexConsentSettingsChanger::OnAnswered);
}

// Only the service is told; the session flags and the finished event are left to InitYandexAds.
void YandexConsentSettingsChanger::OnAnswered(bool answer) { AdServices::Yandex().SetUserConsent(answer); }

void PolicyRedirector::ShowPolicy() {
  if (auto* scene = _sceneController.Get()) scene->LoadPolicyScene();
}

// ---- Privacy button -------------------------------------------------------------------------

void ButtonPolicyConsentShower::Start() {
  AdsSystemChooser* chooser = _menuAdsSystemChooser.Get();
  auto* system = chooser ? dynamic_cast<AdsSystemWithFormConsent*>(chooser->GetAdsSystem()) : nullptr;
  if (!system || !system->HasPrivasyOptionForSetting()) {
    gameObject().SetActive(false);
    return;
  }
  _adsSystem = system;
  if (GameSessionData::AdConsentWasShowed) {
    ShowButton();
    return;
  }
  // The event calls this component directly, so the button can wait inactive and still switch
  // itself on.
  system->WorkWithConsentStateFinished.Subscribe(this, &ButtonPolicyConsentShower::OnConsentFinished);
  _subscribed = true;
  gameObject().SetActive(false);
}

void ButtonPolicyConsentShower::OnConsentFinished(bool consentShowed) {
  // A failed attempt keeps the subscription, so the button still appears when a later one settles
  // consent.
  if (!consentShowed) return;
  if (auto* system = _adsSystem.Get(); system && _subscribed)
    system->WorkWithConsentStateFinished.Unsubscribe(this, &ButtonPolicyConsentShower::OnConsentFinished);
  _subscribed = false;
  ShowButton();
}

void ButtonPolicyConsentShower::ShowButton() {
  gameObject().SetActive(true);
  // Asked for as soon as the button shows; for the Yandex system this is what finds the redirector
  // a press needs.
  if (auto* system = _adsSystem.Get()) system->LoadFormForSettings(&gameObject());
}

void ButtonPolicyConsentShower::OpenConsentForm() {
  AdsSystemWithFormConsent* system = _adsSystem.Get();
  if (!system) return;
  // If the form is not ready, the press only asks for it again and a later press can open it. The
  // Yandex system answers ready every time.
  if (system->IsReadyConsentFormForOpenInSetting())
    system->OpenPrivacyOptionsInSetting();
  else
    system->LoadFormForSettings(&gameObject());
}

void ButtonPolicyConsentShower::OnDestroy() {
  if (auto* system = _adsSystem.Get(); system && _subscribed)
    system->WorkWithConsentStateFinished.Unsubscribe(this, &ButtonPolicyConsentShower::OnConsentFinished);
  _subscribed = false;
}

void URLRedirector::Redirect() { DeviceInfo::OpenURL(_url); }

NP_REGISTER(YandexAndroidAdsSystem, AdsSystemWithFormConsent) {}
NP_REGISTER_ABSTRACT(AdsSystemHolder, Component) {
  type.Field("_adsSystemChooser", &AdsSystemHolder::_adsSystemChooser);
}
NP_REGISTER(YandexAndroidAdsSystemHolder, AdsSystemHolder) {
  type.Field("_policyShower", &YandexAndroidAdsSystemHolder::_policyShower);
}
NP_REGISTER(PolicyShower, AdController) {
  type.Field("_sceneController", &PolicyShower::_sceneController)
      .Field("_webGlButtonStart", &PolicyShower::_webGlButtonStart);
  // Operations are registered under these names, so renaming one here also means changing the data
  // that refers to it.
  type.Operation("YesAnswer", &PolicyShower::YesAnswer).Operation("NoAnswer", &PolicyShower::NoAnswer);
}
NP_REGISTER(YandexConsentSettingsChanger, Component) {}
NP_REGISTER(PolicyRedirector, Component) {
  type.Field("_sceneController", &PolicyRedirector::_sceneController);
  type.Operation("ShowPolicy", &PolicyRedirector::ShowPolicy);
}
NP_REGISTER(ButtonPolicyConsentShower, Component) {
  type.Field("_menuAdsSystemChooser", &ButtonPolicyConsentShower::_menuAdsSystemChooser);
  type.Operation("OpenConsentForm", &ButtonPolicyConsentShower::OpenConsentForm);
}
NP_REGISTER(URLRedirector, Component) {
  type.Field("_url", &URLRedirector::_url);
  type.Operation("Redirect", &URLRedirector::Redirect);
}

}  // namespace nightpaw
