// Interface groups: the panel host, the prompts, the name tip, the day text and timed tips.
#include <gtest/gtest.h>

#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "session/game_session_data.hpp"
#include "ui/dinamic_ui.hpp"
#include "ui/prompts.hpp"
#include "ui/ui_group.hpp"
#include "ui_test_support.hpp"

namespace nightpaw {
namespace {

using test::StandInItem;
using UiTest = test::UiWorldTest;

// The host is built on an inactive object, so the title field and the pauser are in place before
// its components wake. Activating it is the constructor's last step, and each test starts from a
// woken host that has shown nothing yet.
class PanelHostTest : public test::UiWorldTest {
 protected:
  PanelHostTest() {
    np::GameObject* g = Inactive("Windows");
    canvas = g->AddComponent<np::Canvas>();
    pauser = world.CreateObject("Player")->AddComponent<test::StandInPauser>();
    np::GameObject* parent = world.CreateObject("Content", &g->transform());
    contentParent = parent->AddComponent<DynamicContentParent>();
    title = world.CreateObject("Title", &parent->transform())->AddComponent<np::Text>();
    contentParent->_textField = title;
    host = g->AddComponent<CreatorCanvasUIGroup>();
    host->_nervousSystemPlayer = pauser;
    g->SetActive(true);
  }
  np::Canvas* canvas;
  test::StandInPauser* pauser;
  DynamicContentParent* contentParent;
  np::Text* title;
  CreatorCanvasUIGroup* host;
};

// Showing and hiding must move the canvas and the player's pause together: a host that hid the
// canvas but left the pause on would freeze the player. The canvas is enabled at creation and the
// host turns it off when it wakes, which the first check pins down.
TEST_F(PanelHostTest, StartsHiddenAndPausesThePlayerWhileShown) {
  EXPECT_FALSE(canvas->enabled());
  DynamicContent* notes = host->ShowGroup(Template("templates/notes_panel.json"));
  ASSERT_NE(notes, nullptr);
  EXPECT_TRUE(canvas->enabled());
  EXPECT_TRUE(pauser->paused);
  EXPECT_EQ(&notes->transform().parent()->gameObject(), &contentParent->gameObject());
  // The title was the parent's child before the panel came, so index 0 proves an insertion ahead
  // of it; a plain append would give 1.
  EXPECT_EQ(notes->transform().GetSiblingIndex(), 0) << "the panel goes in front of the title";
  EXPECT_TRUE(title->enabled());
  EXPECT_EQ(title->text(), "Settings");

  host->HideGroup();
  EXPECT_FALSE(canvas->enabled());
  EXPECT_FALSE(pauser->paused);
  // The frame gives a queued destruction time to take effect, so a host that destroyed its panel
  // on hiding would be caught by the next check.
  world.Step();
  ASSERT_EQ(host->CurrentContent(), notes) << "hiding keeps the panel for reuse";
  EXPECT_FALSE(notes->gameObject().activeSelf());
}

// A caller keeps the instance id of the panel it was shown and passes it back to get the same
// panel again. A matching id wakes the hidden instance; a missing or different id builds a new
// panel and destroys the old one.
TEST_F(PanelHostTest, ReusesThePanelForItsIdAndReplacesItOtherwise) {
  const auto notesTemplate = Template("templates/notes_panel.json");
  DynamicContent* first = host->ShowGroup(notesTemplate);
  const int id = first->GetInstanceID();
  host->HideGroup();

  EXPECT_EQ(host->ShowGroup(notesTemplate, id), first);
  EXPECT_TRUE(first->gameObject().activeSelf());

  struct Case {
    const char* name;
    int id;
  };
  // Zero counts as no id. Adding 1000 gives an id that differs from the one the first panel had.
  for (const Case c : {Case{"no id", 0}, Case{"another id", id + 1000}}) {
    SCOPED_TRACE(c.name);
    // A Ref is held instead of a plain pointer because it turns false once its object is
    // destroyed, which a plain pointer cannot tell.
    np::Ref<DynamicContent> old = host->CurrentContent();
    DynamicContent* next = host->ShowGroup(notesTemplate, c.id);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, old.Get());
    // The replaced panel lives until the frame runs, so its end can be checked after this step and
    // not before.
    world.Step();
    EXPECT_FALSE(old) << "the replaced panel is destroyed";
    EXPECT_EQ(host->IdContent(), next->GetInstanceID());
  }
}

// The titled panel comes first so that the title text is switched on; the second panel then has
// something to switch off.
TEST_F(PanelHostTest, APanelWithoutTitleHidesTheTitleText) {
  host->ShowGroup(Template("templates/notes_panel.json"));
  host->ShowGroup(Template("templates/untitled_panel.json"));
  EXPECT_FALSE(title->enabled());
}

class PromptTest : public test::UiWorldTest {
 protected:
  // Returns the prompt still inactive, so a test can fill in further fields and must then activate
  // it itself. The default duration is 2 seconds, which the timings in the tests below build on.
  // Each call points canvas at the newest prompt.
  template <class T>
  T* MakePrompt() {
    np::GameObject* g = Inactive("Prompt");
    canvas = g->AddComponent<np::Canvas>();
    world.CreateObject("Place", &g->transform())->AddComponent<UIMarker>();
    auto* p = g->AddComponent<T>();
    p->_promptPanelPrefab = Template("templates/prompt_window.json");
    p->_duration = 2;
    p->EndShowedPrompt.Subscribe([this] { ++ended; });
    return p;
  }
  // Yields an empty string when the window or its text is absent, so such a prompt fails a text
  // comparison instead of crashing the test.
  std::string Shown(PromptCanvasUIGroup& p) const {
    return p.Panel() && p.Panel()->PromptText() ? p.Panel()->PromptText()->text() : "";
  }
  np::Canvas* canvas = nullptr;
  // Counts the end events of every prompt the fixture made, so a test that loops over prompts has
  // to reset it.
  int ended = 0;
};

// A requested duration of 0 falls back to the prompt's own 2 seconds; 0.5 and 4 are taken as they
// are, shorter or longer than the default.
TEST_F(PromptTest, ShowsTheMissingTaskForTheRequestedOrDefaultDuration) {
  struct Case {
    float requested;
    float lasts;
  };
  for (const Case c : {Case{0, 2}, Case{0.5f, 0.5f}, Case{4, 4}}) {
    SCOPED_TRACE(c.requested);
    auto* prompt = MakePrompt<PromptCanvasUIGroup>();
    prompt->gameObject().SetActive(true);
    StandInItem bed(7, "menu_choose_day");
    ended = 0;
    prompt->ShowMessage(bed, c.requested, true);
    EXPECT_TRUE(canvas->enabled());
    EXPECT_EQ(Shown(*prompt), "Choose a day");
    // The two steps bracket the end. For a request of 0.5 the prompt must still be up at 0.45
    // seconds and gone by 0.55.
    world.StepSeconds(c.lasts - 0.05);
    EXPECT_TRUE(prompt->IsOn());
    world.StepSeconds(0.1);
    EXPECT_FALSE(prompt->IsOn());
    EXPECT_FALSE(canvas->enabled());
    EXPECT_EQ(ended, 1);
    // The old prompt goes before the next pass makes its own, and the step carries the destruction
    // out.
    np::Destroy(prompt->gameObject());
    world.Step();
  }
}

// An empty task means the item lacks nothing, so there is no text to show and the canvas stays
// off. For a repeated item the two calls differ: ShowMessage ignores it while its prompt is up,
// ShowUnCashMessage starts over.
TEST_F(PromptTest, TheSameItemDoesNotRestartAndAnItemWithoutTaskShowsNothing) {
  auto* prompt = MakePrompt<PromptCanvasUIGroup>();
  prompt->gameObject().SetActive(true);
  StandInItem done(3, "");
  prompt->ShowMessage(done);
  EXPECT_FALSE(prompt->IsOn());
  EXPECT_FALSE(canvas->enabled());

  StandInItem bed(7, "menu_choose_day");
  prompt->ShowMessage(bed);
  world.StepSeconds(1.5);
  prompt->ShowMessage(bed);  // still up: nothing new, the display keeps its end
  // This is 2.1 seconds after the first call, just past the 2 second duration. Had the repeat at
  // 1.5 restarted the timer, the prompt would stay up until 3.5.
  world.StepSeconds(0.6);
  EXPECT_FALSE(prompt->IsOn());
  EXPECT_EQ(ended, 1);
  // Without the repeat check the same item restarts its prompt.
  prompt->ShowMessage(bed);
  world.StepSeconds(1.5);
  prompt->ShowUnCashMessage(bed);
  // Now 2.5 seconds have passed since the first call, beyond its end at 2, yet the restart at 1.5
  // keeps the prompt up until about 3.5.
  world.StepSeconds(1.0);
  EXPECT_TRUE(prompt->IsOn());
}

// A different item does not overwrite the text at once: it waits for the running display to stop,
// which the next frame does. A later request replaces one that is still waiting, so the second
// item is never shown and raises no end event of its own.
TEST_F(PromptTest, AnotherItemRestartsWithTheNewestTextOnceForTheDefaultDuration) {
  auto* prompt = MakePrompt<PromptCanvasUIGroup>();
  prompt->gameObject().SetActive(true);
  StandInItem a(1, "menu_play"), b(2, "menu_back"), c(3, "menu_quit");
  prompt->ShowMessage(a);
  world.StepSeconds(0.5);
  // Two restarts before the running display reaches its stop frame.
  prompt->ShowMessage(b, 10, true);
  prompt->ShowMessage(c, 10, true);
  EXPECT_EQ(Shown(*prompt), "Play") << "the old text stays until the display ends";
  world.Step();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Shown(*prompt), "Quit");
  // The newest text stays up, without a blank frame, for the default duration (not 10 s).
  int hiddenFrames = 0;
  // Stepping one frame at a time catches a canvas that goes off for a single frame between the two
  // displays, which a longer step would miss. The loop covers about 1.9 of the 2 seconds; the 0.2
  // after it crosses the end.
  for (double t = 0; t < 1.9; t += 1.0 / 60) {
    world.Step();
    if (!canvas->enabled()) ++hiddenFrames;
  }
  EXPECT_EQ(hiddenFrames, 0);
  EXPECT_EQ(ended, 1);
  world.StepSeconds(0.2);
  EXPECT_FALSE(prompt->IsOn());
  EXPECT_EQ(ended, 2);
}

// Closing the window is a request to the running timer. The state, the canvas and the end event
// change together on the next frame, so the event comes once, as it does for a display that runs
// out.
TEST_F(PromptTest, TheCloseButtonEndsTheDisplay) {
  auto* prompt = MakePrompt<PromptCanvasUIGroup>();
  prompt->gameObject().SetActive(true);
  StandInItem a(1, "menu_play");
  prompt->ShowMessage(a);
  prompt->Panel()->CloseWindow();
  EXPECT_TRUE(prompt->IsOn()) << "the timer ends it on its next frame";
  world.Step();
  EXPECT_FALSE(prompt->IsOn());
  EXPECT_FALSE(canvas->enabled());
  EXPECT_EQ(ended, 1);
}

// The prompt is driven through the eyes' event and not by a direct call, so this also proves that
// it subscribed when it woke. The eyes are therefore assigned before activation.
TEST_F(PromptTest, FailedUsesShowPromptsOnlyWhenPromptsAreOn) {
  for (int setting : {GameSessionData::ShowPromptsOff, GameSessionData::ShowPromptsLittle}) {
    SCOPED_TRACE(setting);
    // The setting is static and outlives the fixture's world, hence the reset after the loop.
    GameSessionData::ShowPromptsCurrent = setting;
    auto* eyes = world.CreateObject("Eyes")->AddComponent<test::StandInEyes>();
    auto* prompt = MakePrompt<SimplePromptCanvasUIGroup>();
    prompt->_eyesPlayer = eyes;
    prompt->gameObject().SetActive(true);
    StandInItem door(5, "menu_back");
    eyes->FailInteractionItem.Raise(door);
    EXPECT_EQ(prompt->IsOn(), setting != GameSessionData::ShowPromptsOff);
    np::Destroy(prompt->gameObject());
    np::Destroy(eyes->gameObject());
    world.Step();
  }
  GameSessionData::Reset();
}

// An offer to watch shows the item's own task text, the agree button and the longer 5 second
// duration. Error and granted messages take their text from the prompt's fields, have no button
// and last the default 2 seconds. An item with an empty task shows nothing, even for an error.
TEST_F(PromptTest, RewardPromptKinds) {
  using Type = RewardPromptCanvasUIGroup::TypeMessage;
  auto* prompt = MakePrompt<RewardPromptCanvasUIGroup>();
  // These fields hold text keys, not texts: menu_quit is displayed as "Quit" and menu_continue as
  // "Continue".
  prompt->_errorMsg = "menu_quit";
  prompt->_successMsg = "menu_continue";
  prompt->_successShowDurationTime = 5;
  prompt->gameObject().SetActive(true);
  ASSERT_NE(prompt->Panel(), nullptr) << "the reward prompt makes its window at creation";
  // Looked up once, because the cases share one prompt and its window is kept from message to
  // message.
  np::GameObject& agree = prompt->Panel()->transform().Find("Agree")->gameObject();

  struct Case {
    const char* name;
    Type type;
    std::string task;
    std::string text;  // empty: nothing is shown
    bool agree;
    float lasts;
  };
  const Case cases[] = {
      {"watch", Type::Watch, "prompt_watch", "Watch", true, 5},
      {"error", Type::Error, "prompt_watch", "Quit", false, 2},
      {"granted", Type::Granted, "prompt_watch", "Continue", false, 2},
      {"error without task text", Type::Error, "", "", false, 0},
  };
  int id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh id for each case keeps the rule about repeated items out of the result.
    StandInItem item(id++, c.task);
    prompt->ShowRewardMessage(item, c.type);
    EXPECT_EQ(prompt->IsOn(), !c.text.empty());
    if (c.text.empty()) continue;
    EXPECT_EQ(Shown(*prompt), c.text);
    EXPECT_EQ(agree.activeSelf(), c.agree);
    world.StepSeconds(c.lasts - 0.05);
    EXPECT_TRUE(prompt->IsOn());
    world.StepSeconds(0.1);
    EXPECT_FALSE(prompt->IsOn());
    EXPECT_FALSE(agree.activeSelf()) << "hiding hides the agree button";
  }

  StandInItem drink(99, "prompt_watch");
  prompt->ShowRewardMessage(drink, Type::Watch);
  // One frame is enough here, far short of the 5 seconds, so the end comes from agreeing and not
  // from the timer.
  prompt->Panel()->Agree();
  world.Step();
  EXPECT_FALSE(prompt->IsOn()) << "agreeing closes the prompt";
}

// Uses the game's own templates instead of the test ones, so a broken reference or a missing text
// in them fails here. The language is loaded before the prompts are made.
TEST_F(PromptTest, TheGamesPromptTemplatesShowTheirTexts) {
  LoadLanguage("DE");
  np::GameObject* simple = np::Instantiate(Template("templates/ui/prompt_group.json"));
  ASSERT_NE(simple, nullptr);
  auto* prompt = simple->GetComponent<SimplePromptCanvasUIGroup>();
  StandInItem door(1, "menu_back");
  prompt->ShowUnCashMessage(door);
  ASSERT_NE(prompt->Panel(), nullptr);
  EXPECT_EQ(Shown(*prompt), "Zur\u00fcck");
  EXPECT_FALSE(prompt->Panel()->transform().Find("Agree")->gameObject().activeSelf());

  np::GameObject* reward = np::Instantiate(Template("templates/ui/reward_prompt_group.json"));
  ASSERT_NE(reward, nullptr);
  auto* offer = reward->GetComponent<RewardPromptCanvasUIGroup>();
  StandInItem drink(2, "prompt_watch");
  offer->ShowRewardMessage(drink, RewardPromptCanvasUIGroup::TypeMessage::Watch);
  EXPECT_TRUE(offer->Panel()->transform().Find("Agree")->gameObject().activeSelf());
  world.StepSeconds(7);
  offer->ShowRewardMessage(drink, RewardPromptCanvasUIGroup::TypeMessage::Error);
  EXPECT_EQ(Shown(*offer), TextManager::GetTextByKey("reward_error"));
  // If the lookup handed back the key for a missing text, the comparison above would still hold,
  // so this one proves that a real text exists.
  EXPECT_NE(Shown(*offer), "reward_error");
}

// The eyes are assigned while the tip is inactive, so that it finds them when it wakes.
class TipTest : public test::UiWorldTest {
 protected:
  TipTest() {
    eyes = world.CreateObject("Eyes")->AddComponent<test::StandInEyes>();
    np::GameObject* g = Inactive("Tip");
    text = g->AddComponent<np::Text>();
    tip = g->AddComponent<TipsItem>();
    tip->_eyesPlayer = eyes;
    g->SetActive(true);
  }
  test::StandInEyes* eyes;
  np::Text* text;
  TipsItem* tip;
};

// The steps run on one tip and build on each other: an item without a name must clear the previous
// item's text, and the bed must show again after that.
TEST_F(TipTest, FollowsTheItemInSight) {
  EXPECT_FALSE(text->enabled()) << "hidden at creation";
  StandInItem bed(1, "", TextKey("menu_play")), door(2, "", TextKey("menu_back")), crumb(3, "");

  struct Step {
    const char* name;
    StandInItem* look;  // none: the eyes see nothing
    std::string text;   // empty: the tip is hidden
  };
  const Step steps[] = {
      {"looks at the bed", &bed, "Play"},
      {"keeps looking", &bed, "Play"},
      {"turns to the door", &door, "Back"},
      {"an item without a name", &crumb, ""},
      {"back to the bed", &bed, "Play"},
      {"looks away", nullptr, ""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // No frame is stepped between the look and the checks, so the tip has to update inside the
    // event itself.
    eyes->Look(s.look);
    EXPECT_EQ(text->enabled(), !s.text.empty());
    EXPECT_EQ(text->text(), s.text);
    EXPECT_EQ(tip->IsOn, !s.text.empty());
  }
}

// The eyes outlive the tip here, so a subscription left behind would call into a destroyed
// component.
TEST_F(TipTest, LetsGoOfTheEyesWhenDestroyed) {
  np::Destroy(tip->gameObject());
  world.Step();
  StandInItem bed(1, "", TextKey("menu_play"));
  eyes->Look(&bed);  // must not reach the destroyed tip
  EXPECT_EQ(eyes->SeeItem.Count(), 0u);
}

// The day is set before the component is created, and the step lets it write its text. The Arabic
// case uses a new object, so it says nothing about a text that already exists when the language
// changes.
TEST_F(UiTest, DayTextShowsTheLocalizedWordAndTheDay) {
  GameSessionData::CurrentDay = 3;
  auto* text = world.CreateObject("Day")->AddComponent<np::Text>();
  text->gameObject().AddComponent<DayText>();
  world.Step();
  EXPECT_EQ(text->text(), "Day 3");
  LoadLanguage("AR");
  auto* arabic = world.CreateObject("Day")->AddComponent<np::Text>();
  arabic->gameObject().AddComponent<DayText>();
  world.Step();
  EXPECT_EQ(arabic->text(), "\u064a\u0648\u0645 3") << "the word for a day in a count, not \"today\"";
  GameSessionData::Reset();
}

// The label is expected to read the Russian word for "day" followed by the current day, 2.
TEST_F(UiTest, TheDayWindowNamesTheDayThatBegins) {
  GameSessionData::CurrentDay = 2;
  LoadLanguage("RU");
  np::GameObject* window = np::Instantiate(Template("templates/ui/day_window.json"));
  ASSERT_NE(window, nullptr);
  world.Step();
  EXPECT_EQ(window->transform().Find("DayLabel")->gameObject().GetComponent<np::Text>()->text(), "\u0414\u0435\u043d\u044c 2");
  GameSessionData::Reset();
}

TEST_F(UiTest, TimedTipShowsForItsDurationAndCanBeCutShort) {
  auto* text = world.CreateObject("Tip")->AddComponent<np::Text>();
  auto* tips = text->gameObject().AddComponent<DayOpenTips>();
  // The component is already awake at this point, so the duration has to be read when the tip is
  // shown.
  tips->_duration = 2;
  EXPECT_FALSE(text->enabled());
  tips->ShowTips();
  world.StepSeconds(1.9);
  EXPECT_TRUE(text->enabled());
  world.StepSeconds(0.2);
  EXPECT_FALSE(text->enabled());

  tips->ShowTips();
  world.StepSeconds(1.0);
  tips->BrokenShow();
  EXPECT_FALSE(text->enabled());
  tips->ShowTips();  // a new display gets its whole time
  // The display that was cut short would have ended 1 second into this one. Still being visible at
  // 1.5 proves that its timer was dropped.
  world.StepSeconds(1.5);
  EXPECT_TRUE(text->enabled());
}

}  // namespace
}  // namespace nightpaw
