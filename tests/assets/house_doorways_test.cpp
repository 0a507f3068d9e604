// The house is closed: a walker the player's size goes through every open doorway of the game
// scene, is stopped by the doors that lead out (the front door, the back door and the sewer door,
// shut until an ending opens them), and never leaves the house.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class HouseDoorwaysTest : public test::GameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.Step();
  }
  np::GameObject* Anchor(const std::string& anchor) {
    const auto slash = anchor.find('/');
    return world.activeScene().Find("House/" + anchor.substr(0, slash) + "/Anchors/" + anchor.substr(slash + 1));
  }
  // Everything of the house lies in this box: the craft room's west wall to the kitchen's east
  // wall, the bathroom's north wall to the porch's front wall, the cellar's floor to the loft roof.
  static bool InsideTheHouse(np::Vec3 p) {
    return p.x > -4.2f && p.x < 14.2f && p.z > -0.2f && p.z < 14.7f && p.y > -3.3f && p.y < 9.0f;
  }
};

TEST_F(HouseDoorwaysTest, TheWalkerPassesTheOpenDoorsAndTheDoorsOutStopHim) {
  struct Case {
    const char* door;
    bool passes;
  };
  const Case cases[] = {
      {"Hallway/DoorPorch", true},           {"Hallway/DoorKitchen", true},
      {"Hallway/DoorLivingRoom", true},      {"Hallway/DoorStorageRoom", false},  // the key bunch
      {"Hallway/DoorBathroom", false},  // the handle
      {"Hallway/DoorCellarStairs", true},
      {"CellarStairs/DoorCellarRoom", true}, {"CellarStairs/DoorLaundry", true},
      {"CellarStairs/DoorBoilerCorridor", true}, {"LivingRoom/DoorCraftRoom", true},
      {"CraftRoom/DoorStorageRoom", false},  // the craft key
      {"Bedroom/DoorLanding", true},
      {"Porch/DoorOutside", false},          {"LivingRoom/DoorBack", false},
      {"BoilerCorridor/DoorSewer", false},
  };
  np::GameObject* walker = world.CreateObject("Walker");
  auto* cc = walker->AddComponent<np::CharacterController>();
  cc->SetHeight(1.7f);
  cc->SetRadius(0.3f);
  cc->SetCenter(np::Vec3(0, 0.85f, 0));
  cc->SetStepOffset(0.3f);
  for (const Case& c : cases) {
    np::GameObject* door = Anchor(c.door);
    ASSERT_NE(door, nullptr) << "no door anchor " << c.door;
    const np::Vec3 at = door->transform().position();
    // A door anchor's +z faces the side its leaf swings to; the walk starts on the other side,
    // which for the doors out is the inside.
    np::Vec3 forward = -door->transform().forward();  // the anchor's +z
    forward.y = 0;
    forward = glm::normalize(forward);
    np::RaycastHit ground;
    const np::Vec3 start = at - forward * 1.0f;
    ASSERT_TRUE(np::Physics::Raycast(start + np::Vec3(0, 1.2f, 0), np::Vec3(0, -1, 0), &ground, 3.0f)) << c.door;
    walker->transform().SetPosition(ground.point + np::Vec3(0, 0.05f, 0));
    world.Step();
    bool stayedIn = true;
    for (int frame = 0; frame < 60 * 3; ++frame) {
      cc->SimpleMove(forward * 1.5f);
      world.Step();
      stayedIn &= InsideTheHouse(walker->transform().position());
    }
    const np::Vec3 end = walker->transform().position();
    const float across = glm::dot(end - at, forward);
    std::ostringstream where;
    where << c.door << ": ended " << across << " m past the doorway, at " << end.x << ", " << end.y << ", " << end.z;
    if (c.passes)
      EXPECT_GT(across, 1.5f) << where.str();
    else
      EXPECT_LT(across, 0.0f) << where.str();
    EXPECT_TRUE(stayedIn) << where.str();
    EXPECT_LT(std::abs(end.y - at.y), 1.0f) << where.str();  // walked, did not fall
  }
}

}  // namespace
}  // namespace nightpaw
