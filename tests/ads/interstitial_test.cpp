// Interstitials: when they are asked for, how long they are waited for, and how they end.
#include <gtest/gtest.h>

#include "ads/interstitial_shower.hpp"
#include "ads_test.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/ui/selectable.hpp"
#include "platform/app_pause.hpp"
#include "platform/local_ad_view.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {
namespace {

// Counts EndAd signals in ends, so a test can tell one answer from two. The subscription captures
// this fixture, so tests that run several cases set ends back to 0 and destroy the old shower
// before the next one.
class InterstitialTest : public test::AdsTest {
 protected:
  // A shower whose first frame has run (its first request is made).
  InterstitialShower* Shower(float waitingAd = 2) {
    auto* shower = Add<InterstitialShower>();
    // The wait limit and the subscription are set before the first step, because that step already
    // makes a request and must run with them in place.
    shower->DurationWaitingAd = waitingAd;
    shower->EndAd.Subscribe([this] { ++ends; });
    world.Step();
    return shower;
  }
  int ends = 0;
};

TEST_F(InterstitialTest, WithAdsImpossibleEveryShowEndsAtOnceWithoutAskingAnyService) {
  InterstitialShower* shower = Shower();
  for (int request = 1; request <= 3; ++request) {
    shower->ShowAd();
    EXPECT_EQ(ends, request) << "EndAd comes inside ShowAd, once per request";
  }
  // Three seconds outlast the 2 s wait limit, so a delayed second EndAd or a late service call
  // would show up in the checks below.
  world.StepSeconds(3);
  EXPECT_EQ(ends, 3);
  EXPECT_TRUE(LocalAdServices::Calls().empty());
  EXPECT_FALSE(Stage().AdvertShowing());
}

TEST_F(InterstitialTest, ALoadNoticedAtTheNextCheckIsShownAfterTheSettlingDelay) {
  AdsPossible();
  Services().googleInterstitial.loadDelay = 0.5f;
  InterstitialShower* shower = Shower(2);
  shower->ShowAd();
  EXPECT_EQ(ends, 0);
  // Checks every 0.2 s notice the load at 0.6 s; the advert is asked to show 0.65 s later.
  const double shownAfter = StepUntil([&] { return Stage().AdvertShowing(); }, 5);
  // 0.6 + 0.65 gives 1.25 s, and the upper bound leaves 0.1 s for frame rounding. The load was
  // requested in Shower's step, before ShowAd.
  EXPECT_GE(shownAfter, 1.25);
  EXPECT_LE(shownAfter, 1.35);
  EXPECT_EQ(LocalAdServices::CountCalls("google.show"), 1);
}

TEST_F(InterstitialTest, TheGameIsPausedAndMutedWhileTheAdvertShows) {
  AdsPossible();
  auto& audio = world.GetSystem<np::AudioSystem>();
  Services().googleInterstitial.length = 3;
  Services().googleInterstitial.closeAfter = 3;
  InterstitialShower* shower = Shower();
  np::Time::SetTimeScale(0.5f);  // a slowed game comes back slowed
  shower->ShowAd();
  ASSERT_GE(StepUntil([&] { return Stage().AdvertShowing(); }, 5), 0);
  EXPECT_EQ(np::Time::timeScale(), 0);
  EXPECT_TRUE(AppPause::PausedForAdvert());
  EXPECT_TRUE(audio.IsPausedFor(np::AudioPauseReason::Advert));
  EXPECT_EQ(Stage().View().label, "Advert: Google interstitial");
  EXPECT_FALSE(Stage().View().closeButton) << "an interstitial's close button waits for the countdown";

  // The time scale is 0 at this point, so the advert's countdown and the shower's wait have to run
  // on unscaled time. Counted in scaled time they would stand still and StepUntil would give up
  // after 10 s.
  ASSERT_GE(StepUntil([&] { return ends > 0; }, 10), 0);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(np::Time::timeScale(), 0.5f);
  EXPECT_FALSE(audio.IsPausedFor(np::AudioPauseReason::Advert));
}

TEST_F(InterstitialTest, ThePanelShowsTheAdvertAndItsCloseButtonOnceTheCountdownHasRun) {
  AdsPossible();
  Services().googleInterstitial.length = 2;
  Services().googleInterstitial.closeAfter = -1;  // only the player closes it
  InterstitialShower* shower = Shower();
  shower->ShowAd();
  ASSERT_GE(StepUntil([&] { return Stage().AdvertShowing(); }, 5), 0);
  LocalAdOverlay* overlay = Stage().Overlay();
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->AdvertPanel(), nullptr);
  EXPECT_TRUE(overlay->AdvertPanel()->activeInHierarchy());
  np::Button* close = overlay->CloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->gameObject().activeInHierarchy()) << "no close before the countdown";
  // A press before the 2 s countdown has run must be ignored, even when it comes straight through
  // the stage and not through the hidden button.
  Stage().PressClose();
  EXPECT_TRUE(Stage().AdvertShowing());

  world.StepSeconds(2.1);
  EXPECT_TRUE(close->gameObject().activeInHierarchy());
  // 20 s is ten times the DurationWaitingAd of 2 s, which shows that the limit covers the wait for
  // the advert to open and not its time on screen.
  world.StepSeconds(20);
  EXPECT_EQ(ends, 0) << "an opened advert is waited for however long it stays up";
  close->Press();
  EXPECT_FALSE(Stage().AdvertShowing());
  EXPECT_FALSE(overlay->AdvertPanel()->activeInHierarchy());
  ASSERT_GE(StepUntil([&] { return ends > 0; }, 2), 0);
}

struct EndCase {
  const char* name;
  LocalAdFormat format;
  double earliest, latest;  // seconds from ShowAd to EndAd
};

LocalAdFormat Format(std::function<void(LocalAdFormat&)> change) {
  LocalAdFormat f;
  change(f);
  return f;
}

TEST_F(InterstitialTest, RequestsThatShowNothingEndWithinTheirWaits) {
  // The windows follow from the checks every 0.2 s and the 0.65 s settling delay. A load answered
  // at 0.1 s is noticed at 0.2 s, so a failed load ends near 0.2 s and a failed show near 0.85 s.
  // An advert that does not open adds the 2 s limit and ends near 2.85 s, and an unanswered load
  // ends at the 2 s limit itself.
  const EndCase cases[] = {
      {"never answered", Format([](auto& f) { f.loadNeverAnswers = true; }), 1.95, 2.3},
      {"load failed", Format([](auto& f) { f.fill = false; f.loadDelay = 0.1f; }), 0.15, 0.45},
      {"show failed", Format([](auto& f) { f.showFails = true; f.loadDelay = 0.1f; }), 0.8, 1.4},
      // Loaded but never opened: the show time limit (DurationWaitingAd) runs out.
      {"never opened", Format([](auto& f) { f.showDelay = 30; f.loadDelay = 0.1f; }), 2.8, 3.4},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // GameSessionData::Reset comes before AdsPossible and LocalAdServices::Reset before the new
    // format, since a reset afterwards could undo them. All of it is done before Shower, whose
    // first step already requests a load.
    GameSessionData::Reset();
    AdsPossible();
    LocalAdServices::Reset();
    Services().googleInterstitial = c.format;
    ends = 0;
    InterstitialShower* shower = Shower(2);
    shower->ShowAd();
    const double took = StepUntil([&] { return ends > 0; }, 10);
    EXPECT_GE(took, c.earliest);
    EXPECT_LE(took, c.latest);
    // 35 s outlast the 30 s showDelay of the last case, so its advert's late opening falls inside
    // this stretch and must not raise a second EndAd or leave an advert up.
    world.StepSeconds(35);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Stage().AdvertShowing()) << "an advert that shows up after its request ended stays away";
    world.Destroy(&shower->gameObject());
    world.Step();
  }
}

TEST_F(InterstitialTest, ARequestDuringAShowLeavesThatAdvertAloneAndOneEndAnswersEveryone) {
  AdsPossible();
  InterstitialShower* shower = Shower();
  shower->ShowAd();
  ASSERT_GE(StepUntil([&] { return Stage().AdvertShowing(); }, 5), 0);
  // Both calls arrive while the first advert is up. They must not close it, queue another show or
  // earn an EndAd of their own, so the counts below stay at 1.
  shower->RequestInterstitial();
  shower->ShowAd();
  ASSERT_GE(StepUntil([&] { return ends > 0; }, 10), 0);
  world.StepSeconds(5);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(LocalAdServices::CountCalls("google.show"), 1);
}

TEST_F(InterstitialTest, RussianLanguageDevicesUseTheYandexServiceOrTheVideoNetwork) {
  struct Case {
    int network;
    const char* show;
  } cases[] = {{GameSessionData::YandexAds, "yandex.show"}, {GameSessionData::VideoAds, "video.show Interstitial_Android"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    LocalAdServices::Reset();
    AdsPossible(true);
    // The network choice is set after AdsPossible and before Shower, because the first step
    // already requests a load from the chosen service.
    GameSessionData::CurrentAdsNetworkForRussia = c.network;
    ends = 0;
    InterstitialShower* shower = Shower();
    shower->ShowAd();
    ASSERT_GE(StepUntil([&] { return ends > 0; }, 15), 0);
    EXPECT_EQ(LocalAdServices::CountCalls(c.show), 1);
    EXPECT_EQ(LocalAdServices::CountCalls("google.interstitial.load"), 0);
    world.Destroy(&shower->gameObject());
    world.Step();
  }
}

TEST_F(InterstitialTest, ServiceAnswersNeverArriveInsideTheCallThatCausedThem) {
  AdsPossible();
  // Even with no delay the answer waits for a later step, so a caller can finish its own changes
  // before the answer reaches it.
  Services().googleInterstitial.loadDelay = 0;
  auto* shower = Add<InterstitialShower>();
  world.Step();
  shower->RequestInterstitial();
  EXPECT_FALSE(shower->AdNetwork()->IsLoadedInterstitial());
  world.Step();
  EXPECT_TRUE(shower->AdNetwork()->IsLoadedInterstitial());
}

// ---- Between scenes -------------------------------------------------------------------------

class BetweenScenesTest : public InterstitialTest {
 protected:
  // Returns null when the scene doesn't load, so callers assert the result. The zero
  // DelayLoadingTime keeps loader time out of the test, and progress is subscribed before the
  // first step so that early values are recorded.
  SceneController* Build() {
    const bool ok = LoadScene(R"({"objects": [
      {"name": "Scene", "components": [{"type": "SceneController", "DelayLoadingTime": 0,
        "LoaderPanelPrefab": "templates/ui/loader_panel.json", "InterstitialShower": "@ads:InterstitialShower"}]},
      {"name": "Ads", "id": "ads", "components": [{"type": "InterstitialShower", "DurationWaitingAd": 2}]}
    ]})", "Origin", 3);
    if (!ok) return nullptr;
    auto* controller = Find<SceneController>("Scene");
    controller->IncrementProgess.Subscribe([this](float p) { progress.push_back(p); });
    world.Step();
    return controller;
  }
  std::vector<float> progress;
};

TEST_F(BetweenScenesTest, AnAdvertBetweenScenesHoldsTheBarAtNinetyNineUntilItCloses) {
  AdsPossible();
  SceneController* controller = Build();
  ASSERT_NE(controller, nullptr);
  world.StepSeconds(1);  // the first advert has loaded
  controller->LoadMainMenuScene();
  ASSERT_GE(StepUntil([&] { return Stage().AdvertShowing(); }, 10), 0);
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 0.99f);
  EXPECT_EQ(np::SceneManager::Get().activeSceneName(), "Origin");
  world.StepSeconds(2);
  EXPECT_FLOAT_EQ(progress.back(), 0.99f) << "the bar waits for the advert";
  ASSERT_GE(StepUntil([&] { return np::SceneManager::Get().activeSceneName() == "MenuScene"; }, 15), 0);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(BetweenScenesTest, TheDesktopBuildShowsNoInterstitialBetweenScenes) {
  AdsPossible();
  GameSessionData::CurrentPlatform = GameSessionData::STANDALONE;
  SceneController* controller = Build();
  ASSERT_NE(controller, nullptr);
  world.StepSeconds(1);
  controller->LoadMainMenuScene();
  ASSERT_GE(StepUntil([&] { return np::SceneManager::Get().activeSceneName() == "MenuScene"; }, 10), 0);
  EXPECT_EQ(LocalAdServices::CountCalls("google.show"), 0);
  // The held value 0.99 must be absent too: with no advert to wait for, the bar has no reason to
  // stop there.
  EXPECT_EQ(std::count(progress.begin(), progress.end(), 0.99f), 0);
}

}  // namespace
}  // namespace nightpaw

namespace nightpaw {
namespace {

class DayWindowAdTest : public test::AdsTest {
 protected:
  GameSceneController* Build() {
    const bool ok = LoadScene(R"({"objects": [
      {"name": "Scene", "components": [{"type": "GameSceneController", "DelayLoadingTime": 1,
        "_dayWindowPrefab": "templates/ui/day_window.json", "InterstitialShower": "@ads:InterstitialShower"}]},
      {"name": "Ads", "id": "ads", "components": [{"type": "InterstitialShower", "DurationWaitingAd": 2}]}
    ]})", "Game", 7);
    if (!ok) return nullptr;
    auto* controller = Find<GameSceneController>("Scene");
    // The starting window must not raise AfterShowDayWindow, or windows would already be above 0
    // and the test's timed wait would end at once.
    controller->AfterShowDayWindow.Subscribe([this] { ++windows; });
    world.StepSeconds(2);  // the starting day window has come and gone
    return controller;
  }
  int windows = 0;
};

TEST_F(DayWindowAdTest, BetweenDaysTheWindowEndsAfterItsTimeWithOrWithoutAnAdvert) {
  // Without an advert the 1 s of DelayLoadingTime gives the window 0.95 to 1.1 s. With one, 3 s of
  // advert and that 1 s leave 0.5 to 1.5 s for opening and closing it.
  struct Case {
    const char* name;
    bool adsPossible;
    double earliest, latest;
  } cases[] = {{"ads impossible", false, 0.95, 1.1}, {"an advert of 3 s", true, 4.5, 5.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSessionData::Reset();
    LocalAdServices::Reset();
    if (c.adsPossible) AdsPossible();
    Services().googleInterstitial.length = Services().googleInterstitial.closeAfter = 3;
    windows = 0;
    GameSceneController* controller = Build();
    ASSERT_NE(controller, nullptr);
    controller->ShowAdAndInfoWindow();
    const double took = StepUntil([&] { return windows > 0; }, 15);
    EXPECT_GE(took, c.earliest);
    EXPECT_LE(took, c.latest);
    EXPECT_EQ(LocalAdServices::CountCalls("google.show"), c.adsPossible ? 1 : 0);
    world.StepSeconds(3);
    EXPECT_EQ(windows, 1);
  }
}

}  // namespace
}  // namespace nightpaw
