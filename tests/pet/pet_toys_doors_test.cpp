// The storage door that opens for the pet, and the toys, on small scenes.
#include <gtest/gtest.h>

#include "days/pet_doors.hpp"
#include "days/room_triggers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "items/doors/door.hpp"
#include "pet/cat_points.hpp"
#include "pet/toys.hpp"
#include "session/game_session_data.hpp"
#include "support/four_days.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

// Small in-memory scenes drive the pet's door and toys by direct calls and raised events. In the
// door tests the door asks its handler whether it may open, and the handler in turn draws on the
// key bunch, the pet's hold point and the closing trigger. The toy tests build one toy beside a
// play controller and count the games it announces. Both fixtures reset the static session data
// before and after a test, so a day set in one does not leak into the next. Make or Toy has to run
// first, because the fixture pointers are null until then.
class KeyBunch : public np::Component, public Tasker {
 public:
  bool held = false;
  bool IsDoneForUse() override { return held; }
  std::string GetTask() override { return "task_key_bunch"; }
};

class PetDoorTest : public np::test::WorldTest {
 protected:
  PetDoorTest() { GameSessionData::Reset(); }
  ~PetDoorTest() override { GameSessionData::Reset(); }
  // The day is set before any component exists, so Make(3) starts the handler on day three rather
  // than moving it there later.
  void Make(int day) {
    GameSessionData::CurrentDay = day;
    days = world.CreateObject("Days")->AddComponent<test::FourDays>();
    np::GameObject* k = world.CreateObject("KeyBunch");
    keys = k->AddComponent<KeyBunch>();
    keysAdapter = k->AddComponent<TaskAdapter>();
    hold = world.CreateObject("Hold")->AddComponent<StationaryCatPetPoint>();
    np::GameObject* t = world.CreateObject("CloseTrigger");
    t->AddComponent<np::BoxCollider>()->_isTrigger = true;
    trigger = t->AddComponent<TriggerCloseDoor>();
    np::GameObject* d = world.CreateObject("StorageDoor");
    // The door stays inactive while it is wired, so the handler's references and the door's tasker
    // are in place before activation and the two frames after it.
    d->SetActive(false);
    d->AddComponent<np::BoxCollider>();
    door = d->AddComponent<RoomDoorRotation>();
    handler = d->AddComponent<DoorCatPetHandler>();
    handlerAdapter = d->AddComponent<TaskAdapter>();
    handler->_keysBanchTaskAdapter = keysAdapter;
    handler->_daysManager = days;
    handler->_stationaryCatPetPoint = hold;
    handler->_triggerCloseDoor = trigger;
    // The door is given the handler's adapter, not the key bunch's, so at first the keys count
    // through the handler.
    door->taskers.emplace_back(handlerAdapter);
    d->SetActive(true);
    world.StepFrames(2);
  }
  test::FourDays* days = nullptr;
  KeyBunch* keys = nullptr;
  TaskAdapter* keysAdapter = nullptr;
  TaskAdapter* handlerAdapter = nullptr;
  StationaryCatPetPoint* hold = nullptr;
  TriggerCloseDoor* trigger = nullptr;
  RoomDoorRotation* door = nullptr;
  DoorCatPetHandler* handler = nullptr;
};

TEST_F(PetDoorTest, TheDoorOpensForThePetAndLocksBehindThePlayer) {
  Make(2);
  EXPECT_FALSE(handler->IsDoneForUse());
  keys->held = true;
  EXPECT_TRUE(handler->IsDoneForUse());  // the key bunch opens it as well
  keys->held = false;
  hold->RunHold();
  EXPECT_TRUE(world.StepUntil([&] { return door->DoorIsOpenState(); }, 600));
  trigger->CatEnterRoom.Raise();  // the pet walks in
  EXPECT_TRUE(handler->CatOpenDoor());
  EXPECT_TRUE(world.StepUntil([&] { return !door->DoorIsOpenState(); }, 600));
  // The raw trigger pointer must not be used once the trigger is gone; the Ref can still be tested
  // and turns false.
  np::Ref<TriggerCloseDoor> triggerRef = trigger;
  trigger->PlayerEnterRoom.Raise();  // then the player
  world.Step();
  EXPECT_TRUE(door->NeedKey);
  EXPECT_FALSE(door->FastCheckDoneAllTasks());  // locked again: only the key bunch opens it now
  keys->held = true;
  EXPECT_TRUE(door->FastCheckDoneAllTasks());
  EXPECT_FALSE(triggerRef);  // the trigger removed itself
}

// CatOpenDoor is true here with the door shut and no pet visit, so true means the handler has
// finished, not that the door stands open.
TEST_F(PetDoorTest, FromDayThreeTheHandlerRetiresAndTheDoorWantsTheKeyBunch) {
  Make(3);
  EXPECT_TRUE(handler->CatOpenDoor());
  EXPECT_FALSE(door->FastCheckDoneAllTasks());
  hold->RunHold();  // no longer heard
  world.StepSeconds(2);
  EXPECT_FALSE(door->DoorIsOpenState());
  keys->held = true;
  EXPECT_TRUE(door->FastCheckDoneAllTasks());
}

// Checking between the two day changes shows that reaching day three retires the handler, not just
// any new morning.
TEST_F(PetDoorTest, AHandlerOfDayOneRetiresOnTheMorningOfDayThree) {
  Make(1);
  days->CreateNewDay();
  EXPECT_FALSE(handler->CatOpenDoor());  // day 2: still waiting for the pet
  days->CreateNewDay();
  EXPECT_TRUE(handler->CatOpenDoor());
  EXPECT_FALSE(door->FastCheckDoneAllTasks());  // the key bunch is asked for
}

class ToyTest : public np::test::WorldTest {
 protected:
  ToyTest() { GameSessionData::Reset(); }
  ~ToyTest() override { GameSessionData::Reset(); }
  // The body is kinematic, so gravity does not drop the toy and landings come from the tests' own
  // Land calls. The controller field is set as a side effect, and games counts from the
  // subscription on.
  template <class T>
  T* Toy(const std::string& name) {
    np::GameObject* g = world.CreateObject(name);
    g->SetActive(false);
    g->AddComponent<np::BoxCollider>();
    g->AddComponent<np::Rigidbody>()->SetKinematic(true);
    auto* toy = g->AddComponent<T>();
    controller = g->AddComponent<ToyPlayController>();
    g->SetActive(true);
    world.Step();
    controller->PlayGame.Subscribe([this] { ++games; }, nullptr);
    return toy;
  }
  ToyPlayController* controller = nullptr;
  int games = 0;
};

TEST_F(ToyTest, TheWindUpMouseOnlyStartsOnTheGroundFloor) {
  auto* mouse = Toy<ToyMouseItem>("Mouse");
  mouse->BreakEffect();
  mouse->Land(2);  // the upper floor
  world.StepSeconds(4);
  EXPECT_EQ(games, 0);
  EXPECT_FALSE(mouse->IsBlocked());
  mouse->BreakEffect();
  mouse->Land(1);  // the ground floor: it waits, then tries to drive
  EXPECT_TRUE(mouse->IsBlocked());
}

// The count goes from 0 to 1 on the first landing and stays at 1 after the second, so the same
// throw is compared before and after retirement.
TEST_F(ToyTest, TheBallCallsThePetWhenItLandsAndARetiredBallDoesNot) {
  auto* ball = Toy<ToyBallItem>("Ball");
  ball->BreakEffect();
  EXPECT_TRUE(ball->IsFlying);
  ball->Land(1);
  EXPECT_EQ(games, 1);
  ball->Diactivate();
  ball->BreakEffect();
  ball->Land(1);
  EXPECT_EQ(games, 1);  // a retired toy lands without a game
}

// Land(1) would normally raise a game, so a count still at 0 shows that the run mode landing took
// another path.
TEST_F(ToyTest, TheBallsRunModeFliesSoThePetIsNotCalledToABallInTheAir) {
  auto* ball = Toy<ToyBallItem>("Ball");
  ball->RunMode();
  EXPECT_TRUE(ball->IsFlying);
  EXPECT_EQ(games, 0);
  ball->Land(1);  // the scare's landing leaves run mode without a game
  EXPECT_EQ(games, 0);
  EXPECT_FALSE(ball->IsRunMode());
}

TEST_F(ToyTest, AThrowFromInsideABallZoneFliesWithThePlayForce) {
  auto* ball = Toy<ToyBallItem>("Ball");
  ball->_playForce = 6;
  // The normal force is read before the zone applies, so the last check can prove that leaving
  // restores exactly that value.
  const float fall = ball->CurrentForce();
  ball->AddAdditionalFunctionally();
  EXPECT_EQ(ball->CurrentForce(), 6);
  ball->RemoveAdditionalFunctionally();
  EXPECT_EQ(ball->CurrentForce(), fall);
}

}  // namespace
}  // namespace nightpaw
