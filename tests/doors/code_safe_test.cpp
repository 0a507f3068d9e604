// The code safe: the code in the notes, the keypad panel, and the safe opening after the right code.
#include <gtest/gtest.h>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "items/doors/code_safe.hpp"
#include "session/game_session_data.hpp"
#include "support/four_days.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class CodeSafeTest : public test::GameTest {
 protected:
  CodeSafeTest() : rec(world.GetSystem<np::AudioSystem>().UseRecordingBackend()) {}

  // A house of one safe: the panel host, two notes (or one), the safe's protection and its door.
  // With `playedOn` the safe wakes after the load, told by `days` when a day begins by sleeping.
  void LoadSafe(bool secondNote, int day = 1, int code = 0, bool playedOn = false) {
    // The day is static and outlives a scene, so it is set on each load, and before the load,
    // because a safe that starts on day 3 must already come up as a plain door.
    GameSessionData::CurrentDay = day;
    // The scene text is glued together from the arguments. NoteB exists in either case; without
    // secondNote only the safe's link to it is left out. A code of 0 makes the safe draw one of
    // its own.
    const std::string text = R"({ "objects": [
      { "name": "Day3", "components": [ { "type": "DayEvent", "_dayNum": 3 } ] },
      { "name": "PanelHost", "template": "templates/ui/panel_host.json" },
      { "name": "NoteA", "components": [ { "type": "BoxCollider" }, { "type": "NoteItem",
          "_noteContentUIPrefab": "templates/ui/note_panel.json", "_craftBookUiGroup": "@/PanelHost:CreatorCanvasUIGroup" } ] },
      { "name": "NoteB", "components": [ { "type": "BoxCollider" }, { "type": "NoteItem" } ] },
      { "name": "Protection", "components": [ { "type": "BoxCollider" }, { "type": "SafeBoxProtected" } ] },
      { "name": "Safe", "active": )" + std::string(playedOn ? "false" : "true") + R"(, "components": [ { "type": "BoxCollider" }, { "type": "SafeDoor", "AngleOpen": 90, "AngleSpeed": 180,
          "_creatorCanvas": "@/PanelHost:CreatorCanvasUIGroup", "_safePanelPrefabUI": "templates/ui/safe_panel.json",
          "_note": "@/NoteA:NoteItem", )" +
                             std::string(secondNote ? R"("_noteMoreNormalDifficulty": "@/NoteB:NoteItem", )" : "") +
                             R"("_safeBox": "@/Protection:SafeBoxProtected", "_dayOffCode": "@/Day3:DayEvent", "_openCode": )" +
                             std::to_string(code) + R"( } ] } ] })";
    ASSERT_TRUE(LoadScene(text));
    world.Step();
    safe = Find<SafeDoor>("Safe");
    ASSERT_NE(safe, nullptr);
    if (playedOn) {
      // The safe was loaded inactive so that it can be given its days manager before it wakes.
      // Activating it first would let it start without the manager that tells it of a new day.
      days = world.CreateObject("Days")->AddComponent<test::FourDays>();
      safe->_daysManager = days;
      safe->gameObject().SetActive(true);
      world.Step();
    }
  }
  SafeLocker* OpenPanel() {
    // EXPECT is used because ASSERT needs a function returning void. A failure therefore comes
    // back as a null pointer, which callers check before using the locker.
    EXPECT_TRUE(safe->TryUseItem());
    world.Step();  // the keypad labels its keys on its first frame
    auto* host = Find<CreatorCanvasUIGroup>("PanelHost");
    auto* panel = host ? dynamic_cast<SafeContent*>(host->CurrentContent()) : nullptr;
    EXPECT_NE(panel, nullptr);
    return panel ? panel->GetSafeLocker() : nullptr;
  }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> found;
    for (np::GameObject* root : world.activeScene().roots())
      for (T* c : root->GetComponentsInChildren<T>(true)) found.push_back(c);
    return found;
  }
  // Presses the key labelled `label` as the player does.
  void Press(const std::string& label) {
    // Keys are found by the text they show, so the panel must have had its first frame. Only the
    // first match is pressed, through its np::Button, and a label nobody carries is recorded as a
    // failure while the test goes on.
    for (auto* button : All<SafeButtonUI>())
      if (button->_value && button->_value->text() == label) {
        button->GetComponent<np::Button>()->Press();
        return;
      }
    ADD_FAILURE() << "no key labelled " << label;
  }
  // The function keys' labels in the current language.
  std::string Enter() { return All<SafeKeyBoardPanelUI>().at(0)->EnterLabel(); }
  // Like the helpers on either side, this throws from at(0) when no keypad exists, so OpenPanel
  // has to come first.
  std::string Clear() { return All<SafeKeyBoardPanelUI>().at(0)->ClearLabel(); }
  std::string Display() { return All<SafeDisplayUI>().at(0)->_display->text(); }

  np::RecordingAudioBackend& rec;
  SafeDoor* safe = nullptr;
  test::FourDays* days = nullptr;
};

TEST_F(CodeSafeTest, TheNotesSplitTheCodeIntoItsHundredsAndItsLastTwoDigits) {
  struct Case {
    int code;
    bool split;
    const char* first;
    const char* second;
  };
  // The first note gets the code divided by 100 and the second the remainder, padded to two
  // digits: 305 gives "3" and "05", 100 gives "1" and "00". Without a linked second note the first
  // carries the whole "305" and the other stays empty.
  for (const Case& c : {Case{305, true, "3", "05"}, Case{310, true, "3", "10"}, Case{100, true, "1", "00"},
                        Case{305, false, "305", ""}}) {
    LoadSafe(c.split, 1, c.code);
    EXPECT_EQ(Find<NoteItem>("NoteA")->_note, c.first) << c.code;
    EXPECT_EQ(Find<NoteItem>("NoteB")->_note, c.second) << c.code;
  }
}

TEST_F(CodeSafeTest, ADrawnCodeLiesBetween100And998) {
  for (int i = 0; i < 200; ++i) {
    // The default code of 0 asks for a draw, and a new scene is loaded for each of the 200. A
    // lower bound of 100 keeps the hundreds digit from being zero, so the code fills the three
    // places of the keypad.
    LoadSafe(true);
    EXPECT_GE(safe->GetCode(), 100);
    EXPECT_LE(safe->GetCode(), 998);
  }
}

TEST_F(CodeSafeTest, TheKeypadKeepsThreeDigitsAndAWrongCodeBlocksItUntilTheErrorSoundEnds) {
  LoadSafe(true, 1, 305);
  SafeLocker* locker = OpenPanel();
  ASSERT_NE(locker, nullptr);
  EXPECT_EQ(locker->OpenCode(), 305);
  EXPECT_EQ(Display(), "---");
  // The fourth key is ignored and does not push out the first: the display reads "123", not "234".
  for (const char* key : {"1", "2", "3", "4"}) Press(key);
  EXPECT_EQ(Display(), "123");
  Press(Enter());
  EXPECT_EQ(Display(), "xxx");
  EXPECT_TRUE(locker->IsBlocked());
  Press("3");
  EXPECT_EQ(Display(), "xxx") << "no input while the error shows";
  // The block is lifted by time passing, not by a key, and the typed digits are gone afterwards:
  // the display is back at "---".
  EXPECT_TRUE(world.StepUntil([&] { return !locker->IsBlocked(); }, 600));
  EXPECT_EQ(Display(), "---");
  Press("9");
  Press(Clear());
  EXPECT_EQ(Display(), "---");
  Press(Enter());  // nothing typed: only the error sound
  EXPECT_FALSE(locker->IsBlocked());
  // 1000 does not fit three digits. It is refused with a log entry and the earlier code stays in
  // force.
  locker->SetOpenCode(1000);
  EXPECT_TRUE(np::Log::Contains("not valid value for code"));
  EXPECT_EQ(locker->OpenCode(), 305);
}

TEST_F(CodeSafeTest, TheRightCodeSmilesAndClosingThePanelOpensTheSafeAndFreesItsContent) {
  LoadSafe(true, 1, 305);
  SafeLocker* locker = OpenPanel();
  ASSERT_NE(locker, nullptr);
  for (const char* key : {"3", "0", "5"}) Press(key);
  Press(Enter());
  EXPECT_EQ(Display(), ":-)");
  Press("1");
  EXPECT_EQ(Display(), ":-)") << "the keypad takes nothing more";
  // The right code unlocks the safe at once, but the door does not move while the panel is still
  // up. Closing the panel is what starts it.
  EXPECT_FALSE(safe->SafeClosed());
  EXPECT_FALSE(safe->DoorIsOpenState());
  Find<SafeContent>("PanelHost/Content/SafePanel")->ClosePanel();
  EXPECT_TRUE(world.StepUntil([&] { return safe->DoorIsOpenState(); }, 300));
  // The protection's collider is switched off while its object stays in the scene. When the day
  // off arrives by sleeping, the object itself goes.
  EXPECT_FALSE(Find<np::BoxCollider>("Protection")->enabled());
}

TEST_F(CodeSafeTest, ClosingThePanelWithoutTheCodeLeavesTheSafeShutAndUsable) {
  LoadSafe(true, 1, 305);
  ASSERT_NE(OpenPanel(), nullptr);
  Find<SafeContent>("PanelHost/Content/SafePanel")->ClosePanel();
  // At 180 degrees a second the 90 degree swing takes half a second, so a door that had wrongly
  // started to open would show it by now.
  world.StepSeconds(1);
  EXPECT_FALSE(safe->DoorIsOpenState());
  EXPECT_FALSE(safe->IsBlocked());
  EXPECT_TRUE(Find<np::BoxCollider>("Protection")->enabled());
}

TEST_F(CodeSafeTest, FromItsDayOffTheSafeIsAPlainDoorAndNoNoteExists) {
  // Day 3 equals the _dayNum of the DayEvent given as _dayOffCode, so this checks the first day
  // without a code.
  LoadSafe(true, 3);
  EXPECT_FALSE(safe->SafeClosed());
  EXPECT_EQ(world.activeScene().Find("NoteA"), nullptr);
  EXPECT_EQ(world.activeScene().Find("NoteB"), nullptr);
  EXPECT_TRUE(safe->TryUseItem());
  EXPECT_TRUE(world.StepUntil([&] { return safe->DoorIsOpenState(); }, 300));
}

// Played on by sleeping, the day off arrives in the same scene: the safe opens without its code then.
TEST_F(CodeSafeTest, TheDayOffArrivingBySleepingMakesTheSafeAPlainDoor) {
  LoadSafe(true, 1, 305, true);
  ASSERT_NE(world.activeScene().Find("NoteA"), nullptr);
  // The safe is checked before each sleep, so it must still be closed on days 1 and 2. The second
  // night leads to day 3, when the lock and the notes go in the running scene.
  for (int night = 0; night < 2; ++night) {
    EXPECT_TRUE(safe->SafeClosed()) << "day " << GameSessionData::CurrentDay;
    days->CreateNewDay();
    world.Step();
  }
  ASSERT_EQ(GameSessionData::CurrentDay, 3);
  EXPECT_FALSE(safe->SafeClosed());
  EXPECT_EQ(world.activeScene().Find("NoteA"), nullptr);
  EXPECT_EQ(world.activeScene().Find("NoteB"), nullptr);
  EXPECT_EQ(world.activeScene().Find("Protection"), nullptr);
  EXPECT_TRUE(safe->TryUseItem());
  EXPECT_TRUE(world.StepUntil([&] { return safe->DoorIsOpenState(); }, 300));
}

TEST_F(CodeSafeTest, AReadNoteShowsItsTextAndCanBeReadAgain) {
  LoadSafe(true, 1, 305);
  auto* note = Find<NoteItem>("NoteA");
  // The second pass shows that closing the panel leaves the note usable. The text is "3", the
  // hundreds of 305, because this safe has both notes linked.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(note->TryUseItem());
    auto* content = dynamic_cast<NoteContent*>(Find<CreatorCanvasUIGroup>("PanelHost")->CurrentContent());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->_text->text(), "3");
    content->ClosePanel();
    world.Step();
  }
}

}  // namespace
}  // namespace nightpaw
