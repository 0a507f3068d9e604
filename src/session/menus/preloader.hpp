// The start-up scene: sets the device up for play, waits until the ad system has settled consent
// and the language file has loaded, then moves on to the configured scene.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

class AdsSystem;
class AdsSystemChooser;

class Preloader : public np::Component {
 public:
  np::Ref<SceneController> _sceneController;
  SceneController::Scenes _scene = SceneController::Scenes::PolicyScene;

  bool IsLocalisationReady() const { return _localisationSystemReady; }
  bool IsAdsReady() const { return _adsSystemReady; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void OnLocalisationFinished();
  void OnAdsConsentFinished(bool consentShown);
  void TryStart();
  np::Routine WatchAdsSystem();

  np::Ref<AdsSystemChooser> _adsSystemChooser;  // on the same object
  np::Ref<AdsSystem> _adsSystem;
  bool _localisationSystemReady = false;
  bool _adsSystemReady = false;
  bool _started = false;
};

}  // namespace nightpaw
