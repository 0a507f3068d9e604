// The backpack's energy-drink offer with the local advert stand-ins: with no drink left and an
// advert ready the counter offers "+N" in the advert colour; asking for a drink plays the advert.
#include <gtest/gtest.h>

#include "ads/reward_manager.hpp"
#include "ads_test.hpp"
#include "engine/ui/text.hpp"
#include "items/energy/energy_items.hpp"
#include "shop/pc/rewarded_offers.hpp"

namespace nightpaw {
namespace {

class DrinkOfferTest : public test::AdsTest {
 protected:
  // Wires the counter, the storage, the reward and the offer by hand, then waits until an advert
  // can be offered.
  void SetUp() override {
    AdsPossible();
    Services().googleRewarded.length = 5;
    Services().googleRewarded.closeAfter = -1;
    storage = Add<UIEnergyDrinkStorage>("Drink");
    np::GameObject* counter = world.CreateObject("Count");
    text = counter->AddComponent<np::Text>();
    // The tests expect this colour back when the offer ends, so it has to be set before the offer
    // comes alive.
    text->SetColor(np::Color::White());
    offerObject = world.CreateObject("AdOffer");
    reward = Add<DrinkRewardInBackPack>("Reward");
    // Gives the "+2" that the counter shows while the offer is up.
    reward->_countReward = 2;
    np::GameObject* host = world.CreateObject("Offer");
    // The host stays inactive while the references are filled in, so the offer does not start with
    // empty fields.
    host->SetActive(false);
    offer = host->AddComponent<UIAdblockEnergyDrinkReward>();
    offer->_drinkStorage = storage;
    offer->_drinksText = text;
    offer->_drinkInBackPackReward = reward;
    offer->_childDinamyclyBlock = offerObject;
    host->SetActive(true);
    world.Step();
    // The tests need a reward that is ready; on a timeout this assertion ends the set-up.
    ASSERT_GE(StepUntil([&] { return reward->RewardDone(); }, 5), 0);
  }
  UIEnergyDrinkStorage* storage = nullptr;
  np::Text* text = nullptr;
  np::GameObject* offerObject = nullptr;
  DrinkRewardInBackPack* reward = nullptr;
  UIAdblockEnergyDrinkReward* offer = nullptr;
};

TEST_F(DrinkOfferTest, NoDrinkLeftOffersTheAdvertAndADrinkLeftHidesIt) {
  storage->CountDrinksChange.Raise(0);
  EXPECT_TRUE(offer->IsShowing());
  EXPECT_TRUE(offerObject->activeSelf());
  EXPECT_EQ(text->text(), "+2");
  EXPECT_EQ(text->color(), offer->_colorAd);

  // A drink is back: the same counter has to drop both the "+" and the advert colour.
  storage->CountDrinksChange.Raise(3);
  EXPECT_FALSE(offer->IsShowing());
  EXPECT_FALSE(offerObject->activeSelf());
  EXPECT_EQ(text->text(), "3");
  EXPECT_EQ(text->color(), np::Color::White());
}

TEST_F(DrinkOfferTest, AskingForADrinkWithNoneLeftPlaysTheAdvert) {
  storage->CountDrinksChange.Raise(0);
  ASSERT_TRUE(offer->IsShowing());
  // Raises the storage's own event in place of the player asking for a drink; the offer has to
  // answer it by starting the advert.
  storage->NeedShowReward.Raise();
  EXPECT_GE(StepUntil([&] { return Stage().AdvertShowing(); }, 3), 0) << "the stand-in advert plays";
}

}  // namespace
}  // namespace nightpaw
