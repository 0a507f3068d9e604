// Ladders, the loft hatch and ladder, and the fallen shelf, on small scenes.
#include <gtest/gtest.h>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "items/ladders/ladders.hpp"
#include "items/ladders/shelf.hpp"
#include "session/game_session_data.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

// Moves ladders, a loft hatch and a shelf by stepping a small world, and checks where they come to
// rest. Each test wires an object's fields, activates or steps it, triggers it through TryUseItem
// or an event, then steps until it unblocks or a known time has passed. Sounds are silent clips at
// 1000 samples a second, so 0.5 s makes 500 samples, and a recording backend counts their starts.
// The current day is global state, which the shelf tests set and the fixture resets.
std::shared_ptr<np::AudioClip> Clip(const std::string& name, float seconds) {
  return std::make_shared<np::AudioClip>(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

// Spends only when the whole amount is there and otherwise leaves the store untouched. An exact
// match is enough: 10 of 10 succeeds and leaves 0, while 10 of 5 is refused and leaves 5.
class Energy : public np::Component, public IEnergySpender {
 public:
  float left = 100;
  bool TryOneTimeSpendEnergy(float amount) override {
    if (amount > left) return false;
    left -= amount;
    return true;
  }
};

// Gives the shelf a trigger without a real room, so a test can raise CatEnterRoom itself.
class RoomTrigger : public np::Component, public IRoomEntryTrigger {};

class LaddersTest : public np::test::WorldTest {
 protected:
  // The recording backend is installed before any ladder exists, so it sees every sound a test
  // causes.
  LaddersTest() : rec(world.GetSystem<np::AudioSystem>().UseRecordingBackend()) {}
  // The shelf tests change the static current day; without the reset it would carry over into
  // later tests.
  ~LaddersTest() override { GameSessionData::Reset(); }

  // Uses the ladder and lets it move; answers its x afterwards.
  float Use(StairsItem* ladder) {
    // A use while the ladder is still moving would be refused, so an earlier move is waited out
    // first, for at most 600 steps.
    EXPECT_TRUE(world.StepUntil([&] { return !ladder->IsBlocked(); }, 600));
    // The result is ignored on purpose: callers also use a ladder that cannot move, and judge only
    // the position returned.
    ladder->TryUseItem();
    EXPECT_TRUE(world.StepUntil([&] { return !ladder->IsBlocked(); }, 600));
    return ladder->transform().position().x;
  }
  np::RecordingAudioBackend& rec;
};

TEST_F(LaddersTest, LadderTracks) {
  struct Case {
    bool heavy;
    float track, step;
    std::vector<float> stops;  // x after each use
    int stopSounds;
  };
  // The light ladder ignores the step of 1 and crosses all 3 units each time. The heavy one on a
  // track of 5 stops at 2 and 4, has only 1 unit left for the third use, and stays at 5 on the
  // fourth. On a track of 4 the second use already ends the track.
  const Case cases[] = {
      {false, 3, 1, {3, 0, 3}, 0},       // light: the whole track, alternating
      {true, 5, 2, {2, 4, 5, 5}, 1},     // heavy: 2, 2, then the last unit; then the stop sound
      {true, 4, 2, {2, 4, 4}, 1},        // steps that fit the track exactly
  };
  for (const Case& c : cases) {
    auto* g = world.CreateObject("ladder");
    auto* source = g->AddComponent<np::AudioSource>();
    // Keeps the drag clip from starting by itself when the object is activated.
    source->_playOnAwake = false;
    source->SetClip(Clip("drag", 0.5f));
    // The object stays inactive until the ladder's fields are set, so it starts with its final
    // track, step and speed rather than the defaults.
    g->SetActive(false);
    auto* ladder = g->AddComponent<StairsItem>();
    ladder->_isHeavy = c.heavy;
    ladder->_speed = 4;
    ladder->_stepDraging = c.step;
    ladder->_dragStopSound.Set(Clip("stop", 0.3f));
    ladder->_finalDraggingPosition = np::Vec3(c.track, 0, 0);
    g->SetActive(true);
    // Drops what was recorded for earlier ladders, so the count below belongs to this case alone.
    rec.Clear();
    for (size_t i = 0; i < c.stops.size(); ++i) EXPECT_NEAR(Use(ladder), c.stops[i], 1e-3f) << "use " << i + 1 << " of a track of " << c.track;
    EXPECT_EQ(rec.CountStarts("stop"), c.stopSounds) << c.track;
    // The old ladder is removed, and the step completes that, before the next case builds its own.
    np::Destroy(g);
    world.Step();
  }
}

TEST_F(LaddersTest, HandlesSteerAHeavyLadderAndAreBlockedWhileThePlayerStandsOnIt) {
  auto* g = world.CreateObject("ladder");
  g->AddComponent<np::AudioSource>()->_playOnAwake = false;
  auto* blocker = world.CreateObject("blocker", &g->transform())->AddComponent<SteirsBlocker>();
  auto* back = world.CreateObject("back")->AddComponent<SideStairs>();
  // This handle pulls back towards the start; the other keeps the default and pulls towards the
  // final position.
  back->_dragToFinalPosition = false;
  back->_steirsBlocker = blocker;
  auto* forth = world.CreateObject("forth")->AddComponent<SideStairs>();
  forth->_steirsBlocker = blocker;
  // Both handles were enabled before their blocker was assigned. Toggling them gives each a fresh
  // enable with the blocker in place, so that its events reach them.
  back->SetEnabled(false);
  back->SetEnabled(true);
  forth->SetEnabled(false);
  forth->SetEnabled(true);
  g->SetActive(false);
  auto* ladder = g->AddComponent<StairsItem>();
  ladder->_isHeavy = true;
  ladder->_speed = 4;
  ladder->_stepDraging = 2;
  ladder->_finalDraggingPosition = np::Vec3(5, 0, 0);
  ladder->_sideStairs = {forth, back};
  g->SetActive(true);
  world.Step();
  // One step of 2 takes the ladder from x = 0 to 2, and the other handle brings it back to 0. The
  // waits between them are needed because a moving ladder is blocked.
  EXPECT_TRUE(forth->TryUseItem());
  EXPECT_TRUE(world.StepUntil([&] { return !ladder->IsBlocked(); }, 600));
  EXPECT_NEAR(ladder->transform().position().x, 2.0f, 1e-3f);
  EXPECT_TRUE(back->TryUseItem());
  EXPECT_TRUE(world.StepUntil([&] { return !ladder->IsBlocked(); }, 600));
  EXPECT_NEAR(ladder->transform().position().x, 0.0f, 1e-3f);
  // The event alone decides here: true makes the handle refuse, and false frees it again without
  // any step of the world.
  blocker->PlayerStairChangeState.Raise(true);  // the player's feet on the ladder
  EXPECT_FALSE(forth->TryUseItem());
  blocker->PlayerStairChangeState.Raise(false);
  EXPECT_TRUE(forth->TryUseItem());
}

TEST_F(LaddersTest, WithoutEnoughEnergyTheLadderStaysAndStaysUsable) {
  auto* energy = world.CreateObject("energy")->AddComponent<Energy>();
  energy->left = 5;
  auto* g = world.CreateObject("ladder");
  g->SetActive(false);
  auto* ladder = g->AddComponent<StairsItem>();
  ladder->_finalDraggingPosition = np::Vec3(3, 0, 0);
  ladder->_speed = 4;
  // Each drag asks for 10 while only 5 is left, so the first use cannot pay.
  ladder->_energyController = energy;
  ladder->_energyForDraging = 10;
  g->SetActive(true);
  // The ladder stays at 0. Use also waits for it to be unblocked, so a refused payment must not
  // leave it blocked.
  EXPECT_NEAR(Use(ladder), 0.0f, 1e-3f);
  EXPECT_FALSE(ladder->IsBlocked());
  // Exactly the price is enough, and the light ladder then crosses its whole track of 3.
  energy->left = 10;
  EXPECT_NEAR(Use(ladder), 3.0f, 1e-3f);
}

TEST_F(LaddersTest, TheLoftLadderSlidesOnlyAfterTheHatchHasTurnedAndThenItsTopIsPassable) {
  np::GameObject* hatchObject = world.CreateObject("hatch");
  auto* hatch = hatchObject->AddComponent<DoorOnLoftItem>();
  hatchObject->AddComponent<np::BoxCollider>();
  hatch->_angle = 90;
  auto* ladderObject = world.CreateObject("loft ladder");
  auto* climb = ladderObject->AddComponent<np::BoxCollider>();
  auto* top = world.CreateObject("top blocker", &ladderObject->transform());
  top->AddComponent<np::BoxCollider>();
  auto* point = world.CreateObject("point");
  point->transform().SetPosition(np::Vec3(0, -2, 0));
  auto* stairs = ladderObject->AddComponent<LoftStairs>();
  stairs->_doorOnLoftItem = hatch;
  stairs->_colliderStairs = climb;
  stairs->_targetPoint = point;
  world.Step();
  // The climbing collider is switched off until the ladder is down, so the player cannot climb a
  // folded ladder.
  EXPECT_FALSE(climb->enabled());
  // Everything below depends on the hatch opening, so a refusal ends the test here.
  ASSERT_TRUE(hatch->TryUseItem());
  world.StepSeconds(0.2);  // a quarter turn takes 0.25 s
  EXPECT_EQ(ladderObject->transform().position(), np::Vec3(0)) << "waits for the hatch";
  // The total is now 0.3 s, just past the quarter turn, so the slide can begin.
  world.StepSeconds(0.1);
  // The 2 m take 0.4 s, which leaves a margin for the frame in which the slide starts.
  world.StepSeconds(0.5);  // 2 m at 5 m/s
  EXPECT_NEAR(ladderObject->transform().position().y, -2.0f, 0.05f);
  EXPECT_TRUE(climb->enabled());
  world.Step();
  // The blocker at the top goes once the ladder is down, and LoftStairs removes itself, so the
  // slide cannot run twice.
  EXPECT_EQ(world.FindObject("top blocker"), nullptr);
  EXPECT_EQ(ladderObject->GetComponent<LoftStairs>(), nullptr);
  // The hatch loses its item component and collider some time after turning, so the test waits
  // well beyond the slide.
  world.StepSeconds(2.5);
  EXPECT_EQ(hatchObject->GetComponent<DoorOnLoftItem>(), nullptr) << "no longer an item";
  EXPECT_EQ(hatchObject->GetComponent<np::BoxCollider>(), nullptr);
}

class ShelfTest : public LaddersTest {
 protected:
  ShelfObstacleItem* Shelf(int day, RoomTrigger*& trigger) {
    // The day is set before the shelf is created, so the shelf starts on that day.
    GameSessionData::CurrentDay = day;
    trigger = world.CreateObject("trigger")->AddComponent<RoomTrigger>();
    auto* pose = world.CreateObject("fallen");
    // This pose is where the fallen shelf lies: one unit aside and turned a quarter about z.
    pose->transform().SetPosition(np::Vec3(1, 0.2f, 0));
    pose->transform().SetEulerAngles(np::Vec3(0, 0, 90));
    auto* g = world.CreateObject("shelf");
    g->AddComponent<np::BoxCollider>()->_size = np::Vec3(1, 2, 0.4f);
    g->SetActive(false);
    auto* shelf = g->AddComponent<ShelfObstacleItem>();
    shelf->_triggerCloseDoor = trigger;
    shelf->_transformDragPosition = pose;
    g->SetActive(true);
    return shelf;
  }
};

TEST_F(ShelfTest, TheShelfFallsWhenTheCatEntersAndIsLiftedBack) {
  RoomTrigger* trigger = nullptr;
  ShelfObstacleItem* shelf = Shelf(2, trigger);
  // A standing shelf offers no use; it becomes usable by falling.
  EXPECT_TRUE(shelf->IsBlocked());
  trigger->CatEnterRoom.Raise();
  EXPECT_FALSE(shelf->IsInPlace());
  // The shelf takes the fallen pose inside the event itself, with no step in between.
  EXPECT_EQ(shelf->transform().position(), np::Vec3(1, 0.2f, 0));
  // The collider's x size grows from 1 to 2 while the shelf lies and returns to 1 when it is
  // lifted.
  EXPECT_FLOAT_EQ(shelf->GetComponent<np::BoxCollider>()->size().x, 2.0f);
  ASSERT_TRUE(shelf->TryUseItem());
  EXPECT_TRUE(world.StepUntil([&] { return shelf->IsInPlace(); }, 60 * 3));
  EXPECT_EQ(shelf->transform().position(), np::Vec3(0));
  EXPECT_FLOAT_EQ(shelf->GetComponent<np::BoxCollider>()->size().x, 1.0f);
}

TEST_F(ShelfTest, OnDayThreeTheShelfNeverFalls) {
  RoomTrigger* trigger = nullptr;
  ShelfObstacleItem* shelf = Shelf(3, trigger);
  // The shelf component removes itself during the next step, so the object is held separately to
  // be examined afterwards.
  np::GameObject* g = &shelf->gameObject();
  world.Step();
  trigger->CatEnterRoom.Raise();
  EXPECT_EQ(g->GetComponent<ShelfObstacleItem>(), nullptr);
  EXPECT_EQ(g->transform().position(), np::Vec3(0));
  // The unused fallen pose is removed together with the component.
  EXPECT_EQ(world.FindObject("fallen"), nullptr);
}

// The shelf was created on day two, so it is still present and listening when the cat enters. The
// day therefore has to be checked at the event and not just at the start, or the shelf would fall
// here.
TEST_F(ShelfTest, AShelfStandingSinceDayTwoDoesNotFallOnDayThreeReachedBySleeping) {
  RoomTrigger* trigger = nullptr;
  ShelfObstacleItem* shelf = Shelf(2, trigger);
  world.Step();
  GameSessionData::CurrentDay = 3;
  trigger->CatEnterRoom.Raise();
  EXPECT_TRUE(shelf->IsInPlace());
  EXPECT_EQ(shelf->transform().position(), np::Vec3(0));
  EXPECT_FLOAT_EQ(shelf->GetComponent<np::BoxCollider>()->size().x, 1.0f);
}

}  // namespace
}  // namespace nightpaw
