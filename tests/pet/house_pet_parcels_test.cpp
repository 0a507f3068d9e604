// The first day's bowl and dry food bought from the real computer shop arrive at their own spots by
// the front door, each in its own kind of parcel, and unpacking the parcel hands out what was bought.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.hpp"
#include "pet/bowl.hpp"
#include "player/brain_player.hpp"
#include "session/game_session_data.hpp"
#include "shop/pc/delivery.hpp"
#include "shop/pc/pc_shop.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

struct ParcelCase {
  const char* name;
  const char* category;  // under PcShop/Categories
  const char* spot;      // under Hallway/Delivery
  bool (*isParcelKind)(ShopParcel*);
  bool (*isProduct)(Item*);
};

const ParcelCase kParcelCases[] = {
    {"bowl", "Bowl", "BowlSpot", [](ShopParcel* p) { return dynamic_cast<BowlPackItem*>(p) != nullptr; },
     [](Item* i) { return i->GetComponent<BowlItem>() != nullptr; }},
    {"dry_food", "Food", "FoodSpot", [](ShopParcel* p) { return dynamic_cast<CatFoodPackItem*>(p) != nullptr; },
     [](Item* i) { return i->GetComponent<DryCatFoodItem>() != nullptr; }},
};

class HousePetParcelTest : public test::GameTest, public ::testing::WithParamInterface<ParcelCase> {};

TEST_P(HousePetParcelTest, ArrivesInItsOwnKindOfParcelAndUnpacksWhatWasBought) {
  const ParcelCase& c = GetParam();
  GameSessionData::CurrentValueDifficulty = GameSessionData::EasyMode;
  ASSERT_NE(WakeInTheHouse(1), nullptr);

  auto* category = Find<CategoryPurchares>(std::string("PcShop/Categories/") + c.category);
  auto* spot = Find<BoxSpawnPoint>(std::string("Hallway/Delivery/") + c.spot);
  ASSERT_TRUE(category && spot);
  ASSERT_FALSE(category->Purchases().empty());
  EXPECT_EQ(spot->Box(), nullptr);
  category->Purchases()[0]->BuyProduct();
  ShopParcel* parcel = spot->Box();
  ASSERT_NE(parcel, nullptr) << "the purchase is delivered at its spot";
  EXPECT_TRUE(c.isParcelKind(parcel)) << parcel->gameObject().name() << " is not the category's own parcel";

  ASSERT_TRUE(parcel->TryUseItem());
  world.Step();
  ASSERT_FALSE(parcel->Delivered().empty());
  Item* product = parcel->Delivered().front().Get();
  ASSERT_NE(product, nullptr);
  EXPECT_TRUE(c.isProduct(product)) << product->gameObject().name();
  EXPECT_TRUE(parcel->IsEmptyBox());
}

INSTANTIATE_TEST_SUITE_P(House, HousePetParcelTest, ::testing::ValuesIn(kParcelCases),
                         [](const ::testing::TestParamInfo<ParcelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nightpaw
