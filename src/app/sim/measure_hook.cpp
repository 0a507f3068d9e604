// Measuring options of the runner, for the start-up, memory and drawing figures:
//   --exit-when-scene NAME  ends the run after the first frame of scene NAME and logs how long
//                           after the runner started that frame ended;
//   --peak-memory           prints the process's peak resident memory at the end;
//   --render-stats          draws the run in a hidden window (unless one is open already), waits
//                           for each frame to finish and prints frame times and draw calls;
//   --quality N             starts at quality level N (0 Low, 1 Medium, 2 High).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/scene_manager.hpp"
#include "sim/options.hpp"
#include "sim/runner_hooks.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the runner's statics start, before main().
const Clock::time_point runnerStarted = Clock::now();

double MillisecondsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

std::string& ExitScene() {
  static std::string name;
  return name;
}

const bool registeredExit = np::sim::AddHook({
    .option = "--exit-when-scene",
    .help = "end the run after the first frame of this scene, logging the time since start",
    .beforeLoad =
        [](np::World&, const std::string& name) {
          if (name.empty()) return false;
          ExitScene() = name;
          return true;
        },
    .afterFrame =
        [](np::World& world) {
          // The frame that swaps the scene in ends with it live; the next one is its first own frame.
          static uint64_t liveAt = 0;
          if (world.GetSystem<np::SceneManager>().activeSceneName() != ExitScene()) return true;
          if (liveAt == 0) {
            liveAt = world.frame();
            return true;
          }
          np::Log::Info("First frame of ", ExitScene(), " ended ", MillisecondsSince(runnerStarted),
                        " ms after start (frame ", world.frame(), ")");
          return false;
        },
    .atEnd =
        [](np::World& world) {
          if (world.GetSystem<np::SceneManager>().activeSceneName() == ExitScene()) return 0;
          std::fprintf(stderr, "nightpaw-sim: the run ended before scene %s\n", ExitScene().c_str());
          return 1;
        },
});

const bool registeredMemory = np::sim::AddHook({
    .option = "--peak-memory",
    .help = "print the peak resident memory at the end",
    .takesValue = false,
    .atEnd =
        [](np::World&) {
          rusage usage{};
          getrusage(RUSAGE_SELF, &usage);
          std::printf("peak memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
          return 0;
        },
});

const bool registeredQuality = np::sim::AddHook({
    .option = "--quality",
    .help = "start at this quality level (0 Low, 1 Medium, 2 High)",
    .beforeLoad =
        [](np::World&, const std::string& value) {
          const uint64_t count = np::QualitySettings::levels().size();
          uint64_t level = 0;
          if (count == 0 || !np::sim::ReadWholeNumber("--quality", value, 0, count - 1, level)) return false;
          np::QualitySettings::SetQualityLevel(static_cast<int>(level));
          return true;
        },
});

struct DrawFigures {
  bool on = false;
  Clock::time_point last{};
  std::vector<double> frameMs;
  std::vector<double> drawCalls;
  int maxDrawCalls = 0;
  int maxTriangles = 0;
};
DrawFigures& Figures() {
  static DrawFigures figures;
  return figures;
}

const bool registeredRender = np::sim::AddHook({
    .option = "--render-stats",
    .help = "draw in a hidden window and print frame times and draw calls at the end",
    .takesValue = false,
    .beforeLoad =
        [](np::World& world, const std::string&) {
          Figures().on = true;
          if (np::Window::IsOpen(world)) return true;
          np::WindowOptions options;
          options.hidden = true;
          options.vSync = false;
          options.title = "nightpaw-sim";
          if (!np::Window::Open(world, options)) {
            std::fprintf(stderr, "nightpaw-sim: --render-stats needs a display or an offscreen OpenGL context\n");
            return false;
          }
          return true;
        },
    .afterFrame =
        [](np::World& world) {
          DrawFigures& f = Figures();
          auto& rs = world.GetSystem<np::RenderSystem>();
          if (!rs.backend()) return true;
          rs.backend()->Finish();
          const Clock::time_point now = Clock::now();
          // The first frames pay for shader and texture uploads: they are not counted.
          if (world.frame() > 30) {
            f.frameMs.push_back(std::chrono::duration<double, std::milli>(now - f.last).count());
            f.drawCalls.push_back(rs.stats().drawCalls);
            f.maxDrawCalls = std::max(f.maxDrawCalls, rs.stats().drawCalls);
            f.maxTriangles = std::max(f.maxTriangles, rs.stats().triangles);
          }
          f.last = now;
          return true;
        },
    .atEnd =
        [](np::World& world) {
          const DrawFigures& f = Figures();
          const auto& s = world.GetSystem<np::RenderSystem>().stats();
          std::printf(
              "drawn frames %zu  median %.2f ms  p99 %.2f ms  draw calls median %.0f max %d  triangles max %d  "
              "lights %d  visible %d  culled %d\n",
              f.frameMs.size(), Median(f.frameMs), Percentile(f.frameMs, 0.99), Median(f.drawCalls), f.maxDrawCalls,
              f.maxTriangles, s.lights, s.visibleRenderers, s.culledRenderers);
          return 0;
        },
});

}  // namespace
