// The day followers that work a room door, on a small house of one door and its days.
#include <gtest/gtest.h>

#include "days/day_event.hpp"
#include "days/door_followers.hpp"
#include "days/triggers.hpp"
#include "engine/physics/collider.hpp"
#include "items/doors/door.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

// Fixture for door followers that work without a player or the real house. Load builds a small
// scene, puts the follower under test on the same object as the door and lets the world run for a
// second. Tests then read the door's state, or fire a trigger by hand and step again.
class DoorFollowersTest : public test::GameTest {
 protected:
  // One door of the given follower (its JSON fields), a key task and days 1 to 3.
  RoomDoorRotation* Load(int today, const std::string& follower, bool startOpen = false) {
    // Set before the scene loads, so the components that wake in it already see the tested day.
    GameSessionData::CurrentDay = today;
    // The follower text is spliced in as the last entry of the Door's component list, so it must
    // be one complete JSON object with no trailing comma. References take the form object name,
    // colon, component type. Trigger, Arm and Point are in the scene for every follower, but
    // matter only to one that refers to them.
    const std::string text = R"({ "objects": [
      { "name": "Day2", "components": [ { "type": "DayEvent", "_dayNum": 2 } ] },
      { "name": "Day3", "components": [ { "type": "DayEvent", "_dayNum": 3 } ] },
      { "name": "Key", "components": [ { "type": "KeyItem" }, { "type": "TaskAdapter" } ] },
      { "name": "Trigger", "components": [ { "type": "BoxCollider", "isTrigger": true }, { "type": "DisposableRunActionTrigger" } ] },
      { "name": "Arm", "components": [ { "type": "BoxCollider", "isTrigger": true }, { "type": "DisposableRunActionTrigger" } ] },
      { "name": "Point", "position": [1, 0, 2] },
      { "name": "Door", "components": [ { "type": "BoxCollider" },
          { "type": "RoomDoorRotation", "AngleOpen": 90, "AngleSpeed": 360, "taskers": ["@/Key:TaskAdapter"], "_startOpen": )" +
                             std::string(startOpen ? "true" : "false") + R"( }, )" + follower + R"( ] } ] })";
    if (!LoadScene(text)) return nullptr;
    // Tests read the open state straight after Load, so a turn begun by the follower has to finish
    // within this second.
    world.StepSeconds(1);
    return Find<RoomDoorRotation>("Door");
  }
};

// The key task makes an untouched door closed and locked, as the rows outside a follower's day
// show. Any other result is therefore the follower's doing.
TEST_F(DoorFollowersTest, OpenAndCloseFollowersActOnTheirDayAndTheAlwaysOpenOneAfterItToo) {
  struct Case {
    const char* follower;
    int today;
    bool startOpen;
    bool open;
    bool needKey;
  };
  // Rows 1 and 3 differ only in _onlyUnlockDoor: both clear NeedKey on day 2, but only row 1
  // swings the door open. The last two rows mirror this for closing: both lock the door, and with
  // _onlyLockDoor it stays open. Rows 4 and 5 check the always-open follower a day after its event
  // and a day before it.
  const Case cases[] = {
      {R"({ "type": "DoorOpenFolloverDay", "_dayEvent": "@/Day2:DayEvent" })", 2, false, true, false},
      {R"({ "type": "DoorOpenFolloverDay", "_dayEvent": "@/Day2:DayEvent" })", 3, false, false, true},
      {R"({ "type": "DoorOpenFolloverDay", "_dayEvent": "@/Day2:DayEvent", "_onlyUnlockDoor": true })", 2, false, false, false},
      {R"({ "type": "AlwaysDoorOpenAfterDay", "_dayEvent": "@/Day2:DayEvent" })", 3, false, true, false},
      {R"({ "type": "AlwaysDoorOpenAfterDay", "_dayEvent": "@/Day3:DayEvent" })", 2, false, false, true},
      {R"({ "type": "DoorCloseFolloverDay", "_dayEvent": "@/Day2:DayEvent" })", 2, true, false, true},
      {R"({ "type": "DoorCloseFolloverDay", "_dayEvent": "@/Day2:DayEvent", "_onlyLockDoor": true })", 2, true, true, true},
  };
  // The rows share one test, so each message carries the follower text and the day to tell which
  // row failed.
  for (const Case& c : cases) {
    RoomDoorRotation* door = Load(c.today, c.follower, c.startOpen);
    ASSERT_NE(door, nullptr) << c.follower;
    EXPECT_EQ(door->DoorIsOpenState(), c.open) << c.follower << " on day " << c.today;
    EXPECT_EQ(door->NeedKey, c.needKey) << c.follower << " on day " << c.today;
  }
}

TEST_F(DoorFollowersTest, TheDoorClosesBehindThePlayerAndLeavesTheNeedSleepTrigger) {
  RoomDoorRotation* door = Load(3, R"({ "type": "DoorFooterFollower", "_dayEvent": "@/Day3:DayEvent",
      "_runActionTrigger": "@/Trigger:DisposableRunActionTrigger",
      "_triggerForInfoNeedSleepPrefab": "templates/doors/need_sleep_trigger.json", "_pointForTrigger": "@/Point" })");
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(door->DoorIsOpenState()) << "open on its day";
  auto* trigger = Find<DisposableRunActionTrigger>("Trigger");
  // With no _armTrigger given, the slamming trigger is live from the start of its day.
  ASSERT_TRUE(trigger->GetCollider()->enabled());
  auto* follower = Find<DoorFooterFollower>("Door");
  DisposableRunActionTrigger* spawned = nullptr;
  // Subscribed before the player walks in, because the trigger is spawned inside PlayerInTrigger
  // itself; the check below runs without a step between.
  follower->TriggerSpawned.Subscribe([&](DisposableRunActionTrigger& t) { spawned = &t; });

  trigger->PlayerInTrigger();  // the player walks in
  ASSERT_NE(spawned, nullptr);
  // Compared with the literal position of Point in the scene text, since the Point object is gone
  // by the end of the slam.
  EXPECT_EQ(spawned->transform().position(), np::Vec3(1, 0, 2));
  world.StepSeconds(1);
  EXPECT_FALSE(door->DoorIsOpenState());
  EXPECT_TRUE(door->NeedKey);
  EXPECT_EQ(world.activeScene().Find("Point"), nullptr);

  // Removing the day's event stands for the end of day 3. One step later the door needs no key and
  // its task list is empty, so TryUseItem succeeds.
  Find<DayEvent>("Day3")->Remove();  // the day is over: the lock is broken overnight
  world.Step();
  EXPECT_FALSE(door->NeedKey);
  EXPECT_TRUE(door->taskers.empty());
  EXPECT_TRUE(door->TryUseItem());
}

TEST_F(DoorFollowersTest, BeforeItsDayTheSlammingDoorsTriggerSleeps) {
  // The door starts open here, so the last check shows that the follower does not close it a day
  // early.
  RoomDoorRotation* door = Load(2, R"({ "type": "DoorFooterFollower", "_dayEvent": "@/Day3:DayEvent",
      "_runActionTrigger": "@/Trigger:DisposableRunActionTrigger",
      "_triggerForInfoNeedSleepPrefab": "templates/doors/need_sleep_trigger.json", "_pointForTrigger": "@/Point" })", true);
  ASSERT_NE(door, nullptr);
  EXPECT_FALSE(Find<DisposableRunActionTrigger>("Trigger")->GetCollider()->enabled());
  EXPECT_TRUE(door->DoorIsOpenState());
}

// The player wakes inside the room: walking out through the slamming door's volume does nothing
// until the player has been outside (the arming volume); coming back in then slams it.
TEST_F(DoorFollowersTest, WithAnArmingVolumeTheDoorSlamsOnlyWhenThePlayerComesBackIn) {
  const char* follower = R"({ "type": "DoorFooterFollower", "_dayEvent": "@/Day3:DayEvent",
      "_runActionTrigger": "@/Trigger:DisposableRunActionTrigger", "_armTrigger": "@/Arm:DisposableRunActionTrigger",
      "_triggerForInfoNeedSleepPrefab": "templates/doors/need_sleep_trigger.json", "_pointForTrigger": "@/Point" })";

  // This load starts the door open, while the day 3 load below leaves it closed, so the open state
  // found there comes from the follower.
  RoomDoorRotation* before = Load(2, follower, true);
  ASSERT_NE(before, nullptr);
  EXPECT_FALSE(Find<DisposableRunActionTrigger>("Arm")->GetCollider()->enabled()) << "a day early the arming volume sleeps too";

  RoomDoorRotation* door = Load(3, follower);
  ASSERT_NE(door, nullptr);
  auto* trigger = Find<DisposableRunActionTrigger>("Trigger");
  auto* arm = Find<DisposableRunActionTrigger>("Arm");
  auto* footer = Find<DoorFooterFollower>("Door");
  EXPECT_TRUE(door->DoorIsOpenState());
  EXPECT_FALSE(trigger->GetCollider()->enabled()) << "the way out of the room does not slam the door";
  EXPECT_TRUE(arm->GetCollider()->enabled());
  EXPECT_FALSE(footer->IsArmed());

  // Arming takes effect within this call: the slamming trigger's collider is enabled before any
  // step. The second stepped afterwards shows that arming alone does not close the door.
  arm->PlayerInTrigger();  // out on the landing
  EXPECT_TRUE(footer->IsArmed());
  EXPECT_TRUE(trigger->GetCollider()->enabled());
  world.StepSeconds(1);
  EXPECT_TRUE(door->DoorIsOpenState());

  trigger->PlayerInTrigger();  // back in
  world.StepSeconds(1);
  EXPECT_FALSE(door->DoorIsOpenState());
  EXPECT_TRUE(door->NeedKey);
  // The fixture's key task still stands; without it (the bedroom door has none) the player inside
  // opens it again.
  EXPECT_FALSE(door->TryUseItem());
  // NeedKey was true after the slam, yet emptying the task list is enough for the same call to
  // succeed.
  door->taskers.clear();
  EXPECT_TRUE(door->TryUseItem());
}

}  // namespace
}  // namespace nightpaw
