// The player's life cycle on the real player template: waking, sleeping, dying with lives left,
// the last life, the ghost mode's advert throttle and the enemy attack's camera.
#include <gtest/gtest.h>

#include "days/days_manager.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/text.hpp"
#include "items/hand/eyes_player.hpp"
#include "player/dream_player.hpp"
#include "player/fps_controller_player.hpp"
#include "player/live_player.hpp"
#include "player/player_parts.hpp"
#include "player/player_scene.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"


namespace nightpaw {
namespace {



// Each test calls Start to load a scene, look up the player's parts and hook recorders onto its
// events, then steps the world and compares the journal, in order, with the expected event names.
// The raw pointers belong to the loaded scene, so they must not be used once another scene
// replaces it.
class PlayerLifeCycleTest : public test::GameTest {
 protected:
  // The counter is a function static that outlives each test, so every test begins by zeroing it.
  PlayerLifeCycleTest() { test::CountingInterstitial::Shown() = 0; }

  // The day and mode are session statics and are set before the load, so the scene's objects
  // already find them when they wake. The small scene defines days 1 to 4.
  void Start(int day, int mode = GameSessionData::NormalMode) {
    GameSessionData::CurrentDay = day;
    GameSessionData::CurrentValueDifficulty = mode;
    ASSERT_TRUE(LoadScene(test::PlayerScene(), "Game", 7));
    brain = Find<BrainPlayer>("Player");
    ASSERT_NE(brain, nullptr);
    days = Find<DaysManager>("Manager");
    dream = brain->DreamPlayer();
    live = brain->LivePlayer();
    nervous = brain->GetNervousSystemPlayer();
    state = brain->GetComponent<StatePlayer>();
    head = brain->GetComponent<HeadPlayer>();
    eyes = dynamic_cast<EyesPlayer*>(brain->_eyesPlayer.Get());
    Record(brain->PlayerReload, "PlayerReload");
    Record(brain->PlayerDied, "PlayerDied");
    Record(brain->PlayerRespawn, "PlayerRespawn");
    Record(brain->PlayerGameOver, "PlayerGameOver");
    Record(brain->PlayerAfterSleep, "PlayerAfterSleep");
    Record(brain->PlayerTimeSleep, "PlayerTimeSleep");
    // The day cycle's own events are left out: the dream answers them before any recorder
    // joined here could, so their place in the journal would say nothing.
    Record(dream->StartDayAnimation, "StartDayAnimation");
    // The wake-up is caught while its event is being raised, because CurrentBedCutScene is null
    // again once the player is in play.
    dream->StartDayAnimation.Subscribe([this] { lastWakeUp = dynamic_cast<AwakeBed*>(dream->CurrentBedCutScene()); });
    Record(dream->StartSleepAnimation, "StartSleepAnimation");
    // Stores the text on screen instead of the number passed in, so livesShown also proves that
    // the counter is already updated when this handler runs.
    live->ChangeLive.Subscribe([this](int n) { livesShown.push_back(LivesText()); (void)n; });
    // The first step comes after all the subscriptions, so events raised in it are recorded too.
    world.Step();
  }

  void Record(np::Event<>& e, std::string name) {
    e.Subscribe([this, name] { journal.push_back(name); });
  }

  // Steps until `event` appears in the journal (at most `seconds` of game time).
  bool RunUntil(const std::string& event, double seconds = 20) {
    // Only entries added after this call count. With two entries already in the journal the search
    // starts at index 2, so an earlier event of the same name cannot satisfy the wait.
    const size_t from = journal.size();
    // The start iterator is rebuilt on each check because a push_back may move the vector's
    // storage. The limit assumes 60 steps a second: 20 s gives 1200 steps, after which the result
    // is false.
    return world.StepUntil([&] { return std::find(journal.begin() + static_cast<std::ptrdiff_t>(from), journal.end(), event) != journal.end(); },
                           static_cast<int>(seconds * 60));
  }

  std::string LivesText() {
    auto* text = Find<np::Text>("Lives/Count");  // the counter's text, beside its heart
    return text ? text->text() : "<none>";
  }

  // The trigger of the latest wake-up (its scene lingers 0.15 s after its end).
  std::string LastWakeUpTrigger() { return lastWakeUp ? lastWakeUp->PlayedTrigger() : "<no wake-up>"; }

  // Kills the player and waits until the death camera has fallen.
  void DieAndFall() {
    // The death camera must exist as soon as KillPlayer returns, since the wait ends on a null
    // camera. The limit of 600 steps is 10 s.
    brain->KillPlayer();
    ASSERT_TRUE(world.StepUntil([&] { return head->CurrentDiedCamera() == nullptr; }, 600)) << "the death camera never ended";
  }

  BrainPlayer* brain = nullptr;
  DaysManager* days = nullptr;
  DreamPlayer* dream = nullptr;
  LivePlayer* live = nullptr;
  NervousSystemPlayer* nervous = nullptr;
  StatePlayer* state = nullptr;
  HeadPlayer* head = nullptr;
  EyesPlayer* eyes = nullptr;
  // A Ref turns false when its object is destroyed, so reading the trigger late gives "<no
  // wake-up>" and not a dangling pointer.
  np::Ref<AwakeBed> lastWakeUp;
  std::vector<std::string> journal;
  std::vector<std::string> livesShown;
};

using Journal = std::vector<std::string>;

TEST_F(PlayerLifeCycleTest, TheFirstWakeUpPutsThePlayerIntoPlay) {
  Start(1);
  EXPECT_TRUE(nervous->IsPausePlayer()) << "paused from the first frame until the wake-up ends";
  EXPECT_TRUE(brain->GetFPSControllerPlayer()->IsBlockPlayer());
  ASSERT_TRUE(RunUntil("StartDayAnimation"));
  EXPECT_EQ(LastWakeUpTrigger(), "NewGame");
  EXPECT_TRUE(eyes->IsClosed()) << "the cut-scene camera is the one shown";
  EXPECT_FALSE(eyes->gameObject().activeSelf());
  // Taken before the wake-up ends, because afterwards the dream no longer gives access to the
  // scene. The Ref then shows when the object is really destroyed.
  np::Ref<np::GameObject> bedScene = &dream->CurrentBedCutScene()->gameObject();
  ASSERT_TRUE(RunUntil("PlayerReload"));
  EXPECT_EQ(journal, (Journal{"StartDayAnimation", "PlayerReload"}));
  EXPECT_FALSE(nervous->IsPausePlayer());
  EXPECT_FALSE(brain->GetFPSControllerPlayer()->IsBlockPlayer());
  EXPECT_FALSE(eyes->IsClosed());
  EXPECT_TRUE(live->IsAlivePlayer());
  EXPECT_TRUE(state->PlayerInGame());
  EXPECT_TRUE(state->IsVisiblePlayer());

  // The bed scene is inactive at once and gone 0.15 s later.
  EXPECT_EQ(dream->CurrentBedCutScene(), nullptr);
  ASSERT_TRUE(bedScene);
  EXPECT_FALSE(bedScene->activeSelf());
  world.StepSeconds(0.2);
  EXPECT_FALSE(bedScene);
}

TEST_F(PlayerLifeCycleTest, SleepingEndsTheDayAndWakesIntoTheNext) {
  Start(2);
  ASSERT_TRUE(RunUntil("PlayerReload"));
  EXPECT_EQ(LastWakeUpTrigger(), "TypicalDay") << "only the first day starts with the new-game wake-up";
  journal.clear();

  days->EndDay.Raise();  // the bed was used
  // No step lies between the raise and this check, so both events must be raised inside EndDay
  // itself.
  EXPECT_EQ(journal, (Journal{"PlayerTimeSleep", "StartSleepAnimation"}));
  EXPECT_TRUE(brain->IsSleeping());
  EXPECT_TRUE(nervous->IsPausePlayer());
  EXPECT_FALSE(state->IsVisiblePlayer());
  EXPECT_TRUE(eyes->IsClosed());
  // Going to bed moves the player to the respawn place before the sleep animation ends.
  EXPECT_NEAR(glm::distance(brain->transform().position(), np::Vec3(5, 0.05f, -3)), 0.0f, 0.05f);

  ASSERT_TRUE(RunUntil("StartDayAnimation"));
  // The day has already advanced from 2 to 3 when the wake-up starts.
  EXPECT_EQ(GameSessionData::CurrentDay, 3);
  ASSERT_TRUE(RunUntil("PlayerAfterSleep"));
  EXPECT_EQ(journal, (Journal{"PlayerTimeSleep", "StartSleepAnimation", "StartDayAnimation", "PlayerAfterSleep"}))
      << "after a night the wake-up raises PlayerAfterSleep, not PlayerReload";
  EXPECT_FALSE(brain->IsSleeping());
  EXPECT_FALSE(nervous->IsPausePlayer());
  EXPECT_TRUE(state->IsVisiblePlayer());
  EXPECT_FALSE(eyes->IsClosed());

  // The death handlers armed before the night are still armed.
  journal.clear();
  // The journal is compared right after the camera ends, so PlayerRespawn must be raised no later
  // than that.
  DieAndFall();
  EXPECT_EQ(journal, (Journal{"PlayerDied", "PlayerRespawn"}));
  EXPECT_FALSE(live->IsAlivePlayer());
}

TEST_F(PlayerLifeCycleTest, ADeathWithLivesLeftRespawnsBeforeTheDayWindowAndReloadsAfterTheWakeUp) {
  Start(1);
  ASSERT_TRUE(RunUntil("PlayerReload"));
  // Moves the player away from the bed, so that being found there later proves the respawn moved
  // it.
  brain->transform().SetPosition(np::Vec3(-4, 0.05f, 2));
  journal.clear();

  brain->KillPlayer();
  EXPECT_EQ(journal, Journal{"PlayerDied"});
  EXPECT_FALSE(live->IsAlivePlayer());
  EXPECT_TRUE(nervous->IsPausePlayer());
  EXPECT_FALSE(state->IsVisiblePlayer());
  EXPECT_FALSE(state->PlayerInGame());
  ASSERT_NE(head->CurrentDiedCamera(), nullptr);

  // A second hazard during the death animation starts no second death.
  brain->KillPlayer();
  EXPECT_EQ(journal, Journal{"PlayerDied"});
  // Normal mode starts with three lives. Two are left after both calls, so the second one took
  // nothing.
  EXPECT_EQ(live->CurrentLiveCount(), 2);

  ASSERT_TRUE(RunUntil("PlayerRespawn"));
  // The expected point is the position of BedPlace, which the test scene wires to
  // _respawnPosition.
  EXPECT_NEAR(glm::distance(brain->transform().position(), np::Vec3(5, 0.05f, -3)), 0.0f, 0.05f)
      << "moved to the respawn place at once";
  ASSERT_TRUE(RunUntil("PlayerReload"));
  EXPECT_EQ(journal, (Journal{"PlayerDied", "PlayerRespawn", "StartDayAnimation", "PlayerReload"}));
  EXPECT_EQ(LastWakeUpTrigger(), "TypicalDay") << "day 1 after a respawn is an ordinary morning";
  EXPECT_TRUE(live->IsAlivePlayer());
  EXPECT_TRUE(state->PlayerInGame());
}

TEST_F(PlayerLifeCycleTest, LivesCountDownToTheEndOfTheRun) {
  Start(2);  // normal mode: three lives
  ASSERT_TRUE(RunUntil("PlayerReload"));
  EXPECT_EQ(LivesText(), "3");
  // Waiting for PlayerReload in each round matters: a kill during the previous death is ignored
  // and would leave the count unchanged.
  for (const char* left : {"2", "1"}) {
    DieAndFall();
    EXPECT_EQ(LivesText(), left);
    ASSERT_TRUE(RunUntil("PlayerReload"));
  }
  journal.clear();
  // Checked inside the game over itself: right after it the nightmare scene replaces this one.
  bool eyesOpen = false;
  // Starts true, as eyesOpen starts false, so the test fails if the game-over handler never runs.
  bool bedSceneCreated = true;
  brain->PlayerGameOver.Subscribe([&] {
    eyesOpen = !eyes->IsClosed();
    // No bed scene is created while the nightmare loads.
    days->GoesOnDay.Raise();
    // On an ordinary evening this raises PlayerTimeSleep and StartSleepAnimation. The exact
    // journal below shows that neither happens after game over.
    days->EndDay.Raise();
    bedSceneCreated = dream->CurrentBedCutScene() != nullptr;
  });
  brain->KillPlayer();
  EXPECT_EQ(LivesText(), "0");
  EXPECT_FALSE(live->CanRespawn());
  ASSERT_TRUE(RunUntil("PlayerGameOver"));
  EXPECT_EQ(journal, (Journal{"PlayerDied", "PlayerGameOver"})) << "no respawn after the last life";
  // The leading "3" comes from the start of the scene, before any death.
  EXPECT_EQ(livesShown, (Journal{"3", "2", "1", "0"}));
  EXPECT_TRUE(eyesOpen) << "the eyes open at game over";
  EXPECT_FALSE(bedSceneCreated);
  // Asks only the scene manager, since the fixture's pointers belong to the scene being replaced.
  // BadScene1 is the _defaultBadCutScene of the test scene.
  EXPECT_TRUE(world.StepUntil([] { return np::SceneManager::Get().activeSceneName() == "BadScene1"; }, 600));
}

TEST_F(PlayerLifeCycleTest, GhostModeNeverDiesAndAsksForAnAdvertAtMostEveryTwentySeconds) {
  Start(2, GameSessionData::GhostMode);
  ASSERT_TRUE(RunUntil("PlayerReload"));
  journal.clear();
  // Later counts are relative to this one, so adverts shown during the wake-up would not matter.
  const int before = test::CountingInterstitial::Shown();
  brain->KillPlayer();
  EXPECT_EQ(test::CountingInterstitial::Shown(), before + 1);
  world.StepSeconds(10);
  brain->KillPlayer();
  EXPECT_EQ(test::CountingInterstitial::Shown(), before + 1) << "10 s later: nothing";
  // The refused request at 10 s must not restart the wait. If it did, only 11 of the 20 seconds
  // would have passed here and no advert would follow.
  world.StepSeconds(11);
  brain->KillPlayer();
  EXPECT_EQ(test::CountingInterstitial::Shown(), before + 2) << "21 s after the first: another advert";
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(live->IsAlivePlayer());
  EXPECT_TRUE(live->CanRespawn());
  EXPECT_FALSE(live->TryTreatPlayer()) << "nothing to treat in ghost mode";
}

TEST_F(PlayerLifeCycleTest, AnEnemyAttackThenDeathRestoresTheEyeCameraExactly) {
  Start(2);
  ASSERT_TRUE(RunUntil("PlayerReload"));
  np::Camera* camera = brain->EyeCamera();
  ASSERT_NE(camera, nullptr);
  const uint32_t original = camera->cullingMask();
  // If the camera already drew only the Enemy layer, the mask checks below would prove nothing.
  ASSERT_NE(original, np::Layers::Mask({"Enemy"}));

  np::GameObject* enemyFace = world.CreateObject("EnemyFace");
  enemyFace->transform().SetPosition(np::Vec3(0, 1.2f, -1.5f));
  state->PauseOnlyPlayer();
  EXPECT_TRUE(nervous->IsBlockedPlayer());
  EXPECT_FALSE(nervous->IsPausePlayer()) << "the attack only blocks the controls";
  brain->EnemyAttackPlayer(enemyFace);
  EXPECT_EQ(camera->cullingMask(), np::Layers::Mask({"Enemy"}));
  world.StepSeconds(0.5);
  EXPECT_NE(camera->transform().localPosition(), np::Vec3(0)) << "the eye flies towards the enemy";

  brain->KillPlayer();
  // Checked without a step, so KillPlayer itself must undo the attack's mask and eye offset. The
  // comparisons are exact, with no tolerance for a leftover offset.
  EXPECT_EQ(camera->cullingMask(), original);
  EXPECT_EQ(camera->transform().localPosition(), np::Vec3(0));
  EXPECT_FALSE(brain->IsEnemyAttackState());
}

TEST_F(PlayerLifeCycleTest, TheUndergroundChangesEveryLaterWakeUp) {
  Start(3);
  ASSERT_TRUE(RunUntil("PlayerReload"));
  EXPECT_EQ(LastWakeUpTrigger(), "TypicalDay");

  struct Portal : IDreamChanger {
    // This name differs from the trigger expected at the end, so the test would fail if the
    // wake-up played it.
    std::string GetWakeUpTriggerAnimationName() override { return "anything"; }
  } portal;
  np::GameObject* arrival = world.CreateObject("Arrival");
  arrival->transform().SetPosition(np::Vec3(-6, 0.05f, 6));
  np::GameObject* newBed = world.CreateObject("NewBed");
  newBed->transform().SetPosition(np::Vec3(8, 0.05f, 8));
  // The first object is where the player arrives now, and the last is where later deaths respawn
  // it. The player is paused at once and released within 0.3 s.
  brain->SetNewPlayerLocation(arrival, &portal, newBed);
  EXPECT_TRUE(nervous->IsPausePlayer());
  world.StepSeconds(0.3);
  EXPECT_FALSE(nervous->IsPausePlayer());
  EXPECT_NEAR(glm::distance(brain->transform().position(), np::Vec3(-6, 0.05f, 6)), 0.0f, 0.05f);

  DieAndFall();
  EXPECT_NEAR(glm::distance(brain->transform().position(), np::Vec3(8, 0.05f, 8)), 0.0f, 0.05f)
      << "the next death respawns at the new place";
  ASSERT_TRUE(RunUntil("StartDayAnimation"));
  EXPECT_EQ(LastWakeUpTrigger(), "TypicalDayUnderground");
}

}  // namespace
}  // namespace nightpaw

namespace nightpaw {
namespace {

// Loads the game's own scene without Start, so the fixture's pointers stay null and the journal
// stays empty. The test finds the player and subscribes by itself.
TEST_F(PlayerLifeCycleTest, TheGameSceneWakesThePlayerBesideTheBedAndHandsOverTheControls) {
  GameSessionData::CurrentDay = 2;
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
  world.Step();
  auto* player = Find<BrainPlayer>("Player");
  ASSERT_NE(player, nullptr);
  bool reloaded = false;
  player->PlayerReload.Subscribe([&] { reloaded = true; });
  // 60 * 15 is 900 steps, or 15 s of game time.
  ASSERT_TRUE(world.StepUntil([&] { return reloaded; }, 60 * 15)) << "the wake-up never ended";
  // The message is evaluated only when the check fails, so back() is not called on an empty log.
  EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
  auto* fps = player->GetFPSControllerPlayer();
  EXPECT_FALSE(fps->IsBlockPlayer());
  EXPECT_NE(fps->FixedJoystick.Get(), nullptr);

  // The bedroom floor holds the player, and the keys walk it.
  world.StepSeconds(0.5);
  // Measured after half a second of settling, so the remaining drop onto the floor is not counted
  // as movement.
  const np::Vec3 start = player->transform().position();
  EXPECT_NEAR(start.y, 3.0f, 0.1f);
  // The key stays down until it is fed false, so the player walks for the whole second.
  world.GetSystem<np::InputSystem>().FeedKey("w", true);
  world.StepSeconds(1.0);
  world.GetSystem<np::InputSystem>().FeedKey("w", false);
  world.Step();
  const np::Vec3 moved = player->transform().position() - start;
  // Height is left out, so falling cannot pass for walking.
  EXPECT_GT(glm::length(np::Vec3(moved.x, 0, moved.z)), 1.0f);
  EXPECT_NEAR(moved.y, 0.0f, 0.05f);
}

}  // namespace
}  // namespace nightpaw
