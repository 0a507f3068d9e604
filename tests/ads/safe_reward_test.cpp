// The rewarded money safe with the local advert stand-ins: only an advert watched to its end opens
// it; emptied, it closes, fills again and locks.
#include <gtest/gtest.h>

#include "ads/reward_manager.hpp"
#include "ads_test.hpp"
#include "engine/physics/collider.hpp"
#include "shop/pc/money.hpp"
#include "shop/pc/rewarded_offers.hpp"
#include "ui/prompts.hpp"

namespace nightpaw {
namespace {

// The door has two Points and a denomination of 10, so a full safe is worth 20 on top of the
// wallet's 10. References such as @/Safe/Inside:BoxCollider name an object by path and then the
// component on it.
constexpr const char* kSafeScene = R"({
  "objects": [
    { "name": "Wallet", "components": [
      { "type": "WalletPlayer", "_money": 10 },
      { "type": "MoneyGenerator", "_walletPlayer": "@/Wallet:WalletPlayer", "_moneyItemPrefab": "templates/items/money/banknote.json" } ] },
    { "name": "RewardPromptGroup", "template": "templates/ui/reward_prompt_group.json" },
    { "name": "Safe", "components": [ { "type": "SafeReward", "_countReward": 1 } ],
      "children": [
        { "name": "Inside", "position": [0, 0.3, -0.2], "components": [ { "type": "BoxCollider", "size": [0.4, 0.5, 0.4] } ] },
        { "name": "Money0", "position": [-0.1, 0.05, -0.2], "components": [ { "type": "Point" } ] },
        { "name": "Money1", "position": [0.1, 0.05, -0.2], "components": [ { "type": "Point" } ] },
        { "name": "Door", "components": [
          { "type": "BoxCollider", "size": [0.5, 0.6, 0.04], "center": [0.25, 0.3, 0] },
          { "type": "SafeDoorReward", "AngleOpen": -100, "AngleSpeed": 400, "_safeBox": "@/Safe/Inside:BoxCollider",
            "_rewardPromptCanvas": "@/RewardPromptGroup:RewardPromptCanvasUIGroup", "_safeReward": "@/Safe:SafeReward",
            "_moneyGenerator": "@/Wallet:MoneyGenerator", "_denominationMoney": 10,
            "_points": ["@/Safe/Money0:Point", "@/Safe/Money1:Point"], "_offerWatchVideoMsg": "reward_safe_offer" } ] } ] }
  ]
})";

class SafeRewardTest : public test::AdsTest {
 protected:
  // Adverts are made possible and the format is set before the scene loads, since the reward
  // requests its advert once the scene runs. The final wait matters because WatchFor needs an
  // advert already loaded.
  void SetUp() override {
    AdsPossible();
    Services().googleRewarded.length = 5;
    Services().googleRewarded.closeAfter = -1;  // the player closes it
    GameSessionData::CurrentDay = 1;
    ASSERT_TRUE(LoadScene(kSafeScene));
    world.Step();
    safe = Find<SafeDoorReward>("Safe/Door");
    reward = Find<SafeReward>("Safe");
    wallet = Find<WalletPlayer>("Wallet");
    prompt = Find<RewardPromptCanvasUIGroup>("RewardPromptGroup");
    inside = Find<np::BoxCollider>("Safe/Inside");
    ASSERT_TRUE(safe && reward && wallet && prompt && inside);
    ASSERT_GE(StepUntil([&] { return reward->RewardDone(); }, 5), 0) << "the stand-in loads an advert";
  }

  // The player uses the locked safe, agrees to watch and closes the advert after `seconds`.
  void WatchFor(double seconds) {
    // A failed ASSERT in this helper returns only from the helper, and the calling test goes on to
    // its own checks.
    ASSERT_TRUE(safe->TryUseItem());
    world.Step();
    EXPECT_TRUE(prompt->IsOn()) << "the locked safe offers the advert";
    EXPECT_EQ(safe->CheckDoneTasks(), "reward_safe_offer");
    ASSERT_NE(prompt->Panel(), nullptr);
    prompt->Panel()->Agree();
    ASSERT_GE(StepUntil([&] { return Stage().AdvertShowing(); }, 3), 0) << "the stand-in advert plays";
    // Viewing time counts from the advert's opening and not from Agree, so the time it takes to
    // appear doesn't shorten the view. 5.2 s passes the 5 s length and 1.0 s does not.
    const double opened = Now();
    StepUntil([&] { return Now() - opened >= seconds; }, seconds + 1);
    Stage().PressClose();
    StepUntil([&] { return !Stage().AdvertShowing(); }, 1);
    world.Step();
    // A condition that is never true makes StepUntil run its full half second, which gives the
    // grant and the door time to finish.
    StepUntil([] { return false; }, 0.5);
  }

  SafeDoorReward* safe = nullptr;
  SafeReward* reward = nullptr;
  WalletPlayer* wallet = nullptr;
  RewardPromptCanvasUIGroup* prompt = nullptr;
  np::BoxCollider* inside = nullptr;
};

TEST_F(SafeRewardTest, WatchingTheAdvertToTheEndOpensTheSafeAndEmptyingItLocksItWithNewMoney) {
  EXPECT_TRUE(safe->IsLocked());
  EXPECT_EQ(safe->CountMoneyInSafe(), 2);
  EXPECT_TRUE(inside->enabled());
  WatchFor(5.2);
  EXPECT_FALSE(safe->IsLocked());
  EXPECT_FALSE(inside->enabled()) << "the money can be taken";
  EXPECT_TRUE(safe->DoorIsOpenState());

  np::GameObject* box = world.activeScene().Find("Safe/Inside");
  ASSERT_NE(box, nullptr);
  // The notes are gathered into a vector before the first is used, because taking one changes what
  // the safe holds.
  const auto notes = box->GetComponentsInChildren<MoneyItem>();
  ASSERT_EQ(notes.size(), 2u) << "the notes lie inside the safe";
  for (MoneyItem* note : notes) EXPECT_TRUE(note->TryUseItem());
  world.Step();
  // 10 at the start plus two notes of 10. One step after the last note the safe has already locked
  // and refilled.
  EXPECT_EQ(wallet->Money(), 30);
  EXPECT_TRUE(safe->IsLocked()) << "emptied, it locks again";
  EXPECT_EQ(safe->CountMoneyInSafe(), 2) << "with new money";
  EXPECT_TRUE(inside->enabled());
}

TEST_F(SafeRewardTest, ClosingTheAdvertEarlyLeavesTheSafeLocked) {
  // 1 s of a 5 s advert must grant nothing: the wallet stays at 10 and the collider inside the
  // safe stays on.
  WatchFor(1.0);
  EXPECT_TRUE(safe->IsLocked());
  EXPECT_TRUE(inside->enabled());
  EXPECT_FALSE(safe->DoorIsOpenState());
  EXPECT_EQ(wallet->Money(), 10);
}

}  // namespace
}  // namespace nightpaw
