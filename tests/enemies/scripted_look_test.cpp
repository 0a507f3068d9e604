// The scripted look: armed by its trigger only while the player is in the game, it pauses and
// turns the player until its breaker fires, then lets go and goes.
#include <gtest/gtest.h>

#include "days/enemy_activators.hpp"
#include "days/triggers.hpp"
#include "enemy_scene.hpp"
#include "pet/cat_pet.hpp"

namespace nightpaw {
namespace {

// Runs a PlayerLookerToPoint from arming to removal, with the trigger and the pet's event raised
// by hand instead of walking the player into the box. The pause state of the player's nervous
// system is both the condition and the effect: a run is refused while it is set, and an accepted
// run sets it. The pet's TargetPointComplete reaches the look through the breaker, which ends the
// pause and removes the object.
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
  // The pause is set by the test itself, so the refused run must leave the look's subscription in
  // place for the second Raise.
  nervous->SetPausePlayerState(true);
  trigger->RunAction.Raise();
  EXPECT_FALSE(look->IsLooking()) << "ignored while paused";
  nervous->SetPausePlayerState(false);
  trigger->RunAction.Raise();
  EXPECT_TRUE(look->IsLooking()) << "still armed, and now it runs";
  EXPECT_TRUE(nervous->IsPausePlayer());
  world.StepSeconds(1);
  EXPECT_TRUE(nervous->IsPausePlayer()) << "held until the breaker";
  Find<CatPet>("Pet")->TargetPointComplete.Raise();
  world.Step();
  EXPECT_FALSE(nervous->IsPausePlayer());
  // Looked up by name, since the look pointer must not be used once its object is gone.
  EXPECT_EQ(world.activeScene().Find("Look"), nullptr) << "the look is gone";
}

}  // namespace
}  // namespace nightpaw
