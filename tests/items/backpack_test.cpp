// The backpack: wearing it, its places and their order, the exchange with the hand, the panel;
// and containers handing what they hide to the hand or the backpack.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "items/backpack/backpack.hpp"
#include "items/containers/hide_givers.hpp"
#include "items/core/pick_up_item.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

// Each test loads its own scene through Load and picks the difficulty, which sets the number of
// places. Most use difficulty 4 without the purchase, because four places are quickly filled and
// easy to read in Order.
class BackPackTest : public test::GameTest {
 protected:
  // The backpack beside a bag, a hand and five storable items A..E plus a plain item P.
  void Load(int difficulty, bool boughtBackPack) {
    // The difficulty is static and is set before the scene loads, so components that read it while
    // waking find it.
    GameSessionData::CurrentValueDifficulty = difficulty;
    std::string items;
    // Six storable items, A to F, are written by the same text. Each entry ends with a comma, so
    // they have to stand before P, the last object of the scene.
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
      items += std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "SimplePickUpItem" }, { "type": "BackPackItem" } ] },)";
    ASSERT_TRUE(LoadScene(R"({ "objects": [
      { "name": "GameManager", "id": "m", "components": [
        { "type": "GameController", "_difficultyManager": "@m:DifficultyManager", "_inAppShopManager": "@m:InAppShopManager" },
        { "type": "DifficultyManager", "_ghostMode": "difficulty/ghost.json", "_easyMode": "difficulty/easy.json",
          "_normalMode": "difficulty/normal.json", "_hardMode": "difficulty/hard.json" },
        { "type": "InAppShopManager", "_isBuyBackPack": )" + std::string(boughtBackPack ? "true" : "false") + R"( } ] },
      { "name": "Bag", "components": [ { "type": "BagItem" } ] },
      { "name": "Panel", "template": "templates/ui/backpack.json",
        "overrides": [ { "type": "UIBackPack", "_backPackButton": "@/Controls/Backpack:UIButtonBackPack", "_gameController": "@/GameManager" } ] },
      { "name": "BackPack", "components": [
        { "type": "StorageBackPack", "_gameController": "@/GameManager", "_uIBackPack": "@/Panel:UIBackPack" },
        { "type": "BackPackInitializator", "_backPackItem": "@/Bag:BagItem" } ] },
      { "name": "Controls", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ], "children": [
        { "name": "Backpack", "components": [ { "type": "RectTransform", "_sizeDelta": [150, 150] }, { "type": "Image" }, { "type": "Button" },
          { "type": "UIButtonBackPack", "_bagItem": "@/Bag:BagItem", "_storageBackPack": "@/BackPack:StorageBackPack", "_addSize": 30 } ] } ] },
      { "name": "Hand", "components": [ { "type": "HandPlayer", "_storageBackPack": "@/BackPack:StorageBackPack" } ] },
      )" + items + R"(
      { "name": "P", "components": [ { "type": "SimplePickUpItem" } ] }
    ] })"));
    // One frame lets the scene's components start before they are looked up.
    world.Step();
    storage = Find<StorageBackPack>("BackPack");
    hand = Find<HandPlayer>("Hand");
    button = Find<UIButtonBackPack>("Controls/Backpack");
    // A test may call Load several times, and pointers into the previous scene must not remain.
    items_.clear();
    for (const char* name : {"A", "B", "C", "D", "E", "F", "P"}) items_[name] = Find<PickUpItem>(name);
  }
  // Found once at load: taken items leave the scene's roots.
  PickUpItem* Item(const std::string& name) { return items_.at(name); }
  std::map<std::string, PickUpItem*> items_;
  void WearBag() {
    ASSERT_TRUE(Find<BagItem>("Bag")->TryUseItemHandPlayer(hand));
    // The step completes the removal of the bag from the scene.
    world.Step();
  }
  // The stored items in the places' order (free places as "-").
  std::string Order() {
    // Item names are single letters, so a character's position in the result is the place's index:
    // "AC--" means A and C stored and two places free.
    std::string out;
    for (auto& place : storage->Places()) out += place->StoredItem() ? place->StoredItem()->gameObject().name() : "-";
    return out;
  }
  // Takes `name` out through its place, as a tap on it does.
  void TakeOut(const std::string& name) {
    // Returns as soon as the item is sent, because taking it out reorders the places this loop
    // runs over.
    for (auto& place : storage->Places())
      if (place->StoredItem() && place->StoredItem()->gameObject().name() == name) return place->SendItemToPlayer();
    ADD_FAILURE() << name << " is not stored";
  }

  StorageBackPack* storage = nullptr;
  HandPlayer* hand = nullptr;
  UIButtonBackPack* button = nullptr;
};

// The bought backpack has twelve places at each difficulty tried here and so overrides the
// profile. The storage's count, its list and the panel's children must agree, or a place would
// exist that the player cannot see.
TEST_F(BackPackTest, PlacesComeFromTheProfileOrAreTwelveWhenBought) {
  struct Case { int difficulty; bool bought; int places; };
  for (const Case c : {Case{1, false, 8}, Case{2, false, 8}, Case{3, false, 6}, Case{4, false, 4},
                       Case{1, true, 12}, Case{3, true, 12}, Case{4, true, 12}}) {
    Load(c.difficulty, c.bought);
    EXPECT_EQ(storage->CountPlaces(), c.places) << c.difficulty << (c.bought ? " bought" : "");
    EXPECT_EQ(static_cast<int>(storage->Places().size()), c.places);
    EXPECT_EQ(world.activeScene().Find("Panel")->transform().Find("Frame/Places")->childCount(), c.places);
  }
}

// Without the bag a full hand swaps: picking up B drops A, and no place is used. Once the bag is
// worn the hand keeps B, and C goes into storage and is deactivated.
TEST_F(BackPackTest, BeforeTheBagTheButtonIsHiddenAndNothingIsStored) {
  Load(4, false);
  EXPECT_FALSE(button->IsOn);
  hand->PickUp(*Item("A"));
  hand->PickUp(*Item("B"));
  EXPECT_EQ(hand->GetItemInHand(), Item("B"));
  EXPECT_EQ(storage->CountFreePlaces(), 4);
  EXPECT_FALSE(Item("A")->InHand);

  WearBag();
  EXPECT_TRUE(button->IsOn);
  EXPECT_TRUE(storage->BackpackIsPut());
  EXPECT_EQ(Find<BagItem>("Bag"), nullptr);  // the bag is gone from the room
  hand->PickUp(*Item("C"));
  EXPECT_EQ(hand->GetItemInHand(), Item("B"));
  EXPECT_EQ(Order(), "C---");
  EXPECT_FALSE(Item("C")->gameObject().activeSelf());
}

// The place moves, not the items: ABCD without B becomes ACD-, with the emptied place last. The
// next stored item then fills it and comes after the older ones.
TEST_F(BackPackTest, AnEmptiedPlaceGoesToTheEndAndTakesTheNextItem) {
  Load(4, false);
  WearBag();
  // With the hand occupied by something that cannot be stored, the next four items all go into the
  // backpack.
  hand->PickUp(*Item("P"));  // held, not storable
  for (const char* name : {"A", "B", "C", "D"}) hand->PickUp(*Item(name));
  EXPECT_EQ(Order(), "ABCD");
  // The hand is emptied first, so taking B out is a plain move without an exchange.
  hand->ThrowItem();
  TakeOut("B");
  EXPECT_EQ(hand->GetItemInHand(), Item("B"));
  EXPECT_EQ(Order(), "ACD-");
  hand->PickUp(*Item("E"));
  EXPECT_EQ(Order(), "ACDE");
  // The panel shows the same order: the place that held B, now E, is displayed last.
  auto* places = world.activeScene().Find("Panel")->transform().Find("Frame/Places");
  EXPECT_EQ(places->children().back()->gameObject().GetComponent<UIPlaceInBackPack>()->StoredItem(), Item("E"));
}

// F is held while A and B are stored. Taking A out sends its place to the end, which leaves B
// first, and F then fills the next free place: "BF--". F changes from held to stored, so it is
// deactivated while A becomes active.
TEST_F(BackPackTest, TakingOutWhileHoldingAStorableItemExchangesThem) {
  Load(4, false);
  WearBag();
  hand->PickUp(*Item("F"));
  hand->PickUp(*Item("A"));
  hand->PickUp(*Item("B"));
  EXPECT_EQ(Order(), "AB--");
  TakeOut("A");
  EXPECT_EQ(hand->GetItemInHand(), Item("A"));
  EXPECT_TRUE(Item("A")->gameObject().activeSelf());
  EXPECT_EQ(Order(), "BF--");
  EXPECT_FALSE(Item("F")->InHand);
  EXPECT_FALSE(Item("F")->gameObject().activeSelf());
}

// There is no exchange for an item that cannot be stored: P is let go and stays active in the
// room, and A's place is left free.
TEST_F(BackPackTest, TakingOutWhileHoldingAPlainItemDropsIt) {
  Load(4, false);
  WearBag();
  hand->PickUp(*Item("P"));
  hand->PickUp(*Item("A"));
  TakeOut("A");
  EXPECT_EQ(hand->GetItemInHand(), Item("A"));
  EXPECT_FALSE(Item("P")->InHand);
  EXPECT_TRUE(Item("P")->gameObject().activeSelf());
  EXPECT_EQ(Order(), "----");
}

// With no free place the new item still has to go somewhere. The hand takes E and drops F,
// although F is storable, and the stored items are left as they were.
TEST_F(BackPackTest, AFullBackPackMakesTheHandDropWhatItHeld) {
  Load(4, false);
  WearBag();
  hand->PickUp(*Item("F"));
  for (const char* name : {"A", "B", "C", "D"}) hand->PickUp(*Item(name));
  hand->PickUp(*Item("E"));
  EXPECT_EQ(hand->GetItemInHand(), Item("E"));
  EXPECT_FALSE(Item("F")->InHand);
  EXPECT_TRUE(Item("F")->gameObject().activeSelf());
  EXPECT_EQ(Order(), "ABCD");
}

TEST_F(BackPackTest, TheButtonOpensThePanelAndFlashesWhenAnItemIsStored) {
  Load(4, false);
  WearBag();
  auto* panel = Find<UIBackPack>("Panel");
  EXPECT_FALSE(panel->IsShown());
  button->OnKeyPressed();
  EXPECT_TRUE(panel->IsShown());
  Find<CloseBackPackButton>("Panel/Frame/Close")->CloseBackPack();
  EXPECT_FALSE(panel->IsShown());

  auto* rect = button->GetComponent<np::RectTransform>();
  // The first item goes into the empty hand. It is the second one that gets stored and sets off
  // the flash.
  hand->PickUp(*Item("F"));
  hand->PickUp(*Item("A"));
  // The button grows from 150 by its _addSize of 30 and is back at 150 within 0.3 seconds.
  EXPECT_FLOAT_EQ(rect->sizeDelta().x, 180);
  EXPECT_NE(storage->Places()[0]->CurrentIcon(), nullptr);
  world.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(rect->sizeDelta().x, 150);
}

// ---- Containers and the hand -----------------------------------------------------------

class DrawerTest : public BackPackTest {
 protected:
  // A null item makes an empty container. A hidden item is handed over as a gift, which
  // deactivates it until the drawer is used.
  HideGiverPicableItem* Drawer(PickUpItem* hidden) {
    auto* g = world.CreateObject("Drawer");
    auto* drawer = g->AddComponent<HideGiverPicableItem>();
    drawer->_EmptyStatusMsg = TextKey("drawer_empty");
    if (hidden) drawer->AddGiftItem(*hidden);
    return drawer;
  }
};

// The hand is filled first, so the outcome depends on the bag and on the item. Worn and storable:
// F stays held and A is stored. Not worn: A replaces F in the hand. Worn but not storable: P
// replaces B, and B is dropped instead of being stored.
TEST_F(DrawerTest, AFoundItemGoesToTheBackPackOrTheHand) {
  struct Case { bool worn; bool storable; const char* held; const char* stored; };
  for (const Case c : {Case{true, true, "F", "A---"}, Case{false, true, "A", "----"}, Case{true, false, "P", "----"}}) {
    Load(4, false);
    if (c.worn) WearBag();
    PickUpItem* found = Item(c.storable ? "A" : "P");
    hand->PickUp(*Item(c.storable ? "F" : "B"));
    HideGiverPicableItem* drawer = Drawer(found);
    EXPECT_FALSE(found->gameObject().activeSelf());
    EXPECT_TRUE(drawer->TryUseItemHandPlayer(hand));
    const std::string held = hand->GetItemInHand() ? hand->GetItemInHand()->gameObject().name() : "";
    EXPECT_EQ(held, c.storable ? c.held : "P") << c.worn << c.storable;
    EXPECT_EQ(Order(), c.stored) << c.worn << c.storable;
  }
}

// Used without a hand, the container has nobody to give the item to. It just activates the item,
// which keeps the position it had before it was hidden.
TEST_F(DrawerTest, AFoundItemWithoutAHandWaitsWhereItWasFound) {
  Load(4, false);
  PickUpItem* key = Item("A");
  key->transform().SetPosition({1, 2, 3});
  HideGiverPicableItem* drawer = Drawer(key);
  EXPECT_TRUE(drawer->TryUseItem());
  EXPECT_TRUE(key->gameObject().activeSelf());
  EXPECT_FALSE(key->InHand);
  EXPECT_EQ(key->transform().position(), np::Vec3(1, 2, 3));
}

// A refusal has two causes with different results. A container with an unfinished task can succeed
// later and must stay usable; an empty one has nothing left to give, so it blocks itself and its
// component is removed.
TEST_F(DrawerTest, OnlyAnEmptyContainerGivesUpAfterARefusedUse) {
  Load(4, false);
  // One that still waits for its tool stays an item.
  auto* lockedObject = world.CreateObject("Locked");
  auto* tool = lockedObject->AddComponent<SimplePickUpItem>();
  // This key is what the locked container reports as its missing task.
  tool->_taskKey = "task_tool";
  HideGiverPicableItem* locked = Drawer(Item("A"));
  locked->AddTask(lockedObject->AddComponent<TaskAdapter>());
  EXPECT_FALSE(locked->TryUseItemHandPlayer(hand));
  EXPECT_EQ(locked->CheckDoneTasks(), "task_tool");
  // The empty container below loses its component within the same half second, so the wait is long
  // enough to show that this one keeps its own.
  world.StepSeconds(0.5);
  ASSERT_NE(locked->gameObject().GetComponent<HideGiverPicableItem>(), nullptr);
  EXPECT_FALSE(locked->IsBlocked());

  HideGiverPicableItem* empty = Drawer(nullptr);
  empty->AddTask(lockedObject->GetComponent<TaskAdapter>());
  // The same unfinished task is attached here, yet the empty message wins over "task_tool", so the
  // player is not sent to look for a tool in vain.
  EXPECT_EQ(empty->CheckDoneTasks(), "drawer_empty");
  EXPECT_FALSE(empty->TryUseItemHandPlayer(hand));
  EXPECT_TRUE(empty->IsBlocked());
  // The object is remembered because it outlives the component; the pointer to the component must
  // not be used after the wait.
  np::GameObject* emptyObject = &empty->gameObject();
  world.StepSeconds(0.5);
  EXPECT_EQ(emptyObject->GetComponent<HideGiverPicableItem>(), nullptr);
}

}  // namespace
}  // namespace nightpaw
