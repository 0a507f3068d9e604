// One pet cat's frame, headless: its day script, its walk over the navigation mesh (agent and
// mover), its view zone, its Animator on the skinned body and the CPU's share of skinning its mesh
// (bone matrices and posed bounds, asked for when the mesh is drawn; called here as a draw would).
// Budget: 50 us a frame.
//   build/release/bench/bench_pet
#include <benchmark/benchmark.h>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_loader.hpp"
#include "pet/cat_pet.hpp"
#include "pet/cat_pet_mover.hpp"
#include "session/game_session_data.hpp"

namespace {

np::WorldConfig Deterministic() {
  np::WorldConfig c;
  c.deterministic = true;
  return c;
}

void BM_PetFrame(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::Assets::SetRoots({std::string(NIGHTPAW_SOURCE_DIR) + "/assets"});
  nightpaw::GameSessionData::Reset();
  nightpaw::GameSessionData::CurrentDay = 2;
  np::World world(Deterministic());
  np::GameObject* floor = world.CreateObject("Floor");
  floor->transform().SetPosition(np::Vec3(0, -0.5f, 0));
  floor->AddComponent<np::BoxCollider>()->SetSize(np::Vec3(20, 1, 20));
  auto* surface = world.CreateObject("Navigation")->AddComponent<np::NavMeshSurface>();
  surface->_buildOnStart = false;
  surface->_agentRadius = 0.2f;
  if (!surface->Build()) {
    state.SkipWithError("no navigation mesh");
    return;
  }
  np::GameObject* g = world.CreateObject("Pet");
  g->SetActive(false);
  auto* agent = g->AddComponent<np::NavMeshAgent>();
  agent->_stoppingDistance = 0.15f;
  agent->_radius = 0.2f;
  g->AddComponent<nightpaw::CatPetMover>();
  auto* pet = g->AddComponent<nightpaw::CatPet>();
  pet->_durationWaitBetweenActions = 0;
  auto* controller = g->AddComponent<nightpaw::CatPetDayEventsController>();
  pet->_dayEventsController = controller;
  g->AddComponent<nightpaw::CatPetNavigator>();
  std::string error;
  const std::string path = "templates/cats/pet_cat_body.json";
  np::GameObject* body = np::Instantiate(np::TemplateRef{path, np::SceneLoader::LoadTemplate(path, error)}, &g->transform());
  if (!body) {
    state.SkipWithError("the pet's body template did not load");
    return;
  }
  // A long script of walks between two corners of the room, with no pause between them.
  auto* script = world.CreateObject("Script")->AddComponent<nightpaw::CatPetDayEvents>();
  script->_dayNumber = 2;
  np::GameObject* corners[2] = {world.CreateObject("A"), world.CreateObject("B")};
  corners[0]->transform().SetPosition(np::Vec3(-4, 0, -4));
  corners[1]->transform().SetPosition(np::Vec3(4, 0, 4));
  for (auto* c : corners) {
    auto* point = c->AddComponent<nightpaw::ActionCatPetPoint>();
    point->_DelayAfterAnimation = 0;
  }
  for (int i = 0; i < 100000; ++i) script->_catPetPoints.emplace_back(corners[i % 2]->GetComponent<nightpaw::ActionCatPetPoint>());
  controller->_eventsOfNumberDay.emplace_back(script);
  g->SetActive(true);
  auto* spawner = world.CreateObject("Spawner")->AddComponent<nightpaw::CatPetSpawner>();
  spawner->_dayNumber = 2;
  pet->WelcomToHome(*spawner);
  auto* skin = body->GetComponent<np::SkinnedMeshRenderer>();
  world.StepFrames(3);
  for (auto _ : state) {
    world.Step();
    const np::Bounds b = skin ? skin->bounds() : np::Bounds{};
    benchmark::DoNotOptimize(b);
  }
  state.counters["points_left"] = static_cast<double>(script->PointsLeft());
}
BENCHMARK(BM_PetFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
