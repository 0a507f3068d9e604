// The walkthrough driver on a phone: the same steps walk and look through the touch controls (a
// look finger on the right half of the screen, the stick for walking), never the mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_manager.hpp"
#include "platform/platform.hpp"
#include "player/fps_controller_player.hpp"
#include "session/game_session_data.hpp"
#include "sim/walk/driver.hpp"
#include "support/test_world.hpp"

namespace {

namespace fs = std::filesystem;

// Runs a short walkthrough in the game scene with the platform set to Android, to check that the
// driver works the touch controls. The fixture opens a preferences file named after the process id
// and switches the platform before the test loads the scene. Its destructor puts the shared
// platform value back for later tests, and closes the preferences before deleting their file.
class TouchPlay : public np::test::WorldTest {
 protected:
  TouchPlay() {
    np::Prefs::Open(prefs.string());
    platform = nightpaw::GameSessionData::CurrentPlatform;
    nightpaw::GameSessionData::CurrentPlatform = nightpaw::PlatformCode::ANDROID;
  }
  ~TouchPlay() override {
    nightpaw::GameSessionData::CurrentPlatform = platform;
    np::Prefs::Close();
    fs::remove(prefs);
  }
  const fs::path prefs = fs::temp_directory_path() / ("nightpaw-touch-walk-" + std::to_string(::getpid()) + ".json");
  int platform = 0;
};

TEST_F(TouchPlay, WalksAndLooksWithTheTouchControls) {
  np::ProjectSettings::Load();
  ASSERT_TRUE(world.GetSystem<np::SceneManager>().LoadScene("Game"));
  std::vector<std::string> errors;
  auto driver = std::make_unique<np::walk::Driver>(np::walk::ParseScript(
      "wait 1\ngoto LivingRoom/Furniture/SofaBase\ngoto Bedroom/Bed\nlook Bedroom/Bed\n"
      "expect sees Bedroom/Bed\n",
      "touch", errors));
  ASSERT_TRUE(errors.empty());
  // The reference is taken before ownership moves to the input system; the driver itself stays at
  // the same address, so its outcome and report can still be read.
  np::walk::Driver& d = *driver;
  auto& input = world.GetSystem<np::InputSystem>();
  input.AddSource(std::move(driver));
  world.Step();
  auto players = world.FindComponents<nightpaw::FPSControllerPlayer>();
  ASSERT_EQ(players.size(), 1u);
  ASSERT_EQ(players[0]->_typesFPSActive, nightpaw::TypesFPS::TouchPad) << "the phone build plays with the touch controls";
  bool mouseMoved = false, lookFinger = false;
  world.StepUntil(
      [&] {
        // Both flags latch, because a mouse movement or a look finger may last only some frames
        // and be gone when the script ends.
        mouseMoved = mouseMoved || input.mouseDelta() != np::Vec2(0);
        lookFinger = lookFinger || players[0]->RightFingerId() == np::walk::Hands::kLookFinger;
        return d.outcome() != np::walk::Driver::Outcome::Running;
      },
      60 * 120);
  // If the limit of 60 * 120 = 7200 is reached first, the outcome is still Running and this check
  // fails with the driver's report.
  EXPECT_EQ(d.outcome(), np::walk::Driver::Outcome::Passed) << d.report();
  EXPECT_TRUE(lookFinger) << "the view turned without a look finger";
  EXPECT_FALSE(mouseMoved);
}

}  // namespace
