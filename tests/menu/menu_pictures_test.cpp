// The menus drawn in a hidden window (the test script runs this under Xvfb), in English and in
// Arabic; the pictures are kept in the generated folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/scene_manager.hpp"
#include "localization/localized_text.hpp"
#include "ui/settings/setting_menus.hpp"
#include "session/game_prefs.hpp"
#include "session/start_cut_scene_manager.hpp"
#include "ui/prompts.hpp"
#include "ui/ui_interfaces.hpp"
#include "support/localized_world.hpp"
#include "support/picture_window.hpp"

namespace nightpaw {
namespace {

// Draws menu scenes in a window and judges them by sampling pixels at fractions of the picture.
// The window's callback replaces the fixture's picture with the frame it receives, so a test
// changes something, steps the world and then samples. Show does this for a scene and a language
// and also saves the file. The checks compare against thresholds or between two places, not
// against exact colours.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Brightness at a fraction of the picture (x from the left, y from the top).
  float LumaAt(float fx, float fy) const {
    // The clamp keeps the far edge inside: with a width of 1280, a fraction of 1 gives 1280 and
    // becomes 1279. The picture must not be empty, as the upper bound would then be -1.
    const int x = std::clamp(static_cast<int>(fx * width), 0, width - 1);
    const int y = std::clamp(static_cast<int>(fy * height), 0, height - 1);
    // Rows lie one after another with four bytes to a pixel: in a picture 100 wide, x 10 and y 2
    // give (200 + 10) * 4 = byte 840.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    // The three weights add up to 1, so white gives 1 and black gives 0.
    return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
  }
  // Same lookup as LumaAt, but the channels stay apart so that a test can tell a red button from a
  // grey one.
  np::Vec3 At(float fx, float fy) const {
    const int x = std::clamp(static_cast<int>(fx * width), 0, width - 1);
    const int y = std::clamp(static_cast<int>(fy * height), 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return np::Vec3(p[0], p[1], p[2]) / 255.0f;
  }
  // Share of bright pixels (text) in a band of rows, between two fractions of the width.
  float BrightShare(float top, float bottom, float left = 0, float right = 1) const {
    int bright = 0, all = 0;
    // Both loops advance by about one pixel, and the inner one counts the sample in its step
    // expression. A band with no area leaves the count at zero and returns 0 instead of dividing.
    for (float y = top; y < bottom; y += 1.0f / height)
      for (float x = left; x < right; x += 1.0f / width, ++all)
        if (LumaAt(x, y) > 0.5f) ++bright;
    return all ? static_cast<float>(bright) / all : 0;
  }
};

class MenuPictureTest : public test::LocalizedWorldTest {
 protected:
  void SetUp() override {
    // The callback keeps a pointer to this fixture and copies the pixels, so picture stays valid
    // after the frame's buffer is gone.
    np::test::OpenPictureWindow(world, [this](int w, int h, const std::vector<uint8_t>& px) { picture = {w, h, px}; });
    // A skip or a fatal failure inside the helper returns from the helper alone, so SetUp has to
    // look for it and stop by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(np::ProjectSettings::Load());
  }

  // Loads a scene in a language and lets its starting panel go; saves the picture.
  void Show(const std::string& scene, std::string_view lang, const std::string& file) {
    // The language comes first so that the scene's texts find it loaded in their first frame.
    LoadLanguage(lang);
    ASSERT_TRUE(np::SceneManager::Get().LoadScene(scene));
    world.StepSeconds(1.6);
    const std::string dir = np::test::GeneratedDir() + "/test-pictures";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(world.GetSystem<np::RenderSystem>().RequestScreenshot(dir + "/" + file));
    world.Step();
    ASSERT_GT(picture.width, 0);
  }
  Picture picture;
};

// Warm, bright pixels: lit windows.
float WarmShare(const Picture& p) {
  // A pixel counts when red is above 170 and more than 70 above blue: (200, 180, 100) does, while
  // a plain grey (200, 200, 200) does not.
  int warm = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    if (p.rgba[i] > 170 && p.rgba[i] > p.rgba[i + 2] + 70) ++warm;
  return static_cast<float>(warm) / static_cast<float>(p.rgba.size() / 4);
}

TEST_F(MenuPictureTest, TheFirstMinuteShowsTheNameThenTheHouseAtNightAndSkipsToTheMenu) {
  LoadLanguage("EN");
  auto& scenes = np::SceneManager::Get();
  ASSERT_TRUE(scenes.LoadScene("PreloadScene"));
  world.StepFrames(2);
  ASSERT_GT(picture.width, 0);
  EXPECT_GT(picture.BrightShare(0.35f, 0.55f, 0.2f, 0.8f), 0.05f) << "the game's name, not a black screen";
  EXPECT_LT(picture.LumaAt(0.05f, 0.9f), 0.05f) << "on a dark screen";

  ASSERT_TRUE(world.StepUntil([&] { return scenes.activeSceneName() == "StartScene"; }, 60 * 5));
  world.StepSeconds(2);
  const std::string dir = np::test::GeneratedDir() + "/test-pictures";
  std::filesystem::create_directories(dir);
  world.GetSystem<np::RenderSystem>().SaveScreenshot(dir + "/opening.png");
  EXPECT_GT(WarmShare(picture), 0.005f) << "the house's lit windows";
  EXPECT_LT(picture.LumaAt(0.9f, 0.08f), 0.1f) << "a night sky";

  auto managers = world.FindComponents<StartCutSceneManager>();
  ASSERT_EQ(managers.size(), 1u);
  managers.front()->Skip();
  EXPECT_TRUE(world.StepUntil([&] { return scenes.activeSceneName() == "MenuScene"; }, 60 * 5)) << "skipped to the menu";
}

TEST_F(MenuPictureTest, MainMenuInEnglishAndArabic) {
  for (const char* lang : {"EN", "AR"}) {
    SCOPED_TRACE(lang);
    Show("MenuScene", lang, std::string("menu_") + lang + ".png");
    EXPECT_LT(picture.LumaAt(0.05f, 0.95f), 0.05f) << "a dark screen";
    // Both samples lie on the same row, so the check is about contrast with the background and not
    // about how bright the whole screen is.
    EXPECT_GT(picture.LumaAt(0.5f, 0.4f), picture.LumaAt(0.2f, 0.4f) + 0.05f) << "the play button stands out";
    EXPECT_GT(picture.BrightShare(0.1f, 0.25f, 0.25f, 0.75f), 0.05f) << "the title";
    EXPECT_GT(picture.BrightShare(0.36f, 0.46f, 0.42f, 0.58f), 0.02f) << "the play button's label";
  }
}

TEST_F(MenuPictureTest, DaySelectionRunsRightToLeftInArabic) {
  // With day 1 saved only its button is open and therefore brighter. The side on which the
  // brighter button lies thus shows the direction of the row.
  np::Prefs::Get().SetInt(PrefKeys::SavedDay, 1);
  struct Case {
    const char* lang;
    float dayOneAt;  // fraction of the width where the first day's button lies
    float dayFourAt;
  };
  for (const Case& c : {Case{"EN", 0.2f, 0.8f}, Case{"AR", 0.8f, 0.2f}}) {
    SCOPED_TRACE(c.lang);
    Show("DayMenuScene", c.lang, std::string("days_") + c.lang + ".png");
    EXPECT_GT(picture.LumaAt(c.dayOneAt, 0.4f), picture.LumaAt(c.dayFourAt, 0.4f) + 0.03f) << "only day 1 is open";
  }
}

TEST_F(MenuPictureTest, LanguageWindowAndDifficulty) {
  Show("MenuScene", "EN", "menu_EN.png");
  auto menus = world.FindComponents<SettingMenu>();
  ASSERT_EQ(menus.size(), 1u);
  menus[0]->ShowSettingPanel();
  world.Step();
  auto openers = world.FindComponents<OpenerLangPanel>();
  ASSERT_EQ(openers.size(), 1u);
  openers[0]->OpenLangWindow();
  world.StepFrames(3);
  const std::string dir = np::test::GeneratedDir() + "/test-pictures";
  ASSERT_TRUE(world.GetSystem<np::RenderSystem>().RequestScreenshot(dir + "/menu_language_window.png"));
  world.Step();
  EXPECT_LT(picture.LumaAt(0.1f, 0.5f), 0.02f) << "the window dims the menu";
  // White and grey have nearly equal channels, so red minus green tells the marked button from the
  // others whatever their brightness.
  const np::Vec3 english = picture.At(0.3f, 0.26f), russian = picture.At(0.7f, 0.26f);
  EXPECT_GT(english.r, english.g + 0.15f) << "the current language's button is red";
  EXPECT_LT(std::abs(russian.r - russian.g), 0.05f) << "the others are not";

  // This picture is just saved; nothing is sampled beyond the check in Show that a frame arrived.
  Show("DifficultyScene", "RU", "difficulty_RU.png");
}

TEST_F(MenuPictureTest, SettingsPanelInEnglishAndArabic) {
  for (const char* lang : {"EN", "AR"}) {
    SCOPED_TRACE(lang);
    Show("MenuScene", lang, std::string("menu_") + lang + ".png");
    auto menus = world.FindComponents<SettingMenu>();
    ASSERT_EQ(menus.size(), 1u);
    menus[0]->ShowSettingPanel();
    world.StepFrames(3);
    const std::string dir = np::test::GeneratedDir() + "/test-pictures";
    ASSERT_TRUE(world.GetSystem<np::RenderSystem>().RequestScreenshot(dir + "/menu_settings_" + lang + ".png"));
    world.Step();
    // This is the same band in which the main menu test demands a share above 0.05 for the title,
    // so the two limits belong together and should move together.
    EXPECT_LT(picture.BrightShare(0.1f, 0.25f, 0.25f, 0.75f), 0.05f) << "the panel covers the title";
    EXPECT_GT(picture.BrightShare(0.22f, 0.32f, 0.05f, 0.45f), 0.01f) << "the first slider's label";
    // The same two points serve both languages, so this row of buttons is expected to keep its
    // order in Arabic.
    const np::Vec3 high = picture.At(0.88f, 0.64f), low = picture.At(0.77f, 0.64f);
    EXPECT_GT(high.r, high.g + 0.15f) << "the chosen graphics level is red";
    EXPECT_LT(std::abs(low.r - low.g), 0.08f) << "the other is not";
  }
}

// A minimal item for the prompt: it has no name for tips and gives "reward_error" as the key of
// the message to show.
struct Door : IUIItem {
  TextKey GetNameForTips() override { return {}; }
  std::string CheckDoneTasks() override { return "reward_error"; }
  int UIItemId() const override { return 1; }
};

TEST_F(MenuPictureTest, PromptWindowInArabic) {
  // Show first saves the bare scene under this name; the later request writes the same file again
  // with the prompt in it.
  Show("DayMenuScene", "AR", "prompt_AR.png");
  std::string error;
  np::GameObject* group = np::Instantiate(np::TemplateRef{"templates/ui/prompt_group.json",
                                                           np::SceneLoader::LoadTemplate("templates/ui/prompt_group.json", error)});
  ASSERT_NE(group, nullptr) << error;
  Door door;
  group->GetComponent<SimplePromptCanvasUIGroup>()->ShowUnCashMessage(door);
  world.StepFrames(2);
  const std::string dir = np::test::GeneratedDir() + "/test-pictures";
  ASSERT_TRUE(world.GetSystem<np::RenderSystem>().RequestScreenshot(dir + "/prompt_AR.png"));
  world.Step();
  EXPECT_GT(picture.BrightShare(0.1f, 0.3f, 0.2f, 0.7f), 0.01f) << "the message";
}

}  // namespace
}  // namespace nightpaw
