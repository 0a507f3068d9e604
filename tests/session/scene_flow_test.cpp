// Scene changes with the loading panel and adverts, the starting panel, and the window between days.
#include <gtest/gtest.h>

#include "ads/interstitial_shower.hpp"
#include "engine/scene/registry.hpp"
#include "engine/input/application.hpp"
#include "session/application_components.hpp"
#include "localization/localization_manager.hpp"
#include "session/panels.hpp"
#include "session/start_cut_scene_manager.hpp"
#include "session/scene_controller.hpp"
#include "support/game_test.hpp"

namespace nightpaw {

// An interstitial whose advert lasts until the test ends it.
class HeldInterstitial : public InterstitialShower {
 public:
  int shows = 0, requests = 0;
  bool showing = false;
  void ShowAd() override {
    ++shows;
    showing = true;
  }
  void Close() {
    // Cleared before the event is raised, so a handler of EndAd already sees the advert as over.
    showing = false;
    EndAd.Raise();
  }
};

}  // namespace nightpaw

using nightpaw::HeldInterstitial;
// The empty body adds no fields; the registration is what lets scene JSON name the type, as in
// "@ads:HeldInterstitial".
NP_REGISTER(HeldInterstitial, InterstitialShower) {}

namespace nightpaw {
namespace {

using Scenes = SceneController::Scenes;

class SceneFlowTest : public test::GameTest {
 protected:
  // A scene with a controller (and, when asked, an advert) that records what it raises.
  SceneController* Build(bool withPanel, bool withAd, float delay = 0, int buildIndex = 3,
                         const char* controllerType = "SceneController") {
    // The controller refers to the advert by id and component type, and the Ads object is in the
    // scene even without withAd; that flag decides only whether the controller knows of it.
    const std::string text = std::string(R"({"objects": [
      {"name": "Scene", "components": [{"type": ")") + controllerType + R"(", "DelayLoadingTime": )" +
                             std::to_string(delay) + (withPanel ? R"(, "LoaderPanelPrefab": "templates/ui/loader_panel.json")" : "") +
                             (withAd ? R"(, "InterstitialShower": "@ads:HeldInterstitial")" : "") +
                             R"(, "_dayWindowPrefab": "templates/ui/day_window.json"}]},
      {"name": "Ads", "id": "ads", "components": [{"type": "HeldInterstitial"}]}
    ]})";
    // SceneController has no _dayWindowPrefab: keep the field for the game scene's controller only.
    std::string scene = text;
    if (std::string(controllerType) == "SceneController") {
      const std::string field = R"(, "_dayWindowPrefab": "templates/ui/day_window.json")";
      // The text has to match the literal above character for character: if find failed, erase
      // would throw on the npos position.
      scene.erase(scene.find(field), field.size());
    }
    if (!LoadScene(scene, "Origin", buildIndex)) return nullptr;
    auto* controller = Find<SceneController>("Scene");
    // Subscribed after the load, so the lists begin with what is raised from the first step on.
    controller->BeforeCloseScene.Subscribe([this] { events.push_back("close"); });
    controller->AfterShowedLoader.Subscribe([this] { events.push_back("shown"); });
    controller->IncrementProgess.Subscribe([this](float p) { progress.push_back(p); });
    return controller;
  }
  HeldInterstitial* Ad() { return Find<HeldInterstitial>("Ads"); }
  std::string ActiveScene() { return np::SceneManager::Get().activeSceneName(); }

  // Holds what came in since the last clear; a test clears it to drop the "shown" that the
  // controller raises on starting.
  std::vector<std::string> events;
  std::vector<float> progress;
};

TEST_F(SceneFlowTest, LoadingReportsOffsetProgressAndActivatesTheNewScene) {
  SceneController* controller = Build(true, false);
  world.Step();
  events.clear();
  controller->LoadMainMenuScene();
  ASSERT_EQ(events, std::vector<std::string>{"close"});
  LoaderPanel* panel = controller->LoaderPanel.Get();
  ASSERT_NE(panel, nullptr);
  // Runs after the panel's own handler: the bar shows each value as it arrives.
  np::Ref<LoaderProgressBar> bar = panel->_progressBar;
  std::vector<float> fills;
  // The bar is held by a Ref because the panel may be gone by the time a value arrives; -1 would
  // then make the lists differ.
  controller->IncrementProgess.Subscribe([&](float) { fills.push_back(bar ? bar->FillAmount() : -1); });
  ASSERT_TRUE(world.StepUntil([&] { return ActiveScene() == "MenuScene"; }, 600));
  EXPECT_EQ(fills, progress);
  // Three values are the least that give a first, a next-to-last and a last one to check.
  ASSERT_GE(progress.size(), 3u);
  EXPECT_FLOAT_EQ(progress.front(), 0.05f) << "nothing loaded yet: the offset alone";
  // Stops one short of the end, since the last value is 1 and would break the upper limit; it
  // still takes part in the comparison with its neighbour.
  for (size_t i = 0; i + 1 < progress.size(); ++i) {
    EXPECT_GE(progress[i], 0.05f);
    EXPECT_LT(progress[i], 1.0f);
    EXPECT_LE(progress[i], progress[i + 1]);
  }
  EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.95f) << "the engine's 0.9 plus the offset";
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(SceneFlowTest, AnAdvertHoldsTheBarAtNinetyNineUntilItEnds) {
  GameSessionData::CurrentPlatform = GameSessionData::ANDROID;
  SceneController* controller = Build(true, true);
  world.Step();
  controller->LoadNextScene(Scenes::DayMenuScene);
  ASSERT_TRUE(world.StepUntil([&] { return Ad()->showing; }, 600));
  EXPECT_FLOAT_EQ(progress.back(), 0.99f);
  EXPECT_FALSE(controller->IsUseLoadPanelNow()) << "cleared once the advert is asked for";
  world.StepSeconds(5);
  EXPECT_EQ(ActiveScene(), "Origin") << "the new scene waits for the advert";
  EXPECT_FLOAT_EQ(progress.back(), 0.99f);
  Ad()->Close();
  // Reached inside Close, as the controller handles EndAd directly; the scene change itself is
  // given two more frames.
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  world.StepFrames(2);
  EXPECT_EQ(ActiveScene(), "DayMenuScene");
}

TEST_F(SceneFlowTest, TheDesktopBuildShowsNoAdvertBetweenScenes) {
  GameSessionData::CurrentPlatform = GameSessionData::STANDALONE;
  SceneController* controller = Build(true, true);
  world.Step();
  controller->LoadDifficuScene();
  HeldInterstitial* ad = Ad();
  // Starts at -1 so that the check below fails if the count was never sampled. The advert belongs
  // to the old scene, so it is read only while that scene is active and its pointer still good.
  int shows = -1;
  ASSERT_TRUE(world.StepUntil([&] {
    if (ActiveScene() == "Origin") shows = ad->shows;
    return ActiveScene() == "DifficultyScene";
  }, 600));
  EXPECT_EQ(shows, 0);
  // 0.99 is where the bar waits for an advert, so not seeing it once shows that the wait was
  // skipped.
  EXPECT_EQ(std::count(progress.begin(), progress.end(), 0.99f), 0);
}

TEST_F(SceneFlowTest, AnInterstitialReferenceToAnotherComponentIsRefusedAtLoad) {
  auto staged = world.CreateStagedScene("Origin", 3);
  const auto result = np::SceneLoader::LoadJsonInto(world, *staged, nlohmann::json::parse(R"({"objects": [
      {"name": "Scene", "components": [{"type": "SceneController", "InterstitialShower": "@ads:DayWindow"}]},
      {"name": "Ads", "id": "ads", "components": [{"type": "DayWindow"}]}
    ]})"), "Origin.json");
  world.DiscardScene(std::move(staged));
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.Describe().find("Origin.json: Scene: SceneController.InterstitialShower:"), std::string::npos)
      << result.Describe();
  // The message has to name the interface the field asks for, which DayWindow does not provide.
  EXPECT_NE(result.Describe().find("ISceneInterstitial"), std::string::npos) << result.Describe();
}

TEST_F(SceneFlowTest, WithoutAPanelTemplateTheSceneLoadsAtOnce) {
  SceneController* controller = Build(false, true);
  world.Step();
  controller->LoadGameScene();
  world.Step();
  EXPECT_EQ(ActiveScene(), "Game");
  EXPECT_TRUE(progress.empty());
  // The "shown" comes from the controller's start in the first step, since events is not cleared
  // here; "close" comes from the request.
  EXPECT_EQ(events, (std::vector<std::string>{"shown", "close"}));
}

TEST_F(SceneFlowTest, ASecondRequestWhileLoadingIsIgnored) {
  SceneController* controller = Build(true, false);
  world.Step();
  controller->LoadMainMenuScene();
  controller->LoadGameScene();
  EXPECT_EQ(std::count(events.begin(), events.end(), "close"), 1);
  ASSERT_TRUE(world.StepUntil([&] { return ActiveScene() != "Origin"; }, 600));
  EXPECT_EQ(ActiveScene(), "MenuScene");
}

TEST_F(SceneFlowTest, ASceneThatCannotLoadLeavesThePlayerWhereTheyAre) {
  SceneController* controller = Build(true, false);
  world.Step();
  controller->LoadSceneByName("Nowhere");  // not a scene of the game
  EXPECT_TRUE(np::Log::Contains("no scene named \"Nowhere\"", np::LogLevel::Error));
  EXPECT_EQ(controller->LoaderPanel.Get(), nullptr);

  // The scene name is known this time, so the request is accepted and the failure comes later,
  // during the load, when a panel may already be up.
  np::Assets::SetRoots({prefs.dir()});  // the menu's file is gone
  controller->LoadMainMenuScene();
  world.StepFrames(10);
  EXPECT_EQ(ActiveScene(), "Origin");
  EXPECT_TRUE(np::Log::Contains("did not load", np::LogLevel::Error));
  EXPECT_EQ(controller->LoaderPanel.Get(), nullptr) << "the loading panel is taken down";
  EXPECT_FALSE(controller->IsUseLoadPanelNow());

  np::Assets::SetDefaultRootsFromEnvironment();  // and a later try works
  // Works only if the failed try has also cleared the controller's loading state, or this request
  // would be ignored as a second one.
  controller->LoadMainMenuScene();
  EXPECT_TRUE(world.StepUntil([&] { return ActiveScene() == "MenuScene"; }, 600));
}

TEST_F(SceneFlowTest, StartingPanelIsUpForTheDelayThenRemoved) {
  const struct {
    float delay;
    int buildIndex;
    bool panel;
  } cases[] = {{1.0f, 3, true}, {0.0f, 3, false}, {1.0f, 0, false} /* the preload scene */};
  for (const auto& c : cases) {
    events.clear();
    SceneController* controller = Build(true, false, c.delay, c.buildIndex);
    world.Step();
    EXPECT_EQ(controller->LoaderPanel.Get() != nullptr, c.panel) << "delay " << c.delay << " index " << c.buildIndex;
    if (c.panel) {
      // For the delay of 1 this stops at about 0.9 seconds with nothing raised, and the next 0.2
      // carry it to about 1.1, past the end.
      world.StepSeconds(c.delay - 0.1);
      EXPECT_TRUE(events.empty());
      world.StepSeconds(0.2);
    }
    // Raised exactly once in each row, including the two that put up no panel.
    EXPECT_EQ(events, std::vector<std::string>{"shown"});
    world.StepFrames(2);
    EXPECT_EQ(controller->LoaderPanel.Get(), nullptr);
    // The panel is looked for by its place in the hierarchy too, so a cleared reference cannot
    // hide one left behind.
    EXPECT_EQ(controller->gameObject().transform().childCount(), 0);
  }
}

class DayWindowTest : public SceneFlowTest {
 protected:
  // Hides the base Build and fixes the delay at 2 seconds, which the time steps of the tests below
  // are measured against.
  GameSceneController* Build(bool withAd) {
    auto* c = dynamic_cast<GameSceneController*>(SceneFlowTest::Build(true, withAd, 2.0f, 7, "GameSceneController"));
    c->AfterShowDayWindow.Subscribe([this] { events.push_back("window done"); });
    world.StepSeconds(2.5);  // past the scene's own starting window
    events.clear();
    return c;
  }
};

TEST_F(DayWindowTest, WithoutAnAdvertTheWindowStaysForTheDelay) {
  GameSceneController* controller = Build(false);
  controller->ShowAdAndInfoWindow();
  ASSERT_NE(controller->CurrentDayWindow(), nullptr);
  // Just short of the 2 second delay; the following 0.2 lead to 2.1, just past it.
  world.StepSeconds(1.9);
  EXPECT_TRUE(events.empty());
  world.StepSeconds(0.2);
  EXPECT_EQ(events, std::vector<std::string>{"window done"});
  world.Step();
  EXPECT_EQ(controller->CurrentDayWindow(), nullptr);
}

TEST_F(DayWindowTest, TheWindowIsUpDuringTheAdvertAndTheDelayCountsFromItsEnd) {
  GameSceneController* controller = Build(true);
  controller->ShowAdAndInfoWindow();
  EXPECT_EQ(Ad()->shows, 1);
  ASSERT_NE(controller->CurrentDayWindow(), nullptr);
  // Five times the delay, so a count that began when the window opened would long have run out.
  world.StepSeconds(10);
  EXPECT_TRUE(events.empty()) << "waits for the advert however long it takes";
  Ad()->Close();
  world.StepSeconds(1.9);
  EXPECT_TRUE(events.empty());
  world.StepSeconds(0.2);
  EXPECT_EQ(events, std::vector<std::string>{"window done"});
  world.Step();
  EXPECT_EQ(controller->CurrentDayWindow(), nullptr);

  // A second window works the same (the first one's subscription is gone).
  controller->ShowAdAndInfoWindow();
  Ad()->Close();
  world.StepSeconds(2.1);
  // Exactly two entries: a handler left from the first window would have added a third.
  EXPECT_EQ(events, (std::vector<std::string>{"window done", "window done"}));
}

TEST_F(DayWindowTest, AGhostDeathAdvertShowsNoWindowAndRaisesNothing) {
  GameSceneController* controller = Build(true);
  controller->TryShowIntersitialRunTimeGameProcess();
  EXPECT_EQ(Ad()->shows, 1);
  EXPECT_EQ(controller->CurrentDayWindow(), nullptr);
  Ad()->Close();
  // Longer than the 2 second delay, so a window countdown started by mistake would have raised its
  // event by now.
  world.StepSeconds(3);
  EXPECT_TRUE(events.empty());
}

using test::GameTest;

TEST_F(GameTest, DesktopOnlyMarkersRemoveThemselvesOrTheirObject) {
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "KeyHint", "components": [{"type": "StandaloneGORemover"}]},
    {"name": "Lamp", "components": [{"type": "StandlaloneChecker"}, {"type": "ExitApplication"}]}
  ]})"));
  world.Step();
  EXPECT_EQ(world.activeScene().Find("KeyHint"), nullptr);
  np::GameObject* lamp = world.activeScene().Find("Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->GetComponent<StandlaloneChecker>(), nullptr);
  lamp->GetComponent<ExitApplication>()->Exit();
  EXPECT_TRUE(np::Application::quitRequested());
}

}  // namespace
}  // namespace nightpaw

namespace nightpaw {
namespace {

TEST_F(SceneFlowTest, TheOpeningSceneLeadsToTheMenuAtItsEndOrWhenSkipped) {
  for (bool skip : {false, true}) {
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("StartScene"));
    world.Step();
    if (skip) {
      world.StepSeconds(2);
      Find<StartCutSceneManager>("IntroManager")->Skip();
      EXPECT_TRUE(world.StepUntil([&] { return ActiveScene() == "MenuScene"; }, 120)) << "within two seconds";
    } else {
      // By the message's measure above, 120 steps are two seconds, so the 180 allowed below are
      // three: unskipped, the opening ends between 29 and about 32 seconds in.
      world.StepSeconds(29);
      EXPECT_EQ(ActiveScene(), "StartScene");
      EXPECT_TRUE(world.StepUntil([&] { return ActiveScene() == "MenuScene"; }, 180));
    }
  }
}

}  // namespace
}  // namespace nightpaw

namespace nightpaw {
namespace {

TEST_F(SceneFlowTest, StartUpWaitsForTheLanguagesThenMovesOn) {
  for (bool languagesFirst : {false, true}) {
    // The second time round the manager kept from the first start-up has its languages loaded
    // before the preload scene's first frame.
    if (languagesFirst) {
      // The manager outlives the scene change, so this holds before the preload scene is loaded
      // again.
      ASSERT_TRUE(LocalizationManager::instance() && LocalizationManager::instance()->IsReady());
    }
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("PreloadScene"));
    // Checked before the first step, so these settings have to be made while the scene loads.
    EXPECT_EQ(GameSessionData::CurrentPlatform, PlatformCode::Build);
    EXPECT_EQ(np::Screen::sleepTimeout(), np::Screen::kNeverSleep);
    EXPECT_EQ(np::Application::targetFrameRate(), np::Screen::refreshRate());
    world.Step();
    auto* controller = Find<SceneController>("SceneController");
    // A panel may be up or not after one frame, depending on how far the languages are; if it is,
    // it has to belong to a load.
    EXPECT_TRUE(!controller->LoaderPanel || controller->IsUseLoadPanelNow()) << "no starting panel here, only loading";
    EXPECT_TRUE(world.StepUntil([&] { return ActiveScene() == "StartScene"; }, 600)) << "languages first: " << languagesFirst;
    EXPECT_TRUE(LocalizationManager::instance() && LocalizationManager::instance()->IsReady());
  }
}

}  // namespace
}  // namespace nightpaw
