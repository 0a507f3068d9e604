// The doors of the real house: the key bunch beside the hallway vase opens the storage room, and a
// shut door turns a cat's way into the room back while the open door lets it through.
#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/doors/door.hpp"
#include "items/doors/locks.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class HouseDoorsTest : public test::GameTest {
 protected:
  void Load(int day) {
    GameSessionData::CurrentDay = day;
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.Step();
    ASSERT_TRUE(np::NavMesh::IsBuilt());
  }
  np::Vec3 At(const std::string& path) {
    np::GameObject* g = world.activeScene().Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? g->transform().position() : np::Vec3(0);
  }
  np::NavMeshPathStatus PathStatus(const std::string& from, const std::string& to) {
    np::NavMeshPath path;
    np::NavMesh::CalculatePath(At(from), At(to), path);
    return path.status;
  }
};

TEST_F(HouseDoorsTest, TheKeyBunchFromTheVaseOpensTheStorageRoomAndTheCatsThenWalkIn) {
  Load(3);
  auto* door = Find<RoomDoorRotation>("StorageRoom/DoorHallway");
  auto* keys = Find<KeyItem>("Hallway/KeyBunch");
  ASSERT_NE(door, nullptr);
  ASSERT_NE(keys, nullptr);
  // The bunch is hidden in the vase.
  EXPECT_LT(glm::distance(keys->transform().position(), At("House/Hallway/Anchors/Vase")), 0.3f);
  const std::string hall = "House/Hallway/Anchors/PetPoint", storage = "House/StorageRoom/Anchors/PetPoint";

  EXPECT_FALSE(door->TryUseItem()) << "locked without the keys";
  EXPECT_EQ(door->CheckDoneTasks(), "task_key_bunch");
  EXPECT_NE(PathStatus(hall, storage), np::NavMeshPathStatus::Complete) << "the shut door carves the way";
  np::GameObject* cat = world.CreateObject("Cat");
  cat->transform().SetPosition(At(hall));
  auto* agent = cat->AddComponent<np::NavMeshAgent>();
  agent->_radius = 0.2f;
  agent->SetDestination(At(storage));
  EXPECT_NE(agent->pathStatus(), np::NavMeshPathStatus::Complete);

  keys->InHand = true;  // the player holds the bunch
  EXPECT_TRUE(door->TryUseItem());
  EXPECT_TRUE(world.StepUntil([&] { return door->DoorIsOpenState() && !door->IsBlocked(); }, 60 * 5));
  EXPECT_EQ(PathStatus(hall, storage), np::NavMeshPathStatus::Complete);
  ASSERT_TRUE(agent->SetDestination(At(storage)));
  EXPECT_EQ(agent->pathStatus(), np::NavMeshPathStatus::Complete);
  EXPECT_TRUE(world.StepUntil([&] { return glm::distance(cat->transform().position(), At(storage)) < 0.5f; }, 60 * 20));

  keys->InHand = false;  // used once, the door closes and opens freely
  EXPECT_TRUE(door->TryUseItem());
  EXPECT_TRUE(world.StepUntil([&] { return !door->DoorIsOpenState() && !door->IsBlocked(); }, 60 * 5));
  world.Step();  // the navigation carves on its next update
  EXPECT_NE(PathStatus(hall, storage), np::NavMeshPathStatus::Complete);
}

// A leaf at rest carves where it stands: swung open, the cats walk round it rather than through
// it; while it turns it carves nothing.
TEST_F(HouseDoorsTest, AnOpenLeafAtRestCarvesWhereItStandsAndATurningOneNothing) {
  Load(1);
  auto* door = Find<RoomDoorRotation>("Kitchen/DoorHallway");
  ASSERT_NE(door, nullptr);
  ASSERT_TRUE(door->DoorIsOpenState());
  auto* obstacle = door->GetComponent<np::NavMeshObstacle>();
  ASSERT_NE(obstacle, nullptr);
  const np::Transform& t = door->transform();
  // Across the open leaf, at the floor: 0.4 m either side of its middle.
  np::Vec3 middle = t.TransformPoint(obstacle->_center);
  middle.y = t.position().y;
  const np::Vec3 across = t.TransformDirection(np::Vec3(0, 0, 0.4f));
  np::NavMeshHit hit;
  world.Step();
  EXPECT_TRUE(np::NavMesh::Raycast(middle - across, middle + across, &hit)) << "the open leaf stands in the way";
  door->UseItem();  // the player shuts it
  ASSERT_TRUE(door->IsBlocked());
  EXPECT_FALSE(np::NavMesh::Raycast(middle - across, middle + across, &hit)) << "a turning leaf carves nothing";
  ASSERT_TRUE(world.StepUntil([&] { return !door->DoorIsOpenState() && !door->IsBlocked(); }, 60 * 5));
  world.Step();
  EXPECT_FALSE(np::NavMesh::Raycast(middle - across, middle + across, &hit)) << "shut, where the leaf stood is free";
}

TEST_F(HouseDoorsTest, DoorsStandAsThePlanSaysOnEachDay) {
  struct Case {
    int day;
    const char* door;
    bool open;
  };
  const Case cases[] = {
      {1, "Kitchen/DoorHallway", true},         {1, "Bedroom/DoorLanding", true},
      {1, "StorageRoom/DoorHallway", false},    {1, "CraftRoom/DoorStorageRoom", false},
      {1, "Bathroom/DoorHallway", false},       {1, "CellarRoom/DoorCellarStairs", false},
      {3, "CellarRoom/DoorCellarStairs", true}, {4, "CellarRoom/DoorCellarStairs", true},
      {1, "Porch/DoorOutside", false},          {4, "Porch/DoorOutside", false},
      // The laundry's door is found shut on the day its puddle is live, and open the days around it.
      {1, "Laundry/DoorCellarStairs", true},    {2, "Laundry/DoorCellarStairs", false},
      {3, "Laundry/DoorCellarStairs", true},    {4, "Laundry/DoorCellarStairs", true},
  };
  for (int day : {1, 2, 3, 4}) {
    Load(day);
    world.StepSeconds(2.0);
    for (const Case& c : cases) {
      if (c.day != day) continue;
      auto* door = Find<RoomDoorRotation>(c.door);
      ASSERT_NE(door, nullptr) << c.door;
      EXPECT_EQ(door->DoorIsOpenState(), c.open) << c.door << " on day " << day;
    }
    // The front door is shut before day 4 and opens by itself on it.
    auto* front = Find<MainDoorItem>("Hallway/DoorPorch");
    EXPECT_EQ(front != nullptr, day < 4) << "day " << day;
  }
}

}  // namespace
}  // namespace nightpaw
