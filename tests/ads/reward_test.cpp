// Rewarded adverts: the request, wait and grant protocol the reward consumers use.
#include <gtest/gtest.h>

#include <vector>

#include "ads/reward_manager.hpp"
#include "ads_test.hpp"

namespace nightpaw {
namespace {

// A consumer as the energy-drink offer and the money safe use the protocol: it watches for a
// loaded advert while its panel is open, offers it, and asks again after every advert that gave
// nothing.
struct TestConsumer {
  explicit TestConsumer(IntReward* r) : reward(r) {
    reward->TrackLoadedReward.Subscribe([this] { ++offers; });
    reward->RewardPlayer.Subscribe([this](int amount) {
      granted.push_back(amount);
      if (amount <= 0) reward->RunWaitReward();
    });
  }
  IntReward* reward;
  int offers = 0;
  std::vector<int> granted;
};

class RewardTest : public test::AdsTest {
 protected:
  // A drink offer granting 3, on a device of the given service, after its first frame.
  IntReward* Reward() {
    auto* reward = Add<DrinkRewardInBackPack>();
    reward->_countReward = 3;
    world.Step();
    return reward;
  }
  void SetAllRewarded(const LocalAdFormat& f) {
    Services().googleRewarded = Services().yandexRewarded = Services().video = f;
  }
};

struct Service {
  const char* name;
  bool russia;
  int russianNetwork;
  const char* loadCall;
};
const Service kServices[] = {
    {"google", false, GameSessionData::YandexAds, "google.rewarded.load"},
    {"yandex", true, GameSessionData::YandexAds, "yandex.load"},
    {"video", true, GameSessionData::VideoAds, "video.load Rewarded_Android"},
};

struct Outcome {
  const char* name;
  float closeAfter;
  bool showFails;
  int expected;
};
const Outcome kOutcomes[] = {
    {"full view", 4, false, 3},
    {"closed early", 1, false, -1},
    {"show failed", 4, true, -1},
};

TEST_F(RewardTest, AFullViewGrantsTheAmountAndAnythingElseGrantsMinusOneThenTheOfferReturns) {
  for (const Service& service : kServices) {
    for (const Outcome& outcome : kOutcomes) {
      SCOPED_TRACE(std::string(service.name) + ", " + outcome.name);
      GameSessionData::Reset();
      LocalAdServices::Reset();
      AdsPossible(service.russia);
      GameSessionData::CurrentAdsNetworkForRussia = service.russianNetwork;
      LocalAdFormat f;
      f.length = 3;
      f.closeAfter = outcome.closeAfter;
      f.showFails = outcome.showFails;
      SetAllRewarded(f);

      IntReward* reward = Reward();
      TestConsumer consumer(reward);
      EXPECT_EQ(LocalAdServices::CountCalls(service.loadCall), 1) << "requested on its first frame";
      EXPECT_TRUE(reward->RunWaitReward());
      ASSERT_GE(StepUntil([&] { return consumer.offers == 1; }, 3), 0);
      EXPECT_TRUE(reward->RewardDone());

      int tried = 0;
      reward->TryedRewardShow.Subscribe([&] { ++tried; });
      reward->ShowReward();
      EXPECT_EQ(tried, 1);
      ASSERT_GE(StepUntil([&] { return !consumer.granted.empty(); }, 15), 0);
      EXPECT_EQ(consumer.granted, std::vector<int>{outcome.expected});
      EXPECT_FALSE(Stage().AdvertShowing());
      // The next advert is asked for by itself; after an advert that gave nothing, the
      // consumer's new watch offers it once it has loaded.
      EXPECT_GE(LocalAdServices::CountCalls(service.loadCall), 2);
      if (outcome.expected < 0) {
        ASSERT_GE(StepUntil([&] { return consumer.offers == 2; }, 3), 0);
      }
      world.Destroy(&reward->gameObject());
      world.Step();
    }
  }
}

TEST_F(RewardTest, WithAdsImpossibleTheRequestAndWaitEndAtOnce) {
  IntReward* reward = Reward();
  TestConsumer consumer(reward);
  EXPECT_TRUE(reward->RewardWasNotRequested());
  EXPECT_FALSE(reward->RunWaitReward());
  reward->RepeatRequestReward();
  EXPECT_FALSE(reward->RunWaitReward());
  reward->ShowReward();  // the player presses anyway
  world.StepSeconds(3);
  EXPECT_TRUE(LocalAdServices::Calls().empty());
  EXPECT_EQ(consumer.offers, 0);
  EXPECT_TRUE(consumer.granted.empty());
  EXPECT_FALSE(reward->IsWaitLoading());
}

TEST_F(RewardTest, FailingLoadsAreRetriedAtTheWaitsPaceOnlyWhileTheConsumerWatches) {
  AdsPossible();
  Services().googleRewarded.fill = false;
  Services().googleRewarded.loadDelay = 0.1f;
  IntReward* reward = Reward();
  TestConsumer consumer(reward);
  world.StepSeconds(0.5);  // the first request has failed
  EXPECT_FALSE(reward->RunWaitReward()) << "a failed request is repeated, not waited on";
  EXPECT_TRUE(reward->IsWaitLoading()) << "and the new request is watched";
  world.StepSeconds(3);
  const int loads = LocalAdServices::CountCalls("google.rewarded.load");
  EXPECT_GE(loads, 4);
  EXPECT_LE(loads, 3 / 0.3 + 3);
  reward->StopWaitLoadedReward();
  world.StepSeconds(0.5);
  const int afterStop = LocalAdServices::CountCalls("google.rewarded.load");
  world.StepSeconds(3);
  EXPECT_EQ(LocalAdServices::CountCalls("google.rewarded.load"), afterStop);
  EXPECT_EQ(consumer.offers, 0);
}

TEST_F(RewardTest, StoppingAWaitAndStartingAgainRunsOneWatchAtATime) {
  AdsPossible();
  Services().googleRewarded.loadDelay = 2;
  IntReward* reward = Reward();
  TestConsumer consumer(reward);
  EXPECT_TRUE(reward->RunWaitReward());
  EXPECT_FALSE(reward->RunWaitReward()) << "one watch at a time";
  reward->StopWaitLoadedReward();  // the backpack closes while the advert loads
  world.StepSeconds(0.4);
  EXPECT_FALSE(reward->IsWaitLoading());
  EXPECT_TRUE(reward->RunWaitReward()) << "opening it again starts a new watch";
  ASSERT_GE(StepUntil([&] { return consumer.offers > 0; }, 3), 0);
  world.StepSeconds(1);
  EXPECT_EQ(consumer.offers, 1);
}

TEST_F(RewardTest, OfflineDevicesMakeNoRewardedRequests) {
  AdsPossible();
  DeviceInfo::SetInternetReachability(DeviceInfo::Reachability::NotReachable);
  IntReward* reward = Reward();
  EXPECT_FALSE(reward->RewardDone());
  world.StepSeconds(1);
  EXPECT_EQ(LocalAdServices::CountCalls("google.rewarded.load"), 0);
}

}  // namespace
}  // namespace nightpaw
