// The main menu's play button: it waits for the ad system's consent work before leaving the menu,
// and the buttons that depend on it lock when it is pressed.
#pragma once
#include "session/menus/menu_buttons.hpp"

namespace nightpaw {

class AdsSystem;
class AdsSystemChooser;

class ButtonWithAdsSystemWaiter : public ButtonSceneLoader, public IBlockerDependentButtons {
 public:
  np::Ref<AdsSystemChooser> _adsSystemChooser;

  void Play() override;
  bool Pressed() const { return _pressed; }

 protected:
  void OnDestroy() override;

 private:
  void OnConsentFinished(bool consentShown);
  np::Ref<AdsSystem> _adsSystem;
  bool _pressed = false;
  bool _waiting = false;
};

}  // namespace nightpaw
