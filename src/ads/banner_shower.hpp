// The banner at the bottom of the screen in the scenes that have one; removed when the scene
// closes.
#pragma once
#include <memory>
#include <string>

#include "ads/ad_controller.hpp"
#include "ads/ad_network.hpp"
#include "engine/core/object.hpp"

namespace nightpaw {

class SceneController;

class BannerShower : public AdController {
 public:
  ~BannerShower() override;

  np::Ref<SceneController> _sceneController;
  std::string _adUnitId = AdUnitIds::GoogleBanner;

  // Removes the banner (once) and stops listening to the scene.
  void Delete();
  // Destroys only the Google-style banner view.
  void ClearBanner();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void RequestBanner();

  std::unique_ptr<AdNetwork> _AdNetwork;
  std::shared_ptr<GoogleBannerView> _banner;
  bool _bannerIsDelete = false;
  bool _subscribed = false;
};

}  // namespace nightpaw
