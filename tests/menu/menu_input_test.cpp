// The main menu answers a finger, the mouse and the keyboard (arrows and Enter, as a gamepad's
// d-pad and A button do).
#include <gtest/gtest.h>

#include "engine/input/scripted_input.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/rect_transform.hpp"
#include "session/menus/play_button.hpp"
#include "support/localized_world.hpp"

namespace nightpaw {
namespace {

// Feeds scripted input to the loaded main menu and asks the play button whether it was pressed.
// The constructor loads the scene and lets it settle; a test then writes a script, adds it as an
// input source and steps past its last event.
class MenuInputTest : public test::LocalizedWorldTest {
 protected:
  MenuInputTest() {
    EXPECT_TRUE(np::ProjectSettings::Load());
    LoadLanguage("EN");
    EXPECT_TRUE(np::SceneManager::Get().LoadScene("MenuScene"));
    world.StepSeconds(1.6);  // the starting panel goes
  }
  void Play(const std::string& script) {
    std::vector<std::string> errors;
    auto input = np::ScriptedInput::Parse(script, errors);
    // A script that does not parse ends this helper alone; the calling test goes on without the
    // input.
    ASSERT_TRUE(errors.empty()) << errors.front();
    world.GetSystem<np::InputSystem>().AddSource(std::move(input));
  }
  bool PlayPressed() {
    auto buttons = world.FindComponents<ButtonWithAdsSystemWaiter>();
    return !buttons.empty() && buttons.front()->Pressed();
  }
  np::Vec2 CentreOf(const std::string& name) {
    np::GameObject* g = world.FindObject(name);
    EXPECT_NE(g, nullptr) << name;
    // EXPECT_NE does not stop the test, so a missing object falls back to an empty rectangle and
    // the point 0, 0.
    const np::UiRect r = g ? g->GetComponent<np::RectTransform>()->screenRect() : np::UiRect{};
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

TEST_F(MenuInputTest, KeyboardMovesToPlayAndEnterPressesIt) {
  // Script frames are counted from the world's start, hence the offset: at frame 100 the keys come
  // at 102 and 105, and eight steps reach 108.
  const long f = static_cast<long>(world.frame());
  Play("f" + std::to_string(f + 2) + " press down\nf" + std::to_string(f + 5) + " press return\n");
  world.StepFrames(8);
  EXPECT_TRUE(PlayPressed());
}

TEST_F(MenuInputTest, AFingerOrTheMouseOnPlayPressesIt) {
  for (const std::string device : {"touch", "mouse"}) {
    SCOPED_TRACE(device);
    world.GetSystem<np::InputSystem>().SetMouseActsAsTouch(true);  // as the desktop window sets it
    const np::Vec2 c = CentreOf("Play");
    const long f = static_cast<long>(world.frame());
    const std::string at = std::to_string(static_cast<int>(c.x)) + " " + std::to_string(static_cast<int>(c.y));
    // The mouse has to move onto the button a frame before it goes down; both gestures end within
    // the eight frames stepped below.
    Play(device == "touch" ? "f" + std::to_string(f + 2) + " touch 1 down " + at + "\nf" + std::to_string(f + 4) +
                                 " touch 1 up " + at + "\n"
                           : "f" + std::to_string(f + 2) + " mouse move " + at + "\nf" + std::to_string(f + 3) +
                                 " mouse down 0\nf" + std::to_string(f + 5) + " mouse up 0\n");
    world.StepFrames(8);
    EXPECT_TRUE(PlayPressed());
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("MenuScene"));  // a fresh menu for the next device
    world.StepSeconds(1.6);
  }
}

}  // namespace
}  // namespace nightpaw
