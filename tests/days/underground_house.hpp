// The real house on a fresh fourth day, for the underground's tests: where its anchors stand,
// whether the cats' way runs between two of them, and the player set down anywhere.
#pragma once
#include <string>

#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "items/hand/hand_player.hpp"
#include "player/brain_player.hpp"
#include "player/fps_controller_player.hpp"
#include "support/game_test.hpp"

namespace nightpaw::test {

class UndergroundHouseTest : public GameTest {
 protected:
  // Wakes the player on day 4; call from SetUp under ASSERT_NO_FATAL_FAILURE.
  void WakeOnTheLastDay() {
    brain = WakeInTheHouse(4);
    ASSERT_NE(brain, nullptr);
    hand = brain->GetComponent<HandPlayer>();
    ASSERT_NE(hand, nullptr);
  }
  np::Vec3 Anchor(const std::string& name) {
    return world.activeScene().Find("House/Underground/Anchors/" + name)->transform().position();
  }
  void PlacePlayerAt(np::Vec3 p) {
    np::GameObject* marker = world.CreateObject("marker");
    marker->transform().SetPosition(p + np::Vec3(0, 0.05f, 0));
    brain->GetFPSControllerPlayer()->PortingPlayer(marker, true);
    np::Destroy(marker);
    world.Step();
  }
  bool CanWalk(const std::string& from, const std::string& to) {
    np::NavMeshPath path;
    np::NavMesh::CalculatePath(Anchor(from), Anchor(to), path);
    return path.status == np::NavMeshPathStatus::Complete;
  }

  BrainPlayer* brain = nullptr;
  HandPlayer* hand = nullptr;
};

}  // namespace nightpaw::test
