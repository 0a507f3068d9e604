/*
 * Play loads the next scene at once or, while the ad system is still settling consent, disables
 * the button and leaves the load to OnConsentFinished. _pressed lets one press through, and
 * _waiting tells OnDestroy whether a subscription is still to be undone.
 */
#include "session/menus/play_button.hpp"

#include "ads/ads_system.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/selectable.hpp"

namespace nightpaw {

void ButtonWithAdsSystemWaiter::Play() {
  // A double tap asks for one scene load: the second press finds the button already pressed.
  if (_pressed) return;
  _pressed = true;
  // Raised before readiness is checked, so dependent buttons lock during a wait for consent as
  // well.
  MainButtonPressed.Raise();
  _adsSystem = _adsSystemChooser ? _adsSystemChooser->GetAdsSystem() : nullptr;
  AdsSystem* system = _adsSystem.Get();
  // With no chooser or no system there is nothing to wait for, so the scene loads straight away.
  if (!system || system->AdsSystemIsReady()) {
    ButtonSceneLoader::Play();
    return;
  }
  np::Log::Info("adss playwait button");
  system->WorkWithConsentStateFinished.Subscribe(this, &ButtonWithAdsSystemWaiter::OnConsentFinished);
  _waiting = true;
  if (np::Button* b = OwnButton()) b->SetInteractable(false);
}

void ButtonWithAdsSystemWaiter::OnConsentFinished(bool /*consentShown*/) {
  np::Log::Info("adss playwait button2");
  if (AdsSystem* system = _adsSystem.Get()) system->WorkWithConsentStateFinished.Unsubscribe(this, &ButtonWithAdsSystemWaiter::OnConsentFinished);
  _waiting = false;
  ButtonSceneLoader::Play();
}

void ButtonWithAdsSystemWaiter::OnDestroy() {
  if (AdsSystem* system = _adsSystem.Get(); system && _waiting)
    system->WorkWithConsentStateFinished.Unsubscribe(this, &ButtonWithAdsSystemWaiter::OnConsentFinished);
}

NP_REGISTER(ButtonWithAdsSystemWaiter, ButtonSceneLoader) {
  type.Field("_adsSystemChooser", &ButtonWithAdsSystemWaiter::_adsSystemChooser);
}

}  // namespace nightpaw
