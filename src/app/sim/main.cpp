// nightpaw-sim: the headless runner. Loads a scene by name (or a scene file), runs it with
// deterministic time for a number of frames or seconds, prints the engine log and, when asked,
// frame statistics. Exits with 64 for a bad command line (an unknown option, a bad value), with 2
// when the game's data is incomplete or the scene does not load, with 1 when a hook's check at the
// end fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/game_data.hpp"
#include "sim/options.hpp"
#include "sim/runner_hooks.hpp"

namespace {

constexpr uint64_t kMaxFrames = 10'000'000;  // 46 hours at 60 frames a second

// A negative frames or seconds means the option was not given, since the command line accepts no
// value below 0. That leaves 0 free as a real length: --frames 0 loads the scene, steps nothing
// and still runs the hooks' end checks.
struct Options {
  std::string scene;
  std::string sceneFile;
  long frames = -1;
  double seconds = -1;
  uint64_t seed = 1;
  float frameDelta = 1.0f / 60.0f;
  bool stats = false;
  bool quiet = false;
  std::vector<std::string> extra;  // options for the runner hooks
};

void Usage() {
  std::printf(
      "usage: nightpaw-sim [--scene NAME | --scene-file PATH] [--frames N | --seconds S]\n"
      "                    [--seed N] [--frame-delta S] [--stats] [--quiet]%s\n"
      "Without a scene, the start-up scene (build index 0) runs. Without a length, 600 frames\n"
      "(a walkthrough or the monkey runs until it ends).\n"
      "Exit status: 0 done, 1 a check at the end failed, 2 the data or the scene did not load, 64 a bad option.\n",
      np::sim::HookUsage().c_str());
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the current option and moves i onto it, so the loop does not read
    // the value as an option of its own. At the end of the line it answers null, which each caller
    // must test before using the value.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "nightpaw-sim: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    const char* v = nullptr;
    if (a == "--scene") {
      if (!(v = value("--scene"))) return false;
      o.scene = v;
    } else if (a == "--scene-file") {
      if (!(v = value("--scene-file"))) return false;
      o.sceneFile = v;
    } else if (a == "--frames") {
      uint64_t n = 0;
      if (!(v = value("--frames")) || !np::sim::ReadWholeNumber(a, v, 0, kMaxFrames, n)) return false;
      o.frames = static_cast<long>(n);
    } else if (a == "--seconds") {
      if (!(v = value("--seconds")) || !np::sim::ReadNumber(a, v, 0, 100'000, o.seconds)) return false;
    } else if (a == "--seed") {
      if (!(v = value("--seed")) || !np::sim::ReadWholeNumber(a, v, 0, UINT64_MAX, o.seed)) return false;
    } else if (a == "--frame-delta") {
      double delta = 0;
      if (!(v = value("--frame-delta")) || !np::sim::ReadNumber(a, v, 0.0001, 1, delta)) return false;
      o.frameDelta = static_cast<float>(delta);
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "-h" || a == "--help") {
      Usage();
      std::exit(0);
    } else if (np::sim::HookTakesValue(a)) {
      // The hook's option and its value go into extra as neighbours, because RunHooksBeforeLoad
      // reads them back as a pair.
      if (!(v = value(a.c_str()))) return false;
      o.extra.push_back(a);
      o.extra.push_back(v);
    } else if (np::sim::HookIsFlag(a)) {
      o.extra.push_back(a);
    } else {
      std::fprintf(stderr, "nightpaw-sim: unknown option %s\n", np::sim::Quoted(a).c_str());
      Usage();
      return false;
    }
  }
  // Checked after the loop because --frame-delta may follow --seconds. Each can be in range and
  // the pair still too long: 100000 s at 0.0001 s a frame is a thousand million frames. With
  // --frames given, seconds is not used and is not checked here.
  if (o.frames < 0 && o.seconds / o.frameDelta > static_cast<double>(kMaxFrames)) {
    np::sim::OptionError("--seconds", "makes more than " + std::to_string(kMaxFrames) + " frames at this frame time");
    return false;
  }
  return true;
}

// Nearest-rank percentile. It takes the vector by value, so the sort leaves the caller's order
// alone. For 600 values and p = 0.99 the index is 0.99 * 599 + 0.5 = 593.51, cut to 593.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return np::sim::kBadOption;
  np::Log::SetEcho(false);
  if (!o.quiet)
    np::Log::SetSink([](const np::LogEntry& e) {
      const char* tag = e.level == np::LogLevel::Error ? "error: " : e.level == np::LogLevel::Warning ? "warning: " : "";
      std::printf("%s%s\n", tag, e.message.c_str());
    });

  np::WorldConfig config;
  config.deterministic = true;
  config.frameDelta = o.frameDelta;
  config.seed = o.seed;
  np::World world(config);
  np::ProjectSettings::Load();
  if (!np::CheckGameData()) {
    std::fprintf(stderr, "nightpaw-sim: the game's data is incomplete (see the log above)\n");
    return np::sim::kCannotStart;
  }
  // Hooks run before the scene loads, so input sources and windows are in place for the first
  // frame. A hook that answers false ends the run with the bad-option status, whatever its reason.
  if (!np::sim::RunHooksBeforeLoad(world, o.extra)) return np::sim::kBadOption;

  auto& scenes = world.GetSystem<np::SceneManager>();
  // A scene file wins over a scene name when both are given.
  const bool loaded = !o.sceneFile.empty() ? scenes.LoadSceneFile(o.sceneFile)
                      : !o.scene.empty()   ? scenes.LoadScene(o.scene)
                                           : scenes.LoadScene(0);
  if (!loaded) {
    std::fprintf(stderr, "nightpaw-sim: the scene did not load (see the log above)\n");
    return np::sim::kCannotStart;
  }

  long frames = o.frames;
  // The length comes from --frames, then --seconds, then a hook that ends the run itself, then
  // 600. HookEndsTheRun knows only the hooks that RunHooksBeforeLoad has put in use, so this must
  // come after that call. The 0.5 rounds to the nearest frame: 2 s over the float 1/60 gives just
  // under 120, which a plain cast would cut to 119.
  if (frames < 0)
    frames = o.seconds >= 0 ? static_cast<long>(o.seconds / o.frameDelta + 0.5)
             : np::sim::HookEndsTheRun() ? std::numeric_limits<long>::max()
                                         : 600;
  // Frame costs are kept only for --stats, and never reserved in proportion to the length asked for.
  std::vector<double> costs;
  // Reserves room for at most 16384 costs; a longer run grows the vector as it goes.
  if (o.stats) costs.reserve(static_cast<size_t>(std::min(frames, 1L << 14)));
  for (long f = 0; f < frames; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    world.Step();
    // Taken before the hooks run, so their work after the frame is not part of its cost.
    if (o.stats) costs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    // Leaving early still reaches RunHooksAtEnd below, where hooks report and set the exit status.
    if (!np::sim::RunHooksAfterFrame(world)) break;
  }
  const int hookStatus = np::sim::RunHooksAtEnd(world);

  if (o.stats) {
    const double mean = costs.empty() ? 0 : std::accumulate(costs.begin(), costs.end(), 0.0) / static_cast<double>(costs.size());
    std::printf("frames %zu  mean %.1f us  median %.1f us  p99 %.1f us  objects %zu\n", costs.size(), mean,
                Percentile(costs, 0.5), Percentile(costs, 0.99), world.ObjectCount());
  }
  std::fflush(stdout);
  return hookStatus;
}
