// The wallet and its stored total, and the computer shop: prices against the wallet, categories
// blocked after a purchase and opened again on later days, products owned from their restore day,
// parcels at their spots, and energy boxes stacked one box height apart.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "items/energy/energy_items.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"
#include "shop/pc/delivery.hpp"
#include "shop/pc/money.hpp"
#include "shop/pc/pc_shop.hpp"
#include "support/game_test.hpp"
#include "ui/dinamic_ui.hpp"

namespace nightpaw {
namespace {

// ---- Wallet ----

struct WalletCase {
  // It becomes the last part of the generated test name, so it must be unique in the table and
  // hold just letters, digits and underscores, as GoogleTest demands.
  const char* name;
  int day;
  bool stored;       // "bab" and "rbl" hold a total
  int storedTotal;
  // When false, the shadow is computed from 5 instead of the total, so a mismatch row must not use
  // 5 as its stored total. It counts for nothing when stored is false.
  bool shadowMatches;
  // It is compared both with the wallet's total and with the last total announced through
  // AddMoney.
  int expected;
};

// The test gives each wallet a starting value of 10, so a result of 10 means the stored total was
// not used, 99 means it was accepted, and 0 means it was rejected because its shadow belongs to
// another number.
const WalletCase kWalletCases[] = {
    {"day1_ignores_the_stored_total", 1, true, 99, true, 10},
    {"day2_reads_the_stored_total", 2, true, 99, true, 99},
    {"day2_edited_total_without_its_shadow_reads_0", 2, true, 99, false, 0},
    {"day3_without_a_stored_total_reads_the_default", 3, false, 0, true, 10},
};

// WithParamInterface adds the parameter to a fixture that is already a GoogleTest test.
// TestWithParam would bring in a second Test base.
class WalletTest : public test::GameTest, public ::testing::WithParamInterface<WalletCase> {};

TEST_P(WalletTest, StartsFromTheDaysTotal) {
  const WalletCase& c = GetParam();
  if (c.stored) {
    np::Prefs::Get().SetInt(PrefKeys::Money, c.storedTotal);
    np::Prefs::Get().SetString(PrefKeys::MoneyShadow, GamePrefs::MoneyShadow(c.shadowMatches ? c.storedTotal : 5));
  }
  // The day and the stored keys are in place before the wallet exists, and the subscription below
  // is made before the first Step, so the total announced during that Step is caught.
  GameSessionData::CurrentDay = c.day;
  auto* wallet = world.CreateObject("Wallet")->AddComponent<WalletPlayer>();
  wallet->_money = 10;
  // No row expects -1, so a wallet that announces nothing fails even in the row that expects 0.
  int announced = -1;
  wallet->AddMoney.Subscribe([&](int total) { announced = total; });
  world.Step();
  EXPECT_EQ(wallet->Money(), c.expected);
  EXPECT_EQ(announced, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Days, WalletTest, ::testing::ValuesIn(kWalletCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MoneyTest : public test::GameTest {};

TEST_F(MoneyTest, TheFirstDayStoresItsTotalAtOnceAndEveryChangeWritesBothKeys) {
  // A stale total of an earlier run must not come back on day 2 when day 1 changed nothing.
  np::Prefs::Get().SetInt(PrefKeys::Money, 77);
  // The shadow fits the stale 77, so the old pair is a valid one. The 10 expected below can then
  // come only from day 1 overwriting it, not from a mismatch, which would read 0.
  np::Prefs::Get().SetString(PrefKeys::MoneyShadow, GamePrefs::MoneyShadow(77));
  GameSessionData::CurrentDay = 1;
  auto* wallet = world.CreateObject("Wallet")->AddComponent<WalletPlayer>();
  wallet->_money = 10;
  world.Step();
  // Nothing has changed the total yet, so this 10 must have been written during the wallet's first
  // frame.
  EXPECT_EQ(GamePrefs::LoadMoney(), 10);
  // TakeMoney adds to the wallet and GiveMoney pays out of it: 10 + 15 = 25.
  wallet->TakeMoney(15);
  // The two keys are read raw here, not through LoadMoney, so that a failure shows which of them
  // was not written. The fallback of -1 tells a missing key from a total of 0.
  EXPECT_EQ(np::Prefs::Get().GetInt(PrefKeys::Money, -1), 25);
  EXPECT_EQ(np::Prefs::Get().GetString(PrefKeys::MoneyShadow, ""), GamePrefs::MoneyShadow(25));
}

TEST_F(MoneyTest, PayingMoreThanTheTotalTakesNothing) {
  GameSessionData::CurrentDay = 1;
  auto* wallet = world.CreateObject("Wallet")->AddComponent<WalletPlayer>();
  wallet->_money = 30;
  world.Step();
  // GiveMoney answers the amount really paid, and it pays all or nothing: 40 against 30 gives 0,
  // not the 30 that are there.
  EXPECT_EQ(wallet->GiveMoney(40), 0);
  EXPECT_EQ(wallet->Money(), 30);
  // The whole total may be spent. This is the boundary between a payment and a refusal.
  EXPECT_EQ(wallet->GiveMoney(30), 30);
  EXPECT_EQ(wallet->Money(), 0);
  EXPECT_EQ(wallet->GiveMoney(-5), 0);  // paying a negative amount would add money
  EXPECT_EQ(wallet->Money(), 0);
}

TEST_F(MoneyTest, ABanknoteAddsItsValueAndAPiggyBanksEmptyRangeGivesItsStart) {
  GameSessionData::CurrentDay = 1;
  auto* wallet = world.CreateObject("Wallet")->AddComponent<WalletPlayer>();
  wallet->_money = 10;
  world.Step();
  auto* note = world.CreateObject("Note")->AddComponent<MoneyItem>();
  note->_walletPlayer = wallet;
  note->_DenominationMoney = 10;
  int taken = 0;
  note->MoneyTaked.Subscribe([&](MoneyItem&) { ++taken; });
  ASSERT_TRUE(note->TryUseItem());
  EXPECT_EQ(wallet->Money(), 20);
  EXPECT_EQ(taken, 1);
  // A second use must answer false and leave the total at 20. Without that, one note could be
  // cashed again and again.
  EXPECT_FALSE(note->TryUseItem());  // used up
  EXPECT_EQ(wallet->Money(), 20);

  np::GameObject* pigObject = world.CreateObject("PigNote");
  // The object is switched off before the component is added, so both ends of the range are set by
  // the time it first becomes active.
  pigObject->SetActive(false);
  auto* pig = pigObject->AddComponent<MoneyInsidePig>();
  pig->_denominationRangeStart = 7;
  pig->_denominationRangeEnd = 7;
  pigObject->SetActive(true);
  // With both ends at 7 there is one possible value, so the check does not depend on how a value
  // is picked from a wider range.
  EXPECT_EQ(pig->Denomination(), 7);
}

// ---- The shop ----

// A shop with two categories of one offer each and an energy category, a delivery area and its
// spots, written as scene data with the real parcel and paper-box templates.
constexpr const char* kShopScene = R"({
  "objects": [
    { "name": "Wallet", "components": [ { "type": "WalletPlayer", "_money": 30 } ] },
    { "name": "Delivery", "position": [0, 0, 0],
      "components": [ { "type": "StorePlace", "_boxPrefab": "templates/shop/parcel.json" } ],
      "children": [
        { "name": "BowlSpot", "position": [1, 0, 0],
          "components": [ { "type": "BoxSpawnPoint", "_storePlace": "@/Delivery:StorePlace", "_boxPrefab": "templates/shop/parcel.json" } ] },
        { "name": "LoungerSpot", "position": [2, 0, 0],
          "components": [ { "type": "BoxSpawnPoint", "_storePlace": "@/Delivery:StorePlace", "_boxPrefab": "templates/shop/parcel.json" } ] },
        { "name": "EnergySpot", "position": [3, 0, 0], "components": [ { "type": "EnergylBoxSpawnPoint" } ] }
      ] },
    { "name": "Generator", "position": [5, 0, 5], "components": [ { "type": "GeneratorRestorePrefab" } ] },
    { "name": "Pc",
      "components": [ { "type": "PCUserInterface", "_walletPlayer": "@/Wallet:WalletPlayer", "_storePlace": "@/Delivery:StorePlace",
                        "_categories": ["@/Pc/Bowl:CategoryPurchares", "@/Pc/Lounger:CategoryPurchares", "@/Pc/Energy:CategoryPurchares"] } ],
      "children": [
        { "name": "Tip", "components": [ { "type": "Text" }, { "type": "DayOpenTips" } ] },
        { "name": "Bowl",
          "components": [
            { "type": "CategoryPurchares", "_categoryName": "shop_bowl", "_purchases": ["@/Pc/Bowl/Offer:PurchasePC", "@/Pc/Bowl/Other:PurchasePC"],
              "_boxSpawnPoint": "@/Delivery/BowlSpot:BoxSpawnPoint", "_canToBuyEveryDay": true },
            { "type": "PurchaseRestore", "_numberDayRestore": 2, "_placeRestore": "@/Generator:GeneratorRestorePrefab" } ],
          "children": [
            { "name": "Offer", "components": [
              { "type": "PurchasePC", "_idProduct": 1, "_price": 25, "_contents": ["templates/items/energy/coffee.json"],
                "_nameField": "@/Pc/Bowl/Offer/Name:NameField", "_priceField": "@/Pc/Bowl/Offer/Price:PriceField",
                "_littleMoney": "@/Pc/Tip:DayOpenTips", "_button": "@/Pc/Bowl/Offer/Buy:Button" } ],
              "children": [
                { "name": "Name", "components": [ { "type": "Text" }, { "type": "NameField" } ] },
                { "name": "Price", "components": [ { "type": "Text" }, { "type": "PriceField" } ] },
                { "name": "Buy", "components": [ { "type": "Button" } ] } ] },
            { "name": "Other", "components": [
              { "type": "PurchasePC", "_idProduct": 2, "_price": 25, "_nameKey": "shop_bowls",
                "_nameField": "@/Pc/Bowl/Other/Name:NameField", "_priceField": "@/Pc/Bowl/Other/Price:PriceField" } ],
              "children": [
                { "name": "Name", "components": [ { "type": "Text" }, { "type": "NameField" } ] },
                { "name": "Price", "components": [ { "type": "Text" }, { "type": "PriceField" } ] } ] } ] },
        { "name": "Lounger",
          "components": [ { "type": "CategoryPurchares", "_categoryName": "shop_lounger", "_purchases": ["@/Pc/Lounger/Offer:PurchasePC"],
                            "_boxSpawnPoint": "@/Delivery/LoungerSpot:BoxSpawnPoint" } ],
          "children": [ { "name": "Offer", "components": [
            { "type": "PurchasePC", "_idProduct": 1, "_price": 40, "_littleMoney": "@/Pc/Tip:DayOpenTips",
              "_button": "@/Pc/Lounger/Offer/Buy:Button" } ],
            "children": [ { "name": "Buy", "components": [ { "type": "Button" } ] } ] } ] },
        { "name": "Energy",
          "components": [ { "type": "CategoryPurchares", "_categoryName": "shop_energy", "_purchases": ["@/Pc/Energy/Offer:PurchasePC"],
                            "_boxSpawnPoint": "@/Delivery/EnergySpot:BoxSpawnPoint", "_canToBuyEveryDay": true } ],
          "children": [ { "name": "Offer", "components": [
            { "type": "PurchasePC", "_idProduct": 1, "_price": 0, "_contents": ["templates/items/energy/energy_box.json"] } ] } ] }
      ] }
  ]
})";

// Each test calls Open before it touches the pointers below, which are null until then. The scene
// gives the wallet 30, the bowl offers cost 25, the lounger offer 40 and the energy offer nothing.
class ShopTest : public test::GameTest {
 protected:
  // The day is set before the scene loads because its objects wake as soon as the scene becomes
  // active. Calling Open again loads a new scene and points the members at its objects, while the
  // stored preferences carry over. Pointers a test took itself still belong to the earlier scene.
  void Open(int day) {
    GameSessionData::CurrentDay = day;
    ASSERT_TRUE(LoadScene(kShopScene));
    world.Step();
    wallet = Find<WalletPlayer>("Wallet");
    pc = Find<PCUserInterface>("Pc");
    bowl = Find<CategoryPurchares>("Pc/Bowl");
    lounger = Find<CategoryPurchares>("Pc/Lounger");
    energy = Find<CategoryPurchares>("Pc/Energy");
    // Find answers null for a wrong path or a missing component, so a mistake in the scene text
    // stops here and not at a later dereference.
    ASSERT_TRUE(wallet && pc && bowl && lounger && energy);
  }
  // The index follows the order of _purchases in the scene: 0 or 1 for the bowl, 0 for the other
  // two categories.
  PurchasePC* Offer(CategoryPurchares* category, int index = 0) { return category->Purchases()[index].Get(); }
  np::Text* TextOf(const std::string& path) { return Find<np::Text>(path); }
  // The first bowl offer and the lounger offer share this one tip, so it shows that a purchase was
  // refused for lack of money, but not which one.
  bool TipShown() { return Find<DayOpenTips>("Pc/Tip")->Showing(); }

  WalletPlayer* wallet = nullptr;
  PCUserInterface* pc = nullptr;
  CategoryPurchares *bowl = nullptr, *lounger = nullptr, *energy = nullptr;
};

TEST_F(ShopTest, ThirtyInTheWalletDoesNotBuyAFortyOfferButBuysAThirtyOne) {
  Open(1);
  Offer(lounger)->BuyProduct();
  EXPECT_EQ(wallet->Money(), 30);
  EXPECT_TRUE(TipShown());
  // A refused purchase leaves no trace: the category stays open, the button can still be pressed
  // and no parcel stands at the spot.
  EXPECT_FALSE(lounger->IsBlocked());
  EXPECT_TRUE(Find<np::Button>("Pc/Lounger/Offer/Buy")->interactable());
  EXPECT_EQ(Find<BoxSpawnPoint>("Delivery/LoungerSpot")->Box(), nullptr);

  // The price now equals the whole total, so the same offer goes through with 30 - 30 = 0 left.
  Offer(lounger)->_price = 30;
  ShopParcel* delivered = nullptr;
  // The signal carries the parcel interface, so the cast narrows it to the concrete type. Any
  // other kind of parcel would leave the pointer null and fail the check below.
  lounger->ProductSpawned.Subscribe([&](IProductParcel* parcel) { delivered = dynamic_cast<ShopParcel*>(parcel); });
  Offer(lounger)->BuyProduct();
  EXPECT_EQ(wallet->Money(), 0);
  EXPECT_TRUE(lounger->IsBlocked());
  EXPECT_FALSE(Find<np::Button>("Pc/Lounger/Offer/Buy")->interactable());
  ASSERT_NE(delivered, nullptr);
  // The announced parcel, the one the spot holds and the spot's child in the scene tree must all
  // be the same object.
  EXPECT_EQ(delivered, Find<BoxSpawnPoint>("Delivery/LoungerSpot")->Box());
  EXPECT_EQ(&delivered->transform().parent()->gameObject(), &Find<BoxSpawnPoint>("Delivery/LoungerSpot")->gameObject());
}

TEST_F(ShopTest, ThePriceReadsDollarAndTheValueAndAnOfferWithoutItsOwnNameShowsTheCategorys) {
  Open(1);
  EXPECT_EQ(TextOf("Pc/Bowl/Offer/Price")->text(), "$ 25");
  // Without a language file a key reads as itself.
  EXPECT_EQ(TextOf("Pc/Bowl/Offer/Name")->text(), "shop_bowl");
  // This offer has its own _nameKey, which wins over the category name. The first offer has none
  // and falls back to shop_bowl.
  EXPECT_EQ(TextOf("Pc/Bowl/Other/Name")->text(), "shop_bowls");
}

TEST_F(ShopTest, ACategoryBoughtEveryDayIsBlockedForTheDayAndOpensOnALaterShowingButNotOnDayFour) {
  Open(1);
  wallet->TakeMoney(100);
  Offer(energy)->BuyProduct();
  ASSERT_TRUE(energy->IsBlocked());
  pc->Show();
  pc->ShowCategory(energy);
  EXPECT_TRUE(energy->IsBlocked()) << "the same day";
  pc->Close();

  // Only the session's day moves; the scene is not loaded again and no new-day signal is raised.
  // Showing the category is what opens it.
  GameSessionData::CurrentDay = 2;
  pc->Show();
  pc->ShowCategory(energy);
  EXPECT_FALSE(energy->IsBlocked());
  // The category and its offer each report their own blocked state, and both must clear.
  EXPECT_FALSE(Offer(energy)->IsBlocked());
  // Buying again on day 2 leaves the category blocked, which gives the day 4 check something that
  // could wrongly open.
  Offer(energy)->BuyProduct();
  EXPECT_TRUE(energy->IsBlocked());

  GameSessionData::CurrentDay = 4;
  pc->ShowCategory(energy);
  EXPECT_TRUE(energy->IsBlocked()) << "nothing opens again on the last day";

  // A category not bought every day stays blocked once bought.
  Offer(lounger)->_price = 0;
  Offer(lounger)->BuyProduct();
  // Day 3 is not the last day, so the rule checked above for day 4 cannot be what keeps this
  // category blocked.
  GameSessionData::CurrentDay = 3;
  pc->ShowCategory(lounger);
  EXPECT_TRUE(lounger->IsBlocked());
}

TEST_F(ShopTest, ACategoryRestoredFromDayTwoIsBoughtInAParcelOnDayOneAndOwnedWithoutOneFromDayTwo) {
  Open(1);
  EXPECT_FALSE(bowl->IsBlocked());
  Offer(bowl)->BuyProduct();
  // Day 1 is before the bowl's _numberDayRestore of 2, so the purchase still comes as a parcel.
  EXPECT_NE(Find<BoxSpawnPoint>("Delivery/BowlSpot")->Box(), nullptr);

  Open(2);
  EXPECT_TRUE(bowl->IsBlocked());
  EXPECT_TRUE(bowl->ProductIsRestored());
  EXPECT_TRUE(Offer(bowl)->IsBlocked());
  const int before = wallet->Money();  // day 1's remainder, read from the store
  // The new scene's wallet is again written with 30, so 30 - 25 = 5 proves that the total came
  // from the preferences.
  EXPECT_EQ(before, 5);
  Offer(bowl)->BuyProduct();
  EXPECT_EQ(wallet->Money(), before) << "a restored category cannot be bought";
  // The spot is still found but inactive. Clearing an emptied parcel, in the next test, removes
  // the spot altogether.
  EXPECT_FALSE(Find<BoxSpawnPoint>("Delivery/BowlSpot")->gameObject().activeSelf()) << "its spot is freed";
  np::GameObject* generator = world.activeScene().Find("Generator");
  ASSERT_NE(generator, nullptr);
  // The coffee is the bought offer's one content. Here it stands under the Generator object, which
  // the bowl's PurchaseRestore names as its place.
  EXPECT_NE(generator->GetComponentInChildren<CoffeeItem>(), nullptr) << "the product stands at its place";
}

TEST_F(ShopTest, AnEmptiedParcelIsClearedWithItsSpotAndTheNextPurchaseArrivesWhereTheSpotStood) {
  Open(1);
  // 30 + 100 = 130 pays for both purchases at 25 each.
  wallet->TakeMoney(100);
  BoxSpawnPoint* spot = Find<BoxSpawnPoint>("Delivery/BowlSpot");
  // The position is copied now because the spot will be gone when the second parcel arrives.
  const np::Vec3 where = spot->transform().position();
  Offer(bowl)->BuyProduct();
  ShopParcel* parcel = spot->Box();
  ASSERT_NE(parcel, nullptr);
  ASSERT_TRUE(parcel->TryUseItem());
  // Using the parcel hands out its contents, and this offer lists a single template.
  EXPECT_EQ(parcel->Delivered().size(), 1u);
  // Raising the signal by hand asks for the clearing, and the Step after it lets the removal
  // finish. From then on neither spot nor parcel may be used.
  Find<StorePlace>("Delivery")->RemoveEmptyBox.Raise();
  world.Step();
  EXPECT_EQ(world.activeScene().Find("Delivery/BowlSpot"), nullptr);

  GameSessionData::CurrentDay = 2;
  pc->ShowCategory(bowl);
  ShopParcel* again = nullptr;
  // With the spot gone there is no Box to ask, so the new parcel is caught through the category's
  // signal.
  bowl->ProductSpawned.Subscribe([&](IProductParcel* p) { again = dynamic_cast<ShopParcel*>(p); });
  Offer(bowl)->BuyProduct();
  ASSERT_NE(again, nullptr);
  const np::Vec3 at = again->transform().position();
  EXPECT_NEAR(at.x, where.x, 1e-4f);
  EXPECT_NEAR(at.y, where.y, 1e-4f);
  EXPECT_NEAR(at.z, where.z, 1e-4f);
}

TEST_F(ShopTest, EnergyBoxesStackOneBoxHeightApartAndANewBoxFillsTheLevelAnEmptiedBoxFreed) {
  Open(1);
  auto* spot = Find<EnergylBoxSpawnPoint>("Delivery/EnergySpot");
  // One box a day, each bought at the day's first showing of the shop.
  const auto buyOn = [&](int day) {
    GameSessionData::CurrentDay = day;
    // OnShown is called on the category directly, without going through the shop window, to open
    // it for the new day.
    energy->OnShown();
    ASSERT_FALSE(energy->IsBlocked());
    Offer(energy)->BuyProduct();
    ASSERT_TRUE(energy->IsBlocked());
  };
  // Nothing is blocked on day 1, so the first box needs no showing. Days 2 and 3 add the others,
  // and day 4 would open nothing, which is why the fourth box below is made by CreatePack
  // directly.
  Offer(energy)->BuyProduct();
  buyOn(2);
  buyOn(3);
  ASSERT_EQ(spot->Levels().size(), 3u);
  const float base = spot->transform().position().y;
  const float h = spot->_heightBox;
  EXPECT_NEAR(h, 0.3f, 1e-4f);
  // With a height of 0.3 the boxes stand at base, base + 0.3 and base + 0.6.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(spot->Levels()[i]->transform().position().y, base + h * static_cast<float>(i), 1e-4f) << "level " << i;
  EXPECT_EQ(spot->_countBoxes, 3);

  // The middle box is opened and every item in it taken.
  PapperBoxItem* middle = spot->Levels()[1].Get();
  ASSERT_TRUE(middle->TryUseItem());
  // Raising TakenFromBox stands in for a player taking each item. The count must drop to 2 with
  // the last one, before any further Step.
  for (EnergyItem* item : middle->GetComponentsInChildren<EnergyItem>(true)) item->TakenFromBox.Raise(*item);
  EXPECT_EQ(spot->_countBoxes, 2);

  // The next box delivered.
  EXPECT_EQ(spot->CreatePack(*Offer(energy), nullptr), nullptr) << "energy boxes come without a parcel";
  world.Step();
  // Still three levels: the new box goes into the gap at index 1 and is not added as a fourth on
  // top.
  ASSERT_EQ(spot->Levels().size(), 3u);
  // From here middle serves only as an address to compare with; it is not dereferenced again.
  EXPECT_NE(spot->Levels()[1].Get(), middle);
  ASSERT_NE(spot->Levels()[1].Get(), nullptr);
  EXPECT_NEAR(spot->Levels()[1]->transform().position().y, base + h, 1e-4f) << "the freed level is filled";
  // The top box keeps its 0.6 above the base and does not sink to 0.3 while the level under it is
  // empty.
  EXPECT_NEAR(spot->Levels()[2]->transform().position().y, base + 2 * h, 1e-4f) << "the top box stays";
}

}  // namespace
}  // namespace nightpaw
