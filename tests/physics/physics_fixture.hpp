// Small scenes for the physics tests: boxes, bodies and a component that records callbacks.
#pragma once
#include <string>
#include <vector>

#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "support/test_world.hpp"

namespace np::test {

// Remembers every physics callback it receives, as "enter:Name", "exit:Name", "hit:Name".
class ContactLog : public Component {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.gameObject().name()); }
  void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject().name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit:" + c.gameObject->name());
    collisions.push_back(c);
  }
};

class PhysicsTest : public WorldTest {
 protected:
  GameObject* Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false, int layer = 0) {
    GameObject* g = world.CreateObject(name);
    g->SetLayer(layer);
    g->transform().SetPosition(position);
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return g;
  }
  GameObject* Ball(const std::string& name, Vec3 position, float radius = 0.25f, float mass = 1) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(position);
    g->AddComponent<SphereCollider>()->SetRadius(radius);
    g->AddComponent<Rigidbody>()->SetMass(mass);
    return g;
  }
  // A 20 m floor whose top is at y = 0.
  GameObject* Floor() { return Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
};

}  // namespace np::test
