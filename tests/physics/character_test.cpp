#include <gtest/gtest.h>

#include "engine/physics/rigidbody.hpp"
#include "physics_fixture.hpp"

namespace np::test {
namespace {

class CharacterTest : public PhysicsTest {
 protected:
  void SetUp() override {
    Floor();
    player = world.CreateObject("Player");
    player->transform().SetPosition(Vec3(0, 1.05f, 0));
    cc = player->AddComponent<CharacterController>();
    cc->SetHeight(2);
    cc->SetRadius(0.4f);
    cc->SetStepOffset(0.3f);
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 10; ++i) {
      cc->Move(Vec3(0, -0.1f, 0));
      world.Step();
    }
  }
  // Walks by `step` per frame for `frames` frames.
  void Walk(Vec3 step, int frames) {
    for (int i = 0; i < frames; ++i) {
      cc->Move(step + Vec3(0, -0.05f, 0));
      world.Step();
    }
  }
  float Feet() const { return player->transform().position().y - 1; }
  GameObject* player = nullptr;
  CharacterController* cc = nullptr;
};

TEST_F(CharacterTest, StandsOnTheFloorAndClimbsALowStepButNotAHighOne) {
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet(), 0, 0.05);
  Box("Step", Vec3(3, 0.1f, 0), Vec3(2, 0.2f, 4));        // 20 cm: climbed
  Box("Ledge", Vec3(3, 0.3f, 4.5f), Vec3(2, 0.6f, 5));   // 60 cm: a wall
  Walk(Vec3(0.05f, 0, 0), 60);
  EXPECT_GT(player->transform().position().x, 2.5f);
  EXPECT_NEAR(Feet(), 0.2f, 0.05);
  EXPECT_TRUE(cc->isGrounded());
  Walk(Vec3(0, 0, 0.05f), 60);
  EXPECT_LT(player->transform().position().z, 2 - 0.35f);
  EXPECT_NEAR(Feet(), 0.2f, 0.05);
}

TEST_F(CharacterTest, SlidesAlongAWallWhenWalkingIntoItAtAnAngle) {
  Box("Wall", Vec3(0, 1, -1.5f), Vec3(10, 2, 1));  // its face at z = -1
  Walk(Vec3(0.03f, 0, -0.03f), 100);
  const Vec3 p = player->transform().position();
  EXPECT_NEAR(p.z, -1 + 0.4f, 0.05);   // against the wall
  EXPECT_GT(p.x, 2.5f);                // still sliding along it
  EXPECT_TRUE(cc->collisionFlags() & CollidedSides);
  EXPECT_NEAR(cc->velocity().x, 0.03f * 60, 0.2f);
}

// What the character carries, a kinematic body parented under it that reaches into its capsule
// (a long stick in the hand, looking down), neither pushes it away nor stops it; the same body
// left lying about is an obstacle.
TEST_F(CharacterTest, ABodyItCarriesNeverPushesIt) {
  GameObject* stick = Box("Stick", Vec3(0.3f, 1.0f, 0), Vec3(0.9f, 0.05f, 0.05f));
  auto* body = stick->AddComponent<Rigidbody>();
  body->SetKinematic(true);
  stick->transform().SetParent(&player->transform(), true);
  const Vec3 start = player->transform().position();
  Walk(Vec3(0), 30);
  EXPECT_LT(glm::distance(player->transform().position(), start), 0.01f) << "not pushed out of its own stick";
  Walk(Vec3(0.05f, 0, 0), 60);
  EXPECT_NEAR(player->transform().position().x, start.x + 3.0f, 0.1f) << "walks on with it";

  stick->transform().SetParent(nullptr, true);
  stick->transform().SetPosition(player->transform().position() + Vec3(1.5f, 0, 0));  // put down ahead
  Walk(Vec3(0.05f, 0, 0), 40);
  EXPECT_LT(player->transform().position().x, stick->transform().position().x - 0.8f) << "a body lying about still stops it";
}

TEST_F(CharacterTest, CrouchesUnderALowCeilingAndCannotStandUpThere) {
  Box("Table", Vec3(3, 1.45f, 0), Vec3(2, 0.1f, 2));  // underside at 1.4 m
  EXPECT_TRUE(cc->CanStandUp(2));
  cc->SetHeight(1);
  cc->SetCenter(Vec3(0, -0.5f, 0));
  Walk(Vec3(0.05f, 0, 0), 60);
  EXPECT_GT(player->transform().position().x, 2.5f);
  EXPECT_FALSE(cc->CanStandUp(2));
  EXPECT_TRUE(cc->CanStandUp(1.3f));
  // Standing up at full height would be refused by the test, so it walks out crouched.
  Walk(Vec3(0.05f, 0, 0), 60);
  EXPECT_TRUE(cc->CanStandUp(2));
}

TEST_F(CharacterTest, WalksUpAWalkableRampButNotUpASteepOne) {
  GameObject* ramp = Box("Ramp", Vec3(3, 0, 0), Vec3(4, 0.2f, 2));
  ramp->transform().SetEulerAngles(Vec3(0, 0, 20));  // rises towards +X, to 0.8 m
  GameObject* steep = Box("Steep", Vec3(0, 0, 3), Vec3(2, 0.2f, 4));
  steep->transform().SetEulerAngles(Vec3(-60, 0, 0));  // rises towards +Z
  Walk(Vec3(0.05f, 0, 0), 90);
  EXPECT_GT(Feet(), 0.5f);
  EXPECT_TRUE(cc->isGrounded());
  cc->Move(Vec3(0, 0.5f, 0));  // a jump leaves the ground
  EXPECT_FALSE(cc->isGrounded());

  player->transform().SetPosition(Vec3(0, 1.05f, 0));
  Settle();
  Walk(Vec3(0, 0, 0.05f), 60);
  EXPECT_LT(Feet(), 0.3f);
  EXPECT_LT(player->transform().position().z, 2.9f);
}

TEST_F(CharacterTest, DisabledControllerDoesNotMove) {
  cc->SetEnabled(false);
  EXPECT_EQ(cc->Move(Vec3(1, 0, 0)), CollidedNone);
  EXPECT_NEAR(player->transform().position().x, 0, 1e-6);
}

}  // namespace
}  // namespace np::test
