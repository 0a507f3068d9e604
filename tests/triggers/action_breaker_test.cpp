// Action breakers: the distance breaker (armed by its trigger on its day, horizontal distance
// only, once) and the look-at-pet breaker (only on its day, once); both stay safe when they are
// removed while others still hold their subscriptions.
#include <gtest/gtest.h>

#include "days/action_breakers.hpp"
#include "days/day_event.hpp"
#include "days/triggers.hpp"
#include "pet/cat_pet.hpp"
#include "trigger_test_scene.hpp"

namespace nightpaw::test {
namespace {

// The middle of the door's trigger box, so a player placed here is inside it. kAway is the spot
// where the player starts, far from both the door and the target.
const np::Vec3 kDoor(0, 1, 0);
const np::Vec3 kAway(50, 1, 50);

// Objects for days 2 and 3, with the ids that "@day2:DayEvent" and "@day3:DayEvent" refer to. Each
// one begins with a comma, so the text can only follow another object in the list.
std::string Days() {
  std::string days;
  for (int d = 2; d <= 3; ++d)
    days += R"(, {"name": "Day)" + std::to_string(d) + R"(", "id": "day)" + std::to_string(d) +
            R"(", "components": [{"type": "DayEvent", "_dayNum": )" + std::to_string(d) + "}]}";
  return days;
}

// Loads a scene with one breaker and counts its firings in `breaks`. Loading does not reset the
// count, so a test that loads in a loop sets it to zero itself.
class BreakerTest : public TriggerTest {
 protected:
  // A distance breaker of `day` armed by the door, aimed at a point at (10, 5, 0).
  bool LoadDistance(int day) {
    // The current day is set before the scene is loaded, so the components never start on a day
    // left over from an earlier test.
    GameSessionData::CurrentDay = 2;
    if (!Load(R"({"name": "Door", "id": "door", "position": [0, 1, 0], "components": [{"type": "RunActionTrigger"},
          {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]},
        {"name": "Target", "id": "target", "position": [10, 5, 0], "components": [{"type": "Point"}]},
        {"name": "Breaker", "components": [{"type": "TriggerDistanceActionBreaker", "_dayEvent": "@day)" +
              std::to_string(day) + R"(:DayEvent",
          "_triggerEventer": "@door:RunActionTrigger", "_PointTarget": "@target:Point",
          "_BrainPlayer": "@player:BrainPlayer", "_StopDistance": 1.5}]})" + Days()))
      return false;
    breaker = Find<TriggerDistanceActionBreaker>("Breaker");
    // Subscribed before the first step, so a breaker that fires too early is counted as well.
    breaker->BreakAction.Subscribe([this] { ++breaks; });
    world.StepSeconds(0.1);
    return true;
  }
  bool LoadLookAtPet(int currentDay) {
    GameSessionData::CurrentDay = currentDay;
    if (!Load(R"({"name": "Cat", "id": "cat", "components": [{"type": "CatPet"}]},
        {"name": "Look", "components": [{"type": "PlayerLookCatDayThreeActionBreaker", "_dayEvent": "@day3:DayEvent",
          "_catPet": "@cat:CatPet"}, {"type": "Point"}]})" + Days()))
      return false;
    pet = Find<CatPet>("Cat");
    // The breaker may already be gone when its day is past (current day 4), so a missing one is
    // not an error here.
    if (auto* look = Find<PlayerLookCatDayThreeActionBreaker>("Look")) look->BreakAction.Subscribe([this] { ++breaks; });
    world.Step();
    return true;
  }
  // Day 3 begins (the day's object is told, as the days manager does).
  void BeginDayThree() {
    // The day number changes first: CheckSelf takes no argument, so the new day is not passed to
    // it.
    GameSessionData::CurrentDay = 3;
    Find<DayEvent>("Day3")->CheckSelf();
  }

  // These pointers own nothing. They go stale when the component is destroyed or another scene is
  // loaded, so a test looks the breaker up again by name after it may have removed itself.
  TriggerDistanceActionBreaker* breaker = nullptr;
  CatPet* pet = nullptr;
  int breaks = 0;
};

TEST_F(BreakerTest, DistanceBreakerWaitsForItsTriggerThenMeasuresHorizontallyOnce) {
  ASSERT_TRUE(LoadDistance(2));
  // Standing on the target before the door was visited shows that distance alone is not enough.
  MoveTo("Player", np::Vec3(10, 5, 0));
  EXPECT_EQ(breaks, 0) << "not armed before the player walks into the trigger";
  MoveTo("Player", kAway);
  // The door is 10 m from the target on the ground plane, well beyond the stopping distance of
  // 1.5, so arming cannot fire the breaker by itself.
  MoveTo("Player", kDoor);
  struct Case {
    np::Vec3 at;
    int breaks;
  };
  // The cases run in order on one breaker and `breaks` is the running total. The first three must
  // therefore stay outside: 11.5 - 10 is exactly 1.5, and at z = 11 the x distance is zero, so
  // measuring x alone would fire. The fourth is the square root of 0.5² + 1², about 1.12, and
  // fires.
  const Case cases[] = {
      {{12, 5, 0}, 0},      // 2 m away on the ground plane
      {{11.5f, 5, 0}, 0},   // exactly at the stopping distance: not nearer than it
      {{10, 5, 11}, 0},     // far along z
      {{10.5f, -20, 1}, 1}, // 25 m below, but horizontally near: fires
      {{10, 5, 0}, 1},      // on the point: already done
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
    MoveTo("Player", c.at);
    EXPECT_EQ(breaks, c.breaks);
  }
  // A second walk through the door would arm the breaker again if it still listened to the
  // trigger.
  MoveTo("Player", kDoor);
  MoveTo("Player", np::Vec3(10, 5, 0));
  EXPECT_EQ(breaks, 1) << "it fires once";
  EXPECT_EQ(Find<RunActionTrigger>("Door")->RunAction.Count(), 0u) << "it let go of the trigger when armed";
}

TEST_F(BreakerTest, DistanceBreakerOfALaterDayArmsOnlyOnItsDay) {
  ASSERT_TRUE(LoadDistance(3));
  // On day 2 this entry must be lost, not remembered for later. The visit ends away from the door,
  // so the move after the day begins is a fresh entry.
  Visit(kDoor);
  MoveTo("Player", np::Vec3(10, 5, 0));
  EXPECT_EQ(breaks, 0);
  BeginDayThree();
  MoveTo("Player", kDoor);
  MoveTo("Player", np::Vec3(10, 5, 0));
  EXPECT_EQ(breaks, 1);
}

TEST_F(BreakerTest, RemovedDistanceBreakersAreNeverCalled) {
  struct Case {
    const char* what;
    bool armFirst;
    std::function<void()> remove;
  };
  // The functions read `breaker` when they are called, after the scene is loaded. Copying the
  // pointer while the array is built would give null.
  const Case cases[] = {
      {"its day is removed", false, [this] { Find<DayEvent>("Day2")->Remove(); }},
      {"destroyed while waiting for the trigger", false, [this] { np::Destroy(breaker); }},
      {"destroyed while following", true, [this] { np::Destroy(breaker); }},
      {"its object destroyed while following", true, [this] { np::Destroy(Object("Breaker")); }},
      {"its target removed while following", true, [this] { Find<Point>("Target")->Remove(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    breaks = 0;
    ASSERT_TRUE(LoadDistance(2));
    // An armed breaker follows the player and an unarmed one still listens to the door, so the two
    // values leave different subscriptions to clean up.
    if (c.armFirst) Visit(kDoor);
    c.remove();
    world.Step();
    // Repeats the whole path that makes a living breaker fire: in at the door, then onto the
    // target.
    Visit(kDoor);
    MoveTo("Player", np::Vec3(10, 5, 0));
    MoveTo("Player", np::Vec3(10, 5, 0));
    EXPECT_EQ(breaks, 0);
  }
}

TEST_F(BreakerTest, LookAtPetBreakerIgnoresArrivalsBeforeItsDayAndFiresOnce) {
  ASSERT_TRUE(LoadLookAtPet(2));
  pet->TargetPointComplete.Raise();
  EXPECT_EQ(breaks, 0);
  BeginDayThree();
  pet->TargetPointComplete.Raise();
  EXPECT_EQ(breaks, 1);
  // Raised again before any step, so the breaker must ignore a second arrival even if its removal
  // waits for the step. The next raise, after the step, covers the time when it is gone.
  pet->TargetPointComplete.Raise();
  world.Step();
  pet->TargetPointComplete.Raise();
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(Find<PlayerLookCatDayThreeActionBreaker>("Look"), nullptr) << "the breaker removed itself";
  EXPECT_NE(Find<Point>("Look"), nullptr) << "but not its scene object";
  EXPECT_EQ(pet->TargetPointComplete.Count(), 0u);

  Find<DayEvent>("Day3")->Remove();  // the day ends; the removed breaker hears nothing
  world.Step();
  EXPECT_NE(Object("Look"), nullptr);
}

TEST_F(BreakerTest, LookAtPetBreakerGoesWithItsDayAndNeverHearsThePetAgain) {
  struct Case {
    const char* what;
    int startDay;
    std::function<void()> remove;
  };
  // Nothing needs removing in the first case: on day 4 the breaker of day 3 has to go by itself.
  const Case cases[] = {
      {"its day is already past", 4, [] {}},
      {"its day is removed", 3, [this] { Find<DayEvent>("Day3")->Remove(); }},
      {"its object is destroyed by someone else", 3, [this] { np::Destroy(Object("Look")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    breaks = 0;
    ASSERT_TRUE(LoadLookAtPet(c.startDay));
    c.remove();
    world.Step();
    // Here the whole object goes, unlike after a firing, where only the breaker component is
    // removed.
    EXPECT_EQ(Object("Look"), nullptr);
    // The pet is still in the scene, so a subscription left behind would be called now.
    pet->TargetPointComplete.Raise();
    EXPECT_EQ(breaks, 0);
  }
}

}  // namespace
}  // namespace nightpaw::test
