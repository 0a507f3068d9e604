// Hiding: the wardrobe (in and out, refused with the enemy near) and the low space under a bed.
#include <gtest/gtest.h>

#include "enemy_scene.hpp"
#include "items/doors/wardrobe.hpp"
#include "items/hand/hand_player.hpp"
#include "engine/physics/character_controller.hpp"
#include "player/hiding.hpp"

namespace nightpaw {
namespace {

// The wardrobe opens towards -x; the player walks in from (3, 4) to (4.6, 4). Under the bed is a
// volume 0.9 m high at x = -4.
const char* kHiding = R"(,
  {"name": "Wardrobe", "position": [5, 0, 4], "children": [
     {"name": "DoorLeft", "id": "doorL", "position": [-0.4, 0, -0.6],
      "components": [{"type": "TwinDoorHiderWardrobe", "_TwinDoor": "@doorR:TwinDoorHiderWardrobe", "AngleSpeed": 360}]},
     {"name": "DoorRight", "id": "doorR", "position": [-0.4, 0, 0.6], "rotation": [0, 180, 0],
      "components": [{"type": "TwinDoorHiderWardrobe", "_TwinDoor": "@doorL:TwinDoorHiderWardrobe", "AngleSpeed": 360}]},
     {"name": "Outside", "id": "outside", "position": [-2, 0.05, 0], "rotation": [0, -90, 0]},
     {"name": "Inside", "id": "inside", "position": [-0.4, 0.05, 0]},
     {"name": "Hider", "components": [{"type": "PlayerDrawerHiderItem", "_statePlayer": "@player:StatePlayer",
        "_pointToLook": "@outside", "_pointInnerToLook": "@inside", "_twinDoorHiderWardrobe": "@doorL:TwinDoorHiderWardrobe"}]}]},
  {"name": "UnderBed", "position": [-4, 0.45, 4], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 0.9, 2]},
     {"type": "UnCrounchTrigger", "_statePlayer": "@player:StatePlayer"}]})";

// Each test calls StartHiding first: the pointers below are null until then, and they belong to
// the loaded scene, not to the fixture. No test here wakes the cat, so it takes part only where a
// test calls CanSeePlayerAt itself.
class HidingTest : public test::EnemyTest {
 protected:
  // Start has to run before the lookups, because it loads the scene with the wardrobe and bed
  // added and fills in brain, from which the hand is taken.
  void StartHiding() {
    Start(GameSessionData::NormalMode, kHiding);
    door = Find<TwinDoorHiderWardrobe>("Wardrobe/DoorLeft");
    hider = Find<PlayerDrawerHiderItem>("Wardrobe/Hider");
    hand = brain->GetComponent<HandPlayer>();
    ASSERT_NE(door, nullptr);
    ASSERT_NE(hand, nullptr);
    PlaceCat(-9, -9, 0);  // asleep, far off
  }
  bool Settled() {
    return world.StepUntil([&] { return !door->IsBlocked() && !fps->IsAutomaticMove(); }, 600);
  }
  TwinDoorHiderWardrobe* door = nullptr;
  PlayerDrawerHiderItem* hider = nullptr;
  HandPlayer* hand = nullptr;
};

TEST_F(HidingTest, TheWardrobeTakesThePlayerInClosesAndLetsThemOutVisibleAgain) {
  StartHiding();
  PlacePlayer(3, 4);
  ASSERT_TRUE(door->TryUseItemHandPlayer(hand));
  world.Step();
  // Walking in: hidden and inside from the moment the door stood open.
  ASSERT_TRUE(world.StepUntil([&] { return hider->PlayerIsInnerHider(); }, 300));
  EXPECT_FALSE(state->IsVisiblePlayer());
  EXPECT_TRUE(state->PlayerInsideShelter());
  // The door's state alone is not enough: the position and pause checks below hold only once the
  // door is free again and the automatic walk has ended.
  ASSERT_TRUE(world.StepUntil([&] { return !door->DoorIsOpenState() && !door->IsBlocked() && !fps->IsAutomaticMove(); }, 600));
  EXPECT_FALSE(state->IsVisiblePlayer());
  EXPECT_TRUE(state->PlayerInsideShelter());
  EXPECT_FALSE(brain->GetNervousSystemPlayer()->IsPausePlayer()) << "free to look around inside";
  // The Inside point is at -0.4 in a wardrobe at x = 5, so the walk ends at 4.6.
  EXPECT_NEAR(PlayerAt().x, 4.6f, 0.3f);
  // Out again.
  ASSERT_TRUE(door->TryUseItemHandPlayer(hand));
  // On the way out the inner flag drops only near the end of the walk, so the player must already
  // be by the Outside point, 5 - 2 = 3, while the door may still be open.
  ASSERT_TRUE(world.StepUntil([&] { return !hider->PlayerIsInnerHider(); }, 300));
  EXPECT_TRUE(state->IsVisiblePlayer());
  EXPECT_FALSE(state->PlayerInsideShelter());
  EXPECT_NEAR(PlayerAt().x, 3.0f, 0.3f);
  ASSERT_TRUE(world.StepUntil([&] { return !door->DoorIsOpenState() && !door->IsBlocked(); }, 600));
  EXPECT_FALSE(brain->GetNervousSystemPlayer()->IsPausePlayer());
}

TEST_F(HidingTest, TheWardrobeRefusesWhileTheEnemySeesThePlayerWithinItsInSightDistance) {
  StartHiding();
  PlacePlayer(3, 4);
  PlaceCat(3, 6, 180);  // 2 m behind the player's back, facing away: the angle does not matter
  world.Step();
  const np::Vec3 d = PlayerAt() - cat->transform().position();
  // The sight check also updates whether the player may hide, which the door then consults. Here
  // the squared distance is about 4, under the 9 of the 3 m in-sight distance, so hiding is
  // barred.
  ASSERT_TRUE(cat->CanSeePlayerAt(PlayerAt(), glm::dot(d, d)));
  EXPECT_FALSE(state->CanHidePlayer());
  EXPECT_FALSE(door->TryUseItemHandPlayer(hand));
  EXPECT_EQ(door->CheckDoneTasks(false), "enemy_near_wardrobe");
  // A second of play would reveal a door that starts to open late in spite of the refusal.
  world.StepSeconds(1);
  EXPECT_FALSE(door->DoorIsOpenState());
  EXPECT_FALSE(hider->PlayerIsInnerHider());
  // Farther than the in-sight distance the player may hide again.
  PlaceCat(3, 8, 0);
  world.Step();
  const np::Vec3 far = PlayerAt() - cat->transform().position();
  // Called for its effect on the hiding permission, so the result is dropped. At 4 m the squared
  // distance is about 16, over 9, and hiding is allowed although the cat now faces the player.
  cat->CanSeePlayerAt(PlayerAt(), glm::dot(far, far));
  EXPECT_TRUE(state->CanHidePlayer());
  EXPECT_EQ(door->CheckDoneTasks(false), "");
  EXPECT_TRUE(door->TryUseItemHandPlayer(hand));
}

TEST_F(HidingTest, UnderTheBedTheCrouchingPlayerIsHiddenAndCannotStandUpUntilOut) {
  StartHiding();
  auto* capsule = brain->GetComponent<np::CharacterController>();
  // Moves the capsule in 30 small parts with a world step after each, so the trigger volume can
  // notice the player entering and leaving; 3 m makes 0.1 m a step.
  auto walk = [&](float dz) {
    for (int i = 0; i < 30; ++i) {
      capsule->Move(np::Vec3(0, 0, dz / 30));
      world.Step();
    }
  };
  // Upright, walking through the volume hides nothing.
  PlacePlayer(-4, 7);
  // From z = 7 this ends at z = 4, the middle of a volume that spans 3 to 5.
  walk(-3);
  EXPECT_TRUE(state->IsVisiblePlayer());
  // Back outside before crouching, so that the next walk enters the volume already crouched.
  walk(3);
  // Crouched, crawling in.
  fps->Crounch();
  ASSERT_TRUE(fps->IsCrounch());
  walk(-3);
  EXPECT_FALSE(state->IsVisiblePlayer());
  EXPECT_TRUE(state->PlayerInsideShelter());
  fps->UnCrounch();
  EXPECT_TRUE(fps->IsCrounch()) << "standing up is refused inside";
  walk(3);
  EXPECT_TRUE(state->IsVisiblePlayer());
  EXPECT_FALSE(state->PlayerInsideShelter());
  // The same call that was refused inside now works, which ties the refusal to the volume and not
  // to the crouch.
  fps->UnCrounch();
  EXPECT_FALSE(fps->IsCrounch());
}

}  // namespace
}  // namespace nightpaw
