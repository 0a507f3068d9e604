// Small house pieces for the trigger tests: a player body that is moved by setting its position,
// a box the player is not, and components that record what they are told.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "days/point.hpp"
#include "days/zone_executor.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "player/brain_player.hpp"
#include "support/game_test.hpp"

namespace nightpaw::test {

// A zone client that writes "<name> enter" / "<name> exit" into a shared journal and can be told
// to leave the zone from inside its own call.
class RecordingClient : public np::Component, public IClientTrigger {
 public:
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  np::Event<IClientTrigger&> UnSignTriggers;
  bool leaveOnEnter = false;
  bool leaveOnExit = false;
  std::function<void()> onEnter;  // something else the client does when told of an entry

  np::Event<IClientTrigger&>& UnSignTriggersEvent() override { return UnSignTriggers; }
  int ClientIndex() const override { return _clientIndex; }
  void SetClientIndex(int index) override { _clientIndex = index; }
  void PlayerOnEnterTrigger() override {
    Journal().push_back(gameObject().name() + " enter");
    if (onEnter) onEnter();
    if (leaveOnEnter) Leave();
  }
  void PlayerOnExitTrigger() override {
    Journal().push_back(gameObject().name() + " exit");
    if (leaveOnExit) Leave();
  }
  void Leave() { UnSignTriggers.Raise(*this); }

 private:
  int _clientIndex = 0;
};

class TriggerTest : public GameTest {
 protected:
  TriggerTest() { RecordingClient::Journal().clear(); }

  // The player hub on a small kinematic body, far from everything; and a crate that is not the player.
  static std::string PlayerAndCrate() {
    return R"(
      {"name": "Player", "id": "player", "position": [50, 1, 50], "components": [
        {"type": "BrainPlayer"},
        {"type": "SphereCollider", "radius": 0.3},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
      {"name": "Crate", "position": [-50, 1, -50], "components": [
        {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]})";
  }
  bool Load(const std::string& objects) { return LoadScene(R"({"objects": [)" + PlayerAndCrate() + "," + objects + "]}"); }

  void MoveTo(const std::string& path, np::Vec3 position) {
    world.activeScene().Find(path)->transform().SetPosition(position);
    world.StepSeconds(0.1);
  }
  // Walks the player into the place and back out to where it stood.
  void Visit(np::Vec3 place) {
    MoveTo("Player", place);
    MoveTo("Player", np::Vec3(50, 1, 50));
  }
  np::GameObject* Object(const std::string& path) { return world.activeScene().Find(path); }
};

}  // namespace nightpaw::test
