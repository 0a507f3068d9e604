// The house cat in the real house on day 3, normal mode: woken on the cellar stairs, it sees the
// player in the hall and gives chase; the player hides in the hall wardrobe and is lost. Then it
// catches the player three times: a life each time, a respawn at the bed, and on the last life the
// nightmare scene that the days manager chooses.
#include <gtest/gtest.h>

#include "days/days_manager.hpp"
#include "enemies/cat_enemy.hpp"
#include "enemies/patrol.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/render/camera.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/scene_manager.hpp"
#include "items/core/item_interfaces.hpp"
#include "items/doors/door.hpp"
#include "items/doors/wardrobe.hpp"
#include "items/hand/hand_player.hpp"
#include "player/fps_controller_player.hpp"
#include "player/live_player.hpp"
#include "player/player_parts.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class HouseEnemyTest : public test::GameTest {
 protected:
  void Start(int day = 3) {
    reloads = respawns = 0;
    GameSessionData::CurrentDay = day;
    GameSessionData::CurrentValueDifficulty = GameSessionData::NormalMode;
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.Step();
    brain = world.activeScene().Find("Player")->GetComponent<BrainPlayer>();
    state = brain->GetComponent<StatePlayer>();
    fps = brain->GetFPSControllerPlayer();
    hand = brain->GetComponent<HandPlayer>();
    live = brain->LivePlayer();
    brain->PlayerReload.Subscribe([this] { ++reloads; });
    brain->PlayerRespawn.Subscribe([this] { ++respawns; });
    ASSERT_TRUE(world.StepUntil([&] { return reloads == 1; }, 60 * 30)) << "the first wake-up";
    np::GameObject* g = world.activeScene().Find("Enemies/HouseCat/Cat");
    ASSERT_NE(g, nullptr);
    cat = g->GetComponent<CatEmemy>();
    ASSERT_NE(cat, nullptr);
  }
  np::Vec3 Anchor(const std::string& path) { return world.activeScene().Find(path)->transform().position(); }
  void PlacePlayerAt(np::Vec3 p) {
    np::GameObject* marker = world.CreateObject("marker");
    marker->transform().SetPosition(p + np::Vec3(0, 0.05f, 0));
    fps->PortingPlayer(marker, true);
    np::Destroy(marker);
    world.Step();
  }
  // The cat stands at `p` facing `towards`.
  void PlaceCat(np::Vec3 p, np::Vec3 towards) {
    cat->Agent()->Warp(p);
    np::Vec3 d = towards - p;
    d.y = 0;
    cat->transform().SetPositionAndRotation(cat->transform().position(), np::LookRotation(glm::normalize(d)));
  }
  // The last day: the green cat, its corridor point behind the bricked wall, and the bomb set at it.
  struct LastDay {
    CatEmemy* green = nullptr;
    PatrolPoint* corridor = nullptr;
    IEffectorUser* bomb = nullptr;
  };
  LastDay StartTheLastDay() {
    Start(4);
    LastDay d;
    d.green = world.activeScene().Find("Enemies/GreenCat/Cat")->GetComponent<CatEmemy>();
    d.corridor = world.activeScene().Find("Enemies/GreenCat/Route/Corridor")->GetComponent<PatrolPoint>();
    d.bomb = world.activeScene().Find("BoilerCorridor/BombPlace")->GetComponent<IEffectorUser>();
    EXPECT_NE(d.green, nullptr);
    EXPECT_NE(d.bomb, nullptr);
    return d;
  }
  // Wakes the house cat as the player does, by going down the cellar stairs.
  void WakeTheCat() {
    PlacePlayerAt(Anchor("House/CellarStairs/Anchors/EnemyTrigger"));
    ASSERT_TRUE(world.StepUntil([&] { return cat->CatCanChasePlayer(); }, 60 * 20)) << "the cat never woke";
  }

  BrainPlayer* brain = nullptr;
  StatePlayer* state = nullptr;
  FPSControllerPlayer* fps = nullptr;
  HandPlayer* hand = nullptr;
  LivePlayer* live = nullptr;
  CatEmemy* cat = nullptr;
  int reloads = 0;
  int respawns = 0;
};

TEST_F(HouseEnemyTest, SeenInTheHallChasedHiddenInTheWardrobeAndLost) {
  Start();
  WakeTheCat();
  const np::Vec3 outside = Anchor("House/Hallway/Anchors/WardrobeOutside");
  PlacePlayerAt(outside);
  PlaceCat(Anchor("House/Hallway/Anchors/Patrol0"), outside);  // 5 m down the hall
  ASSERT_TRUE(world.StepUntil([&] { return cat->IsChasing(); }, 30)) << "it sees the player";
  auto* wing = world.activeScene().Find("Hallway/Wardrobe/WingLeft")->GetComponent<TwinDoorHiderWardrobe>();
  ASSERT_TRUE(wing->TryUseItemHandPlayer(hand));
  ASSERT_TRUE(world.StepUntil([&] { return state->PlayerInsideShelter(); }, 120)) << "hidden once the wardrobe stands open";
  EXPECT_FALSE(cat->IsAttackState());
  // The cat stands still while the player walks in (the player is out of play), and has lost
  // them once the door has closed behind them.
  ASSERT_TRUE(world.StepUntil([&] { return !wing->DoorIsOpenState() && state->PlayerInGame(); }, 300));
  world.Step();
  EXPECT_FALSE(cat->IsChasing()) << "it lost the player";
  const int lives = live->CurrentLiveCount();
  world.StepSeconds(6);
  EXPECT_FALSE(cat->IsAttackState());
  EXPECT_EQ(live->CurrentLiveCount(), lives);
  EXPECT_FALSE(state->IsVisiblePlayer());
  EXPECT_NEAR(state->transform().position().x, 8.6f, 0.3f) << "inside the wardrobe";
}

TEST_F(HouseEnemyTest, ThePounceLandsAtTheAttackClipsHitFrame) {
  Start();
  WakeTheCat();
  const np::Vec3 hall = Anchor("House/Hallway/Anchors/Patrol1");
  PlacePlayerAt(hall);
  PlaceCat(hall + np::Vec3(0, 0, 2.5f), hall);
  const int lives = live->CurrentLiveCount();
  ASSERT_TRUE(world.StepUntil([&] { return cat->IsAttackState(); }, 120)) << "it pounces";
  np::Log::Clear();
  const double began = world.time().time;
  auto* anim = cat->GetComponentInChildren<np::Animator>();
  ASSERT_NE(anim, nullptr);
  ASSERT_TRUE(world.StepUntil([&] { return live->CurrentLiveCount() < lives; }, 120));
  EXPECT_EQ(anim->GetCurrentStateName(), "Attack") << "the body plays the pounce";
  // The clip's event sits at 0.42 s of the pounce; the guard would wait 1.5 s.
  EXPECT_LT(world.time().time - began, 0.7);
  EXPECT_FALSE(np::Log::Contains("hit event did not come")) << "the clip's event, not the guard";
}

// The bed's frame stands 0.28 m above the floor: only a player lying flat gets under it.
TEST_F(HouseEnemyTest, UnderTheBedOnlyLyingFlatTheCrawlingPlayerIsHiddenAndGetsBackUpOutside) {
  Start();
  auto* capsule = brain->GetComponent<np::CharacterController>();
  const np::Vec3 side = Anchor("House/Bedroom/Anchors/BedSide");
  const float floor = side.y;
  auto crawl = [&](float dx) {
    for (int i = 0; i < 60; ++i) {
      capsule->Move(np::Vec3(dx / 60, 0, 0));
      world.Step();
    }
  };
  auto eyesAboveFloor = [&] { return brain->GetComponentInChildren<np::Camera>()->transform().position().y - floor; };
  PlacePlayerAt(side);
  crawl(-1.5f);
  EXPECT_GT(state->transform().position().x, 2.1f) << "upright, the frame stops the body at the bed's side";
  EXPECT_FALSE(fps->IsLying());
  fps->Crounch();
  ASSERT_TRUE(fps->IsCrounch());
  crawl(-1.5f);
  ASSERT_TRUE(fps->IsLying()) << "crouching by the bed, the player lies down";
  EXPECT_LT(state->transform().position().x, 1.3f) << "and crawls under it";
  EXPECT_LT(eyesAboveFloor(), 0.28f) << "the eyes under the frame";
  EXPECT_FALSE(state->IsVisiblePlayer());
  EXPECT_TRUE(state->PlayerInsideShelter());
  fps->UnCrounch();
  fps->Crounch();
  EXPECT_TRUE(fps->IsLying()) << "no standing up under the bed";
  crawl(1.8f);
  EXPECT_FALSE(fps->IsLying()) << "out from under it, back to a crouch";
  EXPECT_TRUE(fps->IsCrounch());
  EXPECT_TRUE(state->IsVisiblePlayer());
  EXPECT_FALSE(state->PlayerInsideShelter());
  EXPECT_GT(eyesAboveFloor(), 0.8f);
  fps->UnCrounch();
  EXPECT_FALSE(fps->IsCrounch());
}

// The sight ray aims at the middle of the body as it is: lying flat at the bed's edge (not yet
// under it) the player is seen, hidden under it he is not.
TEST_F(HouseEnemyTest, APlayerLyingAtTheBedsEdgeIsSeenAndUnderTheBedIsNot) {
  Start();
  auto* capsule = brain->GetComponent<np::CharacterController>();
  const np::Vec3 side = Anchor("House/Bedroom/Anchors/BedSide");
  auto crawlTo = [&](float x) {
    for (int i = 0; i < 120 && state->transform().position().x > x; ++i) {
      capsule->Move(np::Vec3(-0.02f, 0, 0));
      world.Step();
    }
  };
  PlacePlayerAt(side);
  fps->Crounch();
  crawlTo(1.95f);
  ASSERT_TRUE(fps->IsLying());
  ASSERT_TRUE(state->IsVisiblePlayer()) << "at the edge, not under the frame yet";
  const np::Vec3 eyesOn(3.6f, side.y, 7.3f);
  cat->transform().SetPositionAndRotation(eyesOn, np::LookRotation(np::Vec3(-1, 0, 0)));
  const np::Vec3 player = state->transform().position();
  const np::Vec3 d = player - eyesOn;
  EXPECT_TRUE(cat->CanSeePlayerAt(player, glm::dot(d, d))) << "the ray finds the body on the floor";
  crawlTo(1.2f);
  EXPECT_FALSE(state->IsVisiblePlayer()) << "hidden under the bed";
}

// The stairs turn back over the hall below them; the cat climbs them all the same. From the living
// room beneath the bedroom its way first leads off to the foot of the stairs, away from the bedroom
// as the crow flies: that is still on its way, not a place it gets no nearer to.
TEST_F(HouseEnemyTest, AnAlarmInTheBedroomBringsItUpTheStairs) {
  const struct {
    const char* from;
    bool warp;
  } cases[] = {{"House/Kitchen/Anchors/Patrol1", false}, {"House/LivingRoom/Anchors/Patrol1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    Start();
    WakeTheCat();
    PlacePlayerAt(Anchor("House/Kitchen/Anchors/Patrol1"));
    if (c.warp) cat->Agent()->Warp(Anchor(c.from));
    world.Step();
    np::Log::Clear();
    const np::Vec3 bedroom = Anchor("House/Bedroom/Anchors/PetPoint");
    cat->Alarm(bedroom, nullptr);
    ASSERT_TRUE(cat->IsAlarm());
    ASSERT_TRUE(world.StepUntil([&] { return cat->transform().position().y > bedroom.y - 0.3f; }, 60 * 30)) << "stalled downstairs";
    ASSERT_TRUE(world.StepUntil([&] { return glm::length(cat->transform().position() - bedroom) < 0.6f; }, 60 * 10));
    EXPECT_FALSE(np::Log::Contains("it looks about where it stands"));
  }
}

// A place it gets no nearer to (here its legs are stopped) would hold it for good: it gives up,
// looks about and walks its route again.
TEST_F(HouseEnemyTest, AnAlarmItGetsNoNearerToIsGivenUpAndTheRouteWalkedAgain) {
  Start();
  WakeTheCat();
  PlacePlayerAt(Anchor("House/Kitchen/Anchors/Patrol1"));
  cat->Alarm(Anchor("House/Bedroom/Anchors/PetPoint"), nullptr);
  ASSERT_TRUE(cat->IsAlarm());
  const float speed = cat->Agent()->speed();
  cat->Agent()->SetSpeed(0);
  world.StepSeconds(cat->_stalledGiveUpTime - 1);
  EXPECT_TRUE(cat->IsAlarm()) << "not before its time";
  ASSERT_TRUE(world.StepUntil([&] { return !cat->IsAlarm(); }, 60 * 5)) << "it stays on the alarm for good";
  EXPECT_TRUE(np::Log::Contains("it looks about where it stands"));
  cat->Agent()->SetSpeed(speed);
  const np::Vec3 given = cat->transform().position();
  world.StepSeconds(8);
  EXPECT_FALSE(cat->IsAlarm());
  EXPECT_GT(glm::length(cat->transform().position() - given), 1.0f) << "off along its route";
}

TEST_F(HouseEnemyTest, TheBoardsAcrossTheCellarRoomDoorwayComeAwayAsTheHouseCatWakes) {
  Start();
  ASSERT_NE(world.activeScene().Find("Days/Day3/CellarBoards"), nullptr) << "boarded up on the third morning";
  WakeTheCat();
  EXPECT_EQ(world.activeScene().Find("Days/Day3/CellarBoards"), nullptr);
  ASSERT_TRUE(world.StepUntil([&] { return cat->transform().position().y > -0.5f; }, 60 * 30)) << "out of the cellar";
}

// On the last day the bomb on the boiler corridor's wall opens the green cat's corridor point and
// calls it there.
TEST_F(HouseEnemyTest, TheBlastOpensTheGreenCatsCorridorPointAndCallsItThere) {
  const auto [green, corridor, bomb] = StartTheLastDay();
  ASSERT_NE(green, nullptr);
  ASSERT_NE(bomb, nullptr);
  EXPECT_FALSE(corridor->PointIsAvailable()) << "shut until the wall is blown";
  green->ActivateCat();
  // Already on the corridor side of the wall, 1.5 m from the point.
  green->Agent()->Warp(corridor->Coord() + np::Vec3(0, 0, 1.5f));
  world.Step();
  bomb->EffectorRun.Raise();
  world.Step();
  EXPECT_TRUE(corridor->PointIsAvailable());
  EXPECT_TRUE(green->IsAlarm()) << "called to the corridor";
  EXPECT_LT(glm::length(green->CurrentPatrolPoint() - corridor->Coord()), 0.01f);
}

// The blast calls the green cat from where it woke in the cellar room to the corridor behind the
// blown wall, through the room doors on its way, open or shut: it pushes shut ones open.
TEST_F(HouseEnemyTest, TheBlastCallsTheGreenCatFromTheCellarRoomThroughTheDoorsOnItsWay) {
  for (const bool shut : {false, true}) {
    SCOPED_TRACE(shut ? "the doors shut" : "the doors as the day leaves them");
    const auto [green, corridor, bomb] = StartTheLastDay();
    ASSERT_NE(green, nullptr);
    ASSERT_NE(bomb, nullptr);
    std::vector<RoomDoorRotation*> doors;
    for (const char* path : {"CellarRoom/DoorCellarStairs", "BoilerCorridor/DoorCellarStairs"})
      doors.push_back(world.activeScene().Find(path)->GetComponent<RoomDoorRotation>());
    for (RoomDoorRotation* door : doors) {
      ASSERT_NE(door, nullptr);
      if (shut) door->CloseDoor();
    }
    world.StepSeconds(2);
    for (RoomDoorRotation* door : doors) EXPECT_EQ(door->DoorIsOpenState(), !shut);
    green->ActivateCat();
    world.Step();
    bomb->EffectorRun.Raise();
    world.Step();
    ASSERT_TRUE(corridor->PointIsAvailable());
    ASSERT_TRUE(green->IsAlarm()) << "called to the corridor";
    EXPECT_LT(glm::length(green->CurrentPatrolPoint() - corridor->Coord()), 0.01f);
    const np::Vec3 goal = corridor->Coord();
    auto* cat = green;  // a lambda may not capture a structured binding everywhere
    ASSERT_TRUE(world.StepUntil([&] { return glm::length(cat->transform().position() - goal) < 0.6f; }, 60 * 40))
        << "it never got there; it stands at " << green->transform().position().x << ", " << green->transform().position().y << ", "
        << green->transform().position().z;
    for (RoomDoorRotation* door : doors) EXPECT_TRUE(door->DoorIsOpenState()) << "pushed open on its way";
  }
}

// A shut door bars an alarm only where the cat may not open it (the bedroom's) or where nothing
// but a noise calls it: the player's steps do not carry through a shut door.
TEST_F(HouseEnemyTest, AShutDoorBarsAnAlarmOnlyWhereTheCatMayNotOpenItOrANoiseCallsIt) {
  const struct {
    const char* door;
    const char* place;
    bool fromAnAlarm;  // else a noise the cat hears
    bool answered;
  } cases[] = {
      {"CellarStairs/DoorHallway", "House/CellarRoom/Anchors/PetPoint", true, true},
      {"CellarStairs/DoorHallway", "House/CellarRoom/Anchors/PetPoint", false, false},
      {"Bedroom/DoorLanding", "House/Bedroom/Anchors/PetPoint", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.door) + (c.fromAnAlarm ? ", an alarm" : ", a noise"));
    Start();
    WakeTheCat();
    PlacePlayerAt(Anchor("House/Kitchen/Anchors/Patrol1"));
    auto* door = world.activeScene().Find(c.door)->GetComponent<RoomDoorRotation>();
    ASSERT_NE(door, nullptr);
    door->CloseDoor();
    ASSERT_TRUE(world.StepUntil([&] { return !door->DoorIsOpenState() && !door->IsBlocked(); }, 60 * 3));
    PlaceCat(Anchor("House/Hallway/Anchors/Patrol1"), Anchor("House/Hallway/Anchors/Patrol0"));
    world.Step();
    const np::Vec3 place = Anchor(c.place);
    np::GameObject* source = world.CreateObject("AlarmSource");
    if (c.fromAnAlarm)
      cat->Alarm(place, source);
    else
      cat->HearNoise(place, 1000);
    EXPECT_EQ(cat->IsAlarm(), c.answered);
    if (!c.answered) continue;
    ASSERT_TRUE(world.StepUntil([&] { return glm::length(cat->transform().position() - place) < 0.6f; }, 60 * 40)) << "it never got there";
    EXPECT_TRUE(door->DoorIsOpenState()) << "pushed open on its way";
  }
}

TEST_F(HouseEnemyTest, CaughtThreeTimesALifeEachTimeARespawnAndTheNightmareOnTheLast) {
  Start();
  WakeTheCat();
  auto* days = world.activeScene().Find("GameManager")->GetComponent<DaysManager>();
  ASSERT_NE(days, nullptr);
  const np::Vec3 hall = Anchor("House/Hallway/Anchors/Patrol1");
  for (int lives = live->CurrentLiveCount(); lives > 1; --lives) {
    SCOPED_TRACE(lives);
    PlacePlayerAt(hall);
    PlaceCat(hall + np::Vec3(0, 0, 2.5f), hall);
    ASSERT_TRUE(world.StepUntil([&] { return cat->IsAttackState(); }, 120)) << "it pounces";
    EXPECT_TRUE(brain->IsEnemyAttackState()) << "the player turns to face it";
    const int respawnsBefore = respawns;
    ASSERT_TRUE(world.StepUntil([&] { return respawns > respawnsBefore; }, 60 * 20)) << "a respawn";
    EXPECT_EQ(live->CurrentLiveCount(), lives - 1);
    EXPECT_FALSE(cat->IsAttackState());
    const np::Vec3 spawn = world.activeScene().Find("Enemies/HouseCat/Route/Hall1")->GetComponent<PatrolPoint>()->Coord();
    EXPECT_LT(glm::length(cat->transform().position() - spawn), 0.5f) << "back at the start of its route";
    const int reloadsBefore = reloads;
    ASSERT_TRUE(world.StepUntil([&] { return reloads > reloadsBefore && state->PlayerInGame(); }, 60 * 30));
  }
  EXPECT_EQ(world.FindComponents<BloodAtBed>().size(), 1u) << "blood by the bed after the first death only";
  PlacePlayerAt(hall);
  PlaceCat(hall + np::Vec3(0, 0, 2.5f), hall);
  ASSERT_TRUE(world.StepUntil([&] { return cat->IsAttackState(); }, 120));
  EXPECT_TRUE(world.StepUntil([] { return np::SceneManager::Get().activeSceneName() == "BadScene1"; }, 60 * 30))
      << "the nightmare the days manager picks first";
}

}  // namespace
}  // namespace nightpaw
