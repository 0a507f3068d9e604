// The nightmare and ending scenes stand on one base: each loads headless with its scene flow wired
// (loading panel, interstitial), its camera and the final menu's place, and can move on.
#include <gtest/gtest.h>

#include "ads/interstitial_shower.hpp"
#include "engine/render/camera.hpp"
#include "session/scene_controller.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class CutSceneBaseTest : public test::GameTest {};

TEST_F(CutSceneBaseTest, EveryNightmareAndEndingStandsOnTheBaseAndMovesOnToTheMenu) {
  for (const char* scene : {"BadScene1", "BadScene2", "BadScene3", "BadScene4", "BadScenePumpkin", "BadSceneXmas",
                            "FinalScene", "FinalSceneWindow", "FinalSceneCatPet3", "FinalSceneCatToilet4",
                            "FinalSceneCaXMas5", "FinalSceneLastXmas6", "UndergroundFinalScene7",
                            "UndergroundFinalSceneXMas2_8"}) {
    SCOPED_TRACE(scene);
    np::Log::Clear();
    ASSERT_TRUE(np::SceneManager::Get().LoadScene(scene));
    world.Step();
    auto* controller = Find<SceneController>("CutScene/SceneController");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->InterstitialShower.Get(), Find<InterstitialShower>("CutScene/Ads"));
    EXPECT_TRUE(controller->LoaderPanelPrefab);
    EXPECT_NE(Find<np::Camera>("CutScene/Camera"), nullptr);
    EXPECT_NE(world.activeScene().Find("CutScene/FinalMenuCanvas/FinalMenu"), nullptr);
    EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
    controller->LoadMainMenuScene();
    EXPECT_TRUE(world.StepUntil([] { return np::SceneManager::Get().activeSceneName() == "MenuScene"; }, 900));
  }
}

}  // namespace
}  // namespace nightpaw
