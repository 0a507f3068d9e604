// What the scene flow needs of adverts, owned here so that the advertising can sit above the
// scene flow.
#pragma once
#include "engine/core/event.hpp"

namespace nightpaw {

// The advert a scene change shows before the new scene appears. The advertising's
// InterstitialShower implements it; the scene flow knows no more of adverts than this.
class ISceneInterstitial {
 public:
  virtual ~ISceneInterstitial() = default;

  // The advert business of one request is over: shown and closed, or nothing shown.
  np::Event<> EndAd;

  virtual void ShowAd() = 0;
  // Starts loading the next advert.
  virtual void RequestInterstitial() = 0;
};

}  // namespace nightpaw
