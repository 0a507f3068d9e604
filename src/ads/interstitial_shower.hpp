// Full-screen adverts between scenes, between days, after a respawn and after a ghost-mode death.
// Each request shows an advert only when one has loaded within the waits; otherwise it ends
// without one. There is no cap and no minimum interval of the component's own.
#pragma once
#include <memory>

#include "ads/ad_controller.hpp"
#include "ads/ad_network.hpp"
#include "engine/core/event.hpp"
#include "session/scene_interstitial.hpp"

namespace nightpaw {

// EndAd (from ISceneInterstitial) is raised at once, inside ShowAd, when adverts are not possible
// at all.
class InterstitialShower : public AdController, public ISceneInterstitial {
 public:
  ~InterstitialShower() override;

  float DurationWaitingAd = 2;         // seconds to wait for a load; the default show time limit
  float DurationWaitAdShowState = -1;  // the show time limit; -1 uses DurationWaitingAd
  float WaitInterwalTime = 0.2f;       // the polling interval
  bool ShowAdBeetwenScenes = true;     // kept for the scenes' data; scene loading decides

  virtual void AdSelectorAction();
  void ShowAd() override;
  // Builds a new adapter for the current service and starts loading. A request while an advert
  // is being waited for or shown leaves that advert alone.
  void RequestInterstitial() override;

  InterstitialStater* AdNetwork() const { return _AdNetwork.get(); }
  bool IsBusy() const { return _isBusy; }

 protected:
  void Start() override;

 private:
  np::Routine LoadWait();
  np::Routine ShowWait();
  float Interval() const;
  void Finish();

  std::unique_ptr<InterstitialStater> _AdNetwork;
  bool _isBusy = false;  // a load or show wait runs
};

// The same component for scenes that only show interstitials on phones.
class InterstitialOnlyAndroid : public InterstitialShower {};

}  // namespace nightpaw
