// The day's information and the daily note: when the information counts as shown, and which
// day's tasks the note tells.
#include <gtest/gtest.h>

#include "days/door_followers.hpp"
#include "days/info_tasker.hpp"
#include "days/triggers.hpp"
#include "engine/core/game_object.hpp"
#include "items/core/item.hpp"
#include "items/core/tools.hpp"
#include "items/doors/door.hpp"
#include "items/doors/code_safe.hpp"
#include "pet/cat_pet.hpp"
#include "session/game_session_data.hpp"
#include "support/four_days.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

// Fixture that builds its objects by hand instead of loading a scene. Make creates an InfoTasker
// for a given day, wired to the shared pet, storage trigger, craft door and prompt generator.
// Tests raise the events of those objects and watch IsDoneForUse change.
class InfoTaskerTest : public np::test::WorldTest {
 protected:
  InfoTaskerTest() {
    // The session data is static and outlives a test, so it is reset here and again in the
    // destructor to keep one test's day out of the next.
    GameSessionData::Reset();
    days = world.CreateObject("Days")->AddComponent<test::FourDays>();
    cat = world.CreateObject("Cat")->AddComponent<CatPet>();
    storage = world.CreateObject("StorageTrigger")->AddComponent<TriggerEventer>();
    door = world.CreateObject("CraftDoor")->AddComponent<RoomDoorRotation>();
    info = world.CreateObject("Info")->AddComponent<PromptInfoGenerator>();
  }
  ~InfoTaskerTest() override { GameSessionData::Reset(); }
  InfoTasker* Make(int day, bool withCat = true) {
    // The day comes first because what the tasker waits for depends on it.
    GameSessionData::CurrentDay = day;
    auto* tasker = world.CreateObject("InfoTasker")->AddComponent<InfoTasker>();
    // One key per day in order, so day 2 shows the second entry, info_day2.
    tasker->_keyInfo = {TextKey("info_day1"), TextKey("info_day2"), TextKey("info_day3"), TextKey("info_day4")};
    tasker->_daysManager = days;
    if (withCat) tasker->_catPet = cat;
    tasker->_dayTwoStorageRoomTrigger = storage;
    tasker->_doorCraftRoom = door;
    tasker->_promptInfoGenerator = info;
    // The first step runs only after the fields are filled. On day 4 the tasker removes itself
    // during it, so the pointer returned for that day must not be used.
    world.Step();
    return tasker;
  }
  // Plain pointers to components whose objects belong to the test world; nothing here deletes
  // them.
  test::FourDays* days;
  CatPet* cat;
  TriggerEventer* storage;
  RoomDoorRotation* door;
  PromptInfoGenerator* info;
};

TEST_F(InfoTaskerTest, DayOneIsShownWhenThePetEndsItsDay) {
  InfoTasker* tasker = Make(1);
  EXPECT_FALSE(tasker->IsDoneForUse());
  EXPECT_EQ(tasker->GetTask(), "");
  cat->CatEndDay.Raise();
  EXPECT_TRUE(tasker->IsDoneForUse());
  EXPECT_EQ(info->CheckDoneTasks(), "info_day1");
  // The same tasker goes back to waiting when the day changes, without being created again.
  days->CreateNewDay();
  EXPECT_FALSE(tasker->IsDoneForUse());  // a new day, a new information
}

// The craft door's own turn, not a raised event: the information shows when the leaf has arrived.
TEST_F(InfoTaskerTest, DayTwoAfterTheStorageRoomWaitsForTheCraftDoorsTurnToEnd) {
  InfoTasker* tasker = Make(2);
  // Opening first leaves the door a closing turn to make later, and shows that a turn made too
  // early is not remembered.
  door->OpenDoor();
  ASSERT_TRUE(world.StepUntil([&] { return door->DoorIsOpen; }, 600));
  EXPECT_FALSE(tasker->IsDoneForUse()) << "a turn before the storage room counts for nothing";
  storage->RunAction.Raise();
  EXPECT_FALSE(tasker->IsDoneForUse());
  cat->CatEndDay.Raise();  // no longer listened to
  EXPECT_FALSE(tasker->IsDoneForUse());
  door->CloseDoor();
  // Three frames catch the leaf in mid-turn, which IsBlocked reports; starting to close must not
  // count as shown.
  world.StepFrames(3);
  EXPECT_TRUE(door->IsBlocked()) << "still turning";
  EXPECT_FALSE(tasker->IsDoneForUse());
  // Both conditions are needed: the door must be closed and no longer turning.
  ASSERT_TRUE(world.StepUntil([&] { return !door->DoorIsOpen && !door->IsBlocked(); }, 600));
  EXPECT_TRUE(tasker->IsDoneForUse());
  EXPECT_EQ(info->CheckDoneTasks(), "info_day2");
  // Once the information is shown, the tasker has let go of the door's event.
  EXPECT_EQ(door->RotateDoorEnd.Count(), 0u);
}

// Day 3: nothing counts before the slammed bedroom door leaves its trigger; then the player has to
// walk into that trigger (another trigger's run does not count).
TEST_F(InfoTaskerTest, DayThreeWaitsForThePlayerInTheSlammedDoorsTrigger) {
  auto* doorObject = world.CreateObject("BedroomDoor");
  // Deactivated before the follower is added, so the follower does not wake with its fields unset.
  doorObject->SetActive(false);  // only its event is needed here
  auto* footer = doorObject->AddComponent<DoorFooterFollower>();
  GameSessionData::CurrentDay = 3;
  auto* tasker = world.CreateObject("InfoTasker")->AddComponent<InfoTasker>();
  tasker->_keyInfo = {TextKey("info_day1"), TextKey("info_day2"), TextKey("info_day3"), TextKey("info_day4")};
  tasker->_daysManager = days;
  tasker->_catPet = cat;
  // Make does not set this field, and it has to be in place before the first step, so the tasker
  // is built by hand here.
  tasker->_doorFooterFollower = footer;
  tasker->_promptInfoGenerator = info;
  world.Step();
  auto* needSleep = world.CreateObject("NeedSleep")->AddComponent<DisposableRunActionTrigger>();
  auto* other = world.CreateObject("Other")->AddComponent<DisposableRunActionTrigger>();

  cat->CatEndDay.Raise();
  needSleep->RunAction.Raise();  // not handed over yet
  EXPECT_FALSE(tasker->IsDoneForUse());
  // The event hands over one particular trigger. From here only that trigger's RunAction counts,
  // which the raise on the other one checks.
  footer->TriggerSpawned.Raise(*needSleep);
  other->RunAction.Raise();
  EXPECT_FALSE(tasker->IsDoneForUse());
  needSleep->RunAction.Raise();
  EXPECT_TRUE(tasker->IsDoneForUse());
  EXPECT_EQ(info->CheckDoneTasks(), "info_day3");
  // Both subscriptions, to the handed-over trigger and to the follower, are dropped after the
  // information is shown.
  EXPECT_EQ(needSleep->RunAction.Count(), 0u);
  EXPECT_EQ(footer->TriggerSpawned.Count(), 0u);
}

TEST_F(InfoTaskerTest, WithoutAPetTheInformationIsShownAtOnce) {
  // Day 1 normally waits for the pet's CatEndDay; with _catPet left unset, the step inside Make is
  // enough.
  EXPECT_TRUE(Make(1, false)->IsDoneForUse());
}

TEST_F(InfoTaskerTest, OnTheLastDayItRemovesItself) {
  Make(4);
  // Looked up by name because the component itself is gone. The count below checks that it left no
  // handler on NextDay.
  EXPECT_EQ(world.activeScene().Find("InfoTasker"), nullptr);
  EXPECT_EQ(days->NextDay.Count(), 0u);
}

TEST_F(InfoTaskerTest, TheDailyNoteTellsTodaysTasks) {
  GameSessionData::CurrentDay = 1;
  auto* noteObject = world.CreateObject("FridgeNote");
  noteObject->SetActive(false);  // wakes with its fields set, as scene data does
  auto* note = noteObject->AddComponent<NoteItem>();
  auto* informer = noteObject->AddComponent<TaskInformer>();
  informer->_keyTasks = {TextKey("note_day1"), TextKey("note_day2"), TextKey("note_day3"), TextKey("note_day4")};
  informer->_daysManager = days;
  noteObject->SetActive(true);
  world.Step();
  EXPECT_EQ(note->_note, "note_day1");
  for (const char* expected : {"note_day2", "note_day3", "note_day4"}) {
    // The note text changes inside CreateNewDay, so no step is needed before reading it.
    days->CreateNewDay();
    EXPECT_EQ(note->_note, expected);
  }
  // After day 4 the informer has no further day to wait for and no longer listens.
  EXPECT_EQ(days->NextDay.Count(), 0u);
}

}  // namespace
}  // namespace nightpaw
