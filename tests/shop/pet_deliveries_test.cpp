// What the first day's parcels hold reaches the pet's world: the carrier the pet's arrival point, the
// bowl and the lounger their places, the ball the toy searcher, whether the searcher is awake when
// the ball is unpacked or wakes later (the pet is still in its carrier). Written as scene data with
// the real parcel and pet templates.
#include <gtest/gtest.h>

#include "days/restorers.hpp"
#include "items/containers/boxes.hpp"
#include "pet/bowl.hpp"
#include "pet/cat_pet.hpp"
#include "pet/toys.hpp"
#include "session/game_session_data.hpp"
#include "shop/pc/delivery.hpp"
#include "shop/pc/money.hpp"
#include "shop/pc/pc_shop.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

// The wiring between these objects carries the test. Each category under Pc names its own
// BoxSpawnPoint, and the ItemObserver of each place names the matching category, so a bowl must
// reach BowlPlace through data references and not through position. The Searcher starts inactive
// so that a test can choose when it wakes, while the ToyObserver it refers to is an active object
// of its own. The wallet's 100 covers all four offers, which cost 10 + 5 + 10 + 5 = 30.
constexpr const char* kDeliveryScene = R"({
  "objects": [
    { "name": "GameManager", "components": [ { "type": "GameController" } ] },
    { "name": "Wallet", "components": [ { "type": "WalletPlayer", "_money": 100 } ] },
    { "name": "Pet", "children": [ { "name": "Cat", "active": false } ] },
    { "name": "Delivery",
      "components": [ { "type": "StorePlace", "_boxPrefab": "templates/shop/parcel.json" } ],
      "children": [
        { "name": "CatSpot", "position": [0, 0, 0],
          "components": [ { "type": "BoxSpawnPoint", "_storePlace": "@/Delivery:StorePlace", "_boxPrefab": "templates/shop/parcel.json" } ] },
        { "name": "BowlSpot", "position": [1, 0, 0],
          "components": [ { "type": "BoxSpawnPoint", "_storePlace": "@/Delivery:StorePlace", "_boxPrefab": "templates/shop/parcel.json" } ] },
        { "name": "LoungerSpot", "position": [2, 0, 0],
          "components": [ { "type": "BoxSpawnPoint", "_storePlace": "@/Delivery:StorePlace", "_boxPrefab": "templates/shop/parcel.json" } ] },
        { "name": "ToySpot", "position": [3, 0, 0],
          "components": [ { "type": "BoxSpawnPoint", "_storePlace": "@/Delivery:StorePlace", "_boxPrefab": "templates/shop/parcel.json" } ] }
      ] },
    { "name": "EnterHouse", "position": [0, 0, 2],
      "components": [ { "type": "PointEnterHouse" }, { "type": "ItemObserver", "_categoryPurchares": "@/Pc/Cat:CategoryPurchares" } ] },
    { "name": "BowlPlace", "position": [5, 0, 5],
      "components": [ { "type": "BowlPlacer" }, { "type": "ItemObserver", "_categoryPurchares": "@/Pc/Bowl:CategoryPurchares" } ] },
    { "name": "LoungerPlace", "position": [-5, 0, 5],
      "components": [ { "type": "CatLoungerPlacer" }, { "type": "ItemObserver", "_categoryPurchares": "@/Pc/Lounger:CategoryPurchares" } ] },
    { "name": "ToyObserver", "components": [ { "type": "ItemObserver", "_categoryPurchares": "@/Pc/Toy:CategoryPurchares" } ] },
    { "name": "Searcher", "active": false,
      "components": [ { "type": "CatToySearcher", "DayRemove": 4, "_toyItemObserver": "@/ToyObserver:ItemObserver" } ] },
    { "name": "Pc",
      "components": [ { "type": "PCUserInterface", "_walletPlayer": "@/Wallet:WalletPlayer", "_storePlace": "@/Delivery:StorePlace",
                        "_categories": ["@/Pc/Cat:CategoryPurchares", "@/Pc/Bowl:CategoryPurchares",
                                        "@/Pc/Lounger:CategoryPurchares", "@/Pc/Toy:CategoryPurchares"] } ],
      "children": [
        { "name": "Cat", "components": [ { "type": "CategoryPurchares", "_categoryName": "shop_cat", "_purchases": ["@/Pc/Cat/Offer:PurchasePC"],
                                           "_boxSpawnPoint": "@/Delivery/CatSpot:BoxSpawnPoint" } ],
          "children": [ { "name": "Offer", "components": [
            { "type": "PurchasePC", "_idProduct": 1, "_price": 10, "_contents": ["templates/items/pet/cat_carrier.json"] } ] } ] },
        { "name": "Bowl", "components": [ { "type": "CategoryPurchares", "_categoryName": "shop_bowl", "_purchases": ["@/Pc/Bowl/Offer:PurchasePC"],
                                            "_boxSpawnPoint": "@/Delivery/BowlSpot:BoxSpawnPoint" } ],
          "children": [ { "name": "Offer", "components": [
            { "type": "PurchasePC", "_idProduct": 1, "_price": 5, "_contents": ["templates/items/pet/food_bowl.json"] } ] } ] },
        { "name": "Lounger", "components": [ { "type": "CategoryPurchares", "_categoryName": "shop_lounger", "_purchases": ["@/Pc/Lounger/Offer:PurchasePC"],
                                               "_boxSpawnPoint": "@/Delivery/LoungerSpot:BoxSpawnPoint" } ],
          "children": [ { "name": "Offer", "components": [
            { "type": "PurchasePC", "_idProduct": 1, "_price": 10, "_contents": ["templates/items/pet/lounger.json"] } ] } ] },
        { "name": "Toy", "components": [ { "type": "CategoryPurchares", "_categoryName": "shop_toy", "_purchases": ["@/Pc/Toy/Offer:PurchasePC"],
                                           "_boxSpawnPoint": "@/Delivery/ToySpot:BoxSpawnPoint" } ],
          "children": [ { "name": "Offer", "components": [
            { "type": "PurchasePC", "_idProduct": 1, "_price": 5, "_contents": ["templates/items/pet/ball.json"] } ] } ] }
      ] }
  ]
})";

// The scene is loaded in the constructor and googletest builds a new fixture for each test, so
// every test starts from an unbought shop.
class PetDeliveryTest : public test::GameTest {
 protected:
  // EXPECT_TRUE is used because the ASSERT macros return from the function, which a constructor
  // does not allow. A failed load is therefore recorded and the test body still runs.
  PetDeliveryTest() {
    // Set before the load, so that a component reading the day as it wakes already sees day 1.
    GameSessionData::CurrentDay = 1;
    EXPECT_TRUE(LoadScene(kDeliveryScene));
    world.Step();
  }
  // Buys the category's offer and unpacks its parcel; answers what came out first.
  Item* BuyAndUnpack(const std::string& category, const std::string& spot) {
    // The two names must be a matching pair, such as "Cat" with "CatSpot", which become "Pc/Cat"
    // and "Delivery/CatSpot". Nothing here checks that they belong together. Null is the answer to
    // every failure, so callers assert on the result before using it.
    auto* shop = Find<CategoryPurchares>("Pc/" + category);
    if (!shop) return nullptr;
    // Each category in the scene has a single offer, hence index 0. A purchase that did not go
    // through is not noticed here but below, when the spot holds no parcel.
    shop->Purchases()[0]->BuyProduct();
    auto* at = Find<BoxSpawnPoint>("Delivery/" + spot);
    ShopParcel* parcel = at ? at->Box() : nullptr;
    // The order of the two conditions matters: the parcel is tested for null before it is used.
    if (!parcel || !parcel->TryUseItem()) return nullptr;
    world.Step();
    // Each offer lists one template in its _contents, so the front entry is the whole delivery.
    return parcel->Delivered().empty() ? nullptr : parcel->Delivered().front().Get();
  }
};

TEST_F(PetDeliveryTest, TheCatsParcelHandsItsCarrierToThePetsArrivalPoint) {
  auto* point = Find<PointEnterHouse>("EnterHouse");
  ASSERT_NE(point, nullptr);
  // Checked before buying, so that the match further down can only come from the delivery.
  EXPECT_EQ(point->Carrier(), nullptr);
  Item* carrier = BuyAndUnpack("Cat", "CatSpot");
  ASSERT_NE(carrier, nullptr);
  // This must hold for the next comparison to mean anything: with no CatCloseBox on the item, two
  // null pointers would compare equal.
  EXPECT_NE(carrier->GetComponent<CatCloseBox>(), nullptr);
  EXPECT_EQ(point->Carrier(), carrier->GetComponent<CatCloseBox>());
  EXPECT_FALSE(world.activeScene().Find("Pet/Cat")->activeSelf()) << "the pet stays in the carrier until it is opened";
}

TEST_F(PetDeliveryTest, TheBowlAndTheLoungerMakeTheirPlacesAskForThem) {
  auto* bowlPlace = Find<BowlPlacer>("BowlPlace");
  auto* loungerPlace = Find<CatLoungerPlacer>("LoungerPlace");
  ASSERT_TRUE(bowlPlace && loungerPlace);
  // Both places must ask for nothing at first, otherwise the counts of 1 below would not show that
  // the parcels caused them.
  EXPECT_TRUE(bowlPlace->taskers.empty());
  EXPECT_TRUE(loungerPlace->taskers.empty());

  Item* bowl = BuyAndUnpack("Bowl", "BowlSpot");
  ASSERT_NE(bowl, nullptr);
  // Compares the very component instance, so a second bowl made from the same template would fail.
  // The tasker count on the next line also rules out a match of two nulls.
  EXPECT_EQ(bowlPlace->GetMovedPickUpTaskItem(), bowl->GetComponent<BowlItem>());
  EXPECT_EQ(bowlPlace->taskers.size(), 1u);
  EXPECT_EQ(bowlPlace->GetInventory(), nullptr) << "not placed until the player carries it there";

  // Bought in the same scene after the bowl, which leaves 100 - 5 - 10 = 85 in the wallet. The
  // bowl's request does not stand in for this one, since each place has its own observer.
  Item* lounger = BuyAndUnpack("Lounger", "LoungerSpot");
  ASSERT_NE(lounger, nullptr);
  EXPECT_EQ(loungerPlace->GetMovedPickUpTaskItem(), lounger->GetComponent<CatLoungerItem>());
  EXPECT_EQ(loungerPlace->taskers.size(), 1u);
  EXPECT_EQ(loungerPlace->GetInventory(), nullptr);
}

TEST_F(PetDeliveryTest, TheBallReachesTheToySearcherWhetherItWakesBeforeOrAfterTheUnpacking) {
  for (bool awakeFirst : {true, false}) {
    SCOPED_TRACE(awakeFirst ? "searcher awake first" : "ball unpacked first");
    // The first pass uses the scene loaded by the constructor. The second needs a fresh one,
    // because the first has already bought the ball and woken the searcher. All pointers are
    // looked up inside the loop for the same reason: those from the earlier scene must not be
    // reused.
    if (!awakeFirst) {
      GameSessionData::CurrentDay = 1;
      ASSERT_TRUE(LoadScene(kDeliveryScene));
      world.Step();
    }
    np::GameObject* searcherObject = world.activeScene().Find("Searcher");
    ASSERT_NE(searcherObject, nullptr);
    auto* searcher = searcherObject->GetComponent<CatToySearcher>();
    // In this order the searcher is already awake when the ball comes out, so it has to learn of
    // it at the unpacking.
    if (awakeFirst) searcherObject->SetActive(true);
    Item* ball = BuyAndUnpack("Toy", "ToySpot");
    ASSERT_NE(ball, nullptr);
    if (!awakeFirst) {
      // While its object is inactive the searcher knows no toy. Activating it must then pick up a
      // ball that was unpacked earlier, and no step runs in between, so the toy has to be found
      // during activation itself.
      EXPECT_EQ(searcher->Toy(), nullptr);
      searcherObject->SetActive(true);
    }
    // Both orders must end with the same result, the ball that came out of this pass's parcel.
    EXPECT_EQ(searcher->Toy(), ball->GetComponent<ToyItem>());
  }
}

}  // namespace
}  // namespace nightpaw
