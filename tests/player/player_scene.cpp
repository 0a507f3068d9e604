/*
 * Counts advert requests in one process-wide counter and registers the component so scenes can
 * create it by name.
 */
#include "player/player_scene.hpp"

#include "engine/scene/registry.hpp"

namespace nightpaw::test {

int& CountingInterstitial::Shown() {
  static int shown = 0;
  return shown;
}

void CountingInterstitial::ShowAd() {
  ++Shown();
  EndAd.Raise();
}

}  // namespace nightpaw::test

using nightpaw::test::CountingInterstitial;
NP_REGISTER(CountingInterstitial, InterstitialShower) {}
