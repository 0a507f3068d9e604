// --monkey SECONDS: random play for this much simulated time (from the start-up scene or the
// given one), with the soak's invariants checked after every frame; exit 1 and a report when one
// breaks. --monkey-frame-ms MS sets the slowest frame allowed (wall time; 1000 by default).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/scene_manager.hpp"
#include "sim/options.hpp"
#include "sim/runner_hooks.hpp"
#include "sim/walk/monkey.hpp"
#include "sim/walk/script.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Shared by the two hooks below: --monkey-frame-ms only sets a limit in it, --monkey starts the
// play. Both write to the same object before the first frame, so their order on the command line
// does not matter.
struct Soak {
  np::walk::Monkey* monkey = nullptr;  // owned by the input system
  np::walk::Invariants invariants;
  double seconds = 0;
  std::string broken;
  Clock::time_point last{};
};
Soak& State() {
  static Soak soak;
  return soak;
}

// Numbers on the command line are checked strictly: a bad one stops the runner at once.
double Seconds(const std::string& option, const std::string& value) {
  double s = 0;
  // Zero is refused along with negative numbers, so `--monkey 0` stops here instead of ending
  // after one frame.
  if (!np::walk::ParseSeconds(value, s) || s <= 0) {
    std::fprintf(stderr, "nightpaw-sim: %s needs a number of seconds above 0, got %s\n", option.c_str(), np::sim::Quoted(value).c_str());
    std::exit(np::sim::kBadOption);
  }
  return s;
}

const bool registeredLimit = np::sim::AddHook({
    .option = "--monkey-frame-ms",
    .help = "the slowest frame the monkey soak allows, in wall-time milliseconds (1000)",
    .beforeLoad =
        [](np::World&, const std::string& value) {
          State().invariants.frameLimitMs = Seconds("--monkey-frame-ms", value);
          return true;
        },
});

// With endsTheRun and no --frames or --seconds, the runner sets no practical limit and afterFrame
// below stops the run. A given length still applies and can end the soak sooner.
const bool registered = np::sim::AddHook({
    .option = "--monkey",
    .help = "play at random for this many simulated seconds, checking the soak's invariants every frame",
    .endsTheRun = true,
    .beforeLoad =
        [](np::World& world, const std::string& value) {
          Soak& s = State();
          s.seconds = Seconds("--monkey", value);
          // Seeded from the world's seed, so --seed also picks the monkey's play; the failure line
          // prints that seed for repeating a run.
          auto monkey = std::make_unique<np::walk::Monkey>(world.config().seed);
          // The pointer is taken before the move below hands ownership to the input system;
          // afterwards the local unique_ptr is empty.
          s.monkey = monkey.get();
          world.GetSystem<np::InputSystem>().AddSource(std::move(monkey));
          // The first interval starts here, before the scene loads, so the first frame's time
          // includes the load.
          s.last = Clock::now();
          return true;
        },
    .afterFrame =
        [](np::World& world) {
          Soak& s = State();
          const Clock::time_point now = Clock::now();
          // Wall time from one check to the next, so it covers the whole turn of the runner's
          // loop, other hooks included, not just the world's step.
          const double ms = std::chrono::duration<double, std::milli>(now - s.last).count();
          s.last = now;
          // An empty text means the invariants hold. The first break ends the run on this frame,
          // so its message is still here for the report at the end.
          s.broken = s.invariants.Check(world, ms);
          return s.broken.empty() && world.time().unscaledTime < s.seconds;
        },
    .atEnd =
        [](np::World& world) {
          Soak& s = State();
          // The time in the house is a frame count times the frame time: 600 frames at 1/60 s show
          // as 10 s.
          std::printf(
              "Monkey: %.0f s simulated, %llu frames, %llu actions, %d scenes entered, %d times in the house (%.0f s), %d saves "
              "checked, %zu routines at most, slowest frame %.1f ms\n",
              world.time().unscaledTime, static_cast<unsigned long long>(world.frame()),
              static_cast<unsigned long long>(s.monkey->actions()), s.invariants.scenesEntered(),
              s.invariants.houseEntered(),
              static_cast<double>(s.invariants.framesInHouse()) * world.config().frameDelta, s.invariants.savesChecked(), s.invariants.routinePeak(),
              s.invariants.slowestFrameMs());
          if (s.broken.empty()) return 0;
          std::printf("Monkey FAILED at frame %llu in scene %s (seed %llu): %s\n", static_cast<unsigned long long>(world.frame()),
                      world.GetSystem<np::SceneManager>().activeSceneName().c_str(),
                      static_cast<unsigned long long>(world.config().seed), s.broken.c_str());
          return 1;
        },
});

}  // namespace
