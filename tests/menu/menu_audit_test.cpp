// Every menu stays usable on small and large phones: touch targets of at least 48 dp and texts of
// at least 12 sp, with the language window open too.
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui_system.hpp"
#include "localization/localized_text.hpp"
#include "ui/settings/setting_menus.hpp"
#include "session/game_prefs.hpp"
#include "support/localized_world.hpp"

namespace nightpaw {
namespace {

class MenuAuditTest : public test::LocalizedWorldTest {
 protected:
  MenuAuditTest() {
    EXPECT_TRUE(np::ProjectSettings::Load());
    np::Prefs::Get().SetInt(PrefKeys::SavedDay, 4);  // every day button interactable
    LoadLanguage("EN");
  }
};

TEST_F(MenuAuditTest, TouchTargetsAndTextsAreLargeEnough) {
  struct Screen {
    const char* name;
    np::Vec2 pixels;
    float pixelsPerDp;
  };
  const Screen screens[] = {
      {"small phone", {1600, 720}, 2.0f},
      {"tall phone", {2400, 1080}, 2.75f},
      {"tablet", {2048, 1536}, 2.0f},
      {"desktop", {1280, 720}, 1.0f},
  };
  for (const char* scene : {"MenuScene", "DifficultyScene", "DayMenuScene"}) {
    ASSERT_TRUE(np::SceneManager::Get().LoadScene(scene));
    world.StepSeconds(1.6);
    if (std::string(scene) == "MenuScene") {
      // The language window opens from the settings panel, which is audited on the way.
      auto menus = world.FindComponents<SettingMenu>();
      ASSERT_EQ(menus.size(), 1u);
      menus[0]->ShowSettingPanel();
      world.Step();
      for (const auto& s : screens) {
        SCOPED_TRACE(std::string("the settings panel on a ") + s.name);
        world.GetSystem<np::InputSystem>().FeedScreenSize(s.pixels);
        for (const auto& problem : np::UiSystem::Get().Audit(s.pixelsPerDp)) ADD_FAILURE() << problem;
      }
      auto openers = world.FindComponents<OpenerLangPanel>();
      ASSERT_EQ(openers.size(), 1u);
      openers[0]->OpenLangWindow();
      world.Step();
    }
    for (const auto& s : screens) {
      SCOPED_TRACE(std::string(scene) + " on a " + s.name);
      world.GetSystem<np::InputSystem>().FeedScreenSize(s.pixels);
      for (const auto& problem : np::UiSystem::Get().Audit(s.pixelsPerDp)) ADD_FAILURE() << problem;
    }
  }
}

}  // namespace
}  // namespace nightpaw
