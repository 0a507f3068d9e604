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

class CountingEnergy : public np::Component, public IEnergySpender {
 public:
  int spends = 0;
  bool refuse = false;
  bool TryOneTimeSpendEnergy(float) override {
    if (refuse) return false;
    ++spends;
    return true;
  }
};

class BoxEntry : public SimplePickUpItem, public IBoxEntry {};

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
    np::Random::Global().SetSeed(static_cast<uint64_t>(seed));
    auto* pig = world.CreateObject("Pig")->AddComponent<PigWithRandomGiverForItem>();
    SimplePickUpItem* coin = Coin();
    pig->AddGiftItem(*coin);
    np::GameObject* pigObject = &pig->gameObject();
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
  EXPECT_GT(empty, runs * 35 / 100);
  EXPECT_LT(empty, runs * 65 / 100);
}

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
  EXPECT_TRUE(tired->TryUseItemHandPlayer(hand));
  EXPECT_EQ(tired->KicksLeft(), 2);
  EXPECT_FALSE(tired->IsBlocked());
}

TEST_F(ContainersTest, APaperBoxOfThreeStaysBlockedUntilAllAreTakenThenGoesWithOneMoreUse) {
  auto* boxObject = world.CreateObject("PaperBox");
  auto* box = boxObject->AddComponent<PapperBoxItem>();
  std::vector<BoxEntry*> entries;
  for (int i = 0; i < 3; ++i) {
    auto* g = world.CreateObject("Snack" + std::to_string(i));
    g->transform().SetParent(&boxObject->transform(), false);
    entries.push_back(g->AddComponent<BoxEntry>());
  }
  int emptied = 0;
  box->BoxEmpty.Subscribe([&](PapperBoxItem&) { ++emptied; });
  world.Step();
  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  EXPECT_EQ(box->CountItems(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(box->IsBlocked()) << i;
    entries[static_cast<size_t>(i)]->TakenFromBox.Raise(*entries[static_cast<size_t>(i)]);
  }
  EXPECT_FALSE(box->IsBlocked());
  EXPECT_EQ(emptied, 1);
  EXPECT_TRUE(boxObject->activeSelf());
  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  EXPECT_FALSE(boxObject->activeSelf());
}

TEST_F(ContainersTest, TheRandomSpawnerHidesTheItemInTheContainerOfThePointItChose) {
  std::vector<HideGiverPicableItem*> drawers;
  std::vector<np::Ref<np::GameObject>> points;
  for (int i = 0; i < 3; ++i) {
    auto* drawer = world.CreateObject("Drawer" + std::to_string(i))->AddComponent<HideGiverPicableItem>();
    auto* point = world.CreateObject("Point");
    point->transform().SetParent(&drawer->transform(), false);
    drawers.push_back(drawer);
    points.emplace_back(point);
  }
  auto* keyObject = world.CreateObject("CraftKey");
  keyObject->AddComponent<KeyItem>();
  keyObject->AddComponent<InsideHideGiverSpawner>()->_points = points;
  world.Step();
  int holding = 0;
  for (auto* drawer : drawers) holding += !drawer->GiverIsEmpty();
  EXPECT_EQ(holding, 1);
  EXPECT_FALSE(keyObject->activeSelf());
}

}  // namespace
}  // namespace nightpaw
