// The interface in the house drawn in a hidden window (the test script runs this under Xvfb), in
// English and Arabic, on a tall phone with a notch and on a desktop screen: the view with its
// controls, the pause panel, the settings window and (on the desktop) the keys panel. Each
// picture is checked by a readability audit (targets of 48 dp, texts of 12 sp, nothing
// off-screen or outside the safe area, no two controls on top of each other) and kept in the
// generated folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/input/input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/joystick.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "items/hand/hand_player.hpp"
#include "platform/platform.hpp"
#include "player/controls.hpp"
#include "session/game_session_data.hpp"
#include "sim/walk/driver.hpp"
#include "support/localized_world.hpp"
#include "support/picture_window.hpp"
#include "ui/settings/key_panel.hpp"
#include "ui/settings/pause_panel.hpp"
#include "ui/settings/setting_menus.hpp"

namespace nightpaw {
namespace {

struct Screen {
  const char* name;
  int width, height;
  float pixelsPerDp;
  np::UiRect safeArea;
  int platform;  // the build the screen stands for: its controls differ
};

class InterfacePictureTest : public test::LocalizedWorldTest {
 protected:
  void Open(const Screen& screen) {
    np::test::OpenPictureWindow(world, [this](int w, int h, const std::vector<uint8_t>&) { drawn = {w, h}; }, screen.width, screen.height);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(np::ProjectSettings::Load());
    np::UiSystem::Get().SetSafeArea(screen.safeArea);
    GameSessionData::Reset();
    GameSessionData::CurrentDay = 1;
    GameSessionData::CurrentPlatform = screen.platform;
  }
  ~InterfacePictureTest() override { GameSessionData::Reset(); }

  void Save(const std::string& file) {
    const std::string dir = np::test::GeneratedDir() + "/test-pictures";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(world.GetSystem<np::RenderSystem>().RequestScreenshot(dir + "/" + file));
    world.Step();
    EXPECT_GT(drawn.x, 0);
  }

  static bool Inside(const np::UiRect& inner, const np::UiRect& outer) {
    constexpr float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
  }
  static std::string PathOf(const np::Component& c) {
    std::string path = c.gameObject().name();
    for (const np::Transform* t = c.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
  }
  static bool Shown(const np::Component& c) {
    const np::RectTransform* rt = c.GetComponent<np::RectTransform>();
    const np::Canvas* canvas = rt ? rt->canvas() : nullptr;
    return c.isActiveAndEnabled() && canvas && canvas->isActiveAndEnabled();
  }

  // The engine's audit, and what it cannot see: controls and texts off the screen or outside the
  // safe area, and controls lying over one another on the same canvas.
  void Audit(const Screen& screen, const std::string& what) {
    SCOPED_TRACE(what);
    world.Step();
    for (const auto& problem : np::UiSystem::Get().Audit(screen.pixelsPerDp)) ADD_FAILURE() << problem;
    std::vector<const np::Selectable*> controls;
    for (const np::Selectable* s : world.FindComponents<np::Selectable>())
      if (Shown(*s) && s->interactable()) controls.push_back(s);
    for (const np::Selectable* s : controls) {
      const np::UiRect r = s->rectTransform()->screenRect();
      EXPECT_TRUE(Inside(r, screen.safeArea)) << PathOf(*s) << " lies outside the safe area";
    }
    for (const np::Text* t : world.FindComponents<np::Text>()) {
      if (!Shown(*t) || t->text().empty()) continue;
      EXPECT_TRUE(Inside(t->rectTransform()->screenRect(), screen.safeArea)) << PathOf(*t) << " (\"" << t->text() << "\") lies outside the safe area";
    }
    for (size_t i = 0; i < controls.size(); ++i)
      for (size_t j = i + 1; j < controls.size(); ++j) {
        if (controls[i]->rectTransform()->canvas() != controls[j]->rectTransform()->canvas()) continue;
        const np::UiRect overlap = controls[i]->rectTransform()->screenRect().Intersect(controls[j]->rectTransform()->screenRect());
        EXPECT_FALSE(overlap.width > 1 && overlap.height > 1) << PathOf(*controls[i]) << " overlaps " << PathOf(*controls[j]);
      }
  }

  // Plays `steps` through the player's input until they pass (or fail, or a minute of play).
  void Walk(const std::string& steps) {
    std::vector<std::string> errors;
    auto owned = std::make_unique<np::walk::Driver>(np::walk::ParseScript(steps, "pictures", errors));
    ASSERT_TRUE(errors.empty()) << errors.front();
    np::walk::Driver& driver = *owned;
    auto& input = world.GetSystem<np::InputSystem>();
    input.AddSource(std::move(owned));
    world.StepUntil([&] { return driver.outcome() != np::walk::Driver::Outcome::Running; }, 60 * 60);
    EXPECT_EQ(driver.outcome(), np::walk::Driver::Outcome::Passed) << driver.report();
    input.RemoveSource(&driver);
  }

  // The house once the wake-up has handed the controls over and the player, walked up to the bed,
  // looks at it (so the use button shows), in one language; then the pause panel and the
  // settings window opened through the pause button, as a player does.
  void PlayTheInterface(const Screen& screen, std::string_view lang) {
    LoadLanguage(lang);
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    Walk("goto Bedroom/Bed\nlook Bedroom/Bed\nexpect sees Bedroom/Bed\n");
    const std::string suffix = std::string("_") + screen.name + "_" + std::string(lang) + ".png";
    ExpectControlsShown(screen);
    Audit(screen, "the view");
    Save("house" + suffix);

    auto buttons = world.FindComponents<PauseButtonInGame>();
    ASSERT_EQ(buttons.size(), 1u);
    buttons[0]->Button()->Press();
    world.StepFrames(3);
    ASSERT_EQ(world.FindComponents<PausePanel>().size(), 1u);
    Audit(screen, "the pause panel");
    Save("pause" + suffix);

    auto settings = world.FindComponents<SettingsButtonInGame>();
    ASSERT_EQ(settings.size(), 1u);
    settings[0]->Button()->Press();
    world.StepFrames(3);
    ASSERT_EQ(world.FindComponents<SettingContent>().size(), 1u);
    Audit(screen, "the settings window");
    Save("settings" + suffix);

    // The keys panel is for keyboards: its button is there on the desktop only.
    auto keys = world.FindComponents<KeysButton>();
    ASSERT_EQ(keys.size(), screen.platform == PlatformCode::STANDALONE ? 1u : 0u);
    if (keys.empty()) return;
    keys[0]->GetComponent<np::Button>()->Press();
    world.StepFrames(3);
    ASSERT_EQ(world.FindComponents<KeyRemapPanel>().size(), 1u);
    Audit(screen, "the keys panel");
    Save("keys" + suffix);
  }

  // Both show the crouch button and the use button (the player looks at the bed); a phone also
  // the stick, and only a desktop the keys' hints.
  void ExpectControlsShown(const Screen& screen) {
    const bool phone = screen.platform != PlatformCode::STANDALONE;
    auto shown = [](const np::Component* c) { return c && Shown(*c); };
    auto sticks = world.FindComponents<np::FixedJoystick>();
    ASSERT_EQ(sticks.size(), 1u);
    EXPECT_TRUE(shown(sticks[0]) || !phone) << "the joystick ring";
    auto crouch = world.FindComponents<CrounchButton>();
    ASSERT_EQ(crouch.size(), 1u);
    EXPECT_TRUE(shown(crouch[0]->ImageButton())) << "the crouch button";
    auto use = world.FindComponents<HandButton>();
    ASSERT_EQ(use.size(), 1u);
    EXPECT_TRUE(use[0]->IsOn) << "the use button while the bed is in sight";
    auto hints = world.FindComponents<KeyBoardListener>();
    EXPECT_EQ(hints.empty(), phone) << "key hints are for keyboards";
  }

  np::Vec2 drawn{0};
};

// 19.5:9 in landscape, the notch on the left edge.
const Screen kPhone{"phone", 1560, 720, 2.0f, {80, 0, 1480, 720}, PlatformCode::ANDROID};
const Screen kDesktop{"desktop", 1280, 720, 1.0f, {0, 0, 1280, 720}, PlatformCode::STANDALONE};

TEST_F(InterfacePictureTest, OnATallPhoneWithANotchInEnglishAndArabic) {
  Open(kPhone);
  if (IsSkipped() || HasFatalFailure()) return;
  for (const char* lang : {"EN", "AR"}) {
    SCOPED_TRACE(lang);
    PlayTheInterface(kPhone, lang);
  }
}

TEST_F(InterfacePictureTest, OnADesktopScreenInEnglishAndArabic) {
  Open(kDesktop);
  if (IsSkipped() || HasFatalFailure()) return;
  for (const char* lang : {"EN", "AR"}) {
    SCOPED_TRACE(lang);
    PlayTheInterface(kDesktop, lang);
  }
}

}  // namespace
}  // namespace nightpaw
