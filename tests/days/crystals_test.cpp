// The underground's crystal chain in the real house: the pick axe breaks a crystal rock in three
// blows and frees its shard; a part pedestal takes only a shard; the ritual, once woken, grows the
// blue crystal when all three shards are set (also those set before it woke), and the crystal can
// be taken only once grown; on its pedestal it lifts the iron grid, which opens the cat's way.
#include <gtest/gtest.h>

#include "days/crystals.hpp"
#include "days/missions.hpp"
#include "days/triggers.hpp"
#include "days/world_utilities.hpp"
#include "enemies/cat_enemy.hpp"
#include "enemies/patrol.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "player/fps_controller_player.hpp"
#include "player/live_player.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/scene/scene_manager.hpp"
#include "items/hand/hand_player.hpp"
#include "player/brain_player.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"
#include "underground_house.hpp"

namespace nightpaw {
namespace {

// Builds on the underground house fixture, which supplies the player, the hand, the named anchors
// and the walking test, and adds the steps of the chain as helpers: hold, break, set.
class CrystalChainTest : public test::UndergroundHouseTest {
 protected:
  // May run more than once in a test: the last test calls it again for its second mission. The
  // lists are therefore emptied first, or the indices would still lead to objects of the previous
  // house.
  void SetUp() override {
    rocks.clear();
    shards.clear();
    pedestals.clear();
    // A fatal failure inside a called function ends only that function; the macro ends SetUp as
    // well, before anything is looked up in a house that did not load.
    ASSERT_NO_FATAL_FAILURE(WakeOnTheLastDay());
    pickAxe = Find<PickUpItem>("Underground/MinersPickAxe");
    ritualTrigger = Find<DisposableRunActionTrigger>("Underground/RitualTrigger");
    blue = Find<BlueCrystalItem>("Underground/BlueCrystal");
    grid = Find<ObjectMover>("Underground/Grid");
    // The shards are looked up now, as children of their rocks, because a shard loses its parent
    // when its rock breaks and these paths then no longer lead to it.
    for (int i = 0; i < 3; ++i) {
      rocks.push_back(Find<DistractibleCrystalItem>("Underground/CrystalRock" + std::to_string(i)));
      shards.push_back(Find<CrysralPartItem>("Underground/CrystalRock" + std::to_string(i) + "/CrystalShard" + std::to_string(i)));
      pedestals.push_back(Find<PartCrystalPedestalTaker>("Underground/PartPedestal" + std::to_string(i)));
    }
    ASSERT_TRUE(hand && pickAxe && ritualTrigger && blue && grid);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rocks[i] && shards[i] && pedestals[i]) << i;
  }
  // The item counts as held only after a frame has passed and the hand reports it. A failed
  // assertion here ends the helper, not the calling test.
  void Hold(PickUpItem& item) {
    hand->PickUp(item);
    world.Step();
    ASSERT_EQ(hand->GetItemInHand(), &item);
  }
  // Takes the pick axe anew each time, since setting a shard leaves the hand empty. The axe is
  // still in the hand afterwards, and the rock is gone, so `rocks[i]` must not be used again.
  void BreakRock(int i) {
    Hold(*pickAxe);
    for (int blow = 0; blow < 3; ++blow) {
      EXPECT_TRUE(rocks[i]->TryUseItemHandPlayer(hand)) << "blow " << blow;
      world.Step();
    }
  }
  // The shard's rock has to be broken first. The two indices are independent, because a shard fits
  // whichever part pedestal is free.
  void SetShard(int shard, int pedestal) {
    Hold(*shards[shard]);
    EXPECT_TRUE(pedestals[pedestal]->TryUseItemHandPlayer(hand));
    world.Step();
  }
  PickUpItem* pickAxe = nullptr;
  DisposableRunActionTrigger* ritualTrigger = nullptr;
  BlueCrystalItem* blue = nullptr;
  ObjectMover* grid = nullptr;
  std::vector<DistractibleCrystalItem*> rocks;
  std::vector<CrysralPartItem*> shards;
  std::vector<PartCrystalPedestalTaker*> pedestals;
};

TEST_F(CrystalChainTest, ThreeBlowsOfThePickAxeBreakARockAndFreeItsShard) {
  EXPECT_FALSE(shards[0]->gameObject().activeInHierarchy()) << "hidden in its rock";
  EXPECT_FALSE(rocks[0]->TryUseItemHandPlayer(hand)) << "bare hands do nothing to the rock";
  Hold(*pickAxe);
  // Counting from 1 makes the expectation read as blow == 3: the shard stays hidden after blows 1
  // and 2 and appears with the third.
  for (int blow = 1; blow <= 3; ++blow) {
    ASSERT_TRUE(rocks[0]->TryUseItemHandPlayer(hand));
    world.Step();
    EXPECT_EQ(shards[0]->gameObject().activeInHierarchy(), blow == 3) << "after blow " << blow;
  }
  // Asked by path, not through `rocks[0]`, which points to an object that no longer exists.
  EXPECT_EQ(Find<DistractibleCrystalItem>("Underground/CrystalRock0"), nullptr) << "the rock is gone";
  EXPECT_FALSE(shards[0]->IsBlocked());
  EXPECT_EQ(shards[0]->transform().parent(), nullptr) << "the shard stays when its rock goes";
}

TEST_F(CrystalChainTest, APartPedestalTakesOnlyAShard) {
  BreakRock(0);
  EXPECT_FALSE(pedestals[0]->TryUseItemHandPlayer(hand)) << "the pick axe is no shard";
  EXPECT_EQ(hand->GetItemInHand(), pickAxe);
  // Empties the hand, so the next refusal is about an empty hand and not about the pick axe.
  hand->ThrowItem();
  world.Step();
  EXPECT_FALSE(pedestals[0]->TryUseItemHandPlayer(hand)) << "nothing in the hand";
  SetShard(0, 0);
  EXPECT_EQ(hand->GetItemInHand(), nullptr);
  EXPECT_TRUE(shards[0]->ItemStayInPlace());
  EXPECT_FALSE(pedestals[1]->IsTakingItem());
}

TEST_F(CrystalChainTest, TheRitualGrowsTheBlueCrystalOnceAllThreeShardsAreSetEvenThoseSetBeforeItWoke) {
  for (int i = 0; i < 3; ++i) BreakRock(i);
  // Reached from outside the ritual's volume: set before the ritual wakes.
  SetShard(2, 0);
  // The trigger is told directly that the player has entered, so no walk is needed. The ritual now
  // has to count the shard that was already in place.
  ritualTrigger->PlayerInTrigger(*brain);
  world.Step();
  SetShard(0, 1);
  EXPECT_FALSE(blue->IsGrowing()) << "two of three";
  EXPECT_FALSE(blue->TryUseItemHandPlayer(hand)) << "nothing to take yet";
  // Shards 2, 0 and 1 end up on pedestals 0, 1 and 2, so none sits on the one with its own number,
  // and the third still starts the growth.
  SetShard(1, 2);
  EXPECT_TRUE(blue->IsGrowing());
  world.Step();
  EXPECT_TRUE(blue->IsBlocked()) << "it cannot be taken while it grows";
  // Four seconds outlast the growth, after which the ritual removes itself and leaves the crystal
  // at its grown height.
  world.StepSeconds(4);
  EXPECT_FALSE(blue->IsGrowing());
  EXPECT_FALSE(blue->IsBlocked()) << "grown, it can be taken";
  EXPECT_NEAR(blue->transform().position().y, Anchor("BlueCrystalGrown").y, 0.05f);
  EXPECT_EQ(Find<CrystalRitualController>("Underground/Ritual"), nullptr) << "the ritual is over";
}

TEST_F(CrystalChainTest, TheBlueCrystalOnItsPedestalLiftsTheGridAndOpensTheCatsWay) {
  // Checked before anything moves, so that the same question answered with yes at the end shows
  // the grid's effect.
  EXPECT_FALSE(CanWalk("GridWatch", "GridFront")) << "the grid is shut";
  for (int i = 0; i < 3; ++i) BreakRock(i);
  ritualTrigger->PlayerInTrigger(*brain);
  world.Step();
  for (int i = 0; i < 3; ++i) SetShard(i, i);
  world.StepSeconds(4);
  auto* bluePedestal = Find<CrystalPedestalTaker>("Underground/BluePedestal");
  ASSERT_NE(bluePedestal, nullptr);
  // The last shard has just left the hand, so the pedestal is tried with nothing to give it.
  EXPECT_FALSE(bluePedestal->TryUseItemHandPlayer(hand)) << "it asks for the blue crystal";
  Hold(*blue);
  EXPECT_TRUE(bluePedestal->TryUseItemHandPlayer(hand));
  world.Step();
  // One frame after the crystal is placed the grid is moving but has not arrived; the next four
  // seconds carry it to its open height.
  EXPECT_TRUE(grid->IsProcess());
  world.StepSeconds(4);
  EXPECT_TRUE(grid->IsOpen());
  EXPECT_NEAR(grid->transform().position().y, Anchor("GridOpen").y, 0.05f);
  world.Step();
  EXPECT_TRUE(CanWalk("GridWatch", "GridFront")) << "lifted, the grid lets the cat through";
}

TEST_F(CrystalChainTest, TheRopeOnItsPostTearsForTheCatOnlyAndThrowsTheBlueCrystalDownAsTheGridShuts) {
  GameSessionData::CurrentValueDifficulty = GameSessionData::GhostMode;  // the cat answers its call but never pounces
  for (int i = 0; i < 3; ++i) BreakRock(i);
  ritualTrigger->PlayerInTrigger(*brain);
  world.Step();
  for (int i = 0; i < 3; ++i) SetShard(i, i);
  world.StepSeconds(4);
  auto* post = Find<RopePedestalTaker>("Underground/RopePost");
  ASSERT_NE(post, nullptr);
  auto* rope = Find<RopeItem>("Underground/CoiledRope");
  Hold(*rope);
  // The rope is already in the hand, so what holds the player back is the disabled collider of the
  // post and not a missing item.
  EXPECT_FALSE(post->GetComponent<np::Collider>()->enabled()) << "the post waits for the blue crystal";
  Hold(*blue);
  ASSERT_TRUE(Find<CrystalPedestalTaker>("Underground/BluePedestal")->TryUseItemHandPlayer(hand));
  world.StepSeconds(4);
  ASSERT_TRUE(grid->IsOpen());
  auto* cat = world.activeScene().Find("Enemies/UndergroundCat/Cat")->GetComponent<CatEmemy>();
  ASSERT_NE(cat, nullptr);
  cat->ActivateCat();
  world.Step();
  // Taking the blue crystal replaced the rope in the hand, so the rope is fetched again now that
  // the post can be used.
  Hold(*rope);
  ASSERT_TRUE(post->TryUseItemHandPlayer(hand));
  world.Step();
  EXPECT_EQ(hand->GetItemInHand(), nullptr) << "the rope is tied";
  TautRope* taut = post->TautRopeMade();
  ASSERT_NE(taut, nullptr);
  // A point 1.2 along the rope's own x axis, turned into world coordinates, so it lies on the rope
  // whichever way the rope runs.
  const np::Vec3 at = taut->transform().TransformPoint(np::Vec3(1.2f, 0, 0));
  // The player walks through it: nothing.
  PlacePlayerAt(at - np::Vec3(0, 0.5f, 0));
  world.StepSeconds(0.5);
  EXPECT_NE(post->TautRopeMade(), nullptr);
  // The cat called to it runs into it: it tears, the blue crystal falls and the grid shuts.
  PlacePlayerAt(Anchor("RopePostFront"));
  // The wait is bounded at 1200 frames, so a cat that does not come fails the test and does not
  // hang it.
  ASSERT_TRUE(world.StepUntil([&] { return post->TautRopeMade() == nullptr; }, 60 * 20)) << "the cat tears the rope";
  EXPECT_TRUE(Find<ObjectMover>("Underground/Grid")->IsProcess()) << "the grid comes down";
  world.StepSeconds(8);
  world.StepSeconds(1);
  // The mover component has gone while the grid object remains, which is why the height below is
  // read from the object itself.
  EXPECT_EQ(Find<ObjectMover>("Underground/Grid"), nullptr) << "shut again, the grid moves no more";
  EXPECT_NEAR(world.activeScene().Find("Underground/Grid")->transform().position().y, Anchor("Grid").y, 0.05f);
  EXPECT_FALSE(CanWalk("GridWatch", "GridFront")) << "the way is shut again";
  EXPECT_EQ(Find<BlueCrystalItem>("BlueCrystal"), nullptr) << "shattered";
  EXPECT_TRUE(world.activeScene().Find("Enemies/UndergroundCat/Route/WestHall")->GetComponent<PatrolPoint>()->PointIsAvailable())
      << "the cat's route has changed";
  EXPECT_EQ(brain->GetComponent<RespawnerPlayer>()->RespawnPosition(), world.activeScene().Find("Underground/RitualRespawn"))
      << "a death no longer puts the player outside the shut grid";
}

TEST_F(CrystalChainTest, TheClawsRockKillsTheCatAndTheBlackCrystalOnItsPedestalLoadsTheMissionsEnding) {
  struct Case {
    MissionType mission;
    const char* ending;
  };
  for (const Case c : {Case{MissionType::Halloween, "UndergroundFinalScene7"}, Case{MissionType::XMas2, "UndergroundFinalSceneXMas2_8"}}) {
    SCOPED_TRACE(c.ending);
    // The first round ends in another scene, so the house is loaded afresh and every pointer of
    // the fixture renewed before the second mission.
    if (c.mission == MissionType::XMas2) SetUp();
    world.activeScene().Find("Days/Day4/Portal")->GetComponent<UndergroundPortalController>()->LaunchMission(c.mission);
    world.Step();
    auto* cat = world.activeScene().Find("Enemies/UndergroundCat/Cat")->GetComponent<CatEmemy>();
    // Kept as an object because it is still inactive; its component is fetched once the cat is
    // dead.
    np::GameObject* black = world.activeScene().Find("Underground/BlackCrystal");
    ASSERT_TRUE(cat && black);
    EXPECT_FALSE(black->activeSelf()) << "hidden while the cat lives";
    auto* button = Find<Game3DButton>("Underground/ClawButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->TryUseItemHandPlayer(hand));
    ASSERT_TRUE(world.StepUntil([&] { return world.activeScene().Find("Underground/MainCrystal") == nullptr; }, 60 * 5))
        << "the claw's rock smashes the main crystal";
    EXPECT_TRUE(cat->IsKilled());
    ASSERT_TRUE(black->activeSelf()) << "shown once the cat is dead";
    auto* crystal = black->GetComponent<BlackCrystalItem>();
    EXPECT_FALSE(crystal->IsBlocked());
    Hold(*crystal);
    ASSERT_TRUE(Find<BlackCrystalPedestalTaker>("Underground/BlackPedestal")->TryUseItemHandPlayer(hand));
    // Once the ending has loaded, the house and everything found in it are gone, so this wait is
    // the last use of them in a round.
    ASSERT_TRUE(world.StepUntil([&] { return np::SceneManager::Get().activeSceneName() == c.ending; }, 60 * 20))
        << "the hatch opens and the ending loads";
  }
}

}  // namespace
}  // namespace nightpaw
