// Restorable products, the item observer and its data hand-over, random self-placement, the
// object mover and the small utilities, on small scenes.
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "days/restorers.hpp"
#include "days/spawners.hpp"
#include "days/triggers.hpp"
#include "days/world_utilities.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/core/pick_up_item.hpp"
#include "support/game_test.hpp"

namespace nightpaw::test {

// A bowl that takes the scene's data.
class TestBowl : public MovedPickUpTaskItem, public IRequsterData {
 public:
  // Keeps a count as well as the pointer, so the test can tell data handed over once from data
  // handed over again with the same controller.
  void SetData(const PackData& data) override {
    ++dataGiven;
    given = data.GameController();
  }
  int dataGiven = 0;
  GameController* given = nullptr;
};

// A shop category and a parcel, as the shop and the containers will be.
class TestCategory : public np::Component, public IProductCategory {};
// An empty body is enough here and in TestCategory: the events the tests raise by hand,
// ProductSpawned and Unpack, come from the interfaces.
class TestParcel : public np::Component, public IProductParcel {};

// A product place that writes down what it is told.
class TestPlace : public np::Component, public IExecuterObserver {
 public:
  // The three callbacks append to one list, so a single comparison checks which of them ran, how
  // often and in what order.
  void SuccessSpawnedProduct(IProductParcel&) override { told.push_back("delivered"); }
  void RestoreSpawnedProduct() override { told.push_back("restored"); }
  void ProductInHome(Item& item, bool isFromBox) override {
    // The flag picks the ending: a bowl named "Bowl" gives "Bowl from the box" for true and "Bowl
    // restored" for false.
    told.push_back(item.gameObject().name() + (isFromBox ? " from the box" : " restored"));
  }
  std::vector<std::string> told;
};

}  // namespace nightpaw::test

using nightpaw::test::TestBowl;
using nightpaw::test::TestCategory;
using nightpaw::test::TestParcel;
using nightpaw::test::TestPlace;
// The registrations stand at global scope with bare names, which the using declarations above
// bring in. They let the scene and template JSON below create these classes by their "type"
// string, so a new test component needs a line here before a scene can name it.
NP_REGISTER(TestBowl, MovedPickUpTaskItem) {}
NP_REGISTER(TestCategory, Component) {}
NP_REGISTER(TestParcel, Component) {}
NP_REGISTER(TestPlace, Component) {}

namespace nightpaw {
namespace {

namespace fs = std::filesystem;
using np::Vec3;

class WorldScriptingTest : public test::GameTest {
 protected:
  // The process id in the folder name keeps test processes that run at the same time from writing
  // into, or deleting, each other's template.
  WorldScriptingTest() {
    // The bowl's template lives in a folder of the test's own, before the game's assets.
    dir = fs::temp_directory_path() / ("nightpaw_world_scripting_" + std::to_string(::getpid()));
    fs::create_directories(dir / "templates");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // template is complete on disk before a test loads it.
    std::ofstream(dir / "templates" / "test_bowl.json")
        << R"({"object": {"name": "Bowl", "components": [{"type": "TestBowl", "NameKey": "item_bowl"}]}})";
    std::vector<std::string> roots{dir.string()};
    // The roots already in use stay in the list after the test's own folder, because other tests
    // here still load the game's templates, such as templates/doors/need_sleep_trigger.json.
    for (const auto& r : np::Assets::Roots()) roots.push_back(r);
    np::Assets::SetRoots(roots);
  }
  ~WorldScriptingTest() override {
    // The roots are global to the process, so they are put back before the folder they point at is
    // deleted. remove_all takes an error code because an exception leaving a destructor would end
    // the test run.
    np::Assets::SetDefaultRootsFromEnvironment();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  np::GameObject* Object(const std::string& path) { return world.activeScene().Find(path); }

  fs::path dir;
};

TEST_F(WorldScriptingTest, ARestoredBowlIsMadeUnderItsGeneratorAnnouncedInPlaceAndTheGeneratorGoes) {
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Hub", "id": "hub", "components": [{"type": "GameController"}]},
    {"name": "BowlPlace", "id": "place", "position": [2, 0, 1], "components": [
       {"type": "BowlGenerator"}, {"type": "ItemObserver"}, {"type": "TestPlace"}]},
    {"name": "Data", "components": [{"type": "DataDistributer", "_itemObserver": "@place:ItemObserver",
                                      "_packData": {"_gameController": "@hub:GameController"}}]}]})"));
  world.Step();
  auto* generator = Find<BowlGenerator>("BowlPlace");
  auto* observer = Find<ItemObserver>("BowlPlace");
  std::vector<std::pair<std::string, bool>> announced;
  // Subscribed before CreateRestore, since the announcement is made inside that call and a later
  // listener would miss it.
  observer->ItemSpawnedInScene.Subscribe([&](Item& item, bool fromBox) { announced.emplace_back(item.gameObject().name(), fromBox); });
  std::string err;
  // The template path is relative and resolves through the asset roots set in the constructor. A
  // failed load leaves its text in err, which is checked straight after the call.
  generator->CreateRestore(np::TemplateRef{"templates/test_bowl.json", np::SceneLoader::LoadTemplate("templates/test_bowl.json", err)});
  ASSERT_EQ(err, "");

  // No step has run since CreateRestore, so the checks from here to the next Step show what is
  // finished within the call itself: parenting, the announcement, the place's callback and the
  // data hand-over.
  auto* bowl = Find<TestBowl>("BowlPlace/Bowl");
  ASSERT_NE(bowl, nullptr) << "a child of the generator";
  EXPECT_EQ(announced, (std::vector<std::pair<std::string, bool>>{{"Bowl", false}}));
  EXPECT_EQ(Find<TestPlace>("BowlPlace")->told, (std::vector<std::string>{"Bowl restored"}));
  EXPECT_TRUE(bowl->ItemStayInPlace());
  EXPECT_EQ(bowl->dataGiven, 1);
  EXPECT_EQ(bowl->given, Find<GameController>("Hub"));
  // The generator and the DataDistributer are looked for only after a step, which gives their
  // removal a frame to take effect. The place object outlives its generator, as the hand-over's
  // object outlives its component.
  world.Step();
  EXPECT_EQ(Find<BowlGenerator>("BowlPlace"), nullptr) << "the generator is gone";
  EXPECT_EQ(Find<DataDistributer>("Data"), nullptr) << "so is the hand-over, its object stays";
  EXPECT_NE(Object("Data"), nullptr);
}

TEST_F(WorldScriptingTest, ADeliveredProductIsAnnouncedOnlyWhenItsParcelIsUnpacked) {
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Category", "id": "category", "components": [{"type": "TestCategory"}]},
    {"name": "Parcel", "id": "parcel", "components": [{"type": "TestParcel"}]},
    {"name": "Lounger", "components": [{"type": "TestBowl"}]},
    {"name": "LoungerPlace", "components": [
       {"type": "CatLoungerGenerator"}, {"type": "ItemObserver", "_categoryPurchares": "@category:TestCategory"}, {"type": "TestPlace"}]}]})"));
  world.Step();
  std::vector<bool> announced;
  // Only the flag is recorded, so the length of the list also counts the announcements. It has to
  // be empty after delivery and hold a single true after unpacking.
  Find<ItemObserver>("LoungerPlace")->ItemSpawnedInScene.Subscribe([&](Item&, bool fromBox) { announced.push_back(fromBox); });
  auto* parcel = Find<TestParcel>("Parcel");
  Find<TestCategory>("Category")->ProductSpawned.Raise(parcel);
  Find<TestCategory>("Category")->ProductSpawned.Raise(parcel);  // heard once
  EXPECT_TRUE(announced.empty());
  parcel->Unpack.Raise(*Find<TestBowl>("Lounger"));
  // Unpacking is raised twice as well. The second raise must add neither an announcement nor a
  // "from the box" entry to the place's list.
  parcel->Unpack.Raise(*Find<TestBowl>("Lounger"));
  EXPECT_EQ(announced, std::vector<bool>{true});
  EXPECT_EQ(Find<TestPlace>("LoungerPlace")->told, (std::vector<std::string>{"delivered", "Lounger from the box"}));
}

// The x coordinates tell the outcomes apart: 0 is the key's own place, and 1, 2 and 3 are A, B and
// C. A hands the key to the shelf, which also stands at x = 1, so that outcome reads as 1 whether
// the key takes the position of the point or of its parent. Moving the shelf could break the
// count.
const char* kSpawner = R"({"objects": [
  {"name": "Key", "id": "key", "position": [0, 0, 0], "components": [
     {"type": "RandomSelfSpawner", "_RandomPoints": ["@a:RandomPoint", "@b:RandomPoint", "@c:RandomPoint"],
      "_UseDefaultPosition": true}]},
  {"name": "Drawers", "children": [
     {"name": "A", "id": "a", "position": [1, 0, 0], "components": [{"type": "RandomPoint", "_parentOfItem": "@shelf:Point"}]},
     {"name": "B", "id": "b", "position": [2, 0, 0], "components": [{"type": "RandomPoint"}]},
     {"name": "C", "id": "c", "position": [3, 0, 0], "components": [{"type": "RandomPoint"}]}]},
  {"name": "Shelf", "id": "shelf", "position": [1, 1, 0], "components": [{"type": "Point"}]}]})";

TEST_F(WorldScriptingTest, ASelfSpawnerWithThreePointsAndItsOwnPlacePicksEachAQuarterOfTheTime) {
  std::map<float, int> outcomes;  // by the key's x
  const int runs = 400;
  for (int seed = 1; seed <= runs; ++seed) {
    // A fixed seed for each run makes the 400 draws the same on each execution, so the test cannot
    // fail by chance. The seed is set before the scene loads, as the spawner draws while the scene
    // starts.
    np::Random::Global().SetSeed(static_cast<uint64_t>(seed));
    ASSERT_TRUE(LoadScene(kSpawner));
    world.Step();
    np::GameObject* key = Object("Key");
    // When A is drawn the key becomes a child of the shelf and is no longer found at the root. The
    // other three outcomes leave it there.
    if (!key) key = Object("Shelf/Key");
    ASSERT_NE(key, nullptr);
    ++outcomes[key->transform().position().x];
    EXPECT_EQ(key->GetComponent<RandomSelfSpawner>(), nullptr) << "the spawner removes itself";
    // The key has lost its spawner after the first step, while the candidates are checked one step
    // later to give their removal a frame.
    world.Step();
    EXPECT_EQ(Object("Drawers/A"), nullptr) << "and every candidate";
    EXPECT_EQ(Object("Drawers/C"), nullptr);
  }
  // The size check comes first because an outcome that was never drawn has no entry in the map,
  // and the loop below would pass over it. Each count must then lie between 65 and 135 around the
  // expected 100; the standard deviation is about 8.7, so the margin is roughly four of them.
  ASSERT_EQ(outcomes.size(), 4u);
  for (const auto& [x, count] : outcomes) EXPECT_NEAR(count, runs / 4, 35) << "at x = " << x;
}

TEST_F(WorldScriptingTest, ASpawnerWithNoPointsAndNoDefaultLogsOnceAndPlacesNothing) {
  // The error count is shared by the whole process, so it is cleared to leave only what this scene
  // logs.
  np::Log::Clear();
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Key", "position": [4, 0, 0], "components": [{"type": "RandomSelfSpawner"}]},
    {"name": "Other", "components": [{"type": "RandomSpawner"}]}]})"));
  world.Step();
  // The second step gives a spawner that tried again each frame the chance to log again. The count
  // must still be two, one from the RandomSelfSpawner and one from the RandomSpawner.
  world.Step();
  EXPECT_EQ(np::Log::CountErrors(), 2) << "one for each spawner";
  ASSERT_NE(Object("Key"), nullptr);
  EXPECT_EQ(Object("Key")->transform().position(), Vec3(4, 0, 0));
  EXPECT_EQ(Find<RandomSelfSpawner>("Key"), nullptr);
}

TEST_F(WorldScriptingTest, AMoverMovedTwiceReturnsAndAnnouncesEachMovementAfterItsStateFlips) {
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Grid", "id": "grid", "position": [0, 0, 0], "components": [{"type": "ObjectMover", "_targetPoint": "@open:Point", "_speed": 2}]},
    {"name": "Open", "id": "open", "position": [0, 1, 0], "components": [{"type": "Point"}]}]})"));
  world.Step();
  auto* mover = Find<ObjectMover>("Grid");
  std::vector<bool> ended;
  // The state is read inside the callback, not after it. The list {true, false} at the end
  // therefore proves that IsOpen had already changed when each movement was announced.
  mover->MovingEnded.Subscribe([&] { ended.push_back(mover->IsOpen()); });
  EXPECT_FALSE(mover->Move()) << "not activated yet";
  // Activation comes before the first Move, which is refused until then. The target point is gone
  // a step later, yet Move still reaches y = 1, so the mover works from what it took at
  // activation.
  mover->ActivateMover(nullptr);
  mover->ActivateMover(nullptr);  // a second activation reads nothing that is gone
  world.Step();
  EXPECT_EQ(Object("Open"), nullptr) << "the target point is removed";

  ASSERT_TRUE(mover->Move());
  EXPECT_TRUE(mover->IsProcess());
  EXPECT_FALSE(mover->Move()) << "one movement at a time";
  ASSERT_TRUE(world.StepUntil([&] { return !mover->IsProcess(); }, 120));
  EXPECT_NEAR(mover->transform().localPosition().y, 1.0f, 0.04f);
  // The same call goes both ways: the state reached by the last movement decides the direction, so
  // this one brings the grid from y = 1 back to 0.
  ASSERT_TRUE(mover->Move());
  ASSERT_TRUE(world.StepUntil([&] { return !mover->IsProcess(); }, 120));
  EXPECT_NEAR(mover->transform().localPosition().y, 0.0f, 0.04f);
  EXPECT_EQ(ended, (std::vector<bool>{true, false}));
}

// A trigger point makes a trigger where it stands, facing as it faces, each time it is asked; a
// template without a trigger is logged and leaves nothing behind.
TEST_F(WorldScriptingTest, ATriggerPointMakesATriggerAtItsPlaceEachTimeItIsAsked) {
  np::Log::Clear();
  // Three cases in one scene: Spot has a usable template, Empty has none at all, and NoTrigger has
  // one that loads but holds no trigger.
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Spot", "position": [1, 0, 2], "rotation": [0, 90, 0],
     "components": [{"type": "TriggerPointSpawner", "_triggerEventerPrefab": "templates/doors/need_sleep_trigger.json"}]},
    {"name": "Empty", "components": [{"type": "TriggerPointSpawner"}]},
    {"name": "NoTrigger", "components": [{"type": "TriggerPointSpawner", "_triggerEventerPrefab": "templates/puzzles/blast_dust.json"}]}]})"));
  world.Step();
  auto* spot = Find<TriggerPointSpawner>("Spot");
  TriggerEventer* first = spot->SpawnTrigger();
  ASSERT_NE(first, nullptr);
  EXPECT_LT(glm::distance(first->transform().position(), Vec3(1, 0, 2)), 1e-4f);
  // Comparing the forward vectors shows that the 90 degree turn of the spot was taken over. A
  // trigger left unrotated would pass the position check alone.
  EXPECT_LT(glm::distance(first->transform().forward(), spot->transform().forward()), 1e-4f);
  TriggerEventer* second = spot->SpawnTrigger();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);

  EXPECT_EQ(np::Log::CountErrors(), 0);
  EXPECT_EQ(Find<TriggerPointSpawner>("Empty")->SpawnTrigger(), nullptr);
  EXPECT_EQ(Find<TriggerPointSpawner>("NoTrigger")->SpawnTrigger(), nullptr);
  // One error for each of the two failed calls. The zero checked before them shows that the two
  // successful calls logged nothing.
  EXPECT_EQ(np::Log::CountErrors(), 2);
  world.Step();
  EXPECT_EQ(Object("BlastDust"), nullptr) << "the copy without a trigger is gone";
}

TEST_F(WorldScriptingTest, SmallUtilities) {
  struct Case {
    int layerValue, id;
  };
  // The result is the index of the highest set bit: 8 is bit 3, and 12, which is bits 3 and 2
  // together, also gives 3. Zero and negative values have no layer and give -1.
  for (const Case& c : {Case{0, -1}, Case{-8, -1}, Case{1, 0}, Case{2, 1}, Case{8, 3}, Case{12, 3}, Case{1 << 30, 30}})
    EXPECT_EQ(LayerInverter::GetIDLayer(c.layerValue), c.id) << c.layerValue;

  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Dust", "components": [{"type": "RemoverAtTime", "_timeLive": 1.0}]},
    {"name": "Mouse", "components": [{"type": "StartHider"}]},
    {"name": "Volume", "components": [{"type": "NavVolumeCustom"}]}]})"));
  world.Step();
  EXPECT_EQ(Object("Volume"), nullptr);
  EXPECT_FALSE(Object("Mouse")->activeSelf());
  Find<StartHider>("Mouse")->Show();
  EXPECT_TRUE(Object("Mouse")->activeSelf());
  // The two waits bracket the lifetime of 1.0: the dust is still active after 0.9 seconds and
  // inactive after 1.1. It is switched off, not destroyed, which is why it can still be looked up
  // and asked for its state.
  world.StepSeconds(0.9);
  EXPECT_TRUE(Object("Dust")->activeSelf());
  world.StepSeconds(0.2);
  EXPECT_FALSE(Object("Dust")->activeSelf());
}

}  // namespace
}  // namespace nightpaw
