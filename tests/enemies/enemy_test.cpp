// The enemy cat on a small scene: what it sees, how long it follows, alarms, ghost mode, the
// attack and the return to its route, and the profiles' effect on the same chase.
#include <gtest/gtest.h>

#include "enemies/alarms.hpp"
#include "enemies/cat_enemy.hpp"
#include "enemies/patrol.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "enemy_scene.hpp"
#include "items/breaking/explosion.hpp"
#include "player/live_player.hpp"
#include "player/noise.hpp"

namespace nightpaw {
namespace {

using test::EnemyTest;

struct SightCase {
  const char* name;
  float playerX, playerZ;  // the player
  float catX, catZ, yaw;   // the cat and where it faces
  float distanceSqrt;      // < 0: the real squared distance
  bool alarmRadius;        // the widened radius of a chase is in force
  bool seen;
  bool canHide;
};

TEST_F(EnemyTest, SightFollowsRadiusAngleInSightDistanceAndTheRay) {
  Start();
  const float inSight = cat->InSightDistance();  // 3 m on normal
  ASSERT_FLOAT_EQ(inSight, 3.0f);
  const SightCase cases[] = {
      // Behind the cat (it faces -z, the player is at +z).
      {"behind, slightly closer than the in-sight distance", 0, 2.9f, 0, 0, 0, -1, false, true, false},
      {"behind, exactly at the in-sight distance", 0, 3, 0, 0, 0, 9.0f, false, false, true},
      // In front (yaw 180: it faces +z).
      {"in front, exactly at the in-sight distance", 0, 3, 0, 0, 180, 9.0f, false, true, true},
      {"in front, within the half-angle, 6 m", 2, 5, 0, 0, 180, -1, false, true, true},
      {"in front, outside the half-angle, 6 m", 6, 1, 0, 0, 180, -1, false, false, true},
      {"in front but behind the wall", 0, -13, 0, -6, 0, -1, false, false, true},
      {"farther than the vision radius during a chase", 0, 9.5f, 0, 0, 180, -1, true, false, true},
  };
  for (const SightCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlacePlayer(c.playerX, c.playerZ);
    PlaceCat(c.catX, c.catZ, c.yaw);
    world.Step();
    const float d2 = c.distanceSqrt < 0 ? DistanceSqrt() : c.distanceSqrt;
    state->SetCanHidePlayer(true);
    EXPECT_EQ(cat->CanSeePlayerAt(PlayerAt(), d2), c.seen);
    EXPECT_EQ(state->CanHidePlayer(), c.canHide);
    (void)c.alarmRadius;  // the ray's length is the vision radius whatever the radius in force
  }
}

TEST_F(EnemyTest, ASightingStartsAChaseThatFollowsThePlayersRealPositionForTheInSightDuration) {
  Start();
  PlacePlayer(0, -3);
  PlaceCat(0, 0, 0);  // 3 m in front of it, in the half-angle
  cat->ActivateCat();
  world.Step();
  ASSERT_TRUE(cat->IsChasing());
  EXPECT_FLOAT_EQ(cat->Agent()->speed(), cat->SpeedRun());
  // Out of sight behind the wall: it keeps following where the player really is.
  PlacePlayer(0, -13);
  world.Step();
  EXPECT_FALSE(cat->SawPlayerThisFrame());
  EXPECT_TRUE(cat->IsChasing());
  EXPECT_LT(glm::length(cat->Agent()->destination() - PlayerAt()), 0.6f);
  PlacePlayer(1.5f, -13);
  EXPECT_TRUE(cat->IsChasing());
  EXPECT_LT(glm::length(cat->Agent()->destination() - PlayerAt()), 0.6f) << "the new place, not the last seen one";
  world.StepSeconds(1.0);  // the normal profile's 1 s without sight
  EXPECT_FALSE(cat->IsChasing());
  EXPECT_FLOAT_EQ(cat->Agent()->speed(), cat->SpeedWalk());
  EXPECT_TRUE(state->CanHidePlayer());
}

TEST_F(EnemyTest, HidingEndsTheChaseAtOnce) {
  Start();
  PlacePlayer(0, -4);
  PlaceCat(0, 0, 0);
  cat->ActivateCat();
  world.Step();
  ASSERT_TRUE(cat->IsChasing());
  state->OnHidePlayer(true);
  world.Step();
  EXPECT_FALSE(cat->IsChasing());
}

TEST_F(EnemyTest, TheAttackKillsThePlayerAndTheRespawnSendsTheCatToTheStartOfItsRoute) {
  Start();
  auto* live = brain->LivePlayer();
  const int lives = live->CurrentLiveCount();
  PounceFromAMetre();
  ASSERT_TRUE(cat->IsAttackState());
  EXPECT_TRUE(brain->IsEnemyAttackState());
  ASSERT_TRUE(world.StepUntil([&] { return live->CurrentLiveCount() == lives - 1; }, 120));
  ASSERT_TRUE(world.StepUntil([&] { return !cat->IsAttackState(); }, 60 * 20)) << "no respawn";
  const np::Vec3 spawn = Find<PatrolPoint>("Route/P0")->Coord();
  EXPECT_LT(glm::length(cat->transform().position() - spawn), 0.3f);
}

// This cat has no body, so no clip calls AttackEnd: the guard lands the pounce and says why.
TEST_F(EnemyTest, WithoutTheClipsHitEventTheGuardLandsThePounceAndLogsIt) {
  Start();
  auto* live = brain->LivePlayer();
  const int lives = live->CurrentLiveCount();
  PounceFromAMetre();
  ASSERT_TRUE(cat->IsAttackState()) << "a player a metre away is pounced on";
  world.StepSeconds(cat->_attackHitDelay - 0.1f);
  EXPECT_EQ(live->CurrentLiveCount(), lives) << "not before the guard's time";
  EXPECT_FALSE(np::Log::Contains("hit event did not come"));
  ASSERT_TRUE(world.StepUntil([&] { return live->CurrentLiveCount() == lives - 1; }, 30));
  EXPECT_TRUE(np::Log::Contains("hit event did not come", np::LogLevel::Warning));
}

TEST_F(EnemyTest, AStrayAttackEndOutsideAPounceDoesNothing) {
  Start();
  auto* live = brain->LivePlayer();
  const int lives = live->CurrentLiveCount();
  PlacePlayer(9, 9);
  cat->ActivateCat();
  world.Step();
  cat->AttackEnd();
  world.StepSeconds(1);
  EXPECT_EQ(live->CurrentLiveCount(), lives);
  EXPECT_TRUE(state->PlayerInGame());
}

TEST_F(EnemyTest, ASecondAlarmFromTheFirstSourceIsIgnoredWhileAnsweredAndAnotherSourceRedirects) {
  Start();
  PlacePlayer(9, 9);
  PlaceCat(-8, -6, 0);
  cat->ActivateCat();
  world.Step();
  ASSERT_TRUE(world.StepUntil([&] { return !cat->IsLookAround(); }, 120)) << "the look-around at the start of the route";
  auto* a = Find<CatAlarmer>("AlarmA");
  auto* b = Find<CatAlarmer>("AlarmB");
  a->CallEnemy();
  ASSERT_TRUE(cat->IsAlarm());
  EXPECT_FALSE(cat->IsLookAround());
  EXPECT_LT(glm::length(cat->CurrentPatrolPoint() - np::Vec3(6, 0, -6)), 1e-3f);
  np::GameObject* elsewhere = world.CreateObject("elsewhere");
  elsewhere->transform().SetPosition(np::Vec3(-6, 0, -2));
  a->SetAlarmPosition(elsewhere);
  a->CallEnemy();
  EXPECT_LT(glm::length(cat->CurrentPatrolPoint() - np::Vec3(6, 0, -6)), 1e-3f) << "the same source again";
  b->CallEnemy();
  EXPECT_LT(glm::length(cat->CurrentPatrolPoint() - np::Vec3(-6, 0, 8)), 1e-3f) << "another source";
  // It walks there and looks around on arrival.
  ASSERT_TRUE(world.StepUntil([&] { return cat->IsLookAround(); }, 60 * 20));
  EXPECT_LT(glm::length(cat->transform().position() - np::Vec3(-6, 0, 8)), 0.6f);
}

// A blast that names the cat among its listeners sends it to the blast's alarm point.
TEST_F(EnemyTest, ABlastSendsTheCatsItNamesToItsAlarmPoint) {
  Start();
  PlacePlayer(9, 9);
  PlaceCat(-8, -6, 0);
  cat->ActivateCat();
  world.Step();
  ASSERT_TRUE(world.StepUntil([&] { return !cat->IsLookAround(); }, 120)) << "the look-around at the start of the route";
  np::GameObject* point = world.CreateObject("BlastAlarmPoint");
  point->transform().SetPosition(np::Vec3(-6, 0, -2));
  auto* blast = world.CreateObject("Blast")->AddComponent<BlastEffects>();
  blast->_alarmPoint = point;
  blast->_alarmListeners.emplace_back(cat);
  blast->RunBlast();
  EXPECT_TRUE(cat->IsAlarm());
  EXPECT_LT(glm::length(cat->CurrentPatrolPoint() - np::Vec3(-6, 0, -2)), 1e-3f);
}

TEST_F(EnemyTest, ANoiseWithinItsRadiusSendsTheCatThere) {
  Start();
  PlacePlayer(9, 9);
  PlaceCat(-8, -6, 0);
  cat->ActivateCat();
  world.Step();
  // Not while it looks around at the start of its route.
  PlayerNoise::Make(np::Vec3(-6, 0, -2), 5);
  EXPECT_FALSE(cat->IsAlarm());
  ASSERT_TRUE(world.StepUntil([&] { return !cat->IsLookAround(); }, 120));
  PlayerNoise::Make(np::Vec3(6, 0, 8), 5);  // 20 m away: unheard
  EXPECT_FALSE(cat->IsAlarm());
  PlayerNoise::Make(np::Vec3(-6, 0, -2), 5);
  EXPECT_TRUE(cat->IsAlarm());
  EXPECT_LT(glm::length(cat->CurrentPatrolPoint() - np::Vec3(-6, 0, -2)), 1e-3f);
}

TEST_F(EnemyTest, OnGhostItNeverChasesOrAttacksButStillAnswersAlarms) {
  Start(GameSessionData::GhostMode);
  ASSERT_TRUE(cat->IsGhost());
  PlacePlayer(0, -1);
  PlaceCat(0, 0, 0);
  cat->ActivateCat();
  world.StepSeconds(2);
  EXPECT_FALSE(cat->IsChasing());
  EXPECT_FALSE(cat->IsAttackState());
  EXPECT_FALSE(brain->IsEnemyAttackState());
  EXPECT_TRUE(state->PlayerInGame());
  Find<CatAlarmer>("AlarmB")->CallEnemy();
  EXPECT_TRUE(cat->IsAlarm());
}

TEST_F(EnemyTest, AnEmptyRouteLeavesTheCatWhereItStands) {
  Start();
  Find<CatEnemyPatrolPointController>("Route")->_patrolPoints.clear();
  PlacePlayer(9, 9);
  PlaceCat(-3, -3, 0);
  cat->ActivateCat();
  world.StepSeconds(2);
  EXPECT_LT(glm::length(cat->transform().position() - np::Vec3(-3, 0, -3)), 0.3f);
}

// The same chase on two profiles: the player stands 5 m in front of the cat.
class EnemyProfilesTest : public EnemyTest {
 protected:
  // Seconds until the cat reaches the player who stands `distance` m in front of it (or 99).
  double ChaseTime(float distance) {
    PlacePlayer(0, -distance);
    PlaceCat(0, 0, 0);
    cat->ActivateCat();
    const double start = world.time().time;
    if (!world.StepUntil([&] { return cat->IsAttackState(); }, 60 * 10)) return 99;
    return world.time().time - start;
  }
};

TEST_F(EnemyProfilesTest, OnEasyTheCatIsSlowerAndSeesLessThanOnHard) {
  Start(GameSessionData::EasyMode);
  const float easyRadius = cat->RadiusVision();
  const float easySpeedWalk = cat->Agent()->speed();
  const double easy = ChaseTime(5);
  Start(GameSessionData::HardMode);
  const float hardRadius = cat->RadiusVision();
  const float hardSpeedWalk = cat->Agent()->speed();
  const double hard = ChaseTime(5);
  EXPECT_LT(easyRadius, hardRadius);
  EXPECT_LT(easySpeedWalk, hardSpeedWalk) << "the walking speed comes from the profile";
  EXPECT_LT(hard, 99);
  EXPECT_LT(easy, 99);
  EXPECT_LT(hard, easy) << "the hard cat runs faster";
}

// 7 m: beyond the easy radius (6 m), within the hard one (10 m).
TEST_F(EnemyProfilesTest, APlayerSevenMetresAwayIsSeenOnHardAndNotOnEasy) {
  for (int mode : {GameSessionData::EasyMode, GameSessionData::HardMode}) {
    SCOPED_TRACE(mode);
    Start(mode);
    PlacePlayer(0, -7);
    PlaceCat(0, 0, 0);
    cat->ActivateCat();
    world.Step();
    EXPECT_EQ(cat->IsChasing(), mode == GameSessionData::HardMode);
  }
}

}  // namespace
}  // namespace nightpaw
