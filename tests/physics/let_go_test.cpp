// Something let go from the hand must not be lost through the walls: it keeps the hand's motion,
// never the speed of its jump into the hand.
#include <cmath>

#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace np::test {
namespace {

// Taken from the floor, a thing jumps into the hand in one step: let go right after, it falls at
// the player's feet instead of flying off with the speed of that jump. Carried along by a walking
// hand, it keeps the hand's speed when let go.
TEST_F(PhysicsTest, AThingLetGoFromTheHandKeepsTheHandsWalkButNotItsJumpIntoTheHand) {
  Floor();
  GameObject* rope = Box("Rope", Vec3(0, 0.05f, 0), Vec3(0.42f, 0.1f, 0.36f));
  auto* body = rope->AddComponent<Rigidbody>();
  body->SetKinematic(true);
  world.StepSeconds(0.1);
  rope->transform().SetPosition(Vec3(0.3f, 1.3f, 0.4f));  // into the hand
  world.Step();
  world.Step();  // at least one physics step has seen the jump
  body->SetKinematic(false);
  world.StepSeconds(2);
  Vec3 at = rope->transform().position();
  EXPECT_LT(std::hypot(at.x - 0.3f, at.z - 0.4f), 0.3f) << "flung to " << at.x << ", " << at.z;
  EXPECT_NEAR(at.y, 0.05f, 0.05f);

  // Taken again and carried at a walk of 1.5 m/s along x, then let go.
  body->SetKinematic(true);
  for (int frame = 0; frame < 30; ++frame) {
    rope->transform().SetPosition(Vec3(0.3f + 1.5f * frame / 60.0f, 1.3f, 0.4f));
    world.Step();
  }
  body->SetKinematic(false);
  // (measured over the last physics step, which saw one or two frames of the walk)
  EXPECT_GT(body->velocity().x, 1.0f);
  EXPECT_LT(body->velocity().x, 3.0f);
}

}  // namespace
}  // namespace np::test
