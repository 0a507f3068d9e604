// Smashed containers and paper boxes: piggy-bank odds, tool power against a box, energy per
// use, and a paper box that stays until its last item is taken.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "items/containers/boxes.hpp"
#include "items/containers/hide_givers.hpp"
#include "items/core/tools.hpp"
#include "items/hand/hand_player.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

// Exercises containers and furniture in a small test world: piggy banks, boxes, drawers, mouse
// holes, a cupboard and a cabinet. Each test builds its objects by hand, fills in their public
// fields, uses them through TryUseItem or TryUseItemHandPlayer, and steps the world so that
// deferred changes can be checked. Energy goes through the counter below, which can be told to
// refuse, so a test can tell a paid use from one that was turned down. Pointers to game objects
// are taken before a use that may remove the item component.
class CountingEnergy : public np::Component, public IEnergySpender {
 public:
  int spends = 0;
  bool refuse = false;
  // The amount is ignored, so spends shows how often energy was taken but not how much. A refusal
  // returns before the count, which leaves only granted requests in it.
  bool TryOneTimeSpendEnergy(float) override {
    if (refuse) return false;
    ++spends;
    return true;
  }
};

// Joins an ordinary item with the box entry interface, so the paper box test can raise
// TakenFromBox directly instead of taking each item by hand.
class BoxEntry : public SimplePickUpItem, public IBoxEntry {};

// gtest builds a new fixture for each test, so no test starts with an item left in the hand by
// another.
class ContainersTest : public np::test::WorldTest {
 protected:
  ContainersTest() { hand = world.CreateObject("Hand")->AddComponent<HandPlayer>(); }
  SimplePickUpItem* Coin() { return world.CreateObject("Coin")->AddComponent<SimplePickUpItem>(); }
  HandPlayer* hand;
};

TEST_F(ContainersTest, APiggyBankIsEmptyInAboutHalfOfTheRunsAndStaysInPlaceThen) {
  int empty = 0;
  const int runs = 200;
  for (int seed = 1; seed <= runs; ++seed) {
    // Reseeding before each pig ties every run to its own seed, so the number of empty pigs does
    // not depend on what ran earlier.
    np::Random::Global().SetSeed(static_cast<uint64_t>(seed));
    auto* pig = world.CreateObject("Pig")->AddComponent<PigWithRandomGiverForItem>();
    SimplePickUpItem* coin = Coin();
    pig->AddGiftItem(*coin);
    np::GameObject* pigObject = &pig->gameObject();
    // The coin is destroyed when the pig turns out empty, so it is held by a Ref that then tests
    // false; a raw pointer would dangle.
    np::Ref<np::GameObject> coinObject = &coin->gameObject();
    ASSERT_TRUE(pig->TryUseItem());
    const bool wasEmpty = pig->GiverIsEmpty();  // the pig stops being an item at the end of the frame
    world.Step();
    empty += wasEmpty;
    if (wasEmpty) {
      EXPECT_TRUE(pigObject->activeSelf());  // broken, invisible, left where it was
      EXPECT_FALSE(coinObject);
    } else {
      ASSERT_TRUE(coinObject);
      EXPECT_TRUE(coinObject->activeSelf());
      EXPECT_FALSE(pigObject->activeSelf());
    }
  }
  // With 200 runs the limits are 70 and 130, so 71 to 129 empty pigs pass. An even chance gives
  // about 100 with a standard deviation near 7, which puts the limits about four deviations away.
  EXPECT_GT(empty, runs * 35 / 100);
  EXPECT_LT(empty, runs * 65 / 100);
}

// The box starts with two kicks and the axe takes off one per hit: the first use leaves 1 and the
// box standing, the second breaks it and hands over the coin. Energy is paid once per hit, not
// once per box.
TEST_F(ContainersTest, ABoxNeedingPowerTwoTakesTwoHitsOfAToolOfPowerOne) {
  auto* axeObject = world.CreateObject("Axe");
  auto* axe = axeObject->AddComponent<AxeItem>();
  axeObject->AddComponent<PowerForItem>()->_power = 1;
  hand->PickUp(*axe);
  auto* energy = world.CreateObject("Energy")->AddComponent<CountingEnergy>();
  auto* box = world.CreateObject("Box")->AddComponent<BoxHideGiverBrokenItem>();
  box->_countKick = 2;
  box->_energyForCrash = 5;
  box->_energyController = energy;
  box->AddTask(axeObject->AddComponent<TaskAdapter>());
  world.Step();
  SimplePickUpItem* coin = Coin();
  box->AddGiftItem(*coin);

  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  EXPECT_EQ(box->KicksLeft(), 1);
  EXPECT_FALSE(box->IsBlocked());
  EXPECT_TRUE(box->gameObject().activeSelf());
  EXPECT_EQ(energy->spends, 1);

  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  EXPECT_EQ(energy->spends, 2);
  EXPECT_FALSE(box->gameObject().activeSelf());
  EXPECT_EQ(hand->GetItemInHand(), coin);  // the axe was dropped for what was inside

  // Without energy a hit does nothing at all.
  auto* tired = world.CreateObject("Box2")->AddComponent<BoxHideGiverBrokenItem>();
  tired->_energyForCrash = 5;
  tired->_energyController = energy;
  energy->refuse = true;
  // A refused hit still returns true, so the result does not tell whether energy was paid; the
  // unchanged kick count does. This box has no task, so the coin now in the hand does not stop the
  // use.
  EXPECT_TRUE(tired->TryUseItemHandPlayer(hand));
  EXPECT_EQ(tired->KicksLeft(), 2);
  EXPECT_FALSE(tired->IsBlocked());
}

// The first use opens the box and blocks it, each TakenFromBox counts one item off, and the third
// unblocks it and raises BoxEmpty once. The empty box stays in place until one more use hides it.
TEST_F(ContainersTest, APaperBoxOfThreeStaysBlockedUntilAllAreTakenThenGoesWithOneMoreUse) {
  auto* boxObject = world.CreateObject("PaperBox");
  auto* box = boxObject->AddComponent<PapperBoxItem>();
  std::vector<BoxEntry*> entries;
  for (int i = 0; i < 3; ++i) {
    auto* g = world.CreateObject("Snack" + std::to_string(i));
    // The entries are only made children of the box and never passed to it, so the count of 3
    // below shows that it gathers them from its own hierarchy.
    g->transform().SetParent(&boxObject->transform(), false);
    entries.push_back(g->AddComponent<BoxEntry>());
  }
  int emptied = 0;
  box->BoxEmpty.Subscribe([&](PapperBoxItem&) { ++emptied; });
  world.Step();
  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  EXPECT_EQ(box->CountItems(), 3);
  for (int i = 0; i < 3; ++i) {
    // Checked before each raise, with 3, 2 and then 1 items left, so unblocking too early fails
    // here and the streamed index tells at which item.
    EXPECT_TRUE(box->IsBlocked()) << i;
    entries[static_cast<size_t>(i)]->TakenFromBox.Raise(*entries[static_cast<size_t>(i)]);
  }
  EXPECT_FALSE(box->IsBlocked());
  EXPECT_EQ(emptied, 1);
  EXPECT_TRUE(boxObject->activeSelf());
  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  EXPECT_FALSE(boxObject->activeSelf());
}

// With no entries nothing will ever raise TakenFromBox, so the use itself has to report the box
// empty; waiting for a last item would leave it blocked for good.
TEST_F(ContainersTest, AnEmptyPaperBoxIsEmptiedAtOnceInsteadOfStayingBlocked) {
  auto* box = world.CreateObject("PaperBox")->AddComponent<PapperBoxItem>();
  int emptied = 0;
  box->BoxEmpty.Subscribe([&](PapperBoxItem&) { ++emptied; });
  world.Step();
  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  EXPECT_EQ(emptied, 1);
  EXPECT_FALSE(box->IsBlocked());
}

TEST_F(ContainersTest, TheRandomSpawnerHidesTheItemInTheContainerOfThePointItChose) {
  std::vector<HideGiverPicableItem*> drawers;
  std::vector<np::Ref<np::GameObject>> points;
  for (int i = 0; i < 3; ++i) {
    auto* drawer = world.CreateObject("Drawer" + std::to_string(i))->AddComponent<HideGiverPicableItem>();
    auto* point = world.CreateObject("Point");
    // The spawner is given only the points, so it has to reach the drawer through the point's
    // parent.
    point->transform().SetParent(&drawer->transform(), false);
    drawers.push_back(drawer);
    points.emplace_back(point);
  }
  auto* keyObject = world.CreateObject("CraftKey");
  keyObject->AddComponent<KeyItem>();
  keyObject->AddComponent<InsideHideGiverSpawner>()->_points = points;
  world.Step();
  // Adds one for each drawer that holds something, so a sum of 1 rules out both a lost key and one
  // placed twice. No seed is set, because the check holds whichever point is chosen.
  int holding = 0;
  for (auto* drawer : drawers) holding += !drawer->GiverIsEmpty();
  EXPECT_EQ(holding, 1);
  EXPECT_FALSE(keyObject->activeSelf());
}

TEST_F(ContainersTest, AMouseHoleSearchedWithTheStickGivesItsItemOrSaysItIsEmpty) {
  auto* stickObject = world.CreateObject("Stick");
  auto* stick = stickObject->AddComponent<HookStickItem>();
  stick->_taskKey = "task_stick";
  auto* adapter = stickObject->AddComponent<TaskAdapter>();
  // The order matters. The full pass ends with the coin in the hand, so the next one starts
  // without the stick; the empty pass leaves the stick there, and a pass after it would fail the
  // refusal check.
  for (const bool full : {true, false}) {
    auto* hole = world.CreateObject("Hole")->AddComponent<MouseHollHideGiverItem>();
    hole->_EmptyStatusMsg = TextKey("hole_empty");
    hole->AddTask(adapter);
    SimplePickUpItem* coin = full ? Coin() : nullptr;
    if (coin) hole->AddGiftItem(*coin);
    world.Step();
    EXPECT_FALSE(hole->TryUseItemHandPlayer(hand)) << full;  // no stick in the hand
    EXPECT_EQ(hole->CheckDoneTasks(), "task_stick");  // an empty hole looks like any other until searched
    hand->PickUp(*stick);
    np::GameObject* holeObject = &hole->gameObject();
    EXPECT_TRUE(hole->TryUseItemHandPlayer(hand));
    if (!full) {
      // Read before the step, while the component still exists; after the step the hole object
      // remains but is no longer an item.
      EXPECT_EQ(hole->CheckDoneTasks(), "hole_empty");
      EXPECT_EQ(hand->GetItemInHand(), stick);
      world.Step();
      EXPECT_EQ(holeObject->GetComponent<MouseHollHideGiverItem>(), nullptr);
      continue;
    }
    EXPECT_TRUE(stick->gameObject().activeSelf());  // shown again after the search
    EXPECT_EQ(hand->GetItemInHand(), coin);
    world.Step();
    EXPECT_EQ(holeObject->GetComponent<MouseHollHideGiverItem>(), nullptr);
  }
}

// Supplies the PlayerEnterRoom event without a real room, so the test decides when the player
// enters.
class RoomTrigger : public np::Component, public IPlayerRoomTrigger {};

TEST_F(ContainersTest, TheCupboardJumpsAsideOnceAndIsDraggedBackWithEnergy) {
  auto* trigger = world.CreateObject("Room")->AddComponent<RoomTrigger>();
  auto* energy = world.CreateObject("Energy")->AddComponent<CountingEnergy>();
  auto* aside = world.CreateObject("Aside");
  aside->transform().SetPosition({1, 0, 0});
  auto* cupboardObject = world.CreateObject("Cupboard");
  // Kept inactive while the component is added and filled in, so that activation finds the
  // trigger, the target and the energy already set.
  cupboardObject->SetActive(false);
  auto* cupboard = cupboardObject->AddComponent<CupBoardDrawer>();
  cupboard->_triggerCloseDoor = trigger;
  cupboard->_transformDragPosition = aside;
  cupboard->_energyController = energy;
  cupboard->_energyForDraging = 10;
  cupboard->_taskKey = "task_cupboard";
  cupboardObject->SetActive(true);
  EXPECT_TRUE(cupboard->IsDoneForUse());
  EXPECT_TRUE(cupboard->IsBlocked());

  trigger->PlayerEnterRoom.Raise();
  EXPECT_FALSE(cupboard->IsDoneForUse());
  EXPECT_EQ(cupboard->GetTask(), "task_cupboard");
  EXPECT_EQ(cupboardObject->transform().position(), np::Vec3(1, 0, 0));
  trigger->PlayerEnterRoom.Raise();  // only the first entry moves it

  // A refused drag must leave the cupboard where it is and unblocked, or the player could not try
  // again once there is energy.
  energy->refuse = true;
  EXPECT_TRUE(cupboard->TryUseItem());
  world.StepSeconds(1.0);
  EXPECT_EQ(cupboardObject->transform().position(), np::Vec3(1, 0, 0));
  EXPECT_FALSE(cupboard->IsBlocked());

  energy->refuse = false;
  EXPECT_TRUE(cupboard->TryUseItem());
  EXPECT_EQ(energy->spends, 1);
  // The way back is 1 unit, which takes 0.5 seconds at this speed: after 0.25 it is halfway, and
  // after 0.75 in all it has arrived.
  world.StepSeconds(0.25);
  EXPECT_FALSE(cupboard->IsDoneForUse());  // on its way at 2 units a second
  world.StepSeconds(0.5);
  EXPECT_TRUE(cupboard->IsDoneForUse());
  EXPECT_EQ(cupboardObject->transform().position(), np::Vec3(0, 0, 0));
  EXPECT_TRUE(cupboard->IsBlocked());
}

TEST_F(ContainersTest, ARefusedDragLetsTheNextAttemptGoWithoutTheTool) {
  auto* energy = world.CreateObject("Energy")->AddComponent<CountingEnergy>();
  auto* target = world.CreateObject("Target");
  target->transform().SetPosition({0, 0, 1});
  auto* toolObject = world.CreateObject("Crowbar");
  toolObject->AddComponent<CrowbarItem>()->_taskKey = "task_crowbar";
  auto* dragger = world.CreateObject("Cabinet")->AddComponent<FurnitureDraggerItem>();
  dragger->_targetPoint = target;
  dragger->_energyController = energy;
  dragger->_energyForDraging = 10;
  dragger->AddTask(toolObject->AddComponent<TaskAdapter>());
  world.Step();
  EXPECT_FALSE(dragger->TryUseItem());  // no crowbar in the hand
  toolObject->GetComponent<CrowbarItem>()->InHand = true;
  energy->refuse = true;
  EXPECT_TRUE(dragger->TryUseItem());
  EXPECT_TRUE(dragger->AccessRepeatAction);
  // The crowbar is taken away before energy is granted, so the next use can succeed only through
  // AccessRepeatAction, which the refused attempt set.
  toolObject->GetComponent<CrowbarItem>()->InHand = false;
  energy->refuse = false;
  np::GameObject* cabinet = &dragger->gameObject();
  EXPECT_TRUE(dragger->TryUseItem());
  world.StepSeconds(1.0);
  EXPECT_EQ(cabinet->transform().position(), np::Vec3(0, 0, 1));
  EXPECT_EQ(cabinet->GetComponent<FurnitureDraggerItem>(), nullptr);  // the drag is over for good
}

// No target point is set. The energy counter would grant a request, so zero spends means the
// dragger never made one, and the component stays because no drag was finished.
TEST_F(ContainersTest, FurnitureWithNowhereToGoSpendsNoEnergyAndStaysUsable) {
  auto* energy = world.CreateObject("Energy")->AddComponent<CountingEnergy>();
  auto* dragger = world.CreateObject("Cabinet")->AddComponent<FurnitureDraggerItem>();
  dragger->_energyController = energy;
  dragger->_energyForDraging = 10;
  world.Step();
  EXPECT_TRUE(dragger->TryUseItem());
  world.StepSeconds(1.0);
  EXPECT_EQ(energy->spends, 0);
  EXPECT_FALSE(dragger->IsBlocked());
  EXPECT_NE(dragger->gameObject().GetComponent<FurnitureDraggerItem>(), nullptr);
}

}  // namespace
}  // namespace nightpaw
