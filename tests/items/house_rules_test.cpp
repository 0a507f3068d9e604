// The rules that keep the first day completable, read off the game scene's own data: every heavy
// use costs no more than the lowest energy any mode lets the player keep, and the money the first
// day is sure to hold buys what the pet needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/field_codecs.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "session/game_session_data.hpp"
#include "shop/pc/money.hpp"
#include "shop/pc/pc_shop.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

// Loads the real game scene for day 1 and checks its numbers instead of playing it. One test
// compares the energy costs found in the components' registered fields with the lowest minimum in
// the difficulty files; the other weighs the day's certain money against the cheapest purchases.
// The save context here exists only because writing a field needs one, and just the numeric values
// are used.
class NoReferences : public np::SaveContext {
 public:
  std::string ReferenceTo(const np::GameObject*, const np::TypeInfo*) override { return ""; }
};

class HouseRulesTest : public test::GameTest {
 protected:
  // The day is set before the load so that the scene comes up as day 1. A failed load is fatal
  // here, and gtest then skips the test body.
  void SetUp() override {
    GameSessionData::CurrentDay = 1;
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.Step();
  }
  // Puts each parent's name in front, so Money becomes Day1/Money and then Days/Day1/Money, and a
  // failure names the exact object.
  static std::string PathOf(const np::GameObject& g) {
    std::string path = g.name();
    for (const np::Transform* t = g.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
  }
};

TEST_F(HouseRulesTest, EveryHeavyUseCostsNoMoreThanTheLowestEnergyAnyModeKeeps) {
  float lowest = 1e9f;
  for (const char* mode : {"easy", "normal", "hard", "ghost"}) {
    std::ifstream in(np::Assets::Resolve(std::string("difficulty/") + mode + ".json"));
    // Exceptions are off and comments allowed, so a file that cannot be parsed gives a discarded
    // value and fails the assertion below with its mode name.
    const nlohmann::json profile = nlohmann::json::parse(in, nullptr, false, true);
    ASSERT_TRUE(profile.contains("difficulty") && profile["difficulty"].contains("MinimalEnergy")) << mode;
    lowest = std::min(lowest, profile["difficulty"]["MinimalEnergy"].get<float>());
  }
  NoReferences context;
  int costs = 0;
  for (np::Component* c : world.FindComponents<np::Component>(true)) {
    if (!c->typeInfo()) continue;
    for (const np::FieldInfo* field : c->typeInfo()->AllFields()) {
      // A starts-with test on the field name, so a new cost that keeps the prefix is covered
      // without touching this test.
      if (field->name.rfind("_energyFor", 0) != 0) continue;
      nlohmann::json value;
      field->Write(*c, value, context);
      if (!value.is_number()) continue;
      ++costs;
      EXPECT_LE(value.get<float>(), lowest) << PathOf(c->gameObject()) << " " << field->name;
    }
  }
  // Without this, renaming the fields would leave nothing to compare and the test would still
  // pass.
  EXPECT_GT(costs, 5) << "the house's heavy uses were found";
}

TEST_F(HouseRulesTest, TheFirstDaysSureMoneyBuysWhatThePetNeeds) {
  auto* wallet = Find<WalletPlayer>("Wallet");
  ASSERT_NE(wallet, nullptr);
  int sure = wallet->Money();
  np::GameObject* money = world.activeScene().Find("Days/Day1/Money");
  ASSERT_NE(money, nullptr);
  for (auto* note : money->GetComponentsInChildren<MoneyItem>(true)) sure += note->Denomination();
  int needed = 0;
  for (const char* category : {"Cat", "Bowl", "Food", "Lounger", "Toy"}) {
    auto* shop = Find<CategoryPurchares>(std::string("PcShop/Categories/") + category);
    ASSERT_NE(shop, nullptr) << category;
    // Larger than any expected price, so it also marks a category without offers. The assertion
    // stops before it is added, since two such values would overflow an int.
    int cheapest = 1 << 30;
    for (const auto& offer : shop->Purchases())
      if (offer) cheapest = std::min(cheapest, offer->Price());
    ASSERT_LT(cheapest, 1 << 30) << category << " has an offer";
    needed += cheapest;
  }
  EXPECT_LE(needed, sure);
}

}  // namespace
}  // namespace nightpaw
