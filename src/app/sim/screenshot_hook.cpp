// --screenshot FILE [--screenshot-frame N]: draws the run in a hidden window and saves frame N
// (by default the last frame) as a PNG.
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "sim/options.hpp"
#include "sim/runner_hooks.hpp"

namespace {

// Filled by both options below and read only once frames run, so they may come in either order.
// --screenshot-frame alone just records a number: the window and the saving belong to
// --screenshot.
struct Shot {
  std::string path;
  long frame = -1;  // -1: the last frame
  bool saved = false;
};
Shot& State() {
  static Shot shot;
  return shot;
}

const bool registeredFrame = np::sim::AddHook({
    .option = "--screenshot-frame",
    .help = "the frame (from 1) that --screenshot saves; the last frame by default",
    .beforeLoad =
        [](np::World&, const std::string& value) {
          uint64_t n = 0;
          // The lower limit of 1 keeps a chosen frame apart from the -1 that stands for the last
          // one.
          if (!np::sim::ReadWholeNumber("--screenshot-frame", value, 1, 10'000'000, n)) return false;
          State().frame = static_cast<long>(n);
          return true;
        },
});

const bool registered = np::sim::AddHook({
    .option = "--screenshot",
    .help = "draw the run in a hidden window and save a frame to this PNG file",
    .beforeLoad =
        [](np::World& world, const std::string& path) {
          if (path.empty()) return false;
          State().path = path;
          np::WindowOptions options;
          options.hidden = true;
          options.title = "nightpaw-sim";
          if (!np::Window::Open(world, options)) {
            std::fprintf(stderr, "nightpaw-sim: --screenshot needs a display or an offscreen OpenGL context\n");
            return false;
          }
          return true;
        },
    .afterFrame =
        [](np::World& world) {
          Shot& s = State();
          // With no frame chosen, nothing is saved here: this hook cannot tell which frame is the
          // last, so atEnd does it.
          if (s.saved || s.frame < 0) return true;
          auto& rs = world.GetSystem<np::RenderSystem>();
          const auto drawn = static_cast<long>(world.frame());
          // The match is exact, so the chosen frame gets one attempt; a failed save is not tried
          // again on later frames.
          if (drawn == s.frame) {
            s.saved = rs.SaveScreenshot(s.path);
            if (s.saved) np::Log::Info("Screenshot of frame ", drawn, " saved to ", s.path);
          }
          return true;
        },
    .atEnd =
        [](np::World& world) {
          Shot& s = State();
          // Saves whatever frame the run ended on, also when another hook ended it early.
          if (!s.saved && s.frame < 0) {
            s.saved = world.GetSystem<np::RenderSystem>().SaveScreenshot(s.path);
            if (s.saved) np::Log::Info("Screenshot of frame ", world.frame(), " saved to ", s.path);
          }
          // Reached with nothing saved when the run was too short: --screenshot-frame 700 in a run
          // of 600 frames prints this and gives status 1.
          if (!s.saved) std::fprintf(stderr, "nightpaw-sim: no screenshot was saved to %s\n", s.path.c_str());
          return s.saved ? 0 : 1;
        },
});

}  // namespace
