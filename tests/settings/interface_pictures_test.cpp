// The interface in the house drawn in a hidden window (the test script runs this under Xvfb), in
// English and Arabic, on a tall phone with a notch and on a desktop screen: the view with its
// controls, the pause panel and the settings window. Each picture is checked by a readability
// audit (targets of 48 dp, texts of 12 sp, nothing off-screen or outside the safe area, no two
// controls on top of each other) and kept in the generated folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "session/game_session_data.hpp"
#include "support/localized_world.hpp"
#include "ui/settings/pause_panel.hpp"
#include "ui/settings/setting_menus.hpp"

namespace nightpaw {
namespace {

struct Screen {
  const char* name;
  int width, height;
  float pixelsPerDp;
  np::UiRect safeArea;
};

class InterfacePictureTest : public test::LocalizedWorldTest {
 protected:
  void Open(const Screen& screen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test script starts Xvfb)";
    np::WindowOptions o;
    o.hidden = true;
    o.width = screen.width;
    o.height = screen.height;
    ASSERT_TRUE(np::Window::Open(world, o)) << np::Log::Entries().back().message;
    world.GetSystem<np::RenderSystem>().onFrameDrawn = [this](int w, int h, const std::vector<uint8_t>&) { drawn = {w, h}; };
    ASSERT_TRUE(np::ProjectSettings::Load());
    np::UiSystem::Get().SetSafeArea(screen.safeArea);
    GameSessionData::Reset();
    GameSessionData::CurrentDay = 1;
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

  // The house after its loading panel and the first day's window, in one language; then the
  // pause panel and the settings window opened through the pause button, as a player does.
  void PlayTheInterface(const Screen& screen, std::string_view lang) {
    LoadLanguage(lang);
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.StepSeconds(5.5);
    const std::string suffix = std::string("_") + screen.name + "_" + std::string(lang) + ".png";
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
  }

  np::Vec2 drawn{0};
};

// 19.5:9 in landscape, the notch on the left edge.
const Screen kPhone{"phone", 1560, 720, 2.0f, {80, 0, 1480, 720}};
const Screen kDesktop{"desktop", 1280, 720, 1.0f, {0, 0, 1280, 720}};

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
