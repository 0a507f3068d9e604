/*
 * Builds two separate widget trees, the advert panel and the banner strip, and then only updates
 * their texts and active flags to match the state passed in. Refresh and SetBanner are the ways
 * in: each builds its tree the first time something has to be shown and reuses it afterwards. The
 * trees belong to the world, and the overlay holds just handles, which are tested before use. A
 * press of the close button changes no widget here but goes to LocalAdStage.
 */
#include "platform/local_ad_view.hpp"

#include <cmath>

#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "platform/local_ad_services.hpp"
#include "platform/platform_texts.hpp"

namespace nightpaw {
namespace {

// Equal anchors pin the child to a point, so it needs a size, as the badge does with 200 by 70.
// Spread anchors with the default zeros make it fill the area between them.
np::GameObject* Child(np::GameObject& parent, const char* name, np::Vec2 anchorMin, np::Vec2 anchorMax,
                      np::Vec2 position = {0, 0}, np::Vec2 size = {0, 0}) {
  np::GameObject* g = np::World::Current().CreateObject(name, &parent.transform());
  auto* rt = g->AddComponent<np::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return g;
}

np::Text* AddText(np::GameObject& g, std::string text, float size, np::TextAnchor anchor, bool bold = false) {
  auto* t = g.AddComponent<np::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(size);
  t->SetAlignment(anchor);
  t->_bold = bold;
  return t;
}

np::GameObject* Root(const char* name) {
  np::World& world = np::World::Current();
  np::GameObject* root = world.CreateObject(name);
  world.DontDestroyOnLoad(*root);
  root->AddComponent<np::RectTransform>();
  auto* canvas = root->AddComponent<np::Canvas>();
  canvas->SetSortOrder(LocalAdOverlay::kSortOrder);
  canvas->_keyboardNavigation = true;
  return root;
}

}  // namespace

LocalAdOverlay::~LocalAdOverlay() {
  // The world may already be tearing its objects down; the handles then read as none.
  if (!np::World::TryCurrent()) return;
  // A handle is also empty when its tree was never built, so an overlay that showed only a banner
  // destroys only that.
  if (auto* g = _advertRoot.Get()) np::World::Current().Destroy(g);
  if (auto* g = _bannerRoot.Get()) np::World::Current().Destroy(g);
}

namespace {
// "Reward in 5 s": the language's pattern with the seconds in place of "{0}".
std::string RewardIn(int seconds) {
  std::string text = PlatformTexts::Get("ad_reward_in", "Reward in {0} s");
  // Only the first "{0}" is replaced, and a pattern without one is shown unchanged.
  if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
  return text;
}
}  // namespace

void LocalAdOverlay::BuildAdvert() {
  np::GameObject* root = Root("LocalAdvert");
  _advertRoot = root;
  // The panel covers the whole screen and keeps touches from the game under it.
  np::GameObject* panel = Child(*root, "Panel", {0, 0}, {1, 1});
  auto* back = panel->AddComponent<np::Image>();
  back->SetColor({0.08f, 0.08f, 0.12f, 1});
  back->_raycastTarget = true;

  np::GameObject* badge = Child(*panel, "AdBadge", {0, 1}, {0, 1}, {120, -60}, {200, 70});
  badge->AddComponent<np::Image>()->SetColor({0.95f, 0.75f, 0.1f, 1});
  AddText(*Child(*badge, "Text", {0, 0}, {1, 1}), PlatformTexts::Get("ad_badge", "AD"), 44, np::TextAnchor::MiddleCenter, true)
      ->SetColor({0.1f, 0.1f, 0.1f, 1});

  // Both texts start empty because Refresh fills them right after the build.
  _label = AddText(*Child(*panel, "Label", {0.1f, 0.45f}, {0.9f, 0.65f}), "", 64, np::TextAnchor::MiddleCenter, true);
  _countdown = AddText(*Child(*panel, "Countdown", {0.1f, 0.3f}, {0.9f, 0.42f}), "", 44, np::TextAnchor::MiddleCenter);

  np::GameObject* close = Child(*panel, "Close", {1, 1}, {1, 1}, {-130, -70}, {220, 100});
  auto* closeBack = close->AddComponent<np::Image>();
  closeBack->SetColor({0.85f, 0.2f, 0.2f, 1});
  auto* button = close->AddComponent<np::Button>();
  button->_targetGraphic = closeBack;
  // The stage is looked up at each press instead of being captured, so the button holds no pointer
  // that could outlive it.
  button->onClick.Subscribe([] {
    if (LocalAdStage* stage = LocalAdStage::Find()) stage->PressClose();
  });
  AddText(*Child(*close, "Text", {0, 0}, {1, 1}), PlatformTexts::Get("ad_close", "Close"), 40, np::TextAnchor::MiddleCenter, true);
  _close = button;
  // Refresh switches this whole object, so the button's background and text come and go with it.
  _closeObject = close;
}

void LocalAdOverlay::BuildBanner() {
  np::GameObject* root = Root("LocalAdBanner");
  _bannerRoot = root;
  // The offset of 55 is half the height of 110, which puts a strip placed by its centre flush with
  // the bottom edge.
  np::GameObject* strip = Child(*root, "Strip", {0.5f, 0}, {0.5f, 0}, {0, 55}, {960, 110});
  strip->AddComponent<np::Image>()->SetColor({0.2f, 0.35f, 0.75f, 0.95f});
  _bannerLabel = AddText(*Child(*strip, "Label", {0, 0}, {1, 1}), "", 40, np::TextAnchor::MiddleCenter, true);
}

void LocalAdOverlay::Refresh(const LocalAdvertView& view) {
  if (!view.shown) {
    // Hiding keeps the tree for the next advert, whose view overwrites the old texts.
    if (auto* g = _advertRoot.Get()) g->SetActive(false);
    return;
  }
  if (!_advertRoot) BuildAdvert();
  _advertRoot->SetActive(true);
  if (auto* t = _label.Get()) t->SetText(view.label);
  if (auto* t = _countdown.Get()) {
    // Rounding up turns 4.2 into 5 and 0.1 into 1, so the reward text, or the blank of a plain
    // advert, appears only once no time is left.
    const int seconds = static_cast<int>(std::ceil(view.secondsLeft));
    if (seconds > 0)
      t->SetText(view.rewarded ? RewardIn(seconds) : std::to_string(seconds) + " s");
    else
      t->SetText(view.rewarded ? PlatformTexts::Get("ad_reward_earned", "Reward earned") : "");
  }
  if (auto* g = _closeObject.Get()) g->SetActive(view.closeButton);
}

void LocalAdOverlay::SetBanner(bool shown, const std::string& label) {
  if (!shown) {
    if (auto* g = _bannerRoot.Get()) g->SetActive(false);
    return;
  }
  // Hiding a banner that was never shown returns before this, so it builds nothing.
  if (!_bannerRoot) BuildBanner();
  _bannerRoot->SetActive(true);
  if (auto* t = _bannerLabel.Get()) t->SetText(label);
}

}  // namespace nightpaw
