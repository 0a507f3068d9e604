/*
 * Checks the questions that can be put to the physics scene without changing it: rays, and
 * overlaps with spheres and capsules. Colliders are placed at positions where the answer can be
 * worked out by hand, and the results are compared by object name and distance. No test here steps
 * the world, so queries must see new, moved or disabled colliders at once.
 */
#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace np::test {
namespace {

class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override {
    // Along +X from the origin: a trigger at 2 m, a box on layer 8 at 4 m, a box on layer 0 at 6 m.
    Box("Volume", Vec3(2, 0, 0), Vec3(1), true);
    Box("Near", Vec3(4, 0, 0), Vec3(1), false, 8);
    Box("Far", Vec3(6, 0, 0), Vec3(1), false, 0);
  }
};

TEST_F(RaycastTest, NearestHitHonoursMaskTriggersAndDistance) {
  struct Case {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  // The boxes are 1 m wide, so each is hit half a metre before its centre: at 1.5, 3.5 and 5.5 m.
  // Masking out layer 8 lets the ray pass through the near box to the far one, and layer 31 holds
  // nothing. The limits 3.4 and 3.6 bracket the face at 3.5.
  const Case cases[] = {
      {Physics::kAllLayers, QueryTriggerInteraction::Ignore, Physics::kInfinity, "Near", 3.5f},
      {Physics::kAllLayers, QueryTriggerInteraction::Collide, Physics::kInfinity, "Volume", 1.5f},
      {~(1u << 8), QueryTriggerInteraction::Ignore, Physics::kInfinity, "Far", 5.5f},
      {1u << 8, QueryTriggerInteraction::Ignore, Physics::kInfinity, "Near", 3.5f},
      {1u << 31, QueryTriggerInteraction::Collide, Physics::kInfinity, nullptr, 0},
      {Physics::kAllLayers, QueryTriggerInteraction::Ignore, 3.4f, nullptr, 0},
      {Physics::kAllLayers, QueryTriggerInteraction::Ignore, 3.6f, "Near", 3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mask " << std::hex << c.mask << " max " << c.maxDistance);
    RaycastHit hit;
    const bool found = Physics::Raycast(Vec3(0), Vec3(1, 0, 0), &hit, c.maxDistance, c.mask, c.triggers);
    // A wrong answer ends the test here, because after a miss the hit has no object whose name
    // could be read below.
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    EXPECT_NEAR(hit.point.x, c.distance, 1e-3);
    // The ray travels along +X, so the face it meets looks back along -X.
    EXPECT_NEAR(hit.normal.x, -1, 1e-4);
  }
}

TEST_F(RaycastTest, RaycastAllIsSortedAndOnePerCollider) {
  // The direction has length 2, so the call is also exercised with a vector that is not
  // normalised. Triggers are asked for, which makes the volume the first of the three hits.
  auto hits = Physics::RaycastAll(Vec3(0), Vec3(2, 0, 0), Physics::kInfinity, Physics::kAllLayers,
                                  QueryTriggerInteraction::Collide);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject()->name(), "Volume");
  EXPECT_EQ(hits[1].gameObject()->name(), "Near");
  EXPECT_EQ(hits[2].gameObject()->name(), "Far");
  // Nothing lies behind the origin: a ray must not find colliders in the direction opposite to its
  // own.
  EXPECT_TRUE(Physics::RaycastAll(Vec3(0), Vec3(-1, 0, 0)).empty());
}

TEST_F(RaycastTest, RayStartingInsideAColliderSkipsIt) {
  RaycastHit hit;
  // The ray starts at the centre of the near box, which is neither reported at distance 0 nor hit
  // from within at its far face.
  ASSERT_TRUE(Physics::Raycast(Vec3(4, 0, 0), Vec3(1, 0, 0), &hit));
  EXPECT_EQ(hit.gameObject()->name(), "Far");
}

TEST_F(RaycastTest, RaysSeeMovedRotatedAndDisabledColliders) {
  GameObject* near = world.FindObject("Near");
  near->transform().SetPosition(Vec3(3, 0, 0));
  // Turned by 45 degrees, the 1 m box points a corner at the origin. The corner is half a diagonal
  // from the centre, sqrt(0.5) = 0.707, so the hit is at 3 - 0.707 = 2.293 m instead of 2.5.
  near->transform().SetEulerAngles(Vec3(0, 45, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), &hit));
  EXPECT_NEAR(hit.distance, 3 - std::sqrt(0.5f), 1e-3);  // the corner of the turned box
  near->SetActive(false);
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), &hit));
  EXPECT_EQ(hit.gameObject()->name(), "Far");
  // A resized box is hit at its new face.
  world.FindObject("Far")->GetComponent<BoxCollider>()->SetSize(Vec3(3));
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), &hit));
  // The far box is centred at 6 and is now 3 m wide, so its near face is at 6 - 1.5 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
}

TEST_F(PhysicsTest, RaysHitSpheresCapsulesMeshesAndBodies) {
  GameObject* s = world.CreateObject("Sphere");
  s->transform().SetPosition(Vec3(0, 0, -5));
  s->AddComponent<SphereCollider>()->SetRadius(1);
  GameObject* c = world.CreateObject("Capsule");
  c->transform().SetPosition(Vec3(5, 0, 0));
  auto* cap = c->AddComponent<CapsuleCollider>();
  cap->SetRadius(0.5f);
  cap->SetHeight(3);
  GameObject* m = world.CreateObject("Mesh");
  m->transform().SetPosition(Vec3(0, -3, 0));
  m->AddComponent<MeshCollider>()->AddBoxes({{Vec3(0), Vec3(4, 2, 4)}});
  GameObject* b = Ball("Body", Vec3(-4, 0, 0), 0.5f);
  b->GetComponent<Rigidbody>()->SetUseGravity(false);

  struct Case {
    Vec3 origin, dir;
    const char* name;
    float distance;
  };
  // The capsule is 3 m tall with radius 0.5, so its straight part ends at y = 1 and its top is at
  // 1.5. At y = 1.4 the ray is 0.4 above the cap's centre, where the half width is sqrt(0.25 -
  // 0.16) = 0.3, giving 4.7 m. The mesh box is 2 m high around y = -3, so its top is 2 m below the
  // origin.
  const Case cases[] = {
      {Vec3(0), Vec3(0, 0, -1), "Sphere", 4},
      {Vec3(0, 0.8f, 0), Vec3(1, 0, 0), "Capsule", 4.5f},                          // the cylinder part
      {Vec3(0, 1.4f, 0), Vec3(1, 0, 0), "Capsule", 5 - std::sqrt(0.25f - 0.16f)},  // the top cap
      {Vec3(0, 1.6f, 0), Vec3(1, 0, 0), nullptr, 0},                               // above it
      {Vec3(0), Vec3(0, -1, 0), "Mesh", 2},
      {Vec3(0), Vec3(-1, 0, 0), "Body", 3.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name ? k.name : "miss");
    RaycastHit hit;
    const bool found = Physics::Raycast(k.origin, k.dir, &hit);
    ASSERT_EQ(found, k.name != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.gameObject()->name(), k.name);
    EXPECT_NEAR(hit.distance, k.distance, 2e-3);
    // A negative dot product means the normal faces the ray's origin, whatever the shape and the
    // slope at the point of contact.
    EXPECT_LT(glm::dot(hit.normal, k.dir), 0);
  }
}

TEST_F(PhysicsTest, OverlapSphereFiltersByMaskAndTriggers) {
  Box("A", Vec3(0), Vec3(1), false, 6);
  Box("B", Vec3(1.2f, 0, 0), Vec3(1), false, 7);
  Box("Zone", Vec3(0, 1, 0), Vec3(1), true, 6);
  Box("Away", Vec3(10, 0, 0), Vec3(1));
  // Names are sorted before comparing, so the tests do not depend on the order in which overlaps
  // are returned.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
  };
  using V = std::vector<std::string>;
  // Box A ends at x = 0.5 and box B begins at 0.7. The sphere reaches from 0.3 to 0.9 and so
  // touches both, though its centre lies in the gap between them.
  EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0.6f, 0, 0), 0.3f)), (V{"A", "B"}));
  EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0.6f, 0, 0), 0.3f, 1u << 7)), (V{"B"}));
  // The sphere sits on the plane y = 0.5, where A's top meets the zone's underside. It overlaps
  // both, but the zone is a trigger and is left out unless asked for.
  EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0, 0.5f, 0), 0.2f)), (V{"A"}));
  EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0, 0.5f, 0), 0.2f, Physics::kAllLayers, QueryTriggerInteraction::Collide)),
            (V{"A", "Zone"}));
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(5, 0, 0), 1).empty());
  // The box's top is at 0.5 and the sphere's lowest point at 0.4, an overlap of only 0.1 m. The
  // capsule checked next spans x from 4.5 to 5.5, where no collider stands.
  EXPECT_TRUE(Physics::CheckSphere(Vec3(10, 0.9f, 0), 0.5f));
  EXPECT_FALSE(Physics::CheckCapsule(Vec3(5, 0, 0), Vec3(5, 3, 0), 0.5f));
}

}  // namespace
}  // namespace np::test
