// The delivery area's stand-alone spot, the shop window's panel under the starting panel, the
// bought toy coming back on later days, and the pet's carrier standing in its parcel's place.
// Written as scene data with the real parcel and pet templates.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/selectable.hpp"
#include "items/containers/boxes.hpp"
#include "pet/toys.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"
#include "session/scene_controller.hpp"
#include "shop/pc/delivery.hpp"
#include "shop/pc/money.hpp"
#include "shop/pc/pc_shop.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

// A toy category of two offers (ball 1, wind-up mouse 2) owned from day 2, a cat category, their
// spots and the area's spare spot, and a shop window with its panel under a one-second starting
// panel.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Scene", "components": [ { "type": "SceneController", "DelayLoadingTime": 1.0 } ] },
    { "name": "GameManager", "components": [ { "type": "GameController" } ] },
    { "name": "Wallet", "components": [ { "type": "WalletPlayer", "_money": 100 } ] },
    { "name": "Pet", "children": [ { "name": "Cat", "active": false } ] },
    { "name": "Delivery",
      "components": [ { "type": "StorePlace", "_boxPrefab": "templates/shop/parcel.json",
                        "_purchaseSpawnPoint": "@/Delivery/SpareSpot:PurchaseSpawnPoint" } ],
      "children": [
        { "name": "CatSpot", "position": [0, 0, 0], "rotation": [0, 90, 0],
          "components": [ { "type": "BoxSpawnPoint", "_boxPrefab": "templates/shop/parcel.json" } ] },
        { "name": "ToySpot", "position": [2, 0, 0],
          "components": [ { "type": "CatToyBoxSpawnPoint", "_boxPrefab": "templates/shop/parcel.json" } ] },
        { "name": "SpareSpot", "position": [4, 0, 1],
          "components": [ { "type": "PurchaseSpawnPoint", "_boxPrefab": "templates/shop/parcel.json" } ] }
      ] },
    { "name": "ToyRestore", "position": [8, 0, 8], "components": [ { "type": "CatToyGenerator" } ] },
    { "name": "Pc",
      "components": [ { "type": "PCUserInterface", "_walletPlayer": "@/Wallet:WalletPlayer", "_storePlace": "@/Delivery:StorePlace",
                        "_window": "@/Pc/Window",
                        "_categories": ["@/Pc/Cat:CategoryPurchares", "@/Pc/Toy:CategoryPurchares"] } ],
      "children": [
        { "name": "Cat", "components": [ { "type": "CategoryPurchares", "_categoryName": "shop_cat", "_purchases": ["@/Pc/Window/Carrier:PurchasePC"],
                                           "_boxSpawnPoint": "@/Delivery/CatSpot:BoxSpawnPoint" } ] },
        { "name": "Toy",
          "components": [
            { "type": "CategoryPurchares", "_categoryName": "shop_toy",
              "_purchases": ["@/Pc/Window/Ball:PurchasePC", "@/Pc/Window/Mouse:PurchasePC"], "_boxSpawnPoint": "@/Delivery/ToySpot:BoxSpawnPoint" },
            { "type": "PurchaseRestore", "_numberDayRestore": 2, "_placeRestore": "@/ToyRestore:CatToyGenerator" } ] },
        { "name": "Window",
          "components": [ { "type": "PCShopUI", "_sceneController": "@/Scene:SceneController" } ],
          "children": [
            { "name": "Carrier", "components": [ { "type": "PurchasePC", "_idProduct": 1, "_price": 10,
                                                   "_contents": ["templates/items/pet/cat_carrier.json"] } ] },
            { "name": "Ball", "components": [ { "type": "PurchasePC", "_idProduct": 1, "_price": 5,
                                                "_contents": ["templates/items/pet/ball.json"] } ],
              "children": [ { "name": "Buy", "components": [ { "type": "Button" } ] } ] },
            { "name": "Mouse", "components": [ { "type": "PurchasePC", "_idProduct": 2, "_price": 5,
                                                 "_contents": ["templates/items/pet/wind_up_mouse.json"] } ] }
          ] }
      ] }
  ]
})";

// Tests call Open themselves, because some need a different day, some open two days in a row, and
// some do without this scene.
class ShopSpotsTest : public test::GameTest {
 protected:
  // May be called more than once in a test: Open(1) followed by Open(2) plays two days. Only what
  // lives outside the scene, such as the stored preferences, carries over, and the pointers below
  // are looked up again each time. A failed ASSERT here returns from Open alone, so the calling
  // test goes on.
  void Open(int day) {
    GameSessionData::CurrentDay = day;
    ASSERT_TRUE(LoadScene(kScene));
    world.Step();
    pc = Find<PCUserInterface>("Pc");
    toy = Find<CategoryPurchares>("Pc/Toy");
    window = world.activeScene().Find("Pc/Window");
    ASSERT_TRUE(pc && toy && window);
  }
  // The offers are children of the window and not of their categories, so the name is "Carrier",
  // "Ball" or "Mouse" whichever category sells it.
  PurchasePC* Offer(const std::string& name) { return Find<PurchasePC>("Pc/Window/" + name); }
  // Steps until the starting panel has been up for its second.
  void PastTheStartingPanel() {
    bool shown = false;
    Find<SceneController>("Scene")->AfterShowedLoader.Subscribe([&] { shown = true; });
    // The limit of 60 * 3 = 180 steps makes a panel that never goes away fail the test instead of
    // stepping for ever.
    ASSERT_TRUE(world.StepUntil([&] { return shown; }, 60 * 3));
    world.Step();
  }
  // The toy standing at its restore place, if any.
  ToyItem* RestoredToy() {
    np::GameObject* place = world.activeScene().Find("ToyRestore");
    // Null stands both for a missing restore place and for one without a toy. Tests that expect no
    // toy therefore cannot tell the two apart, but those that expect one fail in either case.
    return place ? place->GetComponentInChildren<ToyItem>() : nullptr;
  }

  // These three stay null until Open has run and belong to the scene it loaded last. Tests that
  // build their own objects or scene must not use them.
  PCUserInterface* pc = nullptr;
  CategoryPurchares* toy = nullptr;
  np::GameObject* window = nullptr;
};

// ---- The shop window's panel ----

TEST_F(ShopSpotsTest, TheWindowIsUpUnderTheStartingPanelWithItsOffersMadeAndHidesOnceThatHasGone) {
  Open(1);
  EXPECT_TRUE(window->activeSelf()) << "up while the starting panel covers it";
  // The ball is the offer to look at because it is the only one in the scene data with a Button
  // below it. The check comes before the window is hidden and before the shop is first shown.
  EXPECT_NE(Offer("Ball")->_button.Get(), nullptr) << "the offers are made before the first opening";
  PastTheStartingPanel();
  EXPECT_FALSE(window->activeSelf());
  EXPECT_FALSE(pc->IsOpen());

  // Once the automatic hiding is over, the window must follow the shop's own Show and Close.
  pc->Show();
  EXPECT_TRUE(window->activeSelf());
  pc->Close();
  EXPECT_FALSE(window->activeSelf());
}

TEST_F(ShopSpotsTest, AShopOpenedUnderTheStartingPanelStaysOpenWhenThePanelGoes) {
  Open(1);
  // Shown while the starting panel is still up, so the hiding that normally follows the panel must
  // take the open shop into account. The window was active before this call as well, which is why
  // the telling check comes after the panel has gone.
  pc->Show();
  PastTheStartingPanel();
  EXPECT_TRUE(window->activeSelf()) << "the player is paused until the shop is closed";
  pc->Close();
  EXPECT_FALSE(window->activeSelf());
}

TEST_F(ShopSpotsTest, APanelWithoutItsSceneControllerHidesAtOnceAndStillOpensWithTheShop) {
  GameSessionData::CurrentDay = 1;
  np::GameObject* panel = world.CreateObject("Panel");
  // The object is switched off before the component is added, so that PCShopUI wakes at the
  // SetActive(true) below and not inside AddComponent. It then wakes without any scene controller
  // assigned.
  panel->SetActive(false);
  auto* ui = panel->AddComponent<PCShopUI>();
  panel->SetActive(true);
  // No step runs after the activation, so the panel has to switch itself off while it is being
  // activated.
  EXPECT_FALSE(panel->activeSelf());
  ui->Show();
  EXPECT_TRUE(panel->activeSelf());
  ui->Close();
  EXPECT_FALSE(panel->activeSelf());
}

// ---- The stand-alone spot ----

TEST_F(ShopSpotsTest, APurchaseWhoseSpotIsGoneArrivesFilledAtTheSpareSpotWhichItsAreaClearsOnceEmptied) {
  Open(1);
  auto* spare = Find<PurchaseSpawnPoint>("Delivery/SpareSpot");
  ASSERT_NE(spare, nullptr);
  // The scene data gives the spare spot no _storePlace, so the area it holds here must have been
  // found by the spot itself.
  EXPECT_EQ(spare->StorePlace.Get(), Find<StorePlace>("Delivery")) << "found among its parents";

  // The toy's own spot is gone before the toy is bought.
  np::GameObject* toySpot = world.activeScene().Find("Delivery/ToySpot");
  // The step after the destroy matters: the purchase has to happen when the spot the category
  // refers to is really gone, so that the area's _purchaseSpawnPoint is used instead.
  toySpot->SetActive(false);
  np::Destroy(toySpot);
  world.Step();

  size_t contentsWhenRaised = 0;
  ShopParcel* raised = nullptr;
  spare->BoxPurchaseSpawn.Subscribe([&](ShopParcel* parcel) {
    raised = parcel;
    // The count is taken inside the handler. Read after the purchase, it would be 1 even if the
    // parcel had been filled later than the event.
    contentsWhenRaised = parcel ? parcel->Contents().size() : 0;
  });
  IProductParcel* delivered = nullptr;
  toy->ProductSpawned.Subscribe([&](IProductParcel* parcel) { delivered = parcel; });
  Offer("Mouse")->BuyProduct();
  ASSERT_NE(raised, nullptr);
  EXPECT_EQ(contentsWhenRaised, 1u) << "raised after the parcel is filled";
  // The spot and the category each announce the parcel through their own event. The cast brings
  // both pointers to the interface type, so this compares whether they mean the same object.
  EXPECT_EQ(static_cast<IProductParcel*>(raised), delivered);
  EXPECT_EQ(spare->Box(), raised);
  EXPECT_FALSE(spare->BoxIsEmpty());

  // Subscribed since its creation: leaving the area clears it once its parcel is empty, not before.
  auto* area = Find<StorePlace>("Delivery");
  // Raising the event stands in for leaving the area. With the parcel still full, the spot has to
  // survive it.
  area->RemoveEmptyBox.Raise();
  world.Step();
  ASSERT_NE(world.activeScene().Find("Delivery/SpareSpot"), nullptr) << "an unopened parcel stays";
  ASSERT_TRUE(raised->TryUseItem());
  // Using the parcel empties it but leaves the spot in place. Only the next raise of the event,
  // followed by a step, removes the spot object from the scene.
  EXPECT_TRUE(spare->BoxIsEmpty());
  area->RemoveEmptyBox.Raise();
  world.Step();
  EXPECT_EQ(world.activeScene().Find("Delivery/SpareSpot"), nullptr);
}

TEST_F(ShopSpotsTest, TheSpareSpotDeliversToItsOwnAreaWhateverAreaItIsHanded) {
  Open(1);
  auto* spare = Find<PurchaseSpawnPoint>("Delivery/SpareSpot");
  np::GameObject* other = world.CreateObject("OtherArea");
  auto* otherArea = other->AddComponent<StorePlace>();
  // CreatePack is called directly, since a purchase through the category would hand over the
  // shop's own area and never a different one.
  ShopParcel* parcel = spare->CreatePack(*Offer("Ball"), otherArea);
  ASSERT_NE(parcel, nullptr);
  otherArea->RemoveEmptyBox.Raise();  // the other area is not followed
  ASSERT_TRUE(parcel->TryUseItem());
  // The same event as before, but now the parcel is empty. This is the raise that would remove the
  // spot if it followed the area it was handed.
  otherArea->RemoveEmptyBox.Raise();
  world.Step();
  EXPECT_NE(world.activeScene().Find("Delivery/SpareSpot"), nullptr);
  // The spot's own parent area raises the event and the spot goes, which shows that it was ready
  // for removal and had merely ignored the other area.
  Find<StorePlace>("Delivery")->RemoveEmptyBox.Raise();
  world.Step();
  EXPECT_EQ(world.activeScene().Find("Delivery/SpareSpot"), nullptr);
}

// ---- The toy bought comes back ----

struct ToyCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  int storedBefore;     // the key's value before the run (-1: absent)
  bool storeText;       // the key holds a text, as a hand-edited store might
  bool playDayOne;      // the run starts on day 1 (else day 2 is chosen directly)
  // Must be the name of an offer in the window, as it is passed to Offer unchanged.
  const char* buy;      // the offer bought on day 1 (none: nothing bought)
  bool expectMouse;     // day 2 restores the wind-up mouse rather than the ball
};

// Stored numbers are product ids: 1 is the ball, 2 the mouse, and 7 matches no offer. In the
// second row the key starts as 2, buying the ball on day 1 replaces it with 1, and day 2 brings
// the ball. In the fourth row the same 2 is dropped because day 1 is played without a toy
// purchase, so the first offer, the ball, comes back. The fifth skips day 1, so the 2 still counts
// and the mouse returns.
const ToyCase kToyCases[] = {
    {"the_mouse_bought_comes_back", -1, false, true, "Mouse", true},
    {"the_ball_bought_comes_back_over_an_earlier_mouse", 2, false, true, "Ball", false},
    {"nothing_bought_nothing_stored_gives_the_first", -1, false, true, nullptr, false},
    {"an_earlier_runs_mouse_is_forgotten_when_day_one_buys_no_toy", 2, false, true, nullptr, false},
    {"an_earlier_runs_mouse_comes_back_when_day_two_is_chosen", 2, false, false, nullptr, true},
    {"an_unknown_stored_product_gives_the_first", 7, false, false, nullptr, false},
    {"a_stored_text_gives_the_first", -1, true, false, nullptr, false},
};

// Takes Open, Offer and RestoredToy from the shop fixture and adds only the table row as
// parameter.
class ToyRestoreTest : public ShopSpotsTest, public ::testing::WithParamInterface<ToyCase> {};

TEST_P(ToyRestoreTest, DayTwoRestoresTheToyBoughtOnDayOne) {
  const ToyCase& c = GetParam();
  // The key is written before any scene is opened, so the category finds it there from the start.
  // With -1 nothing is written and the key is left as it was.
  if (c.storedBefore >= 0) np::Prefs::Get().SetInt("shop_toy", c.storedBefore);
  // Uses the same key that is otherwise read as a number, so the reading side has to cope with a
  // value of the wrong kind.
  if (c.storeText) np::Prefs::Get().SetString("shop_toy", "mouse");
  if (c.playDayOne) {
    Open(1);
    EXPECT_EQ(RestoredToy(), nullptr) << "nothing is restored on the first day";
    if (c.buy) {
      Offer(c.buy)->BuyProduct();
      ASSERT_TRUE(toy->IsBlocked());
      // The purchase must store the product's id under the category's name at once, for example 2
      // for the mouse. That stored number is what the second day goes by.
      EXPECT_EQ(GamePrefs::ShopCategoryProduct("shop_toy"), Offer(c.buy)->IDProduct());
    }
  }

  // Loads the scene afresh, so the category no longer knows of the purchase from its own state.
  // Day 2 is also the _numberDayRestore in the scene data, the first day on which a toy is due.
  Open(2);
  EXPECT_TRUE(toy->ProductIsRestored());
  ToyItem* restored = RestoredToy();
  ASSERT_NE(restored, nullptr);
  // The cast gives null for any toy that is not the wind-up mouse, so one comparison covers both
  // outcomes. The object's name is printed on failure to show which toy came instead.
  EXPECT_EQ(dynamic_cast<ToyMouseItem*>(restored) != nullptr, c.expectMouse) << restored->gameObject().name();
}

// Names each case by its row, so a failure reads as the_mouse_bought_comes_back and not as a bare
// index.
INSTANTIATE_TEST_SUITE_P(Stores, ToyRestoreTest, ::testing::ValuesIn(kToyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopSpotsTest, TheMenusCatalogueOnDayOneLeavesTheStoredToyAlone) {
  np::Prefs::Get().SetInt("shop_toy", 2);
  GameSessionData::CurrentDay = 1;
  // This scene holds just the category and its two offers, with no game controller, wallet, shop
  // or delivery area. In the full scene a first day without a toy purchase forgets the stored 2;
  // here, on the same day number, it has to survive.
  ASSERT_TRUE(LoadScene(R"({ "objects": [
    { "name": "Toy", "components": [ { "type": "CategoryPurchares", "_categoryName": "shop_toy",
                                       "_purchases": ["@/Toy/Ball:PurchasePC", "@/Toy/Mouse:PurchasePC"] } ],
      "children": [ { "name": "Ball", "components": [ { "type": "PurchasePC", "_idProduct": 1 } ] },
                    { "name": "Mouse", "components": [ { "type": "PurchasePC", "_idProduct": 2 } ] } ] }
  ] })"));
  world.Step();
  EXPECT_EQ(GamePrefs::ShopCategoryProduct("shop_toy"), 2);
}

// ---- The carrier ----

TEST_F(ShopSpotsTest, TheCarrierTakesItsParcelsPlaceOnTheFloorAndNoEmptiedPackageIsLeftAroundIt) {
  Open(1);
  Offer("Carrier")->BuyProduct();
  ShopParcel* parcel = Find<BoxSpawnPoint>("Delivery/CatSpot")->Box();
  ASSERT_NE(parcel, nullptr);
  ASSERT_TRUE(parcel->TryUseItem());
  // The step comes between unpacking and measuring, so the positions compared are those after the
  // world has moved on once.
  world.Step();
  ASSERT_EQ(parcel->Delivered().size(), 1u);
  Item* carrier = parcel->Delivered().front().Get();
  ASSERT_NE(carrier, nullptr);
  // Confirms that the delivered item is the closed carrier, the one kind of content for which the
  // checks below expect no package.
  ASSERT_NE(carrier->GetComponent<CatCloseBox>(), nullptr);
  const np::Vec3 p = parcel->transform().position();
  const np::Vec3 c = carrier->transform().position();
  EXPECT_NEAR(c.x, p.x, 1e-4f);
  EXPECT_NEAR(c.y, p.y, 1e-4f) << "on the floor, not raised inside a package";
  EXPECT_NEAR(c.z, p.z, 1e-4f);
  // Turns the forward axis by each rotation and compares the two directions. The cat's spot is
  // rotated by 90 degrees about y, so a carrier left unrotated would give a dot product near 0,
  // while one turned like its parcel gives 1.
  const np::Vec3 facing = carrier->transform().rotation() * np::Vec3(0, 0, 1);
  const np::Vec3 spotFacing = parcel->transform().rotation() * np::Vec3(0, 0, 1);
  EXPECT_NEAR(glm::dot(facing, spotFacing), 1.0f, 1e-4f) << "turned as the spot";
  // The carrier is the exception: no OpenPackItem may remain under its parcel, although the parcel
  // counts as empty. The ball below is the counterpart and must leave one.
  EXPECT_EQ(parcel->GetComponentInChildren<OpenPackItem>(true), nullptr);
  EXPECT_TRUE(parcel->IsEmptyBox());

  // A thing to carry leaves its emptied package to be thrown away.
  Offer("Ball")->BuyProduct();
  // The toy has its own spot, so this is a second parcel and the carrier's is not disturbed. The
  // wallet still holds 100 - 10 = 90 for it.
  ShopParcel* ball = Find<BoxSpawnPoint>("Delivery/ToySpot")->Box();
  ASSERT_NE(ball, nullptr);
  ASSERT_TRUE(ball->TryUseItem());
  world.Step();
  EXPECT_NE(ball->GetComponentInChildren<OpenPackItem>(true), nullptr);
}

// In the real house: the wind-up mouse bought on the first day lies by the sofa on the second.
TEST_F(ShopSpotsTest, InTheHouseTheMouseBoughtOnDayOneIsRestoredOnDayTwo) {
  // Difficulty and day are both set before the load, so that the house is built for an easy first
  // day.
  GameSessionData::CurrentValueDifficulty = GameSessionData::EasyMode;
  GameSessionData::CurrentDay = 1;
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
  world.Step();
  // These paths belong to the real house scene and differ from those in the data above, so
  // renaming an object there breaks this test.
  auto* mouse = Find<PurchasePC>("PcShop/Window/Pages/Toy/WindUpMouse");
  ASSERT_NE(mouse, nullptr);
  mouse->BuyProduct();
  ASSERT_TRUE(Find<CategoryPurchares>("PcShop/Categories/Toy")->IsBlocked()) << "the wallet's 10 pay for it";
  ASSERT_NE(Find<BoxSpawnPoint>("Hallway/Delivery/ToySpot")->Box(), nullptr);

  // Raising the day and loading the scene again plays the change of day. The scene's objects are
  // replaced, so the bought mouse can only return through what was stored.
  GameSessionData::CurrentDay = 2;
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
  world.Step();
  world.Step();
  np::GameObject* place = world.activeScene().Find("PetThings/ToyRestore");
  ASSERT_NE(place, nullptr);
  EXPECT_NE(place->GetComponentInChildren<ToyMouseItem>(), nullptr);
  // Also rules out the ball, which the cases above give when no usable toy is stored.
  EXPECT_EQ(place->GetComponentInChildren<ToyBallItem>(), nullptr);
}

}  // namespace
}  // namespace nightpaw
