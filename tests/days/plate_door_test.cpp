// The plate door: the trigger counts who stands on the plate (up to its limit); the door stands
// open while somebody does and shuts when the last one steps off, until the lever keeps it open
// for good. In the real house the east corridor's plate door is the other way into the ritual
// hall, so a player shut out by the grid still gets back in.
#include <gtest/gtest.h>

#include <vector>

#include "days/crystals.hpp"
#include "days/step_button.hpp"
#include "days/world_utilities.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/scene_manager.hpp"
#include "items/breaking/breaking.hpp"
#include "items/hand/hand_player.hpp"
#include "player/brain_player.hpp"
#include "player/fps_controller_player.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"
#include "underground_house.hpp"

namespace nightpaw {
namespace {

// Something alive that can stand on the plate.
class StandingBody : public np::Component, public ILive {};

constexpr const char* kPlateScene = R"({"objects": [
  {"name": "Open", "position": [0, 3, 5], "components": [{"type": "Point"}]},
  {"name": "Door", "position": [0, 0, 5], "components": [{"type": "ObjectMover", "_targetPoint": "@/Open:Point", "_speed": 3}]},
  {"name": "Lever", "components": [{"type": "HadlerUpDownButton", "_rotateAngle": 90, "_rotateAngleOneStep": 900}]},
  {"name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
                                     {"type": "StepButtonTrigger", "_amountLimit": 2}]},
  {"name": "Plate", "components": [{"type": "StepButton", "_objectMover": "@/Door:ObjectMover", "_pressDistanceY": 0.1,
                                    "_game3DButton": "@/Lever:HadlerUpDownButton", "_trigger": "@/Trigger:StepButtonTrigger"}]}
]})";

class PlateDoorTest : public test::GameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadScene(kPlateScene));
    world.Step();
    door = Find<ObjectMover>("Door");
    lever = Find<HadlerUpDownButton>("Lever");
    trigger = Find<StepButtonTrigger>("Trigger");
    plate = Find<StepButton>("Plate");
    ASSERT_TRUE(door && lever && trigger && plate);
    trigger->TriggerCalled.Subscribe([this](bool pressed) { calls.push_back(pressed); });
  }
  np::GameObject* Body(const char* name) {
    np::GameObject* g = world.CreateObject(name);
    g->AddComponent<np::BoxCollider>()->_size = np::Vec3(0.4f, 1.6f, 0.4f);
    g->AddComponent<StandingBody>();
    g->transform().SetPosition(np::Vec3(10, 0.8f, 0));  // off the plate
    return g;
  }
  void OnPlate(np::GameObject* body, bool on) {
    body->transform().SetPosition(on ? np::Vec3(0, 0.8f, 0) : np::Vec3(10, 0.8f, 0));
    world.StepSeconds(0.1f);
  }

  ObjectMover* door = nullptr;
  HadlerUpDownButton* lever = nullptr;
  StepButtonTrigger* trigger = nullptr;
  StepButton* plate = nullptr;
  std::vector<bool> calls;
};

TEST_F(PlateDoorTest, TheCountStopsAtItsLimitAndABodyLeftUncountedTakesAFreedPlace) {
  np::GameObject* a = Body("A");
  np::GameObject* b = Body("B");
  np::GameObject* c = Body("C");
  struct Case {
    np::GameObject* body;
    bool on;
    int count;
    std::vector<bool> calls;
  };
  // C steps on when the count is full; when A leaves, C is counted in its place, so B leaving
  // next does not raise the plate under C.
  const std::vector<Case> cases = {
      {a, true, 1, {true}},       {b, true, 2, {true}},       {c, true, 2, {true}},
      {a, false, 2, {true}},      {b, false, 1, {true}},      {c, false, 0, {true, false}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    OnPlate(cases[i].body, cases[i].on);
    EXPECT_EQ(trigger->AmountPressers(), cases[i].count) << "step " << i;
    EXPECT_EQ(calls, cases[i].calls) << "step " << i;
  }
}

TEST_F(PlateDoorTest, TheDoorIsOpenWhileThePlateIsPressedAndTheLeverKeepsItOpen) {
  np::GameObject* player = Body("Player");
  EXPECT_FALSE(door->IsActivate()) << "nothing moves before the plate is first pressed";
  OnPlate(player, true);
  EXPECT_TRUE(plate->IsPressedDown());
  world.StepSeconds(2);
  EXPECT_TRUE(door->IsOpen());
  OnPlate(player, false);
  world.StepSeconds(2);
  EXPECT_FALSE(door->IsOpen()) << "stepping off shuts it";
  EXPECT_FALSE(plate->IsPressedDown());
  // Off the plate while the door is still going up: it comes down once it has arrived.
  OnPlate(player, true);
  OnPlate(player, false);
  world.StepSeconds(3);
  EXPECT_FALSE(door->IsOpen());
  EXPECT_FALSE(door->IsProcess());

  OnPlate(player, true);
  world.StepSeconds(0.3f);  // still going up when the lever is pulled
  lever->UseItem();
  world.StepSeconds(2);
  EXPECT_TRUE(lever->IsTurned());
  EXPECT_TRUE(door->IsOpen());
  EXPECT_EQ(world.activeScene().Find("Trigger"), nullptr) << "the plate no longer reacts";
  EXPECT_EQ(Find<StepButton>("Plate"), nullptr);
  OnPlate(player, false);
  world.StepSeconds(2);
  EXPECT_TRUE(door->IsOpen()) << "it stays open for good";
  lever->UseItem();
  EXPECT_FALSE(door->IsProcess()) << "a turned lever cannot be used again";
}

TEST_F(PlateDoorTest, ALeverPulledBeforeAnybodyStoodOnThePlateStillKeepsTheDoorOpen) {
  lever->UseItem();
  world.StepSeconds(2);
  EXPECT_TRUE(lever->IsTurned());
  EXPECT_TRUE(door->IsOpen()) << "the lever is not spent for nothing";
  EXPECT_EQ(world.activeScene().Find("Trigger"), nullptr);
}

TEST_F(PlateDoorTest, APlateWithNoBodyLimitCountsOneAndLogsIt) {
  trigger->_amountLimit = 0;
  np::GameObject* a = Body("A");
  OnPlate(a, true);
  EXPECT_EQ(trigger->AmountPressers(), 1);
  EXPECT_TRUE(door->IsProcess() || door->IsOpen());
}

// The real house: the grid has shut with the player outside it, in the rock hall; the east
// corridor's plate, its lever and the plate door take him back into the ritual hall.
class PlateDoorHouseTest : public test::UndergroundHouseTest {
 protected:
  void SetUp() override {
    GameSessionData::CurrentValueDifficulty = GameSessionData::GhostMode;
    ASSERT_NO_FATAL_FAILURE(WakeOnTheLastDay());
    door = Find<ObjectMover>("Underground/PlateDoor");
    lever = Find<HadlerUpDownButton>("Underground/PlateLever");
    ASSERT_TRUE(door && lever && hand);
  }
  // Set down at an anchor, with a moment for the plate to notice him.
  void PlacePlayerAt(const std::string& anchor) {
    UndergroundHouseTest::PlacePlayerAt(Anchor(anchor));
    world.StepSeconds(0.2f);
  }
  ObjectMover* door = nullptr;
  HadlerUpDownButton* lever = nullptr;
};

TEST_F(PlateDoorHouseTest, ThePlateInTheEastCorridorLiftsTheDoorAndItsLeverWithinReachKeepsItUp) {
  ASSERT_FALSE(Find<ObjectMover>("Underground/Grid")->IsOpen()) << "the grid is shut";
  EXPECT_TRUE(CanWalk("CorridorCEntry", "Plate")) << "the rock hall leads into the east corridor";
  EXPECT_FALSE(CanWalk("Plate", "PlateDoorInside")) << "the plate door is shut";
  PlacePlayerAt("Plate");
  world.StepSeconds(3);
  EXPECT_TRUE(door->IsOpen());
  PlacePlayerAt("CorridorEastSouth");
  world.StepSeconds(3);
  EXPECT_FALSE(door->IsOpen()) << "off the plate it shuts";
  PlacePlayerAt("Plate");
  const float reach = glm::length(lever->transform().position() - brain->transform().position());
  EXPECT_LT(reach, 2.0f) << "the lever is within reach of the plate";
  lever->TryUseItemHandPlayer(hand);
  world.StepSeconds(4);
  EXPECT_TRUE(lever->IsTurned());
  EXPECT_TRUE(door->IsOpen());
  PlacePlayerAt("PlateDoorInside");
  world.StepSeconds(3);
  EXPECT_TRUE(door->IsOpen()) << "it stays up for good";
  EXPECT_TRUE(CanWalk("CorridorCEntry", "PlateDoorInside")) << "the second way into the ritual hall";
}

}  // namespace
}  // namespace nightpaw
