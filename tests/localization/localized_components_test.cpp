// Components beside texts: the localized key, Russian-only content and the product name.
#include <gtest/gtest.h>

#include "engine/ui/text.hpp"
#include "localization/localized_text.hpp"
#include "support/localized_world.hpp"

namespace nightpaw {
namespace {

using LocalizedComponentsTest = test::LocalizedWorldTest;

// Each test makes a fresh object in the test world, adds the component under test, steps the world
// once and compares what is left with the expected result. The language or the device's language
// is set before the object exists, so the component meets it from the start.
TEST_F(LocalizedComponentsTest, LocalizedTextShowsItsKeyInTheCurrentLanguage) {
  struct Case {
    std::string lang;
    std::string key;
    std::string shown;
  };
  const Case cases[] = {
      {"RU", "menu_play", "\u0418\u0433\u0440\u0430\u0442\u044c"},
      {"FR", "menu_quit", "Quitter"},
      {"EN", "no_such_key", "no_such_key"},
      {"EN", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang + " " + c.key);
    LoadLanguage(c.lang);
    np::GameObject* g = world.CreateObject("Label");
    auto* text = g->AddComponent<np::Text>();
    text->SetText("authored");
    // The key arrives after AddComponent has returned, so the lookup has to happen later, by the
    // end of the next step. The empty key must still replace "authored" with an empty text.
    g->AddComponent<LocalizedText>()->key = c.key;
    world.Step();
    EXPECT_EQ(text->text(), c.shown);
  }
}

TEST_F(LocalizedComponentsTest, RussianContentStaysOnlyOnRussianDevices) {
  for (const int device : {SystemLanguage::Russian, SystemLanguage::English, SystemLanguage::Unknown}) {
    SCOPED_TRACE(device);
    DeviceInfo::SetSystemLanguageCode(device);
    np::Ref<np::GameObject> g = world.CreateObject("VkLink");
    g->AddComponent<RuContent>();
    // Off a Russian device the object is already inactive when AddComponent returns, and after one
    // step the Ref reads as false because the object is gone. Unknown counts as not Russian.
    EXPECT_EQ(g->activeSelf(), device == SystemLanguage::Russian);
    world.Step();
    EXPECT_EQ(static_cast<bool>(g), device == SystemLanguage::Russian);
  }
}

TEST_F(LocalizedComponentsTest, TextReplacerPutsInTheProductName) {
  const std::pair<std::string, std::string> cases[] = {
      {"Thank you for playing {product}!", "Thank you for playing Nightpaw!"},
      {"{product} - {product}", "Nightpaw - Nightpaw"},
      {"no placeholder", "no placeholder"},
  };
  for (const auto& [authored, shown] : cases) {
    np::GameObject* g = world.CreateObject("Credits");
    auto* text = g->AddComponent<np::Text>();
    text->SetText(authored);
    g->AddComponent<TextReplacer>();
    world.Step();
    EXPECT_EQ(text->text(), shown);
  }
}

}  // namespace
}  // namespace nightpaw
