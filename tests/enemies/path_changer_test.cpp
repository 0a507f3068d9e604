// The underground's route changer: once the grid wall stands open, the rope pulled taut lures the
// cat (its trap point becomes available and it is called); when the wall has closed again the
// route changes. A cat killed for good lets the rope post go at once.
#include <gtest/gtest.h>

#include "days/enemy_activators.hpp"
#include "days/world_utilities.hpp"
#include "enemies/alarms.hpp"
#include "enemies/patrol.hpp"
#include "engine/scene/registry.hpp"
#include "enemy_scene.hpp"

namespace nightpaw::test {
// Drives one BlackCatPathChanger by raising events by hand, then reads back point availability and
// listener counts. The empty rope component adds nothing to the notifier interface; its
// RopeWasTaut event is all the tests use. The order matters: the grid must finish opening before a
// pull on the rope counts, and it must close after the lure before the route is swapped. The other
// two tests kill the cat after and before the opening, and both expect the rope to end up without
// listeners.
class TestRopePost : public np::Component, public IRopeTautNotifier {};
}  // namespace nightpaw::test
using nightpaw::test::TestRopePost;
// The scene text refers to this type by string, so the registered name has to match "TestRopePost"
// in kTrap.
NP_REGISTER(TestRopePost, Component) {}

namespace nightpaw {
namespace {

// Begins with a comma because it is joined onto the objects of the base scene, which also supply
// @enemy and @p2.
const char* kTrap = R"(,
  {"name": "Rope", "id": "rope", "components": [{"type": "TestRopePost"}]},
  {"name": "GridOpen", "id": "gridOpen", "position": [0, 3, 10], "components": [{"type": "Point"}]},
  {"name": "Grid", "id": "grid", "position": [0, 0, 10], "components": [{"type": "ObjectMover", "_targetPoint": "@gridOpen:Point", "_speed": 10}]},
  {"name": "TrapPoint", "id": "trapPoint", "position": [4, 0, 0], "components": [{"type": "PatrolPoint", "_pointIsAvailable": false}]},
  {"name": "NewPoint", "id": "newPoint", "position": [-4, 0, 0], "components": [{"type": "PatrolPoint", "_pointIsAvailable": false}]},
  {"name": "Changer", "id": "changer", "position": [4, 0, 0], "components": [{"type": "BlackCatPathChanger",
     "_catEmemy": "@enemy:CatEmemy", "_alarmPosition": "@trapPoint", "_objectMover": "@grid:ObjectMover",
     "_ropePedestalTaker": "@rope:TestRopePost", "_patrolPointTrigger": "@trapPoint:PatrolPoint",
     "_pathActivate": ["@newPoint:PatrolPoint"], "_pathDiactivate": ["@p2:PatrolPoint"]}]})";

class PathChangerTest : public test::EnemyTest {
 protected:
  void SetUp() override {
    Start(GameSessionData::NormalMode, kTrap);
    rope = Find<TestRopePost>("Rope");
    grid = Find<ObjectMover>("Grid");
    trap = Find<PatrolPoint>("TrapPoint");
    ASSERT_TRUE(rope && grid && trap);
    cat->ActivateCat();
    world.Step();
  }
  // Each call sends the grid to its other end: the first opens it, the second shuts it. The way is
  // 3 units at speed 10, about 0.3 s, so one second is ample. A failed ASSERT here leaves only
  // this helper, not the calling test.
  void MoveGrid() {
    grid->ActivateMover(nullptr);
    ASSERT_TRUE(grid->Move());
    world.StepSeconds(1);
    ASSERT_FALSE(grid->IsProcess());
  }
  TestRopePost* rope = nullptr;
  ObjectMover* grid = nullptr;
  PatrolPoint* trap = nullptr;
};

TEST_F(PathChangerTest, TheRopeTautBehindTheOpenedGridLuresTheCatAndTheClosedGridChangesTheRoute) {
  rope->RopeWasTaut.Raise();
  EXPECT_FALSE(trap->PointIsAvailable()) << "the grid is still shut: the rope lures nobody";
  MoveGrid();
  ASSERT_TRUE(grid->IsOpen());
  // One listener now, although the first pull came to nothing: the changer takes up the rope once
  // the grid has opened.
  EXPECT_EQ(rope->RopeWasTaut.Count(), 1u);
  rope->RopeWasTaut.Raise();
  EXPECT_TRUE(trap->PointIsAvailable());
  EXPECT_TRUE(rope->RopeWasTaut.Empty()) << "the rope lures once";
  MoveGrid();
  ASSERT_FALSE(grid->IsOpen());
  EXPECT_TRUE(Find<PatrolPoint>("NewPoint")->PointIsAvailable());
  EXPECT_FALSE(Find<PatrolPoint>("Route/P2")->PointIsAvailable());
  EXPECT_TRUE(grid->MovingEnded.Empty()) << "the changer is done with the grid";
}

TEST_F(PathChangerTest, ACatKilledForGoodLetsTheRopePostGo) {
  MoveGrid();
  ASSERT_EQ(rope->RopeWasTaut.Count(), 1u);
  cat->KillCatForever();
  world.Step();
  EXPECT_TRUE(rope->RopeWasTaut.Empty());
  EXPECT_TRUE(cat->CatKilled.Empty());
  rope->RopeWasTaut.Raise();
  EXPECT_FALSE(trap->PointIsAvailable()) << "no one is lured";
}

TEST_F(PathChangerTest, ADeadCatIsNeverWaitedForWhenTheGridOpens) {
  // Killed before the grid moves, so here the changer must not start listening at all, rather than
  // stop.
  cat->KillCatForever();
  world.Step();
  MoveGrid();
  EXPECT_TRUE(rope->RopeWasTaut.Empty());
}

}  // namespace
}  // namespace nightpaw
