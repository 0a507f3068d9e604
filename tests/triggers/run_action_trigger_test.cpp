// Player triggers: plain ones fire on every entry, one-shot kinds once; other bodies never fire
// them; a disabled volume notices nothing; a scream trigger decides each picture's fate.
#include <gtest/gtest.h>

#include "days/point.hpp"
#include "days/triggers.hpp"
#include "enemies/picture_screamer.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "trigger_test_scene.hpp"

namespace nightpaw::test {
namespace {

// The middle of the door's 2 m trigger box.
const np::Vec3 kDoor(0, 1, 0);

// A door whose trigger is of the given type. The collider and the body serve the trigger, while
// the Point has nothing to do with it and shows whether a removal took too much. The text has no
// comma at its end, so a test that adds objects begins them with one.
std::string DoorWith(const std::string& triggerType) {
  return R"({"name": "Door", "position": [0, 1, 0], "components": [
      {"type": ")" + triggerType + R"("},
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "Point"}]})";
}

TEST_F(TriggerTest, PlainTriggerFiresOnEveryEntryAndOneShotKindsOnce) {
  struct Case {
    const char* type;
    int firings;
    bool objectStays;
  };
  // The object's fate is separate from the number of firings: DisposableOnlyComponentTrigger fires
  // once like the other one-shot kinds but leaves its object in place.
  const Case cases[] = {
      {"RunActionTrigger", 3, true},
      {"DisposableRunActionTrigger", 1, false},
      {"PlayerTeleportatorTrigger", 1, false},
      {"DisposableOnlyComponentTrigger", 1, true},
      {"ScreamTrigger", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(Load(DoorWith(c.type)));
    // Looking for the base type finds each of the five kinds, so one test body serves them all.
    auto* trigger = Find<RunActionTrigger>("Door");
    ASSERT_NE(trigger, nullptr);
    int fired = 0;
    trigger->RunAction.Subscribe([&] { ++fired; });
    // The accessor must hand out the very same event, or subscribers through it would never hear
    // the trigger.
    EXPECT_EQ(&trigger->RunActionEvent(), &trigger->RunAction);
    // Time passes with the player far away, which shows that loading alone fires nothing.
    world.StepSeconds(0.1);
    EXPECT_EQ(fired, 0);
    // A visit ends outside the box, so three visits are three entries. A one-shot trigger is gone
    // after the first.
    for (int i = 0; i < 3; ++i) Visit(kDoor);
    EXPECT_EQ(fired, c.firings);

    // Looked up again by name, because a one-shot trigger may have taken the object and `trigger`
    // with it.
    np::GameObject* door = Object("Door");
    EXPECT_EQ(door != nullptr, c.objectStays);
    // Only DisposableOnlyComponentTrigger passes this test: it fires once and its object stays.
    if (door && c.firings == 1) {
      // Only the trigger's own parts went; the rest of the object is untouched.
      EXPECT_EQ(door->GetComponent<RunActionTrigger>(), nullptr);
      EXPECT_EQ(door->GetComponent<np::BoxCollider>(), nullptr);
      EXPECT_EQ(door->GetComponent<np::Rigidbody>(), nullptr);
      EXPECT_NE(door->GetComponent<Point>(), nullptr);
      EXPECT_TRUE(door->activeSelf());
    }
  }
}

TEST_F(TriggerTest, TwoPlayerCollidersEnteringInOneStepFireAOneShotTriggerOnce) {
  // The second object carries a BrainPlayer too, so it counts as a player and not as another
  // entity.
  ASSERT_TRUE(Load(DoorWith("DisposableRunActionTrigger") + R"(,
      {"name": "Second", "position": [50, 1, 50], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
         {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BrainPlayer"}]})"));
  int fired = 0;
  Find<RunActionTrigger>("Door")->RunAction.Subscribe([&] { ++fired; });
  // Both positions are set before the world steps. MoveTo steps after each move, so with it the
  // door would be gone before the second body came.
  Object("Player")->transform().SetPosition(kDoor);
  Object("Second")->transform().SetPosition(kDoor);
  world.StepSeconds(0.1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Object("Door"), nullptr);
}

TEST_F(TriggerTest, OtherBodiesAreAnotherEntityAndNeverFire) {
  ASSERT_TRUE(Load(DoorWith("DisposableRunActionTrigger")));
  auto* trigger = Find<RunActionTrigger>("Door");
  int fired = 0;
  std::vector<std::string> others;
  trigger->RunAction.Subscribe([&] { ++fired; });
  // A body that is not the player is reported on this event instead of RunAction.
  trigger->AnotherEntityEnter.Subscribe([&](np::Collider& c) { others.push_back(c.gameObject().name()); });
  MoveTo("Crate", kDoor);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(others, std::vector<std::string>{"Crate"});
  EXPECT_EQ(trigger->BrainPlayer(), nullptr);
  ASSERT_NE(Object("Door"), nullptr) << "a one-shot trigger waits for the player";

  // The crate still stands in the doorway, so its presence must not hide the player's entry.
  MoveTo("Player", kDoor);
  EXPECT_EQ(fired, 1);
}

TEST_F(TriggerTest, DisabledTriggerNoticesNothingUntilEnabled) {
  ASSERT_TRUE(Load(DoorWith("RunActionTrigger")));
  auto* trigger = Find<RunActionTrigger>("Door");
  int fired = 0;
  trigger->RunAction.Subscribe([&] { ++fired; });
  ASSERT_NE(trigger->GetCollider(), nullptr);
  EXPECT_TRUE(trigger->GetCollider()->isTrigger());
  // The player walks in and out while the trigger is disabled. It is outside again when the
  // trigger is enabled, so the one firing comes from the second visit and not from a late notice
  // of the first.
  trigger->DisableTrigger();
  Visit(kDoor);
  EXPECT_EQ(fired, 0);
  trigger->EnableTrigger();
  Visit(kDoor);
  EXPECT_EQ(fired, 1);
  // The visit has ended and the player is back outside, yet the trigger still answers the player
  // who last came in.
  EXPECT_EQ(trigger->BrainPlayer(), Find<BrainPlayer>("Player"));
}

TEST_F(TriggerTest, ScreamTriggerLetsEachPictureFallOrFixesItForGood) {
  std::string pictures, list;
  // Both fates must turn up below, and a few pictures could easily all go the same way.
  const int count = 12;
  for (int i = 0; i < count; ++i) {
    // The pictures hang 2 m apart, from x = -20 for the first to x = -42 for the last. Their boxes
    // are 0.5 m wide, so they touch neither each other nor the door.
    const std::string n = std::to_string(i);
    pictures += R"(, {"name": "Picture)" + n + R"(", "id": "p)" + n + R"(", "position": [)" + std::to_string(-20 - 2 * i) +
                R"(, 3, 20], "components": [{"type": "PictureScreamer", "_fastPlaySound": "@.:Point"}, {"type": "Point"},
                  {"type": "BoxCollider", "size": [0.5, 0.5, 0.05]}, {"type": "Rigidbody", "isKinematic": true}]})";
    // A comma goes before each entry but the first, giving
    // "@p0:PictureScreamer","@p1:PictureScreamer" and so on.
    list += std::string(i ? "," : "") + "\"@p" + n + ":PictureScreamer\"";
  }
  ASSERT_TRUE(Load(R"({"name": "Door", "position": [0, 1, 0], "components": [
      {"type": "ScreamTrigger", "_pictureScreamers": [)" + list + R"(]},
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]})" + pictures));
  MoveTo("Player", kDoor);

  int fell = 0, fixed = 0;
  for (int i = 0; i < count; ++i) {
    np::GameObject* picture = Object("Picture" + std::to_string(i));
    // The picture's object stays in both cases; what differs is which components are left on it.
    ASSERT_NE(picture, nullptr);
    // The body tells the two fates apart. A falling picture keeps it, now moved by physics, and
    // keeps its screamer; a fixed one loses both.
    if (auto* body = picture->GetComponent<np::Rigidbody>()) {
      EXPECT_FALSE(body->isKinematic());
      EXPECT_NE(picture->GetComponent<PictureScreamer>(), nullptr);
      ++fell;
    } else {
      EXPECT_EQ(picture->GetComponent<PictureScreamer>(), nullptr);
      EXPECT_EQ(picture->GetComponent<np::BoxCollider>(), nullptr);
      EXPECT_EQ(picture->GetComponent<Point>(), nullptr) << "its sound component goes too";
      ++fixed;
    }
  }
  // Without these two checks the loop would also pass if all the pictures met the same fate.
  EXPECT_GT(fell, 0);
  EXPECT_GT(fixed, 0);
}

}  // namespace
}  // namespace nightpaw::test
