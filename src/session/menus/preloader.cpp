/*
 * Start-up runs two waits side by side, one for consent and one for languages. Each ends by
 * setting its flag and calling TryStart, which loads the configured scene once both flags are set.
 * Awake must come first, because Start reads the ad flag to decide whether to start the watching
 * routine.
 */
#include "session/menus/preloader.hpp"

#include "ads/ads_system.hpp"
#include "engine/core/log.hpp"
#include "engine/input/application.hpp"
#include "engine/scene/registry.hpp"
#include "localization/localization_manager.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

void Preloader::Awake() {
  np::Screen::SetSleepTimeout(np::Screen::kNeverSleep);
  GameSessionData::CurrentPlatform = PlatformCode::Build;
  np::Application::SetTargetFrameRate(np::Screen::refreshRate());
  // The ad system settles consent (a form, or the policy window) while the languages load.
  _adsSystemChooser = GetComponent<AdsSystemChooser>();
  AdsSystem* system = _adsSystemChooser ? _adsSystemChooser->AddAdsSystem() : nullptr;
  _adsSystem = system;
  if (!system) {
    np::Log::Warning("Preloader on \"", gameObject().name(), "\": no ad system chooser; starting without adverts");
    _adsSystemReady = true;
    return;
  }
  _adsSystemReady = system->AdsSystemIsReady();
  if (!_adsSystemReady) system->WorkWithConsentStateFinished.Subscribe(this, &Preloader::OnAdsConsentFinished);
}

void Preloader::Start() {
  LocalizationManager* localization = LocalizationManager::instance();
  if (!localization) {
    np::Log::Error("Preloader on \"", gameObject().name(), "\": no localization manager; starting without languages");
    _localisationSystemReady = true;
  } else if (localization->IsReady()) {
    _localisationSystemReady = true;
  } else {
    localization->LocalisationFinished.Subscribe(this, &Preloader::OnLocalisationFinished);
  }
  if (!_adsSystemReady) StartRoutine(WatchAdsSystem());
  // When both sides are ready by now, no event or routine will call TryStart later, so this call
  // starts the game.
  TryStart();
}

// A system can become ready without announcing it (consent settled by an earlier scene of this
// run); start-up must not wait for an event that never comes.
np::Routine Preloader::WatchAdsSystem() {
  // The wait also ends when the ad system no longer exists; that counts as ready, so start-up
  // cannot hang on it.
  co_await np::WaitUntil([this] {
    AdsSystem* system = _adsSystem.Get();
    return _adsSystemReady || !system || system->AdsSystemIsReady();
  });
  // If the event came first, its handler has already set the flag and called TryStart, so nothing
  // is left to do.
  if (!_adsSystemReady) OnAdsConsentFinished(GameSessionData::AdConsentWasShowed);
}

void Preloader::OnLocalisationFinished() {
  if (auto* localization = LocalizationManager::instance())
    localization->LocalisationFinished.Unsubscribe(this, &Preloader::OnLocalisationFinished);
  _localisationSystemReady = true;
  TryStart();
}

void Preloader::OnAdsConsentFinished(bool) {
  if (auto* system = _adsSystem.Get())
    system->WorkWithConsentStateFinished.Unsubscribe(this, &Preloader::OnAdsConsentFinished);
  _adsSystemReady = true;
  TryStart();
}

void Preloader::TryStart() {
  // Whichever side finishes last gets through: with languages ready in Start and consent pending,
  // the first call returns here and the one from OnAdsConsentFinished loads the scene. _started
  // keeps that to one load.
  if (_started || !_localisationSystemReady || !_adsSystemReady) return;
  _started = true;
  if (auto* controller = _sceneController.Get())
    controller->LoadNextScene(_scene);
  else
    np::Log::Error("Preloader on \"", gameObject().name(), "\": no scene controller to go on with");
}

}  // namespace nightpaw

using nightpaw::Preloader;
NP_REGISTER(Preloader, Component) {
  type.Field("_sceneController", &Preloader::_sceneController).Field("_scene", &Preloader::_scene);
}
