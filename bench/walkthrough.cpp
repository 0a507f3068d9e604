// The walkthrough driver: what it adds to a frame while it walks the house, and a whole first day
// played as a walkthrough from start-up to the second day, headless. Run the release build:
//   build/release/bench/bench_walkthrough
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_manager.hpp"
#include "platform/local_ad_services.hpp"
#include "sim/walk/driver.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fixed step of 1/60 s and a fixed seed make repeated runs simulate the same frames.
np::WorldConfig Config() {
  np::WorldConfig c;
  c.deterministic = true;
  c.frameDelta = 1.0f / 60.0f;
  c.seed = 1;
  return c;
}

// Measures the time spent inside the driver's poll.
class TimedSource final : public np::InputSource {
 public:
  explicit TimedSource(std::unique_ptr<np::walk::Driver> driver) : driver_(std::move(driver)) {}
  // Forwards the poll and adds its duration to a running total that is never reset, so a reader
  // takes the difference between two readings.
  void Poll(np::InputSystem& input) override {
    const auto t0 = Clock::now();
    driver_->Poll(input);
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  np::walk::Driver& driver() { return *driver_; }
  double seconds = 0;

 private:
  std::unique_ptr<np::walk::Driver> driver_;
};

np::walk::Script Parse(const std::string& text) {
  std::vector<std::string> errors;
  return np::walk::ParseScript(text, "bench", errors);
}

// The process id keeps two simultaneous runs from sharing a store, while every call within one
// process gives the same path.
fs::path PrefsPath() { return fs::temp_directory_path() / ("nightpaw-bench-walk-" + std::to_string(::getpid()) + ".json"); }

// The driver's own cost per frame while it walks between the kitchen and the bedroom.
void BM_DriverPerFrameWhileWalking(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::Prefs::Open(PrefsPath().string());
  auto world = std::make_unique<np::World>(Config());
  np::ProjectSettings::Load();
  if (!world->GetSystem<np::SceneManager>().LoadScene("Game")) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  std::string steps = "wait 0.5\n";
  // 200 rounds of three steps. The 20000 iterations registered below are about 333 simulated
  // seconds at 60 frames a second, which the walk has to fill.
  for (int i = 0; i < 200; ++i) steps += "goto KitchenFurniture/Fridge\ngoto BedroomFurniture/BedFrame\nlook BedroomFurniture/BedFrame\n";
  // The input system takes ownership of the wrapper, so this reference ends with the world. The
  // cast relies on the object just added being a TimedSource.
  auto& source = static_cast<TimedSource&>(world->GetSystem<np::InputSystem>().AddSource(
      std::make_unique<TimedSource>(std::make_unique<np::walk::Driver>(Parse(steps)))));
  for (auto _ : state) {
    const double before = source.seconds;
    world->Step();
    // Reports only the poll's share of the step: a total going from 0.0120 to 0.0125 s counts as
    // 0.5 ms, however long the whole step took.
    state.SetIterationTime(source.seconds - before);
    if (source.driver().outcome() == np::walk::Driver::Outcome::Failed) {
      state.SkipWithError(source.driver().report().c_str());
      break;
    }
  }
  state.SetLabel("driver poll only");
  // The world goes first, while the store its objects use is still open; the file is removed last.
  world.reset();
  np::Prefs::Close();
  fs::remove(PrefsPath());
}
// The iteration count is fixed because the manual times cover a small part of each step; a count
// chosen from them could run far more frames.
BENCHMARK(BM_DriverPerFrameWhileWalking)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The first day as a walkthrough: start-up, the menus, the house, the bed and the second day.
void BM_FirstDayWalkthrough(benchmark::State& state) {
  np::Log::SetEcho(false);
  std::string error;
  nightpaw::LocalAdServices::Configure("lang=10", error);
  np::walk::Script script;
  std::vector<std::string> errors;
  if (!np::walk::LoadScript(NIGHTPAW_FIRST_DAY_WALK, script, errors)) {
    state.SkipWithError("the first-day walkthrough cannot be read");
    return;
  }
  for (auto _ : state) {
    // Every pass starts without saved progress, as a first launch would. This set-up is inside the
    // measured time.
    fs::remove(PrefsPath());
    np::Prefs::Open(PrefsPath().string());
    auto world = std::make_unique<np::World>(Config());
    np::ProjectSettings::Load();
    auto driver = std::make_unique<np::walk::Driver>(script);
    // Moving the unique_ptr leaves the driver where it is, so this reference holds until the world
    // is reset.
    np::walk::Driver& d = *driver;
    world->GetSystem<np::InputSystem>().AddSource(std::move(driver));
    world->GetSystem<np::SceneManager>().LoadScene(0);
    while (d.outcome() == np::walk::Driver::Outcome::Running && world->time().unscaledTime < 600) world->Step();
    // A walk still Running when the 600-second limit ends the loop is an error too, so a stuck
    // script cannot pass.
    if (d.outcome() != np::walk::Driver::Outcome::Passed) {
      state.SkipWithError(d.report().c_str());
      break;
    }
    state.counters["frames"] = static_cast<double>(world->frame());
    world.reset();
    np::Prefs::Close();
    // Log entries would otherwise pile up from pass to pass.
    np::Log::Clear();
  }
  fs::remove(PrefsPath());
}
BENCHMARK(BM_FirstDayWalkthrough)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
BENCHMARK_MAIN();
