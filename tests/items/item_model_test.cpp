// The item model: gated uses, missing-task prompts, crafted copies, and what the eyes select.
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "items/hand/eyes_player.hpp"
#include "items/core/item.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/core/tools.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

// Runs real items through TryUseItem while hand-set taskers decide whether a use is allowed. A
// TaskAdapter carries each tasker's state and key to the item, and the tests compare three
// results: the returned bool, a count of performed uses, and the prompt from CheckDoneTasks. The
// eyes tests put the same lamp in front of an EyesPlayer at the origin and step the world before
// reading what it selected. The last test uses a placer whose task is a real bowl, met once the
// bowl is in the hand.
class FixedTasker : public np::Component, public Tasker {
 public:
  bool done = false;
  std::string key;
  bool IsDoneForUse() override { return done; }
  std::string GetTask() override { return key; }
};

// Counts the calls that reach UseItem, so a refused use (count unchanged) can be told from a
// performed one. It never unblocks itself, so after one success it stays blocked.
class Lamp : public RequireInteractiveItem {
 public:
  int uses = 0;
  void UseItem() override { ++uses; }
};

class ItemModelTest : public np::test::WorldTest {
 protected:
  // The tasker is added and filled in before the adapter joins it on the same object, so the
  // adapter finds a complete tasker from the start.
  TaskAdapter* Task(const std::string& key, bool done) {
    auto* g = world.CreateObject(key);
    auto* t = g->AddComponent<FixedTasker>();
    t->key = key;
    t->done = done;
    return g->AddComponent<TaskAdapter>();
  }
  // Tasks are added in the order given, and that order decides which missing task is named first.
  Lamp* MakeLamp(std::vector<TaskAdapter*> tasks) {
    auto* lamp = world.CreateObject("lamp")->AddComponent<Lamp>();
    for (auto* t : tasks) lamp->AddTask(t);
    return lamp;
  }
};

TEST_F(ItemModelTest, RefusedUseNamesTheFirstMissingTaskOrAllOfThem) {
  // The first task is met, so the first missing one is the second in the list: "task_fuse", not
  // "task_key".
  Lamp* lamp = MakeLamp({Task("task_key", true), Task("task_fuse", false), Task("task_bulb", false)});
  EXPECT_FALSE(lamp->TryUseItem());
  EXPECT_EQ(lamp->uses, 0);
  EXPECT_EQ(lamp->CheckDoneTasks(), "task_fuse");
  // The flag switches the prompt from the first missing key to all of them in list order; the met
  // "task_key" still stays out.
  lamp->IsGetAllTask = true;
  EXPECT_EQ(lamp->CheckDoneTasks(), "task_fusetask_bulb");  // joined without a separator
  EXPECT_FALSE(lamp->FastCheckDoneAllTasks());
}

TEST_F(ItemModelTest, SuccessfulUseBlocksAndAccessRepeatIgnoresTasks) {
  Lamp* lamp = MakeLamp({Task("task_fuse", false)});
  // With this flag the unmet "task_fuse" no longer refuses the use, but blocking still does, as
  // the second attempt below shows.
  lamp->AccessRepeatAction = true;
  EXPECT_TRUE(lamp->TryUseItem());
  EXPECT_TRUE(lamp->IsBlocked());
  EXPECT_FALSE(lamp->TryUseItem());  // blocked until the item unblocks itself
  EXPECT_EQ(lamp->uses, 1);
}

// A tasker without a prompt text (the day's information, the pet) is still a condition: an unmet one
// refuses the use without naming itself, beside named tasks or alone; a met one lets it through.
TEST_F(ItemModelTest, AnUnmetTaskWithAnEmptyKeyRefusesTheUseWithoutAText) {
  struct Case {
    std::vector<std::pair<std::string, bool>> tasks;
    bool used;
    std::string prompt;
  };
  // The two mixed cases with "task_fuse" differ only in the unnamed task before it. Unmet, it is
  // the first missing task, so the prompt is empty; met, it is passed over and "task_fuse" is
  // named.
  const Case cases[] = {
      {{{"", false}}, false, ""},
      {{{"", true}}, true, ""},
      {{{"task_key", true}, {"", false}}, false, ""},
      {{{"", false}, {"task_fuse", false}}, false, ""},
      {{{"", true}, {"task_fuse", false}}, false, "task_fuse"},
  };
  for (const Case& c : cases) {
    std::vector<TaskAdapter*> tasks;
    for (const auto& [key, done] : c.tasks) tasks.push_back(Task(key, done));
    // A new lamp for each case starts unblocked and with zero uses, so no case depends on the one
    // before.
    Lamp* lamp = MakeLamp(tasks);
    // The pointer difference gives the index of the case; this works because c is a reference into
    // the array and not a copy.
    EXPECT_EQ(lamp->TryUseItem(), c.used) << "case " << (&c - cases);
    EXPECT_EQ(lamp->uses, c.used ? 1 : 0) << "case " << (&c - cases);
    EXPECT_EQ(lamp->CheckDoneTasks(), c.prompt) << "case " << (&c - cases);
  }
}

// The adapter sits on the main axe, yet the main axe is never put in the hand. CreateSimilarItem
// ties the copy to it, so the copy's InHand alone turns the prompt from "task_axe" to empty and
// lets the lamp be used.
TEST_F(ItemModelTest, ACraftedCopyInTheHandSatisfiesATaskNamingTheMainTool) {
  auto* mainObject = world.CreateObject("axe");
  auto* main = mainObject->AddComponent<MainPickUpItem>();
  auto* adapter = mainObject->AddComponent<TaskAdapter>();
  main->_taskKey = "task_axe";
  auto* copy = world.CreateObject("axe copy")->AddComponent<SimplePickUpItem>();
  main->CreateSimilarItem(copy);
  Lamp* lamp = MakeLamp({adapter});
  EXPECT_EQ(lamp->CheckDoneTasks(), "task_axe");
  copy->InHand = true;
  EXPECT_EQ(lamp->CheckDoneTasks(), "");
  EXPECT_TRUE(lamp->TryUseItem());
}

TEST_F(ItemModelTest, BedEndsTheDayAndIsUsableAgainAfterASecond) {
  auto* bed = world.CreateObject("bed")->AddComponent<BedItem>();
  int dreams = 0;
  // The handler counts how often the event is raised, so the test sees that one use gives exactly
  // one dream.
  bed->PlayerDream.Subscribe([&] { ++dreams; });
  world.Step();
  EXPECT_TRUE(bed->IsGetAllTask);
  EXPECT_TRUE(bed->TryUseItem());
  EXPECT_EQ(dreams, 1);
  // The bed is still blocked from the first use, so this attempt is refused.
  EXPECT_FALSE(bed->TryUseItem());
  // A tenth of a second beyond the one-second block keeps the check clear of frame rounding.
  world.StepSeconds(1.1);
  EXPECT_FALSE(bed->IsBlocked());
}

// ---- The eyes ----------------------------------------------------------------------------

class EyesTest : public ItemModelTest {
 protected:
  EyesTest() {
    eyes = world.CreateObject("eyes")->AddComponent<EyesPlayer>();
    // The reach for taking is shorter than the view distance, so an item can be within view and
    // still be out of reach.
    eyes->_distanceTake = 2.0f;
    eyes->_distanceView = 5.0f;
    // Every report is kept in order, so seen.back() is the latest state of the button.
    eyes->SeeItem.Subscribe([this](bool v) { seen.push_back(v); });
  }
  // A one-metre box with an item, its near face `distance` metres in front of the eyes.
  Lamp* LampAt(float distance) {
    auto* g = world.CreateObject("lamp");
    // The box is one metre deep, so its centre lies half a metre behind the near face: for a
    // distance of 2 the centre is at z = -2.5 and the face at z = -2. The eyes look along negative
    // z.
    g->transform().SetPosition({0, 0, -(distance + 0.5f)});
    g->AddComponent<np::BoxCollider>();
    return g->AddComponent<Lamp>();
  }
  EyesPlayer* eyes;
  std::vector<bool> seen;
};

// The face is at 2.0 and the reach is 2.0, so the limit itself is excluded.
TEST_F(EyesTest, AnItemExactlyAtReachIsNotInSight) {
  LampAt(2.0f);
  world.StepFrames(3);
  EXPECT_EQ(eyes->GetSightItem(), nullptr);
  EXPECT_FALSE(seen.back());
}

TEST_F(EyesTest, ANearerColliderHidesTheItemAndABlockedItemHidesTheButton) {
  Lamp* lamp = LampAt(1.5f);
  world.StepFrames(2);
  EXPECT_EQ(eyes->GetSightItem(), lamp);
  EXPECT_TRUE(seen.back());
  lamp->Block();
  world.Step();
  // Blocking leaves the lamp selected and only turns the reported visibility to false, so the two
  // results have to be checked apart.
  EXPECT_EQ(eyes->GetSightItem(), lamp);
  EXPECT_FALSE(seen.back());
  auto* wall = world.CreateObject("wall");
  wall->transform().SetPosition({0, 0, -0.6f});
  // The wall is 0.1 m thick and centred at 0.6 m, so it spans 0.55 to 0.65 m, well before the
  // lamp's face at 1.5 m.
  wall->transform().SetLocalScale({1, 1, 0.1f});
  wall->AddComponent<np::BoxCollider>();
  world.StepFrames(2);
  EXPECT_EQ(eyes->GetSightItem(), nullptr);
}

// The trigger box spans 0.1 to 1.1 m in front of the eyes, directly between them and the lamp at
// 1.5 m. As a solid collider it would hide the lamp, like the wall in the test above.
TEST_F(EyesTest, TriggersNeitherHideNorOfferItems) {
  Lamp* lamp = LampAt(1.5f);
  auto* volume = world.CreateObject("volume");
  volume->transform().SetPosition({0, 0, -0.6f});
  volume->AddComponent<np::BoxCollider>()->SetTrigger(true);
  world.StepFrames(2);
  EXPECT_EQ(eyes->GetSightItem(), lamp);
}

TEST_F(EyesTest, ARefusedUseRaisesTheFailureWithTheItem) {
  Lamp* lamp = LampAt(1.0f);
  lamp->AddTask(Task("task_fuse", false));
  IUIItem* failed = nullptr;
  eyes->FailInteractionItem.Subscribe([&](IUIItem& item) { failed = &item; });
  // Interact acts on the item in sight, so the eyes need these frames to select the lamp first.
  world.StepFrames(2);
  eyes->Interact();
  EXPECT_EQ(failed, lamp);
  EXPECT_EQ(failed->CheckDoneTasks(), "task_fuse");
}

}  // namespace
}  // namespace nightpaw

// ---- The place for a purchased product ---------------------------------------------------

namespace nightpaw {
namespace {

class TestBowl : public MovedPickUpTaskItem {};

// Counts activations and leaves the product callback empty, so the placing itself is left to the
// base class.
class TestPlacer : public ItemPlacer {
 public:
  int activated = 0;
  void ProductInHome(Item&, bool) override {}
  void ActivateItem() override { ++activated; }
};

TEST_F(ItemModelTest, APlacerWithoutTasksRefusesAndOneWithTheProductInHandTakesIt) {
  auto* placeObject = world.CreateObject("BowlPlace");
  placeObject->AddComponent<np::BoxCollider>();
  auto* placer = placeObject->AddComponent<TestPlacer>();
  // An empty task list refuses the use here: without a product there is nothing to place.
  EXPECT_FALSE(placer->TryUseItem());

  auto* bowlObject = world.CreateObject("Bowl");
  auto* bowl = bowlObject->AddComponent<TestBowl>();
  bowl->_taskKey = "task_bowl";
  // The adapter shares an object with the bowl, so the task follows the bowl's own state: missing
  // while InHand is false, met once it is true.
  placer->AddTask(bowlObject->AddComponent<TaskAdapter>());
  EXPECT_FALSE(placer->TryUseItem());
  EXPECT_EQ(placer->CheckDoneTasks(), "task_bowl");
  bool dropped = false;
  // Keeps the event's argument, so the check below needs both that the event was raised and that
  // it carried true.
  bowl->EndUseItemInHand.Subscribe([&](bool drop) { dropped = drop; });
  bowl->InHand = true;
  EXPECT_TRUE(placer->TryUseItem());
  EXPECT_EQ(placer->activated, 1);
  EXPECT_TRUE(bowl->ItemStayInPlace());
  EXPECT_TRUE(dropped);
  // The bowl now hangs under the place object, so that object has to outlive the removal of its
  // collider.
  EXPECT_EQ(bowl->transform().parent(), &placeObject->transform());
  world.Step();
  EXPECT_EQ(placeObject->GetComponent<np::BoxCollider>(), nullptr);  // the place marker is gone
}

}  // namespace
}  // namespace nightpaw
