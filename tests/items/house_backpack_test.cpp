// The backpack in the real house on day 1: take the bag, find two things and store them, take one
// out again.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/scene/scene_manager.hpp"
#include "items/backpack/backpack.hpp"
#include "items/containers/hide_givers.hpp"
#include "days/day_event.hpp"
#include "days/spawners.hpp"
#include "engine/core/random.hpp"
#include "items/containers/boxes.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/scene_loader.hpp"
#include "player/energy_controller.hpp"
#include "player/player_parts.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/core/tools.hpp"
#include "items/doors/code_safe.hpp"
#include "items/doors/code_safe.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class HouseBackPackTest : public test::GameTest {
 protected:
  // Searches the containers under `room` named prefix0.. until one gives something.
  void SearchUntilFound(const std::string& room, const std::string& prefix, HandPlayer* hand) {
    for (int i = 0; i < 3; ++i) {
      auto* container = Find<HideGiverPicableItem>(room + "/" + prefix + std::to_string(i));
      ASSERT_NE(container, nullptr) << prefix << i;
      const bool full = !container->GiverIsEmpty();
      container->TryUseItemHandPlayer(hand);
      world.Step();
      if (full) return;
    }
    ADD_FAILURE() << "nothing in any " << prefix;
  }

  // A crafted tool, registered with its main specimen and put in the player's hand.
  template <typename Main>
  PickUpItem* CraftedInHand(const std::string& templatePath, const std::string& specimen, HandPlayer* hand) {
    std::string error;
    np::TemplateRef ref{templatePath, np::SceneLoader::LoadTemplate(templatePath, error)};
    EXPECT_TRUE(ref) << error;
    np::GameObject* made = ref ? np::Instantiate(ref) : nullptr;
    auto* copy = made ? made->GetComponent<PickUpItem>() : nullptr;
    auto* main = Find<Main>(specimen);
    if (!copy || !main || !hand) return nullptr;
    main->CreateSimilarItem(copy);
    hand->PickUp(*copy);
    return copy;
  }
};

TEST_F(HouseBackPackTest, TakeTheBagStoreTwoFindsAndTakeOneOut) {
  GameSessionData::CurrentDay = 1;
  GameSessionData::CurrentValueDifficulty = 4;  // hard: the smallest backpack
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
  world.StepFrames(3);
  EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;

  auto* hand = Find<HandPlayer>("Player");
  auto* storage = Find<StorageBackPack>("BackPack");
  auto* button = Find<UIButtonBackPack>("PlayerControls/Backpack");
  ASSERT_TRUE(hand && storage && button);
  EXPECT_EQ(storage->CountPlaces(), 4);
  EXPECT_FALSE(button->IsOn);

  ASSERT_TRUE(Find<BagItem>("Bedroom/Backpack")->TryUseItemHandPlayer(hand));
  world.Step();
  EXPECT_TRUE(button->IsOn);
  EXPECT_TRUE(storage->BackpackIsPut());

  // The vase gives the key bunch to the hand; what the bins and drawers hide goes to the bag.
  ASSERT_TRUE(Find<VaseHideGiverBrokenItem>("Hallway/Vase")->TryUseItemHandPlayer(hand));
  world.Step();
  PickUpItem* keyBunch = hand->GetItemInHand();
  ASSERT_NE(keyBunch, nullptr);
  EXPECT_EQ(keyBunch->gameObject().name(), "KeyBunch");
  SearchUntilFound("Kitchen", "Bin", hand);
  SearchUntilFound("StorageRoom", "Drawer", hand);
  EXPECT_EQ(hand->GetItemInHand(), keyBunch);
  ASSERT_EQ(storage->CountFreePlaces(), 2);
  EXPECT_EQ(storage->Places()[0]->StoredItem()->gameObject().name(), "Tape");
  EXPECT_EQ(storage->Places()[1]->StoredItem()->gameObject().name(), "CraftKey");

  // Open the panel and tap the tape: the keys go into the bag in its place, the panel closes.
  button->OnKeyPressed();
  auto* panel = Find<UIBackPack>("BackPackPanel");
  EXPECT_TRUE(panel->IsShown());
  storage->Places()[0]->SendItemToPlayer();
  world.Step();
  EXPECT_EQ(hand->GetItemInHand()->gameObject().name(), "Tape");
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(storage->Places()[0]->StoredItem()->gameObject().name(), "CraftKey");
  EXPECT_EQ(storage->Places()[1]->StoredItem(), keyBunch);
  EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
}

TEST_F(HouseBackPackTest, DaysOneAndTwoLoadTheirTasksAndTheDailyNote) {
  struct Case { int day; size_t tasks; const char* note; };
  // Each day also asks for the pet's day (its task comes first).
  for (const Case c : {Case{1, 2, "note_day1"}, Case{2, 3, "note_day2"}}) {
    GameSessionData::Reset();
    GameSessionData::CurrentDay = c.day;
    np::Log::Clear();
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.StepFrames(3);
    EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
    auto* day = Find<DayEvent>("Days/Day" + std::to_string(c.day));
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->_taskers.size(), c.tasks);
    // On the first day the pet is still in its carrier and the day's information is shown at once:
    // the day is done. From the second day on the pet is in the house and its day must be done too.
    EXPECT_EQ(day->IsDoneForUse(), c.day == 1) << c.day;
    EXPECT_EQ(Find<NoteItem>("Kitchen/FridgeNote")->_note, c.note);  // no language manager: the key itself
  }
}

// The upturned cardboard box in the kitchen stands at one of three spots (its own or one of two
// marked ones), over a paper box that only shows once it is lifted; the spots are gone afterwards.
TEST_F(HouseBackPackTest, TheKitchenCoverStandsAtOneOfItsSpotsAndLiftedShowsThePaperBox) {
  std::set<std::pair<int, int>> spots;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    GameSessionData::Reset();
    GameSessionData::CurrentDay = 1;
    np::Random::Global().SetSeed(seed);
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.StepFrames(3);
    auto* cover = Find<BoxHider>("Days/Day1/Cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->GetComponent<RandomSelfSpawner>(), nullptr) << "the spawner removes itself";
    EXPECT_EQ(world.activeScene().Find("Days/Day1/CoverSpots"), nullptr) << "the spots go with it";
    const np::Vec3 at = cover->transform().position();
    spots.insert({static_cast<int>(std::lround(at.x * 10)), static_cast<int>(std::lround(at.z * 10))});

    np::GameObject* box = world.activeScene().Find("Days/Day1/Cover/EnergyBox");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->activeInHierarchy());
    ASSERT_TRUE(cover->TryUseItemHandPlayer(Find<HandPlayer>("Player")));
    world.StepFrames(2);
    EXPECT_TRUE(box->activeInHierarchy());
    EXPECT_EQ(box->transform().parent(), nullptr) << "the paper box stays when the cover goes";
    EXPECT_NEAR(glm::distance(box->transform().position(), at), 0.0f, 1e-3f);
    EXPECT_EQ(world.activeScene().Find("Days/Day1/Cover"), nullptr);
    EXPECT_NE(box->GetComponent<PapperBoxItem>(), nullptr);
  }
  EXPECT_EQ(spots.size(), 3u) << "twelve seeds between them use every spot";
  EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
}

// The wooden crates on the cellar stairs and in the loft hold a key each: the bare hand cannot
// break them, the crafted axe breaks them in one blow that costs energy once, and the key (which
// the bag does not take) comes to the hand while the axe drops.
TEST_F(HouseBackPackTest, TheCratesOpenOnlyToTheAxeAndGiveTheirKeys) {
  struct Case { const char* crate; const char* key; };
  for (const Case c : {Case{"CellarStairs/Crate", "BoilerCorridor/KeyPiece2"}, Case{"Loft/Crate", "Loft/WindowKey"}}) {
    GameSessionData::Reset();
    GameSessionData::CurrentDay = 4;
    GameSessionData::CurrentValueDifficulty = 4;  // hard: no recovery to blur the cost
    np::Log::Clear();
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.StepFrames(3);
    auto* hand = Find<HandPlayer>("Player");
    auto* energy = Find<EnergyController>("Player");
    auto* crate = Find<BoxHideGiverBrokenItem>(c.crate);
    np::GameObject* key = world.activeScene().Find(c.key);
    ASSERT_TRUE(hand && energy && crate && key) << c.crate;
    EXPECT_FALSE(key->activeSelf()) << "hidden in the crate";

    EXPECT_FALSE(crate->TryUseItemHandPlayer(hand)) << "no axe: refused";
    world.Step();
    PickUpItem* axe = CraftedInHand<MainAxeItem>("templates/items/crafting/axe.json", "CraftRoom/Specimens/Axe", hand);
    ASSERT_NE(axe, nullptr);
    world.Step();
    const int before = energy->CurrentEnergy();
    ASSERT_TRUE(crate->TryUseItemHandPlayer(hand));
    world.StepFrames(2);
    EXPECT_EQ(energy->CurrentEnergy(), before - 5);
    const np::GameObject* left = world.activeScene().Find(c.crate);
    EXPECT_TRUE(!left || !left->activeSelf()) << "the broken crate is gone";
    ASSERT_NE(hand->GetItemInHand(), nullptr);
    EXPECT_EQ(&hand->GetItemInHand()->gameObject(), key) << c.key;
    EXPECT_NE(axe->transform().parent(), &hand->transform()) << "the axe was dropped";
    EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
  }
}

// The mouse hole in the storage room is searched with the stick and its wire hook: the player is
// held still while the stick pokes in, then the key piece is fished out and the hole stops being
// a thing to search.
TEST_F(HouseBackPackTest, TheStorageMouseHoleGivesItsKeyPieceAfterTheStickHasPokedIn) {
  GameSessionData::CurrentDay = 4;
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
  world.StepFrames(3);
  auto* hand = Find<HandPlayer>("Player");
  auto* nervous = Find<NervousSystemPlayer>("Player");
  auto* hole = Find<MouseHollHideGiverItem>("StorageRoom/MouseHole");
  np::GameObject* piece = world.activeScene().Find("BoilerCorridor/KeyPiece1");
  ASSERT_TRUE(hand && nervous && hole && piece);
  EXPECT_FALSE(piece->activeSelf());
  EXPECT_FALSE(hole->TryUseItemHandPlayer(hand)) << "the bare hand does not reach in";
  world.Step();

  PickUpItem* stick = CraftedInHand<MainStickWireItem>("templates/items/crafting/stick_wire.json", "CraftRoom/Specimens/StickWire", hand);
  ASSERT_NE(stick, nullptr);
  world.Step();
  ASSERT_TRUE(hole->TryUseItemHandPlayer(hand));
  world.Step();
  EXPECT_TRUE(nervous->IsPausePlayer());
  EXPECT_FALSE(stick->gameObject().activeSelf()) << "the held stick is the one poking in";
  EXPECT_FALSE(piece->activeSelf());
  world.StepSeconds(1.0);
  EXPECT_TRUE(nervous->IsPausePlayer()) << "the stick is still poking";
  EXPECT_NE(hole->GetComponent<np::BoxCollider>(), nullptr);
  world.StepSeconds(1.0);
  EXPECT_FALSE(nervous->IsPausePlayer());
  EXPECT_TRUE(stick->gameObject().activeSelf());
  EXPECT_TRUE(piece->activeSelf());
  const np::GameObject* holeLeft = world.activeScene().Find("StorageRoom/MouseHole");  // the item part has gone
  EXPECT_TRUE(!holeLeft || holeLeft->GetComponent<np::BoxCollider>() == nullptr);
  EXPECT_EQ(world.activeScene().Find("StorageRoom/MouseHole/StickStart"), nullptr);
  EXPECT_EQ(Find<MouseHollHideGiverItem>("StorageRoom/MouseHole"), nullptr) << "no longer an item";
  EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
}

// The third day's banknote lies on the computer desk, on the kitchen table or by the bed, each
// about as often; the spawner and its marked places are gone once it has been placed.
TEST_F(HouseBackPackTest, TheThirdDaysBanknoteLiesAtOneOfItsThreePlaces) {
  std::map<std::pair<int, int>, int> seen;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    GameSessionData::Reset();
    GameSessionData::CurrentDay = 3;
    np::Random::Global().SetSeed(seed);
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.StepFrames(3);
    np::GameObject* note = world.activeScene().Find("Days/Day3/Money/Banknote0");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->activeInHierarchy());
    np::GameObject* spawner = world.activeScene().Find("Days/Day3/BanknoteSpawner");
    EXPECT_TRUE(spawner == nullptr || !spawner->activeSelf());
    EXPECT_EQ(world.activeScene().Find("Days/Day3/BanknoteSpawner/KitchenTable"), nullptr);
    const np::Vec3 at = note->transform().position();
    ++seen[{static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.z))}];
  }
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [place, count] : seen) EXPECT_GE(count, 4) << place.first << ", " << place.second;
  EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
}

// On the fourth day three of the tree's toys lie at one of three places each, and the fourth is in
// the teddy on the bed: tearing the teddy open leaves it torn and gives the toy.
TEST_F(HouseBackPackTest, TheFourthDaysTreeToysLieAtRandomPlacesAndOneIsInTheTeddy) {
  std::map<std::string, std::set<std::pair<int, int>>> places;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    GameSessionData::Reset();
    GameSessionData::CurrentDay = 4;
    np::Random::Global().SetSeed(seed);
    np::Log::Clear();
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.StepFrames(3);
    EXPECT_EQ(world.activeScene().Find("Days/Day4/ToySpots"), nullptr) << "the spots go once the toys lie";
    for (const char* toy : {"TreeToy0", "TreeToy1", "TreeToy2"}) {
      np::GameObject* t = world.activeScene().Find(std::string("Days/Day4/") + toy);
      ASSERT_NE(t, nullptr) << toy;
      const np::Vec3 at = t->transform().position();
      places[toy].insert({static_cast<int>(std::lround(at.x * 2)), static_cast<int>(std::lround(at.z * 2))});
    }
    if (seed > 1) continue;
    np::GameObject* hidden = world.activeScene().Find("Days/Day4/TreeToy3");
    np::GameObject* torn = world.activeScene().Find("Days/Day4/TornTeddy");
    auto* teddy = Find<TeddyHideGiverBrokenItem>("Days/Day4/Teddy");
    auto* hand = Find<HandPlayer>("Player");
    ASSERT_TRUE(hidden && torn && teddy && hand);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(torn->activeSelf());
    ASSERT_TRUE(teddy->TryUseItemHandPlayer(hand));
    world.Step();
    EXPECT_TRUE(torn->activeSelf());
    const np::GameObject* whole = world.activeScene().Find("Days/Day4/Teddy");
    EXPECT_TRUE(!whole || !whole->activeSelf()) << "the whole teddy is gone";
    ASSERT_NE(hand->GetItemInHand(), nullptr);
    EXPECT_EQ(&hand->GetItemInHand()->gameObject(), hidden);
    EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
  }
  for (const auto& [toy, seen] : places) EXPECT_EQ(seen.size(), 3u) << toy;
}

}  // namespace
}  // namespace nightpaw
