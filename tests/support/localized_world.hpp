// A deterministic world with a preference store of its own and the language manager loaded in
// one language, for tests of anything that shows localized text. Link np_game.
#pragma once
#include <string>

#include "engine/scene/field_codecs.hpp"
#include "localization/localization_manager.hpp"
#include "platform/device_info.hpp"
#include "support/scoped_prefs.hpp"
#include "support/test_world.hpp"

namespace nightpaw::test {

class LocalizedWorldTest : public np::test::WorldTest {
 protected:
  LocalizedWorldTest() {
    np::Assets::SetDefaultRootsFromEnvironment();
    DeviceInfo::SetSystemLanguageCode(SystemLanguage::English);
  }
  ~LocalizedWorldTest() override { DeviceInfo::SetSystemLanguageCode(std::nullopt); }

  // Starts the manager with `code` stored as the player's choice and waits for the file.
  LocalizationManager& LoadLanguage(std::string_view code) {
    np::Prefs::Get().SetInt(LocalizationManager::LANG, LocalizationManager::SystemLanguageOf(code));
    if (!manager_) manager_ = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    else manager_->RepeatLoadLocalizedText(std::string(code));
    LocalizationManager* m = manager_.Get();
    EXPECT_TRUE(world.StepUntil([m] { return m->IsReady(); }, 30));
    return *m;
  }

  np::test::ScopedPrefs prefs;
  np::Ref<LocalizationManager> manager_;
};

}  // namespace nightpaw::test
