// Engine core costs: per-component Update, event raise, routine resumption, scene file loading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"

namespace {

// Shared by the worlds of all the benchmarks below, so that they run under the same settings.
np::WorldConfig Deterministic() {
  np::WorldConfig c;
  c.deterministic = true;
  return c;
}

// Does one multiplication and one addition per frame, so that the time measured is mostly the
// engine's cost of reaching each Update.
class Spinner : public np::Component {
 public:
  float angle = 0, speed = 1;
  void Update() override { angle += speed * 0.016f; }
};

class Counter : public np::Component {
 public:
  int hits = 0;
  void OnHit(int v) { hits += v; }
  // Never finishes: it waits for the next frame again each time it is resumed, so the number of
  // live routines stays the same for the whole run.
  np::Routine Wait() {
    for (;;) co_await np::NextFrame();
  }
};

// BenchA, BenchB and BenchC hold data only. Between them they give the loader an int, a float, a
// string, a vector, an object reference and a bool to read.
class BenchA : public np::Component {
 public:
  int _a = 0;
  float _b = 0;
};
class BenchB : public np::Component {
 public:
  std::string _name;
  np::Vec3 _offset{0};
};
class BenchC : public np::Component {
 public:
  np::Ref<np::GameObject> _target;
  bool _flag = false;
};

}  // namespace

// The type and field names registered here are the ones the generated scene file uses, so both
// must change together. Spinner and Counter are added from code and appear in no file.
NP_REGISTER(BenchA, Component) { type.Field("_a", &BenchA::_a).Field("_b", &BenchA::_b); }
NP_REGISTER(BenchB, Component) { type.Field("_name", &BenchB::_name).Field("_offset", &BenchB::_offset); }
NP_REGISTER(BenchC, Component) { type.Field("_target", &BenchC::_target).Field("_flag", &BenchC::_flag); }

// Reported per component: a frame of 10,000 components with Update.
static void BM_UpdateTenThousandComponents(benchmark::State& state) {
  np::World world(Deterministic());
  for (int i = 0; i < 10000; ++i) world.CreateObject("s")->AddComponent<Spinner>();
  // One untimed frame first, so that work done only on the first frame stays out of the figure.
  world.Step();
  for (auto _ : state) world.Step();
  // The rate is components per second, and inverting it gives seconds per component. A 50 us frame
  // gives 10,000 / 0.00005 = 200 million per second, inverted to 5e-9, which is 5 ns.
  state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateTenThousandComponents)->Unit(benchmark::kMicrosecond);

static void BM_RaiseEventWithHundredHandlers(benchmark::State& state) {
  np::World world(Deterministic());
  // Declared after the world, so it is destroyed before the components subscribed to it.
  np::Event<int> e;
  std::vector<Counter*> counters;
  for (int i = 0; i < 100; ++i) {
    auto* c = world.CreateObject("c")->AddComponent<Counter>();
    e.Subscribe(c, &Counter::OnHit);
    counters.push_back(c);
  }
  for (auto _ : state) e.Raise(1);
  // Reading one handler's total keeps the result of the raises in use.
  benchmark::DoNotOptimize(counters[0]->hits);
}
BENCHMARK(BM_RaiseEventWithHundredHandlers)->Unit(benchmark::kNanosecond);

static void BM_ResumeTenThousandRoutines(benchmark::State& state) {
  np::World world(Deterministic());
  auto* c = world.CreateObject("c")->AddComponent<Counter>();
  // All the routines belong to one component, so the figure reflects resuming them and not walking
  // many objects.
  for (int i = 0; i < 10000; ++i) c->StartRoutine(c->Wait());
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_ResumeTenThousandRoutines)->Unit(benchmark::kMicrosecond);

static void BM_LoadSceneOfFiveThousandObjects(benchmark::State& state) {
  np::Log::SetEcho(false);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "nightpaw-bench";
  fs::create_directories(dir);
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < 5000; ++i) {
    // Objects lie on a grid 50 wide and 100 deep: number 123 is at x = 123 % 50 = 23, z = 123 / 50
    // = 2. Each carries all three components, and each BenchC points at Object0, so every object
    // has one reference to resolve.
    objects.push_back({{"name", "Object" + std::to_string(i)},
                       {"position", {i % 50, 0, i / 50}},
                       {"components",
                        {{{"type", "BenchA"}, {"_a", i}, {"_b", 0.5}},
                         {{"type", "BenchB"}, {"_name", "thing"}, {"_offset", {1, 2, 3}}},
                         {{"type", "BenchC"}, {"_target", "@Object0"}, {"_flag", true}}}}});
  }
  const fs::path file = dir / "big.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader opens it.
  std::ofstream(file) << nlohmann::json{{"objects", objects}}.dump();
  for (auto _ : state) {
    // A new world for each pass, so objects do not pile up from one load to the next. Building and
    // destroying it is inside the timed loop, as is activating the scene; writing the file is not.
    np::World world(Deterministic());
    auto staged = world.CreateStagedScene("big", -1);
    auto r = np::SceneLoader::LoadInto(world, *staged, file.string());
    if (!r.ok()) state.SkipWithError(r.Describe().c_str());
    world.ActivateScene(std::move(staged));
    benchmark::DoNotOptimize(world.ObjectCount());
  }
}
BENCHMARK(BM_LoadSceneOfFiveThousandObjects)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
