// The craft table on a small scene read from data: components laid through the hand, the vice
// used with or without a craft tool, recipes in child order, picking back, and the alarm clock.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "items/core/item.hpp"
#include "items/core/tools.hpp"
#include "items/crafting/craft.hpp"
#include "items/hand/hand_player.hpp"
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

namespace fs = std::filesystem;

// A scene with three places, the vice, the kinds wire, tape, plate, stick, pliers and small
// hammer, and the recipes that `recipes` lists (JSON children of the spawner).
std::string CraftScene(const std::string& recipes) {
  // The keepers' order gives the identifiers the tests count on: wire 0, tape 1, plate 2, stick 3,
  // pliers 4, small hammer 5, so a new kind belongs at the end. The tape object and the hammer
  // keeper are also searched for letter by letter by ASecondComponentOfAKindSharesItsIdentifier,
  // so their spelling has to change in both places.
  return R"({"objects": [
    {"name": "Hand", "id": "hand", "components": [{"type": "HandPlayer"}]},
    {"name": "Vice", "id": "vice", "components": [{"type": "ViceItem", "_keyImpossibleCraftMsg": "task_cannot_craft"}]},
    {"name": "Table", "id": "table", "components": [{"type": "CraftTableItem",
       "_craftItemPlaces": ["@table/P0:CraftItemPlace", "@table/P1:CraftItemPlace", "@table/P2:CraftItemPlace"],
       "_viceItem": "@vice:ViceItem", "_craftItemSpawner": "@recipes:CraftItemSpawner"}],
     "children": [{"name": "P0", "components": [{"type": "CraftItemPlace"}]},
                  {"name": "P1", "components": [{"type": "CraftItemPlace"}]},
                  {"name": "P2", "components": [{"type": "CraftItemPlace"}]}]},
    {"name": "Wire", "id": "wire", "components": [{"type": "WireCraftItem"}]},
    {"name": "Tape", "id": "tape", "components": [{"type": "InsulatingTapeItem"}]},
    {"name": "Plate", "id": "plate", "components": [{"type": "MetallicPlateCraftItem"}]},
    {"name": "Stick", "id": "stick", "components": [{"type": "StickCraftItem"}]},
    {"name": "Pliers", "id": "pliers", "components": [{"type": "PliersItem"}]},
    {"name": "Hammer", "id": "hammer", "components": [{"type": "SmallHammerItem"}]},
    {"name": "StickWire", "id": "main", "components": [{"type": "MainStickWireItem", "_taskKey": "task_stick_wire"}, {"type": "TaskAdapter"}]},
    {"name": "Initor", "id": "initor", "components": [{"type": "CraftItemInitor", "_keeperCraftItemComponents": [
       {"_craftComponentItem": "@wire:WireCraftItem"}, {"_craftComponentItem": "@tape:InsulatingTapeItem"},
       {"_craftComponentItem": "@plate:MetallicPlateCraftItem"}, {"_craftComponentItem": "@stick:StickCraftItem"},
       {"_craftComponentItem": "@pliers:PliersItem"}, {"_craftComponentItem": "@hammer:SmallHammerItem"}]}]},
    {"name": "Recipes", "id": "recipes", "components": [{"type": "CraftItemSpawner", "_craftItemInitor": "@initor:CraftItemInitor"}],
     "children": [)" + recipes + R"(]}]})";
}

// `classes` is pasted raw into a JSON array, so the caller supplies the quotes and commas.
// `product` has to be one of the templates the fixture writes, stick_wire or pick_lock. The
// position matters as well: a test expects the crafted copy at x = 5. Each recipe names the same
// main item, the object StickWire.
std::string Recipe(const std::string& name, const std::string& classes, const std::string& product) {
  return R"({"name": ")" + name + R"(", "position": [5, 0, 0], "components": [{"type": "CraftItem",
    "_craftComponentItems": [)" + classes + R"(], "_pickUpItemPrefab": "templates/)" + product + R"(.json",
    "_mainPickUpItem": "@main:MainStickWireItem"}]})";
}

// Puts a temporary asset root holding the two product templates in front of the usual roots, and
// drives the table and the vice through the hand as a player would.
class CraftTest : public test::GameTest {
 protected:
  // The process id in the directory name keeps test processes that run at the same time from
  // writing and deleting each other's templates.
  CraftTest() {
    dir = fs::temp_directory_path() / ("nightpaw_craft_" + std::to_string(::getpid()));
    fs::create_directories(dir / "templates");
    // A product's object carries the template's own name, which is what Made counts by, and its
    // task key is "task_" plus that name. For stick_wire this gives task_stick_wire, the same key
    // that the main item in CraftScene has.
    for (const char* product : {"stick_wire", "pick_lock"})
      std::ofstream(dir / "templates" / (std::string(product) + ".json"))
          << R"({"object": {"name": ")" << product << R"(", "components": [{"type": "SimplePickUpItem", "_taskKey": "task_)" << product
          << R"("}]}})";
    // The previous roots are copied behind the temporary one, so assets other than the two
    // templates stay within reach.
    std::vector<std::string> roots{dir.string()};
    for (const auto& r : np::Assets::Roots()) roots.push_back(r);
    np::Assets::SetRoots(roots);
  }
  // The roots are restored before the directory goes, so the asset system is not left pointing at
  // a deleted folder. The error_code form of remove_all reports a failed removal without throwing,
  // which a destructor must not do.
  ~CraftTest() override {
    np::Assets::SetDefaultRootsFromEnvironment();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Gives null both when no object has the path and when the object lacks a T. A component that
  // has been laid is found under its place, for instance "Table/P1/Tape".
  template <class T>
  T* Find(const std::string& path) {
    np::GameObject* g = world.activeScene().Find(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  HandPlayer* Hand() { return Find<HandPlayer>("Hand"); }
  CraftTableItem* Table() { return Find<CraftTableItem>("Table"); }
  // Takes the component into the hand and lays it on the table.
  bool Lay(const std::string& name) {
    // Both lookups are dereferenced unchecked, so the name has to belong to a component in the
    // scene. The result is the table's answer; after a refusal the component is still in the hand.
    Hand()->PickUp(*Find<CraftComponentItem>(name));
    return Table()->TryUseItemHandPlayer(Hand());
  }
  void Hold(const std::string& name) { Hand()->PickUp(*Find<PickUpItem>(name)); }
  bool UseVice() { return Find<ViceItem>("Vice")->TryUseItemHandPlayer(Hand()); }
  // Counts the scene's root objects by exact name. The main item is called StickWire, so it does
  // not count as a stick_wire, and a second copy made by mistake would show up as 2.
  int Made(const std::string& product) {
    int n = 0;
    for (np::GameObject* root : world.activeScene().roots())
      if (root->name() == product) ++n;
    return n;
  }
  fs::path dir;
};

// Runs each case on a freshly loaded scene, because a successful craft uses up what lay on the
// table.
TEST_F(CraftTest, ARecipeNeedsItsToolAndExactlyItsComponents) {
  struct Case {
    // At most three names, since the table has three places and each Lay is asserted to succeed.
    std::vector<std::string> onTable;
    std::string held;  // "" for an empty hand
    bool made;
  };
  const Case cases[] = {
      {{"Wire", "Tape"}, "Pliers", true},
      {{"Tape", "Wire"}, "Pliers", true},           // any places, any order
      {{"Wire", "Tape", "Stick"}, "Pliers", false},  // a stray component spoils it
      {{"Wire", "Tape"}, "Hammer", false},           // the wrong tool
      {{"Wire", "Tape"}, "", false},                 // no tool at all
      {{"Wire"}, "Pliers", false},                   // a component missing
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadScene(CraftScene(Recipe("R", R"("WireCraftItem", "InsulatingTapeItem", "PliersItem")", "stick_wire"))));
    world.Step();
    for (const auto& name : c.onTable) ASSERT_TRUE(Lay(name)) << name;
    // The tool is taken last: laying a component goes through the hand, so a tool taken earlier
    // would not be what the hand holds at the vice.
    if (!c.held.empty()) Hold(c.held);
    // The vice's answer is left unchecked here; the product and the places below decide the case.
    UseVice();
    world.Step();
    EXPECT_EQ(Made("stick_wire"), c.made ? 1 : 0) << c.onTable.size() << " components, holding " << c.held;
    int left = 0;
    // Each occupied place adds 1. With wire, tape and stick laid and the pliers in hand the craft
    // fails and the sum stays 3; with wire and tape it succeeds and the sum falls to 0.
    for (const char* place : {"Table/P0", "Table/P1", "Table/P2"}) left += !Find<CraftItemPlace>(place)->IsFreePlace();
    EXPECT_EQ(left, c.made ? 0 : static_cast<int>(c.onTable.size())) << "a failed craft consumes nothing";
  }
}

TEST_F(CraftTest, ARecipeWithoutAToolIsMadeWhateverTheHandHolds) {
  // For the empty string nothing is picked up, and the hand is empty because the plate has just
  // left it for the table.
  for (const std::string held : {"", "Pliers", "Hammer"}) {
    ASSERT_TRUE(LoadScene(CraftScene(Recipe("R", R"("WireCraftItem", "MetallicPlateCraftItem")", "pick_lock"))));
    world.Step();
    ASSERT_TRUE(Lay("Wire"));
    ASSERT_TRUE(Lay("Plate"));
    if (!held.empty()) Hold(held);
    // The recipe lists no tool, so the vice has to report success with an empty hand too, and a
    // tool that happens to be held must not spoil the match.
    EXPECT_TRUE(UseVice());
    world.Step();
    EXPECT_EQ(Made("pick_lock"), 1) << held;
  }
}

// Both recipes ask for the same two components. They are laid in the order the second one lists
// them, stick then wire, so a match by laying order would make pick_lock and fail the test.
TEST_F(CraftTest, OfTwoMatchingRecipesOnlyTheFirstInChildOrderIsMade) {
  ASSERT_TRUE(LoadScene(CraftScene(Recipe("First", R"("WireCraftItem", "StickCraftItem")", "stick_wire") + "," +
                                   Recipe("Second", R"("StickCraftItem", "WireCraftItem")", "pick_lock"))));
  world.Step();
  ASSERT_TRUE(Lay("Stick"));
  ASSERT_TRUE(Lay("Wire"));
  UseVice();
  world.Step();
  EXPECT_EQ(Made("stick_wire"), 1);
  EXPECT_EQ(Made("pick_lock"), 0);
}

TEST_F(CraftTest, TheCraftedCopyInTheHandMeetsATaskNamingTheMainTool) {
  ASSERT_TRUE(LoadScene(CraftScene(Recipe("R", R"("WireCraftItem", "StickCraftItem", "PliersItem")", "stick_wire"))));
  world.Step();
  ASSERT_TRUE(Lay("Wire"));
  ASSERT_TRUE(Lay("Stick"));
  Hold("Pliers");
  UseVice();
  world.Step();
  // The lookup is by the template's name, so it finds the new copy and not the main item
  // StickWire.
  np::GameObject* copy = world.activeScene().Find("stick_wire");
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(copy->transform().position().x, 5.0f, 1e-4f) << "made at the recipe's spot";
  // The bed serves here as a gate with a task list: CheckDoneTasks gives the key of an unmet task,
  // or an empty string when nothing is missing.
  auto* gate = world.CreateObject("Hook")->AddComponent<BedItem>();
  // The task belongs to the main item. The gate first names its key although a copy already lies
  // in the scene, and is satisfied once that copy is in the hand.
  gate->AddTask(Find<TaskAdapter>("StickWire"));
  gate->IsGetAllTask = false;
  EXPECT_EQ(gate->CheckDoneTasks(), "task_stick_wire");
  Hand()->PickUp(*copy->GetComponent<PickUpItem>());
  EXPECT_EQ(gate->CheckDoneTasks(), "") << "the main specimen still lies elsewhere";
}

TEST_F(CraftTest, PickingAComponentBackFreesItsPlaceAndAFullTableRefusesMore) {
  ASSERT_TRUE(LoadScene(CraftScene(Recipe("R", R"("WireCraftItem", "InsulatingTapeItem")", "stick_wire"))));
  world.Step();
  ASSERT_TRUE(Lay("Wire"));
  ASSERT_TRUE(Lay("Tape"));
  ASSERT_TRUE(Lay("Stick"));
  // The pointer is fetched before the plate goes into the hand, so the comparison below does not
  // depend on where the hand keeps it.
  auto* plate = Find<PickUpItem>("Plate");
  EXPECT_FALSE(Lay("Plate")) << "three places, all taken";
  EXPECT_EQ(Hand()->GetItemInHand(), plate) << "refused: it stays in the hand";
  Hold("Pliers");
  EXPECT_FALSE(Table()->TryUseItemHandPlayer(Hand())) << "a craft tool is never laid on the table";
  auto* p1 = Find<CraftItemPlace>("Table/P1");
  // Places fill in order: wire went to P0, tape to P1 and stick to P2, each becoming a child of
  // its place.
  ASSERT_EQ(p1->CurrentComponent(), Find<CraftComponentItem>("Table/P1/Tape"));
  // No frame passes between this pick-up and the checks, so the place has to be freed within the
  // call itself. A free place reports the identifier -1.
  Hand()->PickUp(*p1->CurrentComponent());
  EXPECT_TRUE(p1->IsFreePlace()) << "at once";
  EXPECT_EQ(p1->GetIdOnTableComponent(), -1);
  EXPECT_FALSE(dynamic_cast<CraftComponentItem*>(Hand()->GetItemInHand())->ItemOnTable());
}

TEST_F(CraftTest, AFailedCraftNamesTheVicesMessage) {
  ASSERT_TRUE(LoadScene(CraftScene(Recipe("R", R"("WireCraftItem", "InsulatingTapeItem", "PliersItem")", "stick_wire"))));
  world.Step();
  // Nothing is laid and nothing is held, so no recipe can be made, and the vice answers with the
  // `_keyImpossibleCraftMsg` set in CraftScene.
  EXPECT_EQ(Find<ViceItem>("Vice")->CheckDoneTasks(), "task_cannot_craft");
}

TEST_F(CraftTest, IdentifiersAreKeeperIndicesAndAnUnknownClassShortensTheRecipe) {
  ASSERT_TRUE(LoadScene(CraftScene(Recipe("R", R"("WireCraftItem", "FireWorksItem", "SmallHammerItem")", "stick_wire"))));
  world.Step();
  auto* recipe = Find<CraftItem>("Recipes/R");
  // Slot 0 is the wire's keeper index. Slot 1 is -1 because no keeper holds a FireWorksItem. Slot
  // 2 is -1 because the hammer is a craft tool: its keeper index, 5, goes into
  // `_CraftComponentToolId` instead.
  EXPECT_EQ(recipe->_IdsComponents, (std::vector<int>{0, -1, -1})) << "no fireworks in this scene";
  EXPECT_EQ(recipe->_CraftComponentToolId, 5);
  EXPECT_EQ(Find<CraftComponentItem>("Plate")->Id(), 2);
}

// ---- The alarm clock -------------------------------------------------------------------------

// A second lying component of a kind is a keeper that names the first one's identifier: either
// copy makes the recipe, and the two together are two components of that kind.
TEST_F(CraftTest, ASecondComponentOfAKindSharesItsIdentifier) {
  std::string scene = CraftScene(Recipe("R", R"("WireCraftItem", "InsulatingTapeItem")", "pick_lock"));
  const std::string lastKeeper = R"({"_craftComponentItem": "@hammer:SmallHammerItem"})";
  // Stops with a clear failure if the keeper is spelled differently in CraftScene; replacing at
  // npos would throw std::out_of_range.
  ASSERT_NE(scene.find(lastKeeper), std::string::npos);
  // The added keeper stands at index 6, but its `_id` of 1 gives the second tape the identifier of
  // the first.
  scene.replace(scene.find(lastKeeper), lastKeeper.size(),
                lastKeeper + R"(, {"_craftComponentItem": "@tape2:InsulatingTapeItem", "_id": 1})");
  const std::string tape = R"({"name": "Tape", "id": "tape", "components": [{"type": "InsulatingTapeItem"}]},)";
  scene.replace(scene.find(tape), tape.size(),
                tape + R"({"name": "Tape2", "id": "tape2", "components": [{"type": "InsulatingTapeItem"}]},)");
  for (const char* second : {"Tape", "Tape2"}) {
    ASSERT_TRUE(LoadScene(scene));
    world.Step();
    EXPECT_EQ(Find<CraftComponentItem>("Tape2")->Id(), Find<CraftComponentItem>("Tape")->Id());
    ASSERT_TRUE(Lay("Wire"));
    ASSERT_TRUE(Lay(second));
    EXPECT_TRUE(UseVice());
    world.Step();
    EXPECT_EQ(Made("pick_lock"), 1) << second;
  }
  // Two tapes carry the identifiers 1 and 1, while the recipe asks for 0 and 1, so the right
  // number of components is not enough.
  ASSERT_TRUE(LoadScene(scene));
  world.Step();
  ASSERT_TRUE(Lay("Tape"));
  ASSERT_TRUE(Lay("Tape2"));
  UseVice();
  world.Step();
  EXPECT_EQ(Made("pick_lock"), 0);  // two tapes are no wire
}

// A day cycle without any behaviour of its own: the tests set the session's day and raise its
// events by hand.
class TestDays : public DayCycle {
 public:
  int TotalDays() const override { return 4; }
  bool IsNewDay() const override { return false; }
  void CreateNewDay() override {}
  void ContinueDay() override {}
  void DayOver() override {}
  void ShowAdForGhostPlayer() override {}
};

class AlarmClockTest : public np::test::WorldTest {
 protected:
  // The session data is static, so without the reset one test's day would carry over into the
  // next.
  ~AlarmClockTest() override { GameSessionData::Reset(); }
  // The day is set before the event is raised, so a listener that reads the session's day sees the
  // new morning.
  void Morning(int day) {
    GameSessionData::CurrentDay = day;
    days->NextDay.Raise();
  }
  TestDays* days = world.CreateObject("Days")->AddComponent<TestDays>();
  HandPlayer* hand = world.CreateObject("Hand")->AddComponent<HandPlayer>();
};

TEST_F(AlarmClockTest, ItRingsOnLaterMorningsForItsDurationUntilItIsFirstTaken) {
  GameSessionData::CurrentDay = 1;
  auto* clock = world.CreateObject("Clock")->AddComponent<ClockAlarmItem>();
  // The alarm lasts two seconds: after 1.5 it still rings, and after 2.5 in total it has stopped.
  clock->_durationAlarm = 2;
  clock->SetDaysManager(days);
  EXPECT_FALSE(clock->IsRinging()) << "never on day 1";
  Morning(2);
  EXPECT_TRUE(clock->IsRinging());
  EXPECT_FALSE(clock->CanPickUp) << "ringing, it is used in place";
  world.StepSeconds(1.5);
  EXPECT_TRUE(clock->IsRinging());
  world.StepSeconds(1.0);
  EXPECT_FALSE(clock->IsRinging()) << "after its duration";
  EXPECT_TRUE(clock->CanPickUp);

  // The alarm that ran out on day 2 does not use the clock up: it rings again as long as nobody
  // has taken it.
  Morning(3);
  ASSERT_TRUE(clock->IsRinging());
  EXPECT_TRUE(clock->TryUseItem()) << "using it silences it";
  EXPECT_FALSE(clock->IsRinging());

  // The clock is thrown away again before the next morning, so its silence on day 4 comes from
  // having been taken once and not from lying in the hand.
  hand->PickUp(*clock);
  hand->ThrowItem();
  Morning(4);
  EXPECT_FALSE(clock->IsRinging()) << "once taken, never again";
}

TEST_F(AlarmClockTest, ADayFiveOrLaterNeverRings) {
  // The day is set before the clock gets its manager, so a clock that starts its life on day 5 is
  // what gets tested.
  GameSessionData::CurrentDay = 5;
  auto* clock = world.CreateObject("Clock")->AddComponent<ClockAlarmItem>();
  clock->SetDaysManager(days);
  EXPECT_FALSE(clock->IsRinging());
}

}  // namespace
}  // namespace nightpaw
