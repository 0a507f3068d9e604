/*
 * Decides whether adverts may be shown and personalised, from session flags, network reachability
 * and the player's stored answer. That answer lives in the preference store and as a session copy
 * filled on first need; both save methods write the two together.
 */
#include "ads/ad_controller.hpp"

#include "engine/prefs/prefs.hpp"
#include "engine/scene/registry.hpp"
#include "platform/device_info.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

bool AdController::CanShowAds() { return GameSessionData::AdConsentWasShowed && GameSessionData::AdIsInit; }

bool AdController::IsConnectedNetwork() {
  return DeviceInfo::InternetReachability() != DeviceInfo::Reachability::NotReachable;
}

bool AdController::IsShowedPolicyWindow() {
  // Asks the store, since the session copy may not be filled yet.
  return np::Prefs::Get().GetInt(PrefKeys::Ad, PrefDefaults::Ad) != GameSessionData::AdRelevantValueNotSaved;
}

bool AdController::CanShowPersonalizedAd() {
  // The not-saved value also marks an empty copy, so the store is read again on each call until an
  // answer exists.
  if (GameSessionData::CurrentAdRelevantValue == GameSessionData::AdRelevantValueNotSaved)
    GameSessionData::CurrentAdRelevantValue = np::Prefs::Get().GetInt(PrefKeys::Ad, PrefDefaults::Ad);
  return GameSessionData::CurrentAdRelevantValue == GameSessionData::AdRelevantValue;
}

// The cached answer follows a new one, so that a player who answers again is heard at once.
void AdController::SaveRevalntAdValue() {
  np::Prefs::Get().SetInt(PrefKeys::Ad, GameSessionData::AdRelevantValue);
  GameSessionData::CurrentAdRelevantValue = GameSessionData::AdRelevantValue;
}
void AdController::SaveNotRevalntAdValue() {
  np::Prefs::Get().SetInt(PrefKeys::Ad, GameSessionData::AdNotRelevantValue);
  GameSessionData::CurrentAdRelevantValue = GameSessionData::AdNotRelevantValue;
}

NP_REGISTER_ABSTRACT(AdController, Component) {}

}  // namespace nightpaw
