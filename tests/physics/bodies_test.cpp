/*
 * Checks how rigid bodies answer forces, gravity, explosions and the removal of their component.
 * Each test builds a small scene through the fixture, acts on a body, then reads back its velocity
 * or transform, usually after stepping the world. Transforms are the meeting point: a dynamic body
 * writes its pose there, while a kinematic one takes its pose from there.
 */
#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace np::test {
namespace {

class BodyTest : public PhysicsTest {
 protected:
  // Gravity is off so that a measured velocity comes from the push under test alone.
  Rigidbody* Floating(Vec3 at, float mass) {
    GameObject* g = Ball("Thing", at, 0.25f, mass);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    return rb;
  }
};

TEST_F(BodyTest, ForceModesScaleByMassAndTime) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one 20 ms step, for a push of 10 on a 2 kg body
  };
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody* rb = Floating(Vec3(0), 2);
    rb->AddForce(Vec3(10, 0, 0), c.mode);
    world.Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3);
    Destroy(&rb->gameObject());
    // The zero-length step lets the destruction be processed without advancing time, before the
    // next case puts a new body at the same origin.
    world.Step(0);
  }
}

TEST_F(BodyTest, DynamicBodiesWriteTheirPoseAndKinematicOnesFollowTheirTransform) {
  Rigidbody* falling = Floating(Vec3(0), 1);
  falling->SetUseGravity(true);
  world.StepSeconds(1);
  // One second of free fall covers 0.5 * 9.81 = 4.905 m; the 0.3 tolerance leaves room for the
  // error of stepwise integration. The floor is added only after this fall, so this body is
  // already below it and stays out of the pushing scene.
  EXPECT_NEAR(falling->transform().position().y, -0.5f * 9.81f, 0.3f);
  EXPECT_LT(falling->velocity().y, -9);

  // A kinematic box pushed sideways through a resting ball shoves it out of the way.
  Floor();
  GameObject* ball = Ball("Ball", Vec3(0, 0.25f, 0));
  world.StepSeconds(0.5);
  GameObject* pusher = Box("Pusher", Vec3(-2, 0.5f, 0), Vec3(1));
  pusher->AddComponent<Rigidbody>()->SetKinematic(true);
  // 60 moves of 0.05 m carry the box 3 m, from x = -2 to x = 1. Its front face ends at 1.5, so a
  // ball still at its starting x = 0 would have been run through.
  for (int i = 0; i < 60; ++i) {
    pusher->transform().Translate(Vec3(0.05f, 0, 0));
    world.Step();
  }
  EXPECT_NEAR(pusher->transform().position().x, 1, 1e-4);  // never moved back by the physics
  EXPECT_GT(ball->transform().position().x, 1.4f);
}

TEST_F(BodyTest, ExplosionPushesAwayAndUpWithinItsRadiusOnly) {
  Rigidbody* near = Floating(Vec3(2, 0, 0), 1);
  Rigidbody* far = Floating(Vec3(20, 0, 0), 1);
  near->AddExplosionForce(10, Vec3(0), 5, 1, ForceMode::Impulse);
  far->AddExplosionForce(10, Vec3(0), 5, 1, ForceMode::Impulse);
  // The velocities are read with no step in between, so an impulse has to show in them at once.
  // The near body is 2 m from the centre, inside the radius of 5; the far one, at 20 m, must stay
  // exactly at rest.
  EXPECT_GT(near->velocity().x, 0);
  EXPECT_GT(near->velocity().y, 0);  // the upwards modifier lifts it
  EXPECT_LT(glm::length(near->velocity()), 10);  // falls off with distance
  EXPECT_EQ(far->velocity(), Vec3(0));
}

TEST_F(BodyTest, RemovingABodyAtRunTimeLeavesItsCollidersStatic) {
  Floor();
  GameObject* ball = Ball("Ball", Vec3(0, 3, 0));
  world.StepSeconds(0.2);
  // The ball has fallen only about 0.2 m by now. Had it kept its body, another second would have
  // brought it down to the floor, so a height above 2 shows that it stopped in the air.
  Destroy(ball->GetComponent<Rigidbody>());
  world.StepSeconds(1);
  const float y = ball->transform().position().y;
  EXPECT_GT(y, 2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), &hit));
  EXPECT_EQ(hit.gameObject(), ball);
  // The ray comes straight down, so it meets the ball one radius above its centre. This ties the
  // collider to the transform's final height.
  EXPECT_NEAR(hit.point.y, y + 0.25f, 1e-3);
}

}  // namespace
}  // namespace np::test
