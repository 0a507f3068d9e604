// The game scene's navigation mesh over the whole house: the cats walk between the rooms the
// house joins by floors, doorways and stairs, and never into the loft or the underground, which
// only a ladder or the portal reaches.
#include <gtest/gtest.h>

#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "items/doors/door.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class HouseNavigationTest : public test::GameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.Step();  // the surface builds its mesh on Start
    ASSERT_TRUE(np::NavMesh::IsBuilt());
  }
  // An anchor's position, "Room/Name" under House/<Room>/Anchors.
  np::Vec3 At(const std::string& anchor) {
    const auto slash = anchor.find('/');
    const std::string path = "House/" + anchor.substr(0, slash) + "/Anchors/" + anchor.substr(slash + 1);
    np::GameObject* g = world.activeScene().Find(path);
    EXPECT_NE(g, nullptr) << "no anchor " << path;
    return g ? g->transform().position() : np::Vec3(0);
  }
};

TEST_F(HouseNavigationTest, TheCatsPlacesLieOnTheMesh) {
  for (const char* anchor :
       {"Hallway/PetPoint", "Hallway/DeliverySpot", "Hallway/Patrol0", "Hallway/Patrol1", "Hallway/Patrol2",
        "Kitchen/PetPoint", "Kitchen/BowlPlace", "Kitchen/FoodPoint", "Kitchen/Patrol0", "Kitchen/Patrol1",
        "Kitchen/MouseHole0", "Kitchen/MouseHole1", "Kitchen/MouseHole2", "LivingRoom/PetPoint", "LivingRoom/ToyZone0",
        "LivingRoom/ToyZone1", "LivingRoom/ToyZone2", "LivingRoom/Patrol0", "LivingRoom/Patrol1", "Bathroom/PetPoint",
        "StorageRoom/PetPoint", "StorageRoom/StickMouseHole", "StorageRoom/Patrol0", "CraftRoom/PetPoint",
        "CraftRoom/Patrol0", "Bedroom/PetPoint", "Bedroom/LoungerPlace", "Landing/PetPoint", "Loft/PetPoint",
        "Porch/PetPoint", "CellarStairs/PetPoint", "Laundry/PetPoint", "CellarRoom/PetPoint",
        "BoilerCorridor/PetPoint", "SnowCellar/PetPoint", "Underground/PetPoint", "Underground/ArrivalPoint"}) {
    np::NavMeshHit hit;
    EXPECT_TRUE(np::NavMesh::SamplePosition(At(anchor), &hit, 0.5f)) << anchor << " is off the mesh";
  }
}

TEST_F(HouseNavigationTest, PathsJoinTheRoomsTheHouseJoinsAndNoOthers) {
  // The doors that start shut (the player's keys open them) stand open here: this is about the
  // rooms the house joins. Shut doors are the doors' own test.
  for (const char* door : {"StorageRoom/DoorHallway", "Bathroom/DoorHallway", "CraftRoom/DoorStorageRoom"}) {
    auto* d = Find<RoomDoorRotation>(door);
    ASSERT_NE(d, nullptr) << door;
    d->OpenDoorQuiet();
  }
  // The loft's cracked wall keeps the pigeon room shut until the big hammer breaks it; broken here.
  {
    np::NavMeshPath shut;
    np::NavMesh::CalculatePath(At("Loft/HatchTop"), At("Loft/PigeonRoom"), shut);
    EXPECT_NE(shut.status, np::NavMeshPathStatus::Complete) << "the cracked wall stands in the way";
    auto* wall = Find<np::NavMeshObstacle>("Loft/WallBroken");
    ASSERT_NE(wall, nullptr);
    wall->SetEnabled(false);
  }
  // The underground's iron grid stands shut until the blue crystal lifts it; lifted here.
  {
    np::NavMeshPath shut;
    np::NavMesh::CalculatePath(At("Underground/ArrivalPoint"), At("Underground/PetPoint"), shut);
    EXPECT_NE(shut.status, np::NavMeshPathStatus::Complete) << "the grid stands in the way";
    auto* grid = Find<np::NavMeshObstacle>("Underground/Grid");
    ASSERT_NE(grid, nullptr);
    grid->SetEnabled(false);
  }
  world.Step();
  struct Case {
    const char* from;
    const char* to;
    bool complete;
  };
  const Case cases[] = {
      {"Hallway/PetPoint", "Kitchen/PetPoint", true},
      {"Hallway/PetPoint", "LivingRoom/PetPoint", true},
      {"Hallway/PetPoint", "StorageRoom/PetPoint", true},
      {"Hallway/PetPoint", "Bathroom/PetPoint", true},
      {"LivingRoom/PetPoint", "CraftRoom/PetPoint", true},
      {"CraftRoom/PetPoint", "StorageRoom/PetPoint", true},
      {"Hallway/PetPoint", "Porch/PetPoint", true},
      {"Kitchen/PetPoint", "Bedroom/PetPoint", true},  // up the stairs and through the bedroom door
      {"Hallway/PetPoint", "Landing/PetPoint", true},
      {"Landing/PetPoint", "Landing/LadderPlace", true},
      {"Hallway/PetPoint", "CellarStairs/PetPoint", true},  // down the cellar stairs
      {"CellarStairs/PetPoint", "CellarRoom/PetPoint", true},
      {"CellarStairs/PetPoint", "Laundry/PetPoint", true},
      {"CellarStairs/PetPoint", "BoilerCorridor/PetPoint", true},
      {"Loft/HatchTop", "Loft/PigeonRoom", true},
      {"Underground/ArrivalPoint", "Underground/PetPoint", true},
      {"Landing/LadderPlace", "Loft/HatchTop", false},  // the ladder comes with its item
      {"Bedroom/PetPoint", "Loft/PetPoint", false},
      {"CellarRoom/PetPoint", "SnowCellar/PetPoint", false},  // only through the tree hatch
      {"CellarRoom/PetPoint", "Underground/ArrivalPoint", false},  // only through the portal
      {"Hallway/PetPoint", "Underground/PetPoint", false},
  };
  for (const Case& c : cases) {
    np::NavMeshPath path;
    np::NavMesh::CalculatePath(At(c.from), At(c.to), path);
    if (c.complete)
      EXPECT_EQ(path.status, np::NavMeshPathStatus::Complete) << c.from << " -> " << c.to;
    else
      EXPECT_NE(path.status, np::NavMeshPathStatus::Complete) << c.from << " -> " << c.to;
  }
}

TEST_F(HouseNavigationTest, ACatWalksFromTheKitchenUpToTheBedroom) {
  np::GameObject* cat = world.CreateObject("Cat");
  cat->transform().SetPosition(At("Kitchen/PetPoint"));
  auto* agent = cat->AddComponent<np::NavMeshAgent>();
  agent->_radius = 0.2f;
  agent->_speed = 2.0f;
  agent->_stoppingDistance = 0.2f;
  ASSERT_TRUE(agent->isOnNavMesh());
  const np::Vec3 bed = At("Bedroom/PetPoint");
  ASSERT_TRUE(agent->SetDestination(bed));
  EXPECT_EQ(agent->pathStatus(), np::NavMeshPathStatus::Complete);
  EXPECT_TRUE(world.StepUntil([&] { return glm::distance(cat->transform().position(), bed) < 0.4f; }, 60 * 30))
      << "stopped at " << cat->transform().position().x << ", " << cat->transform().position().y << ", "
      << cat->transform().position().z;
}

}  // namespace
}  // namespace nightpaw
