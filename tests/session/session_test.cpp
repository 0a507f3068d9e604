// Difficulty hand-out, mode tabs and the preference keys that carry rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs/prefs.hpp"
#include "session/difficulty.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "session/mode_tabs.hpp"
#include "session/scene_controller.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

using test::GameTest;

// Receives the profile the way the player's components do: subscribe at creation, leave inside
// the handler.
class ProfileListener : public np::Component {
 public:
  // Has to be assigned before Listen() or OnSetting() runs, as both reach the event through it.
  np::Ref<DifficultyManager> manager;
  // One entry for each delivery: the size tells how often a profile arrived and the value tells
  // which one, so {4} means the hard profile, once.
  std::vector<int> lives;
  void Listen() { manager->CreatingSetting.Subscribe(this, &ProfileListener::OnSetting); }
  void OnSetting(const DifficultyScriptableObj& profile) {
    // The subscription is dropped while the event is still being raised, so raising it has to cope
    // with a subscriber that leaves in the middle. After this line the listener records nothing
    // more unless Listen() is called again.
    manager->CreatingSetting.Unsubscribe(this, &ProfileListener::OnSetting);
    lives.push_back(profile.PlayerLivesCount);
  }
};

// Builds a profile in memory whose other fields keep their defaults, so the number of lives alone
// identifies it in the tests below.
std::shared_ptr<DifficultyScriptableObj> ProfileWithLives(int lives) {
  auto p = std::make_shared<DifficultyScriptableObj>();
  p->PlayerLivesCount = lives;
  return p;
}

class DifficultyTest : public GameTest {
 protected:
  DifficultyManager* MakeManager() {
    // Each call creates another GameManager object in the same world, so a loop over several modes
    // gets a manager that carries nothing over from the case before.
    auto* manager = world.CreateObject("GameManager")->AddComponent<DifficultyManager>();
    // Lives tell the profiles apart: ghost 1, easy 2, normal 3, hard 4.
    manager->_ghostMode.Set(ProfileWithLives(1));
    manager->_easyMode.Set(ProfileWithLives(2));
    manager->_normalMode.Set(ProfileWithLives(3));
    manager->_hardMode.Set(ProfileWithLives(4));
    // The expected lives of 1 to 4 come from the profiles set above, not from a file at this path.
    manager->_ghostMode.path = manager->_easyMode.path = manager->_normalMode.path = manager->_hardMode.path = "set";
    return manager;
  }
};

TEST_F(DifficultyTest, EachModeValueHandsOutItsProfileAndOthersTheGhostProfile) {
  // Modes 1 to 4 select ghost, easy, normal and hard. The values 0, 5 and -1 name no mode and fall
  // back to the ghost profile, hence 1 life for each of them.
  const struct {
    int mode;
    int lives;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {-1, 1}};
  for (const auto& c : cases) {
    // The mode is written before the manager exists and the world is never stepped here:
    // GetCurrentDifficulty() must answer from the session value alone, without waiting for the
    // first frame.
    GameSessionData::CurrentValueDifficulty = c.mode;
    DifficultyManager* manager = MakeManager();
    EXPECT_EQ(manager->GetCurrentDifficulty().PlayerLivesCount, c.lives) << "mode " << c.mode;
  }
}

TEST_F(DifficultyTest, ProfileGoesOutOnceOnTheFirstFrameToThoseWhoSubscribedAtCreation) {
  // Hard is chosen because its 4 lives cannot be mistaken for the ghost profile that an unknown
  // mode would give.
  GameSessionData::CurrentValueDifficulty = GameSessionData::HardMode;
  DifficultyManager* manager = MakeManager();
  auto* early = manager->gameObject().AddComponent<ProfileListener>();
  early->manager = manager;
  early->Listen();
  EXPECT_TRUE(early->lives.empty()) << "nothing before the first frame";
  world.Step();
  // Joins after the step that raised the event. The five further frames would show a second
  // delivery, so an empty list means that latecomers are not served by the event.
  auto* late = manager->gameObject().AddComponent<ProfileListener>();
  late->manager = manager;
  late->Listen();
  world.StepFrames(5);
  EXPECT_EQ(early->lives, std::vector<int>{4});
  EXPECT_TRUE(late->lives.empty());
}

TEST_F(DifficultyTest, AuthoredProfilesLoadCleanlyAndGetHarderWithTheMode) {
  std::vector<DifficultyScriptableObj> modes;
  for (const char* name : {"ghost", "easy", "normal", "hard"}) {
    std::vector<std::string> errors;
    // The error list is created anew for each file, so a message is reported under the name of the
    // file it belongs to.
    modes.push_back(DifficultyScriptableObj::FromJsonFile(std::string("difficulty/") + name + ".json", errors));
    EXPECT_TRUE(errors.empty()) << name << ": " << (errors.empty() ? "" : errors.front());
  }
  // Index 0 is the ghost profile, which has no place in the order of difficulty. Starting at 2
  // compares normal with easy first, then hard with normal; reordering the names above would
  // change the pairs.
  for (size_t i = 2; i < modes.size(); ++i) {  // easy -> normal -> hard
    const auto& softer = modes[i - 1];
    const auto& harder = modes[i];
    EXPECT_GT(harder.SpeedRunEnemy, softer.SpeedRunEnemy);
    EXPECT_GT(harder.RadiusVision, softer.RadiusVision);
    EXPECT_LT(harder.PlayerLivesCount, softer.PlayerLivesCount);
    // The backpack may stay the same size from one mode to the next, while the other four values
    // have to change strictly. Note the direction of the last one: a lower MinimalEnergy belongs
    // to the harder mode.
    EXPECT_LE(harder.PlayerBackPackPlacesCount, softer.PlayerBackPackPlacesCount);
    EXPECT_LT(harder.MinimalEnergy, softer.MinimalEnergy);
  }
  // These limits hold within one profile, so unlike the comparison above they cover the ghost
  // profile too.
  for (const auto& m : modes) {
    EXPECT_GT(m.SpeedRunEnemy, m.SpeedWalkEnemy);
    EXPECT_GE(m.AlarmRadiusVision, m.RadiusVision);
    EXPECT_GT(m.PlayerLivesCount, 0);
    EXPECT_GT(m.PlayerBackPackPlacesCount, 0);
    EXPECT_LE(m.PlayerBackPackPlacesCount, 12) << "the bought backpack has 12 places";
  }
}

TEST_F(DifficultyTest, BadProfileFileNamesTheProblemAndKeepsSafeValues) {
  const std::string dir = prefs.dir() + "/assets";
  std::filesystem::create_directories(dir + "/difficulty");
  // One field of the wrong type, one unknown field and one good field. The good one comes last and
  // is still expected to be read, so an error must not end the parsing.
  std::ofstream(dir + "/difficulty/broken.json") << R"({"difficulty": {"PlayerLivesCount": "three", "Speed": 2, "RadiusVision": 5}})";
  // From here on assets are looked up in this temporary folder, which holds only broken.json. That
  // is also why "difficulty/none.json" cannot be found further down.
  np::Assets::SetRoots({dir});
  std::vector<std::string> errors;
  const auto p = DifficultyScriptableObj::FromJsonFile("difficulty/broken.json", errors);
  // Fatal on a mismatch, because the next lines index both entries. They also fix the order of the
  // messages: the wrong type first, the unknown field second.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("PlayerLivesCount"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("unknown field \"Speed\""), std::string::npos) << errors[1];
  // Compared with a default-constructed profile and not with a number, so the default itself may
  // change without touching this test.
  EXPECT_EQ(p.PlayerLivesCount, DifficultyScriptableObj{}.PlayerLivesCount);
  EXPECT_FLOAT_EQ(p.RadiusVision, 5);

  // A manager whose profile file is missing still hands out a profile.
  auto* manager = world.CreateObject("GameManager")->AddComponent<DifficultyManager>();
  // No profile is set by hand here, so the manager has to go to the file. The failed load is
  // logged as an error and the caller still gets a default profile.
  manager->_easyMode.path = "difficulty/none.json";
  GameSessionData::CurrentValueDifficulty = GameSessionData::EasyMode;
  EXPECT_EQ(manager->GetCurrentDifficulty().PlayerLivesCount, DifficultyScriptableObj{}.PlayerLivesCount);
  EXPECT_TRUE(np::Log::Contains("difficulty/none.json: file not found", np::LogLevel::Error));
}

// ---- mode tabs

class TabTest : public GameTest {
 protected:
  // Writes the four flags into the scene as each tab's IsDefaultTab. The order of the _tabs list,
  // ghost to hard, is the order in which default tabs are activated, so it decides which of
  // several defaults stays active.
  void Build(bool ghostDefault, bool easyDefault, bool normalDefault, bool hardDefault) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "Scene", "id": "scene", "components": [{"type": "SceneController"}]},
      {"name": "Tabs", "components": [{"type": "TabBlock", "_sceneController": "@scene:SceneController",
         "_tabs": ["@ghost:GhostTab", "@easy:EasyTab", "@normal:NormalTab", "@hard:HardTab"]}]},
      {"name": "Ghost", "id": "ghost", "components": [{"type": "GhostTab", "IsDefaultTab": )" +
                          std::string(ghostDefault ? "true" : "false") + R"(, "MenuWindow": "@gm:GhostMenu"},
         {"type": "Button", "_normalColor": "#ffffff", "_pressedColor": "#808080"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "_text": "Ghost"}]}]},
      {"name": "Easy", "id": "easy", "components": [{"type": "EasyTab", "IsDefaultTab": )" +
                          std::string(easyDefault ? "true" : "false") + R"(, "MenuWindow": "@em:EasyMenu"},
         {"type": "Button", "_normalColor": "#ffffff", "_pressedColor": "#808080"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "_text": "Easy"}]}]},
      {"name": "Normal", "id": "normal", "components": [{"type": "NormalTab", "IsDefaultTab": )" +
                          std::string(normalDefault ? "true" : "false") + R"(, "MenuWindow": "@nm:NormalMenu"},
         {"type": "Button", "_normalColor": "#ffffff", "_pressedColor": "#808080"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "_text": "Normal"}]}]},
      {"name": "Hard", "id": "hard", "components": [{"type": "HardTab", "IsDefaultTab": )" +
                          std::string(hardDefault ? "true" : "false") + R"(, "MenuWindow": "@hm:HardMenu"},
         {"type": "Button", "_normalColor": "#ffffff", "_pressedColor": "#808080"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "_text": "Hard"}]}]},
      {"name": "GhostMenu", "id": "gm", "components": [{"type": "GhostMenu"}]},
      {"name": "EasyMenu", "id": "em", "components": [{"type": "EasyMenu"}]},
      {"name": "NormalMenu", "id": "nm", "components": [{"type": "NormalMenu"}]},
      {"name": "HardMenu", "id": "hm", "components": [{"type": "HardMenu"}]}
    ]})"));
    world.Step();
  }
  bool Shown(const char* menu) { return world.activeScene().Find(menu)->activeSelf(); }
  // The tab looks pressed: its button cannot be pressed again and its label has the pressed colour.
  bool LooksPressed(const std::string& tab) {
    // A tab has to match one of the two looks completely. A mixture, such as a locked button with
    // a label in the normal colour, fails the expectation below even where the caller expects
    // false.
    auto* button = Find<np::Button>(tab);
    auto* label = Find<np::Text>(tab + "/Label");
    const bool pressed = !button->interactable() && label->color() == button->pressedColor();
    const bool normal = button->interactable() && label->color() == button->normalColor();
    EXPECT_TRUE(pressed || normal) << tab;
    return pressed;
  }
};

TEST_F(TabTest, TwoDefaultTabsAreActivatedInOrderAndTheSecondWins) {
  // Cleared first, so that the mode found afterwards must have been set by the tabs. Easy is
  // activated first and sets its mode, then hard replaces it.
  GameSessionData::CurrentValueDifficulty = 0;
  Build(false, true, false, true);
  EXPECT_EQ(GameSessionData::CurrentValueDifficulty, GameSessionData::HardMode);
  EXPECT_EQ(Find<TabBlock>("Tabs")->ActiveTab(), Find<Tab>("Hard"));
  EXPECT_TRUE(Shown("HardMenu"));
  EXPECT_FALSE(Shown("GhostMenu"));
  EXPECT_FALSE(Shown("NormalMenu"));
  // The earlier default was activated too and is never hidden by the walk.
  EXPECT_TRUE(Shown("EasyMenu"));
}

TEST_F(TabTest, PressingATabHidesTheCurrentOneAndSetsItsMode) {
  Build(false, true, false, false);
  EXPECT_EQ(GameSessionData::CurrentValueDifficulty, GameSessionData::EasyMode);
  Find<Tab>("Ghost")->ChangeActiveTab();
  EXPECT_EQ(GameSessionData::CurrentValueDifficulty, GameSessionData::GhostMode);
  EXPECT_TRUE(Shown("GhostMenu"));
  EXPECT_FALSE(Shown("EasyMenu"));
  EXPECT_FALSE(Find<Tab>("Easy")->IsActiveTab());
  EXPECT_TRUE(LooksPressed("Ghost"));
  EXPECT_FALSE(LooksPressed("Easy"));
  EXPECT_FALSE(LooksPressed("Hard"));

  // Once the scene is closing the tabs no longer change the mode.
  Find<SceneController>("Scene")->BeforeCloseScene.Raise();
  // Ghost was active when the closing event was raised. The mode staying at ghost shows that this
  // call no longer reaches the session.
  Find<Tab>("Normal")->ChangeActiveTab();
  EXPECT_EQ(GameSessionData::CurrentValueDifficulty, GameSessionData::GhostMode);
}

// ---- preference keys with rules

TEST_F(GameTest, AFirstRunReadsTheDefaults) {
  // Nothing has been stored yet, so each read falls through to its default: day 1, 10 coins of
  // money and -1 for a shop category without a product.
  EXPECT_EQ(GamePrefs::SavedDay(), 1);
  EXPECT_EQ(GamePrefs::LoadMoney(), 10);
  EXPECT_EQ(np::Prefs::Get().GetInt(PrefKeys::Lang, PrefDefaults::Lang), 43);
  EXPECT_EQ(GamePrefs::ShopCategoryProduct("Toys"), -1);
}

TEST_F(GameTest, TheReachedDayNeverGoesDown) {
  GamePrefs::RaiseSavedDay(4);
  GamePrefs::RaiseSavedDay(2);
  // Reads the raw key after a restart: the lower day 2 was ignored both in memory and in what was
  // stored.
  EXPECT_EQ(prefs.Restart().GetInt("saved_day"), 4);
  GamePrefs::RaiseSavedDay(5);
  EXPECT_EQ(GamePrefs::SavedDay(), 5);
}

TEST_F(GameTest, MoneyTravelsWithItsShadowAndAnEditedAmountReadsZero) {
  GamePrefs::SaveMoney(1234);
  EXPECT_EQ(prefs.Restart().GetInt("bab"), 1234);
  EXPECT_EQ(GamePrefs::LoadMoney(), 1234);
  EXPECT_NE(np::Prefs::Get().GetString("rbl"), "1234") << "the shadow is not the plain amount";

  // The stored shadow still belongs to 1234 and does not match 99999, so the load gives 0 and not
  // the last good amount.
  np::Prefs::Get().SetInt("bab", 99999);  // edited by hand, shadow left alone
  EXPECT_EQ(GamePrefs::LoadMoney(), 0);

  // The default shadow fits the default amount, which lets a first run read 10 with neither key
  // stored. Any other amount without its shadow, like the 99999 still stored here, reads as 0.
  np::Prefs::Get().DeleteKey("rbl");  // shadow gone: the default shadow is that of 10
  EXPECT_EQ(GamePrefs::LoadMoney(), 0);
  np::Prefs::Get().SetInt("bab", 10);
  EXPECT_EQ(GamePrefs::LoadMoney(), 10);

  // The encoding is fixed: equal amounts, equal shadows; different amounts, different shadows.
  EXPECT_EQ(GamePrefs::MoneyShadow(0), GamePrefs::MoneyShadow(0));
  EXPECT_NE(GamePrefs::MoneyShadow(10), GamePrefs::MoneyShadow(11));
  EXPECT_NE(GamePrefs::MoneyShadow(-5), GamePrefs::MoneyShadow(5));
}

// Wallets stored before the shadow key became a setting were written with the same key: their
// shadows (taken from a store of that time) still match.
TEST_F(GameTest, TheShippedWalletSettingsReadWalletsStoredBefore) {
  // Literals on purpose: values computed here would follow a change of the key or the encoding,
  // and the test would pass while wallets already stored began to read as 0.
  EXPECT_EQ(GamePrefs::MoneyShadow(10), "10-1d082d5d7ed5f42e");
  EXPECT_EQ(GamePrefs::MoneyShadow(35), "35-1d019e5d7ed09583");
  np::Prefs::Get().SetInt("bab", 35);
  np::Prefs::Get().SetString("rbl", "35-1d019e5d7ed09583");
  EXPECT_EQ(GamePrefs::LoadMoney(), 35);
}

TEST_F(GameTest, WalletSettingsThatCannotBeUsedKeepTheBuiltInKeyAndNeverQuoteIt) {
  // Shadow of the same amount under the built-in key. As the amount is 10 throughout, a difference
  // from this string can come only from the settings.
  const std::string builtIn = GamePrefs::MoneyShadow(10, WalletSettings{});
  struct Case {
    const char* text;
    bool changesShadow;
    bool reported;
  } cases[] = {
      {R"({"wallet": {"ShadowKey": "another house"}})", true, false},
      {R"({"wallet": {"ShadowKey": ""}})", false, true},
      {R"({"wallet": {"ShadowKey": 17}})", false, true},
      {R"({"wallet": {}})", false, false},
      {R"({"purse": {"ShadowKey": "secret-in-the-wrong-place"}})", false, true},
      {R"({"wallet": {"ShadowKey": "cut)", false, true},
  };
  // Only the first text replaces the key. A wallet section without ShadowKey quietly keeps the
  // built-in one, while a wrong type, an unknown section or text cut short keeps it and reports an
  // error as well.
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const WalletSettings settings = WalletSettings::FromText(c.text, "wallet.json", errors);
    EXPECT_FALSE(settings.ShadowKey.empty()) << c.text;
    EXPECT_EQ(GamePrefs::MoneyShadow(10, settings) != builtIn, c.changesShadow) << c.text;
    EXPECT_EQ(!errors.empty(), c.reported) << c.text;
    // The messages may name the problem but must not repeat the file's contents, since errors
    // usually end up in a log.
    for (const std::string& e : errors) EXPECT_EQ(e.find("secret-in-the-wrong-place"), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace nightpaw
