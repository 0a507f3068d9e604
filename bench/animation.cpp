// Animation costs: 50 animated objects, each moving 10 child transforms (position and rotation
// curves) and firing a key-frame event per loop. Target: one frame's advance within 0.2 ms.
// Also the cost of reading that controller's data.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"

namespace np {

class StepCounter : public Component {
 public:
  int steps = 0;
  void Step() { ++steps; }
};
NP_REGISTER(StepCounter, Component) { type.Operation("Step", &StepCounter::Step); }

namespace {

std::shared_ptr<AnimatorController> WalkController(int bones) {
  nlohmann::json curves = nlohmann::json::array();
  for (int b = 0; b < bones; ++b) {
    const std::string path = "Bone" + std::to_string(b);
    curves.push_back({{"path", path}, {"property", "position"},
                      {"keys", {{0, {0, 0, 0}}, {0.25, {0, 0.1, 0}}, {0.5, {0, 0, 0.1}}, {0.75, {0, -0.1, 0}}, {1, {0, 0, 0}}}}});
    curves.push_back({{"path", path}, {"property", "rotation"},
                      {"keys", {{0, {0, 0, 0}}, {0.5, {20, 10, 0}}, {1, {0, 0, 0}}}}});
  }
  const nlohmann::json data = {
      {"parameters", {{"Walk", "bool"}}},
      {"states", {{{"name", "Walk"}, {"loop", true},
                   {"clip", {{"length", 1}, {"curves", curves}, {"events", {{{"time", 0.5}, {"function", "Step"}}}}}}}}}};
  std::vector<std::string> errors;
  return AnimatorController::FromJson(data, "bench.controller.json", errors);
}

void BM_Animate50Objects10Transforms(benchmark::State& state) {
  Log::SetEcho(false);
  WorldConfig config;
  config.deterministic = true;
  World world(config);
  auto controller = WalkController(10);
  for (int i = 0; i < 50; ++i) {
    GameObject* cat = world.CreateObject("Cat" + std::to_string(i));
    cat->AddComponent<StepCounter>();
    for (int b = 0; b < 10; ++b) world.CreateObject("Bone" + std::to_string(b), &cat->transform());
    auto* animator = cat->AddComponent<Animator>();
    animator->SetController(controller);
    animator->Play("Walk", static_cast<float>(i) / 50);  // out of step, as a crowd would be
  }
  auto& animation = world.GetSystem<AnimationSystem>();
  for (auto _ : state) animation.Animate(1.0f / 60);
  state.counters["objects"] = 50;
  state.counters["transforms"] = 500;
  Log::SetEcho(true);
}
BENCHMARK(BM_Animate50Objects10Transforms)->Unit(benchmark::kMicrosecond);

// Reading a controller with an inline clip of 20 curves, as a scene load does for each new file.
void BM_ReadController10Transforms(benchmark::State& state) {
  Log::SetEcho(false);
  for (auto _ : state) benchmark::DoNotOptimize(WalkController(10));
  Log::SetEcho(true);
}
BENCHMARK(BM_ReadController10Transforms)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace np

BENCHMARK_MAIN();
