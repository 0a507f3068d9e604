// The banner strip: requested on the scene's first frame, removed when the scene closes.
#include <gtest/gtest.h>

#include "ads/banner_shower.hpp"
#include "ads_test.hpp"
#include "platform/local_ad_view.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {
namespace {

class BannerTest : public test::AdsTest {
 protected:
  // The shower gets its controller through the scene reference, so raising that controller's event
  // reaches it. A failed load answers null, which the callers assert on.
  SceneController* Build() {
    const bool ok = LoadScene(R"({"objects": [
      {"name": "Scene", "id": "scene", "components": [{"type": "SceneController"}]},
      {"name": "Banner", "components": [{"type": "BannerShower", "_sceneController": "@scene:SceneController"}]}
    ]})", "Origin", 3);
    return ok ? Find<SceneController>("Scene") : nullptr;
  }
};

TEST_F(BannerTest, TheBannerShowsAfterItsLoadAndLeavesWithTheScene) {
  // The first row names the Yandex network but expects Google: CurrentAdsNetworkForRussia only
  // counts when IsRussia is set.
  struct Case {
    const char* name;
    bool russia;
    int network;
    const char* label;
  } cases[] = {{"google", false, GameSessionData::YandexAds, "Advert banner: Google"},
               {"yandex", true, GameSessionData::YandexAds, "Advert banner: Yandex"},
               {"video", true, GameSessionData::VideoAds, "Advert banner: video"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalAdServices::Reset();
    AdsPossible(c.russia);
    GameSessionData::CurrentAdsNetworkForRussia = c.network;
    SceneController* scene = Build();
    ASSERT_NE(scene, nullptr);
    world.StepSeconds(1);
    ASSERT_TRUE(Stage().BannerShown());
    EXPECT_EQ(Stage().BannerLabel(), c.label);
    EXPECT_TRUE(Stage().Overlay()->BannerStrip()->activeInHierarchy());
    // Raised by hand with no step afterwards, so the banner and its strip have to go within the
    // event itself.
    scene->BeforeCloseScene.Raise();
    EXPECT_FALSE(Stage().BannerShown());
    EXPECT_FALSE(Stage().Overlay()->BannerStrip()->activeInHierarchy());
  }
}

TEST_F(BannerTest, WithAdsImpossibleNoBannerIsRequested) {
  ASSERT_NE(Build(), nullptr);
  world.StepSeconds(1);
  EXPECT_FALSE(Stage().BannerShown());
  // AdsPossible was not called here. The empty call list shows that nothing was even requested,
  // which is more than no banner being visible.
  EXPECT_TRUE(LocalAdServices::Calls().empty());
}

}  // namespace
}  // namespace nightpaw
