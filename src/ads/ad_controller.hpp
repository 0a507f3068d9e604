// The base of every advert component and the checks they share before asking an ad service.
#pragma once
#include "engine/core/component.hpp"
#include "platform/ad_services.hpp"

namespace nightpaw {

class AdController : public np::Component {
 public:
  // Adverts need both the consent step and the ad network's initialisation to be over.
  static bool CanShowAds();
  static GoogleAdRequest GetAdRequest() { return {}; }
  static bool IsConnectedNetwork();

  // The policy window was answered: "Ad" holds 0 or 1.
  static bool IsShowedPolicyWindow();
  // Personalised adverts are allowed ("Ad" = 0); the answer is cached in the session.
  static bool CanShowPersonalizedAd();
  static void SaveRevalntAdValue();     // "Ad" = 0
  static void SaveNotRevalntAdValue();  // "Ad" = 1
};

}  // namespace nightpaw
