// Doors in the game scene: what a door that swings costs a frame (its turn, its obstacle leaving
// and coming back, one cat re-planning its way through it), and what closed doors standing as
// obstacles cost a frame. Compare each with the idle frame of the same scene.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/field_codecs.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/physics/collider.hpp"
#include "items/doors/door.hpp"
#include "session/game_session_data.hpp"

namespace {

using nightpaw::RoomDoorRotation;

struct House {
  np::World world{[] {
    np::WorldConfig c;
    c.deterministic = true;
    return c;
  }()};
  RoomDoorRotation* storageDoor = nullptr;
  np::NavMeshAgent* cat = nullptr;
  np::Vec3 storage{0}, hall{0};

  House() {
    np::Log::SetEcho(false);
    nightpaw::GameSessionData::Reset();
    nightpaw::GameSessionData::CurrentDay = 3;
    np::Assets::SetDefaultRootsFromEnvironment();
    np::ProjectSettings::Load();
    np::SceneManager::Get().LoadScene("Game");
    world.StepFrames(2);
    np::GameObject* door = world.activeScene().Find("StorageRoom/DoorHallway");
    storageDoor = door ? door->GetComponent<RoomDoorRotation>() : nullptr;
    storage = At("House/StorageRoom/Anchors/PetPoint");
    hall = At("House/Hallway/Anchors/PetPoint");
    np::GameObject* g = world.CreateObject("Cat");
    g->transform().SetPosition(hall);
    cat = g->AddComponent<np::NavMeshAgent>();
    cat->_radius = 0.2f;
    storageDoor->UnLockDoor();
  }
  np::Vec3 At(const char* path) {
    np::GameObject* g = world.activeScene().Find(path);
    return g ? g->transform().position() : np::Vec3(0);
  }
};

// One frame of the house with a cat walking to and fro in the hallway.
void BM_HouseFrameIdle(benchmark::State& state) {
  House h;
  for (auto _ : state) {
    if (!h.cat->hasPath() || h.cat->remainingDistance() < 0.3f) h.cat->SetDestination(h.cat->destination() == h.hall ? h.At("House/Hallway/Anchors/Patrol0") : h.hall);
    h.world.Step();
  }
}
BENCHMARK(BM_HouseFrameIdle)->Unit(benchmark::kMicrosecond);

// The same frame while the storage door swings open and shut without end, the cat re-planning
// towards the storage room each time the door starts moving.
void BM_HouseFrameDoorSwinging(benchmark::State& state) {
  House h;
  int swings = 0;
  for (auto _ : state) {
    if (!h.storageDoor->IsBlocked()) {
      if (h.storageDoor->DoorIsOpenState())
        h.storageDoor->CloseDoor();
      else
        h.storageDoor->OpenDoor();
      h.cat->SetDestination(h.storage);
      ++swings;
    }
    h.world.Step();
  }
  state.counters["swings"] = swings;
}
BENCHMARK(BM_HouseFrameDoorSwinging)->Unit(benchmark::kMicrosecond);

// The worst frame of a swing: the one where the door's obstacle leaves (or comes back) and the
// mesh is re-carved, with the cat re-planning its way at once.
void BM_HouseFrameDoorCarving(benchmark::State& state) {
  House h;
  auto* obstacle = h.storageDoor->GetComponent<np::NavMeshObstacle>();
  for (auto _ : state) {
    obstacle->SetEnabled(!obstacle->enabled());
    h.world.Step();
    h.cat->SetDestination(h.storage);
  }
}
BENCHMARK(BM_HouseFrameDoorCarving)->Unit(benchmark::kMicrosecond);

// The idle frame with 30 more closed doors standing as obstacles along the hallway and kitchen.
void BM_HouseFrameWith30ClosedDoors(benchmark::State& state) {
  House h;
  for (int i = 0; i < 30; ++i) {
    np::GameObject* g = h.world.CreateObject("ExtraDoor" + std::to_string(i));
    g->transform().SetPosition(np::Vec3(9.5f + 0.15f * static_cast<float>(i % 30), 0, 3.5f + 0.25f * static_cast<float>(i)));
    g->AddComponent<np::BoxCollider>()->_size = np::Vec3(0.94f, 2.06f, 0.05f);
    auto* obstacle = g->AddComponent<np::NavMeshObstacle>();
    obstacle->_size = np::Vec3(0.94f, 2.06f, 0.3f);
    g->AddComponent<RoomDoorRotation>();
  }
  h.world.StepFrames(2);
  for (auto _ : state) {
    if (!h.cat->hasPath() || h.cat->remainingDistance() < 0.3f) h.cat->SetDestination(h.cat->destination() == h.hall ? h.At("House/Hallway/Anchors/Patrol0") : h.hall);
    h.world.Step();
  }
}
BENCHMARK(BM_HouseFrameWith30ClosedDoors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
