/*
 * Requests a banner when the scene starts, if adverts are allowed, and removes it once, when the
 * scene closes or this object is destroyed. The session's language flag picks the route: an
 * adapter that shows its own banner after loading, or a Google banner view at the bottom of the
 * screen.
 */
#include "ads/banner_shower.hpp"

#include "engine/scene/registry.hpp"
#include "session/game_session_data.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

BannerShower::~BannerShower() = default;

void BannerShower::Start() {
  if (!CanShowAds()) return;
  RequestBanner();
  if (SceneController* scene = _sceneController.Get()) {
    scene->BeforeCloseScene.Subscribe(this, &BannerShower::Delete);
    _subscribed = true;
  }
}

void BannerShower::RequestBanner() {
  if (GameSessionData::CurrentPlatform == GameSessionData::WEBGJ) return;
  if (!GameSessionData::AdIsInit) return;
  if (!GameSessionData::IsRussia) {
    _banner = AdServices::Google().CreateBanner(_adUnitId, BannerPosition::Bottom);
    if (_banner) _banner->LoadAd(GetAdRequest());
    return;
  }
  // The manager is a temporary; its adapter is moved out and owned by this object from here on.
  _AdNetwork = RussianBannerAdsManager().GetRussianAdNetwork();
  if (_AdNetwork) _AdNetwork->LoadAd();
}

void BannerShower::Delete() {
  // Scene closing and OnDestroy both lead here, so the second call must do nothing.
  if (_bannerIsDelete) return;
  _bannerIsDelete = true;
  if (_subscribed) {
    if (SceneController* scene = _sceneController.Get()) scene->BeforeCloseScene.Unsubscribe(this, &BannerShower::Delete);
    _subscribed = false;
  }
  // The video adapter does not hide its banner when destroyed, so it has to be stopped explicitly.
  if (GameSessionData::IsRussia && _AdNetwork) _AdNetwork->StopAd();
  ClearBanner();
}

void BannerShower::ClearBanner() {
  if (!_banner) return;
  _banner->Destroy();
  _banner.reset();
}

// A scene closed without its controller (or a banner object removed on its own) takes the
// banner with it.
void BannerShower::OnDestroy() { Delete(); }

NP_REGISTER(BannerShower, AdController) {
  type.Field("_sceneController", &BannerShower::_sceneController).Field("_adUnitId", &BannerShower::_adUnitId);
}

}  // namespace nightpaw
