// The menus: day selection, dependent buttons, the language panel and the way back to the menu.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/render_settings.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "localization/localized_text.hpp"
#include "localization/text_manager.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"
#include "ads/ads_system.hpp"
#include "session/menus/menu_buttons.hpp"
#include "session/menus/play_button.hpp"
#include "support/localized_world.hpp"
#include "ui/ui_group.hpp"

namespace nightpaw {
namespace {

// Builds menu pieces by hand, presses their buttons and follows what reaches the scene controller.
// MenuTest provides the asset roots, cleared session data, a controller and a set of day buttons;
// the language panel and play button fixtures derive from it. Objects are wired while inactive and
// activated last, so that components start with their fields filled. The shared counter closes
// goes up when the controller begins to leave a scene, and waiting for the active scene's name
// shows that the change was also completed.
class MenuTest : public test::LocalizedWorldTest {
 protected:
  MenuTest() {
    // The roots are shared by the whole process. The test folder is put ahead of the existing
    // ones, and the destructor restores the defaults.
    auto roots = np::Assets::Roots();
    roots.insert(roots.begin(), "tests/menu/data");
    np::Assets::SetRoots(roots);
    EXPECT_TRUE(np::ProjectSettings::Load());
    GameSessionData::Reset();
  }
  // Session data and asset roots outlive the fixture, so both are put back here; otherwise a later
  // test in the same process would start with this test's day and folders.
  ~MenuTest() override {
    GameSessionData::Reset();
    np::Assets::SetDefaultRootsFromEnvironment();
  }

  SceneController* MakeController(float delay = 0) {
    np::GameObject* g = world.CreateObject("SceneController");
    g->SetActive(false);
    auto* sc = g->AddComponent<SceneController>();
    sc->DelayLoadingTime = delay;
    // Scene changes load in the background behind the loading panel, as in the game.
    std::string error;
    sc->LoaderPanelPrefab = {"templates/ui/loader_panel.json", np::SceneLoader::LoadTemplate("templates/ui/loader_panel.json", error)};
    // The handler holds a pointer to the fixture, so the controller must not raise this event
    // after the fixture is gone. It is subscribed before activation so that no closing is missed.
    sc->BeforeCloseScene.Subscribe([this] { ++closes; });
    g->SetActive(true);
    return sc;
  }

  struct DayButton {
    DayStarter* starter;
    np::Button* button;
    np::Text* label;
    // A Ref and not a raw pointer, because opening a day destroys its lock and the tests then read
    // this as false.
    np::Ref<np::GameObject> lock;
  };
  // Day buttons 1..4 under one container, locked as authored, labels keyed "day".
  std::vector<DayButton> MakeDayButtons(SceneController* sc) {
    np::GameObject* container = world.CreateObject("Days");
    // The container stays inactive until all four buttons and DayButtonsContainer are in place, so
    // the group starts as a whole and not button by button.
    container->SetActive(false);
    container->AddComponent<np::Canvas>();
    std::vector<DayButton> out;
    for (int day = 1; day <= 4; ++day) {
      np::GameObject* g = world.CreateObject("Day" + std::to_string(day), &container->transform());
      auto* button = g->AddComponent<np::Button>();
      // Buttons begin locked with a grey label, so an open day in a test proves that DayStarter
      // opened it and did not merely leave it alone.
      button->SetInteractable(false);
      np::GameObject* labelObject = world.CreateObject("Label", &g->transform());
      auto* label = labelObject->AddComponent<np::Text>();
      label->SetColor({0.5f, 0.5f, 0.5f, 1});
      labelObject->AddComponent<LocalizedText>()->key = "day";
      np::GameObject* lock = world.CreateObject("Lock", &g->transform());
      auto* starter = g->AddComponent<DayStarter>();
      starter->_dayNum = day;
      starter->_text = label;
      starter->_sceneController = sc;
      starter->_lock = lock;
      Bind(button, starter, "LoadDay");
      out.push_back({starter, button, label, lock});
    }
    container->AddComponent<DayButtonsContainer>();
    container->SetActive(true);
    return out;
  }

  // What a scene file's "_onClick" does.
  static void Bind(np::Button* button, np::Component* target, const char* operation) {
    // The handler is found by its name as a string, so renaming an operation such as LoadDay means
    // changing the calls to Bind as well; the compiler will not notice.
    button->_onClick.push_back({target, operation});
  }

  int closes = 0;
};

TEST_F(MenuTest, DayButtonsUnlockUpToTheReachedDay) {
  struct Case {
    int savedDay;  // 0: absent
    int unlocked;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{4, 4}}) {
    SCOPED_TRACE("saved_day " + std::to_string(c.savedDay));
    // Clearing first keeps the previous row's day from leaking into this one. The row with 0 then
    // writes nothing, and day 1 must be open even without a saved value.
    np::Prefs::Get().DeleteAll();
    if (c.savedDay) np::Prefs::Get().SetInt(PrefKeys::SavedDay, c.savedDay);
    LoadLanguage("EN");
    auto buttons = MakeDayButtons(MakeController());
    world.Step();
    for (int i = 0; i < 4; ++i) {
      // Index i stands for day i + 1: with 3 unlocked, indices 0 to 2 are open and index 3, day 4,
      // stays locked.
      const bool open = i < c.unlocked;
      EXPECT_EQ(buttons[i].button->interactable(), open) << "day " << i + 1;
      EXPECT_EQ(buttons[i].label->color() == np::Color::White(), open) << "day " << i + 1;
      EXPECT_EQ(static_cast<bool>(buttons[i].lock), !open) << "day " << i + 1 << " keeps its lock only while locked";
    }
  }
}

TEST_F(MenuTest, ChoosingADayLocksEveryDayButtonAndStartsThatDay) {
  np::Prefs::Get().SetInt(PrefKeys::SavedDay, 4);
  auto buttons = MakeDayButtons(MakeController());
  world.Step();
  // Index 2 is day 3, which differs from the saved day 4, so the check below cannot pass on the
  // saved value.
  buttons[2].button->Press();
  EXPECT_EQ(GameSessionData::CurrentDay, 3);
  EXPECT_EQ(closes, 1) << "one scene change";
  for (const auto& b : buttons) EXPECT_FALSE(b.button->interactable());
  buttons[1].button->Press();  // a second tap goes nowhere
  EXPECT_EQ(GameSessionData::CurrentDay, 3);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(world.StepUntil([] { return np::SceneManager::Get().activeSceneName() == "Game"; }, 600));
}

TEST_F(MenuTest, TheDayNumberFollowsTheLocalizedWordWhateverTheOrderOfFirstFrames) {
  struct Case {
    const char* name;
    std::string lang;
    bool loaderBeforeLabels;  // the starting panel ends before the labels' first frame
    std::string label;
  };
  const Case cases[] = {
      {"labels first", "EN", false, "Day 2"},
      {"panel first", "EN", true, "Day 2"},
      {"panel first, German", "DE", true, "Tag 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadLanguage(c.lang);
    SceneController* sc = MakeController(0.5f);
    auto buttons = MakeDayButtons(sc);
    // Raising the event by hand before any step forces the order in which the panel ends first. In
    // the other row the half-second delay leaves the labels time for their first frame; the one
    // second stepped below covers both.
    if (c.loaderBeforeLabels) sc->AfterShowedLoader.Raise();
    world.StepSeconds(1);
    // The key "day" gives the word and the starter adds its number, so German must give "Tag 2"
    // and neither part may overwrite the other.
    EXPECT_EQ(buttons[1].label->text(), c.label);
    np::Destroy(sc->gameObject());
    // The four buttons share one container, so it is destroyed four times over. This relies on
    // Destroy accepting a repeat and on the removal waiting for the step below, since later passes
    // still reach the container through their starter.
    for (auto& b : buttons) np::Destroy(&b.starter->transform().parent()->gameObject());
    world.Step();
  }
}

TEST_F(MenuTest, TheLoadingPanelShowsATipInTheGamesLanguage) {
  // Each showing of the panel draws one of its tips; over a few showings more than one comes up.
  std::set<std::string> shown;
  for (const char* lang : {"EN", "AR"}) {
    SCOPED_TRACE(lang);
    LoadLanguage(lang);
    for (int i = 0; i < 6; ++i) {
      std::string error;
      np::GameObject* panel = np::Instantiate(
          {"templates/ui/loader_panel.json", np::SceneLoader::LoadTemplate("templates/ui/loader_panel.json", error)});
      ASSERT_NE(panel, nullptr) << error;
      world.Step();
      np::Transform* tipTransform = panel->transform().Find("Tip");
      ASSERT_NE(tipTransform, nullptr);
      np::GameObject* tipObject = &tipTransform->gameObject();
      auto* tip = tipObject->GetComponent<LocalizedTip>();
      auto* text = tipObject->GetComponent<np::Text>();
      ASSERT_NE(tip, nullptr);
      ASSERT_NE(text, nullptr);
      // rfind with position 0 can match only at the very start, so a result of 0 means the key
      // begins with the prefix.
      EXPECT_EQ(tip->shownKey().rfind("loading_tip_", 0), 0u) << tip->shownKey();
      EXPECT_EQ(text->text(), TextManager::GetTextByKey(tip->shownKey()));
      // An unknown key comes back as its own text, so a difference here shows that the language
      // really has this tip.
      EXPECT_NE(text->text(), tip->shownKey()) << "a text of the language, not its key";
      shown.insert(tip->shownKey());
      np::Destroy(*panel);
      world.Step();
    }
  }
  // The set holds keys, not texts, so the same tip in two languages counts once. Twelve random
  // showings must bring up at least three different tips.
  EXPECT_GE(shown.size(), 3u);
}

TEST_F(MenuTest, TheMainMenuWatchesTheDarkHallAndItsTitleDimsNowAndThen) {
  LoadLanguage("EN");
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("MenuScene"));
  world.Step();
  np::GameObject* camera = world.activeScene().Find("Watcher/Camera");
  np::GameObject* hall = world.activeScene().Find("Ambience");
  np::Text* title = nullptr;
  // The guard leaves title null when the object is missing, so the assertion below reports it
  // instead of the test crashing here.
  if (np::GameObject* g = world.activeScene().Find("Canvas/Title")) title = g->GetComponent<np::Text>();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(hall, nullptr);
  ASSERT_NE(title, nullptr);
  const auto* zone = hall->GetComponent<np::AmbientZone>();
  ASSERT_NE(zone, nullptr);
  const np::Vec3 start = camera->transform().position();
  const float startAlpha = title->color().a;
  // These keep the extremes of sixty samples taken a second apart. A dimming shorter than that
  // counts only when a sample falls into it.
  float leastAlpha = startAlpha, farthest = 0;
  // A minute of the menu: the camera wanders inside the hall and never leaves it.
  for (int second = 1; second <= 60; ++second) {
    world.StepSeconds(1);
    const np::Vec3 at = camera->transform().position();
    EXPECT_TRUE(zone->worldBounds().Contains(at)) << "second " << second;
    farthest = std::max(farthest, glm::length(at - start));
    leastAlpha = std::min(leastAlpha, title->color().a);
  }
  EXPECT_GT(farthest, 0.8f) << "the camera drifts";
  EXPECT_LT(leastAlpha, startAlpha - 0.1f) << "the title dims";
  EXPECT_EQ(np::Log::CountErrors(), 0);
}

TEST_F(MenuTest, ADependentButtonWithoutBlockerLogsAndNeverLocks) {
  np::GameObject* g = world.CreateObject("Shop");
  g->SetActive(false);
  auto* button = g->AddComponent<np::Button>();
  // The object handed over has no component that could act as a blocker, and it is set before
  // activation. The log is read without a step in between, so the complaint has to come from
  // activation itself.
  g->AddComponent<DependentGroupButton>()->_iBlockerDependentButtonsGO = world.CreateObject("NotABlocker");
  g->SetActive(true);
  EXPECT_TRUE(np::Log::Contains("zkk_error: _iBlockerDependentButtonsGO Does not contain interface IBlockerDependentButtons",
                                np::LogLevel::Error));
  EXPECT_TRUE(button->interactable());
}

class LanguagePanelTest : public MenuTest {
 protected:
  LanguagePanelTest() {
    LoadLanguage("EN");
    // Writes out what the set-up changed, so that the later check for unsaved settings is about
    // the switch alone.
    np::Prefs::Get().Save();
    sc = MakeController();
    np::GameObject* p = world.CreateObject("LangPanel");
    p->SetActive(false);
    p->AddComponent<np::Canvas>();
    panel = p->AddComponent<LangPanel>();
    std::string error;
    panel->_panelBlockerPrefab = {"templates/blocker.json", np::SceneLoader::LoadTemplate("templates/blocker.json", error)};
    for (const char* code : {"EN", "DE", "AR"}) {
      np::GameObject* b = world.CreateObject(code, &p->transform());
      auto* button = b->AddComponent<np::Button>();
      image[code] = b->AddComponent<np::Image>();
      auto* sw = b->AddComponent<LocalizationSwitcher>();
      sw->_langNameJSON = code;
      Bind(button, sw, "SwitchLang");
      switcher[code] = sw;
      buttons[code] = button;
      // The panel has to know its switchers and its controller before it is activated below; the
      // first test expects the current language to be marked after a single step.
      panel->_localizationSwitchers.emplace_back(sw);
    }
    panel->SetSceneController(sc);
    p->SetActive(true);
    world.Step();
  }
  SceneController* sc;
  LangPanel* panel;
  // These maps hold plain pointers keyed by language code, good only as long as the panel's
  // objects exist.
  std::map<std::string, LocalizationSwitcher*> switcher;
  std::map<std::string, np::Button*> buttons;
  std::map<std::string, np::Image*> image;
};

TEST_F(LanguagePanelTest, MarksTheCurrentLanguageAndIgnoresItsButton) {
  const np::Color red{1, 0, 0, 1};
  EXPECT_EQ(image["EN"]->color(), red);
  EXPECT_NE(image["DE"]->color(), red);
  // English is already current, so the press must neither raise the blocker nor ask for a scene
  // change. The five frames give a wrongly started switch time to show itself.
  buttons["EN"]->Press();
  world.StepFrames(5);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(panel->Blocker(), nullptr);
}

TEST_F(LanguagePanelTest, SwitchingLoadsStoresFlushesAndReloadsTheMenu) {
  // No step follows before the checks, so the press itself must put up the blocker, start the load
  // and move the red mark from EN to DE.
  buttons["DE"]->Press();
  ASSERT_NE(panel->Blocker(), nullptr) << "the blocker covers the panel while the file loads";
  EXPECT_FALSE(LocalizationManager::instance()->IsReady());
  EXPECT_EQ(image["DE"]->color(), (np::Color{1, 0, 0, 1}));
  EXPECT_EQ(image["EN"]->color(), np::Color::White());
  buttons["AR"]->Press();  // one switch at a time, even from a key that reaches under the blocker
  ASSERT_TRUE(world.StepUntil([&] { return closes > 0; }, 30));
  // Still DE although AR was pressed during the load: the second press was dropped, not queued.
  EXPECT_EQ(LocalizationManager::instance()->CurrentLang(), "DE");
  EXPECT_EQ(TextManager::GetTextByKey("menu_play"), "Spielen");
  EXPECT_EQ(np::Prefs::Get().GetInt("lang"), 15);
  EXPECT_FALSE(np::Prefs::Get().dirty()) << "the choice is on disk before the menu reloads";
  EXPECT_EQ(prefs.Restart().GetInt("lang"), 15);
  EXPECT_TRUE(world.StepUntil([] { return np::SceneManager::Get().activeSceneName() == "MenuScene"; }, 600));
}

TEST_F(MenuTest, TheInGameMenuButtonAsksThePanelHostsController) {
  SceneController* sc = MakeController();
  np::GameObject* hostObject = world.CreateObject("Windows");
  hostObject->SetActive(false);
  hostObject->AddComponent<np::Canvas>();
  auto* host = hostObject->AddComponent<CreatorCanvasUIGroup>();
  host->_sceneController = sc;
  np::GameObject* b = world.CreateObject("ToMenu", &hostObject->transform());
  auto* button = b->AddComponent<np::Button>();
  // The button is given no controller of its own. It reaches sc through the host above it in the
  // hierarchy, so it has to be a child of the host's object.
  Bind(button, b->AddComponent<MainMenuButtonInGame>(), "LoadMainMenu");
  hostObject->SetActive(true);
  host->ShowGroup();  // the in-game window with the button is up
  button->Press();
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace nightpaw

namespace nightpaw {
namespace {

class PlayButtonTest : public MenuTest {
 protected:
  // A menu with the play button and a dependent shop button; `ready` picks an ad system that is
  // ready at once, else one that waits for the player's answer in the policy window.
  void MakeMenu(bool ready) {
    sc = MakeController();
    np::GameObject* adsObject = world.CreateObject("Ads");
    adsObject->SetActive(false);
    auto* chooser = adsObject->AddComponent<AdsSystemChooser>();
    system = ready ? chooser->GetStandartAdsSystem() : chooser->GetRuIosSystem();
    adsObject->SetActive(true);

    np::GameObject* menu = world.CreateObject("Menu");
    menu->SetActive(false);
    menu->AddComponent<np::Canvas>();
    np::GameObject* p = world.CreateObject("Play", &menu->transform());
    play = p->AddComponent<np::Button>();
    auto* waiter = p->AddComponent<ButtonWithAdsSystemWaiter>();
    waiter->_sceneController = sc;
    waiter->_nextScene = SceneController::Scenes::DifficultyScene;
    waiter->_adsSystemChooser = chooser;
    Bind(play, waiter, "Play");
    np::GameObject* s = world.CreateObject("Shop", &menu->transform());
    shop = s->AddComponent<np::Button>();
    // The play button's object acts as the blocker through its ButtonWithAdsSystemWaiter, which
    // must therefore be on it before the menu is activated.
    s->AddComponent<DependentGroupButton>()->_iBlockerDependentButtonsGO = p;
    menu->SetActive(true);
  }
  SceneController* sc = nullptr;
  AdsSystem* system = nullptr;
  np::Button* play = nullptr;
  np::Button* shop = nullptr;
};

TEST_F(PlayButtonTest, WithTheAdSystemReadyItLeavesAtOnceAndADoubleTapAsksOnce) {
  MakeMenu(true);
  play->Press();
  // The first press must already have locked the way out. closes would show a second scene change,
  // and the log would show a request that got as far as the controller and was turned down there.
  play->Press();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(shop->interactable()) << "dependent buttons lock";
  EXPECT_FALSE(np::Log::Contains("Scene \"DifficultyScene\" requested while")) << "the second tap never reached the controller";
  EXPECT_TRUE(world.StepUntil([] { return np::SceneManager::Get().activeSceneName() == "DifficultyScene"; }, 600));
}

TEST_F(PlayButtonTest, OtherwiseItLocksAndLeavesWhenTheConsentWorkEnds) {
  MakeMenu(false);
  play->Press();
  EXPECT_TRUE(np::Log::Contains("adss playwait button"));
  EXPECT_FALSE(play->interactable());
  EXPECT_FALSE(shop->interactable());
  // Two seconds without an answer show that waiting alone does not let the player through; the
  // scene change has to come from the answer.
  world.StepSeconds(2);
  play->Press();  // locked: nothing more
  EXPECT_EQ(closes, 0);
  // The cast is unchecked and holds because MakeMenu(false) took the system from GetRuIosSystem;
  // with the ready system it would be undefined behaviour.
  static_cast<IosPolicyWindowForRuAds*>(system)->YesAnswer();
  EXPECT_TRUE(np::Log::Contains("adss playwait button2"));
  EXPECT_EQ(closes, 1);
  // A subscription left behind could start another scene change, or call a destroyed button, the
  // next time the consent work ends.
  EXPECT_EQ(system->WorkWithConsentStateFinished.Count(), 0u) << "the button let go of the ad system";
}

}  // namespace
}  // namespace nightpaw
