/*
 * Checks which physics callbacks are delivered, to whom and how often, for trigger volumes and for
 * solid contacts. Scenes attach a ContactLog to the objects involved, move things by teleport,
 * velocity or character controller, step the world, and compare the recorded strings in order.
 * Exact list comparison also catches duplicates and callbacks that should not have come.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "physics_fixture.hpp"

namespace np::test {
namespace {

using Events = std::vector<std::string>;

// The zone is a 2 m trigger cube centred at (0, 5, 0), so it spans -1 to 1 in x and 4 to 6 in y.
// The body starts 10 m away without gravity, so it stays outside until a test moves it. Both carry
// a log because each side must hear of the other.
class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    zone = Box("Zone", Vec3(0, 5, 0), Vec3(2), true);
    zoneLog = zone->AddComponent<ContactLog>();
    body = world.CreateObject("Body");
    body->transform().SetPosition(Vec3(10, 5, 0));
    body->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    bodyLog = body->AddComponent<ContactLog>();
  }
  GameObject* zone = nullptr;
  GameObject* body = nullptr;
  ContactLog* zoneLog = nullptr;
  ContactLog* bodyLog = nullptr;
};

TEST_F(TriggerTest, TeleportingInAndOutReportsEnterAndExitOnBothSides) {
  Steps(3);
  EXPECT_TRUE(zoneLog->events.empty());
  body->transform().SetPosition(Vec3(0, 5, 0));
  Steps(3);
  EXPECT_EQ(zoneLog->events, (Events{"enter:Body"}));
  EXPECT_EQ(bodyLog->events, (Events{"enter:Zone"}));
  body->transform().SetPosition(Vec3(0, 50, 0));
  Steps(3);
  EXPECT_EQ(zoneLog->events, (Events{"enter:Body", "exit:Body"}));
  EXPECT_EQ(bodyLog->events, (Events{"enter:Zone", "exit:Zone"}));
}

TEST_F(TriggerTest, BodyMovedByVelocityEntersOnceAndLeavesOnce) {
  // At 5 m/s for 4 s the body covers about 20 m, from x = 10 to x = -10. With its half width of
  // 0.25 it overlaps the zone between x = 1.25 and x = -1.25, so it stays inside for about half a
  // second and many steps, yet only one enter may be logged.
  body->GetComponent<Rigidbody>()->SetVelocity(Vec3(-5, 0, 0));
  world.StepSeconds(4);
  EXPECT_EQ(zoneLog->events, (Events{"enter:Body", "exit:Body"}));
}

TEST_F(TriggerTest, DisablingOrDestroyingInsideTheVolumeReportsExit) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> act;
  };
  const Case cases[] = {
      {"collider disabled", [](GameObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); }},
      {"object deactivated", [](GameObject& g) { g.SetActive(false); }},
      {"collider destroyed", [](GameObject& g) { Destroy(g.GetComponent<BoxCollider>()); }},
      {"object destroyed", [](GameObject& g) { Destroy(&g); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* b = Box("Key", Vec3(0, 5, 0), Vec3(0.2f));
    // The Ref turns false once the object is destroyed, which the raw pointer cannot show. It is
    // needed because only the last case removes the whole object.
    Ref<GameObject> key = b;
    b->AddComponent<Rigidbody>()->SetKinematic(true);
    // The log is shared by all the cases, so it is emptied before each new key is seen by a step.
    zoneLog->events.clear();
    Steps(2);
    ASSERT_EQ(zoneLog->events, (Events{"enter:Key"}));
    c.act(*b);
    Steps(2);
    EXPECT_EQ(zoneLog->events, (Events{"enter:Key", "exit:Key"}));
    // The first three cases leave the object behind; it is removed here so that the next case
    // starts with an empty zone.
    if (key) Destroy(key.Get());
    Steps(1);
  }
}

TEST_F(TriggerTest, DisabledVolumeLeavesAndReEnablingEntersAgain) {
  body->transform().SetPosition(Vec3(0, 5, 0));
  Steps(2);
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  // No step runs between disabling the collider and this check: the exit has to be delivered by
  // the time SetEnabled returns. The enter after re-enabling is only looked for after two steps.
  EXPECT_EQ(bodyLog->events, (Events{"enter:Zone", "exit:Zone"}));
  zone->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(bodyLog->events, (Events{"enter:Zone", "exit:Zone", "enter:Zone"}));
}

// A handler that destroys and deactivates things while the callbacks are being delivered.
class Wrecker : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    Destroy(&other.gameObject());
    gameObject().SetActive(false);
  }
};

TEST_F(TriggerTest, HandlersMayDestroyAndDeactivateDuringDelivery) {
  zone->AddComponent<Wrecker>();
  GameObject* second = Box("Second", Vec3(0, 5, 0.2f), Vec3(0.3f));
  second->AddComponent<Rigidbody>()->SetKinematic(true);
  // Both bodies are inside the zone before the first step, so two enters fall due together and the
  // first handler runs while the second is still outstanding.
  body->transform().SetPosition(Vec3(0, 5, 0));
  Steps(3);
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_GE(zoneLog->events.size(), 1u);
  Steps(3);  // nothing is delivered to the deactivated zone or the destroyed bodies afterwards
  // One or two entries are accepted, so the test does not fix whether the second callback still
  // arrives once the zone is inactive. It only bounds the total after more steps.
  EXPECT_LE(zoneLog->events.size(), 2u);
}

TEST_F(TriggerTest, StaticCollidersNeverMeetVolumesButCharactersDo) {
  Box("Wall", Vec3(0, 5.75f, 0), Vec3(0.4f));  // inside the volume, above the path
  Steps(3);
  EXPECT_TRUE(zoneLog->events.empty());
  GameObject* player = world.CreateObject("Player");
  player->transform().SetPosition(Vec3(4, 4.5f, 0));
  auto* cc = player->AddComponent<CharacterController>();
  cc->SetHeight(1);
  cc->SetRadius(0.3f);
  auto* playerLog = player->AddComponent<ContactLog>();
  // 30 moves of 0.2 m take the character from x = 4 to x = -2. With a radius of 0.3 it enters at
  // about x = 1.3 and is out again past -1.3. It is 1 m tall around y = 4.5, so its top at 5.0
  // passes under the wall, whose underside is at 5.55.
  for (int i = 0; i < 30; ++i) {
    cc->Move(Vec3(-0.2f, 0, 0));
    world.Step();
  }
  EXPECT_EQ(zoneLog->events, (Events{"enter:Player", "exit:Player"}));
  EXPECT_EQ(playerLog->events, (Events{"enter:Zone", "exit:Zone"}));
}

TEST_F(TriggerTest, CollisionMatrixKeepsLayersApart) {
  Physics::IgnoreLayerCollision(0, 3);
  zone->SetLayer(3);
  body->transform().SetPosition(Vec3(0, 5, 0));
  Steps(3);
  EXPECT_TRUE(zoneLog->events.empty());
  // The layers are asked for in the opposite order to the one they were set in: the rule has to
  // hold both ways. The mask of layer 3 shows the same rule as a cleared bit 0.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 0));
  EXPECT_EQ(Physics::CollisionMask(3) & 1u, 0u);
  Physics::IgnoreLayerCollision(0, 3, false);
  body->transform().SetPosition(Vec3(0, 5.1f, 0));
  Steps(3);
  EXPECT_EQ(zoneLog->events, (Events{"enter:Body"}));
}

TEST_F(PhysicsTest, FallingBodyHitsTheFloorOnceWithContactDetails) {
  Floor();
  GameObject* ball = Ball("Ball", Vec3(0, 2, 0));
  auto* log = ball->AddComponent<ContactLog>();
  world.StepSeconds(3);
  // The ball spends most of the 3 s lying on the floor, so a single entry shows that lasting
  // contact is not reported again.
  ASSERT_EQ(log->events, (Events{"hit:Floor"}));
  const Collision& c = log->collisions[0];
  EXPECT_NEAR(c.point.y, 0, 0.05);
  // The normal points from the floor towards the ball that receives the callback. The relative
  // velocity has the same sign, being the other side's motion as seen from the ball.
  EXPECT_NEAR(c.normal.y, 1, 1e-3);
  EXPECT_GT(c.relativeVelocity.y, 4.0f);  // the floor comes up at the ball at about 6 m/s
  // The floor has a collider but no Rigidbody, so there is no body to name.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.03);
  EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBodyAndReportToIt) {
  Floor();
  GameObject* crate = world.CreateObject("Crate");
  crate->transform().SetPosition(Vec3(0, 3, 0));
  GameObject* lid = world.CreateObject("Lid", &crate->transform());
  lid->transform().SetLocalPosition(Vec3(0, 0.6f, 0));
  lid->AddComponent<BoxCollider>()->SetSize(Vec3(1, 0.2f, 1));
  GameObject* base = world.CreateObject("Base", &crate->transform());
  base->AddComponent<BoxCollider>()->SetSize(Vec3(1));
  // The body is added to the parent after both child colliders exist, and has to take them over as
  // parts of one shape. The base spans 0.5 m either side of the crate's origin, so the crate comes
  // to rest at y = 0.5.
  crate->AddComponent<Rigidbody>();
  auto* crateLog = crate->AddComponent<ContactLog>();
  auto* baseLog = base->AddComponent<ContactLog>();
  world.StepSeconds(3);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05);
  // The contact is heard both by the object whose collider touched and by the object that owns the
  // body.
  EXPECT_EQ(baseLog->events, (Events{"hit:Floor"}));
  EXPECT_EQ(crateLog->events, (Events{"hit:Floor"}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), &hit));
  // A hit names the collider's own object, here the lid on top, while its rigidbody is the one on
  // the parent.
  EXPECT_EQ(hit.gameObject(), lid);
  EXPECT_EQ(hit.rigidbody(), crate->GetComponent<Rigidbody>());
}

}  // namespace
}  // namespace np::test
