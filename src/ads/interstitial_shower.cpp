#include "ads/interstitial_shower.hpp"

#include "engine/scene/registry.hpp"

namespace nightpaw {

void InterstitialShower::RequestInterstitial() {}

void InterstitialShower::ShowAd() { StartRoutine(EndOnNextFrame()); }

np::Routine InterstitialShower::EndOnNextFrame() {
  co_await np::NextFrame();
  EndAd.Raise();
}

NP_REGISTER_ABSTRACT(AdController, Component) {}
NP_REGISTER(InterstitialShower, AdController) {}

}  // namespace nightpaw
