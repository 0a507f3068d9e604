// What the local advert stand-ins put on the screen: a full-screen panel labelled as an advert,
// with its countdown and a close button, and a banner strip at the bottom. Built from the
// engine's widgets on a canvas above everything else; kept across scene changes.
#pragma once
#include <string>

#include "engine/core/object.hpp"

namespace np {
class GameObject;
class Text;
class Button;
}  // namespace np

namespace nightpaw {

struct LocalAdvertView;

class LocalAdOverlay {
 public:
  ~LocalAdOverlay();
  // Shows, refreshes or hides the advert panel to match `view`; `onClose` is the close button.
  void Refresh(const LocalAdvertView& view);
  void SetBanner(bool shown, const std::string& label);

  np::GameObject* AdvertPanel() const { return _advertRoot.Get(); }
  np::GameObject* BannerStrip() const { return _bannerRoot.Get(); }
  np::Button* CloseButton() const { return _close.Get(); }

  static constexpr int kSortOrder = 30000;

 private:
  void BuildAdvert();
  void BuildBanner();

  np::Ref<np::GameObject> _advertRoot;
  np::Ref<np::Text> _label, _countdown;
  np::Ref<np::Button> _close;
  np::Ref<np::GameObject> _closeObject;
  np::Ref<np::GameObject> _bannerRoot;
  np::Ref<np::Text> _bannerLabel;
};

}  // namespace nightpaw
