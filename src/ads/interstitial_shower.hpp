// Full-screen adverts between scenes, between days and after a respawn.
#pragma once
#include "ads/ad_controller.hpp"
#include "engine/core/event.hpp"

namespace nightpaw {

class InterstitialShower : public AdController {
 public:
  // The interstitial business of one request is over: shown and closed, or nothing shown.
  // Never raised inside the call that asked for it.
  np::Event<> EndAd;

  void RequestInterstitial();
  virtual void ShowAd();

 private:
  np::Routine EndOnNextFrame();
};

}  // namespace nightpaw
