// Scripted moments around the cat: the scripted look (armed by its trigger only while the player
// is in the game, it pauses and turns the player until its breaker fires), the start cut scene's
// looks and greeting, and a cat killed for good.
#include <gtest/gtest.h>

#include "days/enemy_activators.hpp"
#include "days/triggers.hpp"
#include "enemy_scene.hpp"
#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "pet/cat_pet.hpp"

namespace nightpaw {
namespace {

// Covers three scripted moments on the shared enemy scene: a look that holds the player, the cut
// scene that wakes the cat, and a cat killed for good. The look is started and ended by events
// raised by hand, with the player's pause state showing whether it holds. The cut scene is called
// directly, and its looks are counted, because the greeting hangs on the second one and the cat
// may hunt only after the end of the animation.
const char* kLook = R"(,
  {"name": "Pet", "id": "pet", "components": [{"type": "CatPet"}]},
  {"name": "Breaker", "components": [{"type": "PlayerLookCatDayThreeActionBreaker", "_dayEvent": "@day3:DayEvent", "_catPet": "@pet:CatPet"}]},
  {"name": "LookTrigger", "id": "lookTrigger", "position": [0, 0.5, 20], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}, {"type": "RunActionTrigger"}]},
  {"name": "LookAt", "id": "lookAt", "position": [5, 1.2, 0]},
  {"name": "Look", "components": [{"type": "PlayerLookerToPoint", "_point": "@lookAt", "_fps": "@player:FPSControllerPlayer",
     "_nervousSystemPlayer": "@player:NervousSystemPlayer", "_triggerEventer": "@lookTrigger:RunActionTrigger",
     "_actionBreaker": "@/Breaker:PlayerLookCatDayThreeActionBreaker"}]})";

class ScriptedLookTest : public test::EnemyTest {};

TEST_F(ScriptedLookTest, ARunWhileThePlayerIsPausedIsIgnoredThenTheLookHoldsUntilTheBreakerFires) {
  Start(GameSessionData::NormalMode, kLook);
  auto* look = Find<PlayerLookerToPoint>("Look");
  auto* trigger = Find<RunActionTrigger>("LookTrigger");
  auto* nervous = brain->GetNervousSystemPlayer();
  ASSERT_NE(look, nullptr);
  ASSERT_NE(trigger, nullptr);
  world.Step();
  nervous->SetPausePlayerState(true);
  trigger->RunAction.Raise();
  EXPECT_FALSE(look->IsLooking()) << "ignored while paused";
  nervous->SetPausePlayerState(false);
  // The same event that was refused a moment ago; only the pause state differs, which shows that a
  // refused run does not use up the trigger.
  trigger->RunAction.Raise();
  EXPECT_TRUE(look->IsLooking()) << "still armed, and now it runs";
  EXPECT_TRUE(nervous->IsPausePlayer());
  world.StepSeconds(1);
  EXPECT_TRUE(nervous->IsPausePlayer()) << "held until the breaker";
  // The breaker is wired to this pet, so its event is what releases the player.
  Find<CatPet>("Pet")->TargetPointComplete.Raise();
  world.Step();
  EXPECT_FALSE(nervous->IsPausePlayer());
  EXPECT_EQ(world.activeScene().Find("Look"), nullptr) << "the look is gone";
}

}  // namespace
}  // namespace nightpaw

namespace nightpaw {
namespace {

class WakeUpTest : public test::EnemyTest {};

// The greeting belongs to the second look alone; the route's own look-around does not count.
TEST_F(WakeUpTest, TheStartCutSceneGreetsOnlyAtTheSecondLookAndStartsTheCatAfterGettingUp) {
  Start();
  auto& rec = world.GetSystem<np::AudioSystem>().UseRecordingBackend();
  auto* activator = cat->gameObject().AddComponent<CatEnemyStartCutScene>();
  // The samples are silent; the recording backend counts starts by the clip's name, "hello", so
  // the name is what the checks depend on.
  activator->_helloAudioClip.Set(std::make_shared<np::AudioClip>("hello", 1000, 1, std::vector<int16_t>(300, 0)));
  activator->PrepareCatForCutScene(nullptr, cat->GetComponent<np::AudioSource>(), *cat);
  activator->OnPlayerLooksAtCat();
  world.StepSeconds(1);
  EXPECT_EQ(rec.CountStarts("hello"), 0) << "not at the first look";
  activator->OnPlayerLooksAtCat();
  // The two steps bracket the delay: no greeting 0.3 s after the second look, one greeting by 0.5
  // s.
  world.StepSeconds(0.3);
  EXPECT_EQ(rec.CountStarts("hello"), 0) << "0.4 s after the second look";
  world.StepSeconds(0.2);
  EXPECT_EQ(rec.CountStarts("hello"), 1);
  // A third look leaves the counter at 2, so the greeting cannot come round again.
  activator->OnPlayerLooksAtCat();
  world.StepSeconds(1);
  EXPECT_EQ(rec.CountStarts("hello"), 1) << "later looks only turn the head";
  EXPECT_EQ(activator->CounterLookers(), 2);
  EXPECT_FALSE(cat->CatCanChasePlayer());
  activator->OnEndAnimation();
  // The wait has a limit, so a cat that never gets up fails the test instead of hanging it.
  ASSERT_TRUE(world.StepUntil([&] { return cat->CatCanChasePlayer(); }, 180)) << "up and hunting";
}

TEST_F(WakeUpTest, ACatKilledForGoodStaysWhereItFellWhenThePlayerRespawns) {
  Start();
  PlaceCat(4, 4, 0);
  cat->ActivateCat();
  world.Step();
  // A copy taken after the frame has run, so it holds where the cat really stood when killed and
  // does not follow the transform later.
  const np::Vec3 fell = cat->transform().position();
  cat->KillCatForever();
  EXPECT_TRUE(cat->IsKilled());
  cat->RespawnStartPosition();
  EXPECT_LT(glm::length(cat->transform().position() - fell), 1e-4f);
  // Checked again after a second, to catch a move that a later frame would make rather than the
  // respawn call itself.
  world.StepSeconds(1);
  EXPECT_LT(glm::length(cat->transform().position() - fell), 1e-4f) << "it does nothing afterwards";
}

}  // namespace
}  // namespace nightpaw
