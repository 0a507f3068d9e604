// --walkthrough FILE: plays a designer's walkthrough through the player's input (format in
// sim/walk/script.hpp and docs/walkthroughs.md). The run ends when the last step is done (exit 0)
// or a step fails or times out (exit 1, with the step, its line, the frame, the player's place and
// what the eyes see). --walk-shots DIR draws the run and saves the screenshot steps, and a picture
// of a failure, in DIR.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "sim/runner_hooks.hpp"
#include "sim/walk/driver.hpp"

namespace {

struct Walk {
  np::walk::Driver* driver = nullptr;  // owned by the input system
  std::string shots;
  bool reported = false;
};
Walk& State() {
  static Walk walk;
  return walk;
}

bool Drawing(np::World& world) { return world.GetSystem<np::RenderSystem>().backend() != nullptr; }

void Save(np::World& world, const std::string& name) {
  Walk& w = State();
  if (!Drawing(world)) {
    np::Log::Info("Walkthrough screenshot \"", name, "\" not taken: the run is not drawn (use --walk-shots DIR)");
    return;
  }
  // A run drawn for another option (--screenshot, --render-stats) saves in the working folder.
  const std::string path = (std::filesystem::path(w.shots.empty() ? "." : w.shots) / (name + ".png")).string();
  if (world.GetSystem<np::RenderSystem>().SaveScreenshot(path)) np::Log::Info("Walkthrough screenshot saved to ", path);
}

const bool registeredShots = np::sim::AddHook({
    .option = "--walk-shots",
    .help = "draw the walkthrough in a hidden window and save its screenshots in this folder",
    .beforeLoad =
        [](np::World& world, const std::string& dir) {
          std::error_code ec;
          std::filesystem::create_directories(dir, ec);
          if (dir.empty() || ec) {
            std::fprintf(stderr, "nightpaw-sim: --walk-shots cannot use the folder \"%s\"\n", dir.c_str());
            return false;
          }
          State().shots = dir;
          if (np::Window::IsOpen(world)) return true;
          np::WindowOptions options;
          options.hidden = true;
          options.title = "nightpaw-sim";
          if (!np::Window::Open(world, options)) {
            std::fprintf(stderr, "nightpaw-sim: --walk-shots needs a display or an offscreen OpenGL context\n");
            return false;
          }
          return true;
        },
});

const bool registered = np::sim::AddHook({
    .option = "--walkthrough",
    .help = "play this walkthrough file through the player's input; exit 1 when a step fails",
    .endsTheRun = true,
    .beforeLoad =
        [](np::World& world, const std::string& path) {
          std::vector<std::string> errors;
          np::walk::Script script;
          const bool read = np::walk::LoadScript(path, script, errors);
          for (const auto& e : errors) std::fprintf(stderr, "nightpaw-sim: %s\n", e.c_str());
          if (!read || !errors.empty()) return false;
          auto driver = std::make_unique<np::walk::Driver>(std::move(script));
          State().driver = driver.get();
          world.GetSystem<np::InputSystem>().AddSource(std::move(driver));
          return true;
        },
    .afterFrame =
        [](np::World& world) {
          Walk& w = State();
          if (const std::string shot = w.driver->TakeScreenshotRequest(); !shot.empty()) Save(world, shot);
          return w.driver->outcome() == np::walk::Driver::Outcome::Running;
        },
    .atEnd =
        [](np::World& world) {
          Walk& w = State();
          switch (w.driver->outcome()) {
            case np::walk::Driver::Outcome::Passed:
              std::printf("Walkthrough passed at frame %llu\n", static_cast<unsigned long long>(world.frame()));
              return 0;
            case np::walk::Driver::Outcome::Failed:
              std::printf("Walkthrough FAILED\n%s\n", w.driver->report().c_str());
              Save(world, "failure");
              return 1;
            case np::walk::Driver::Outcome::Running:
              break;
          }
          std::printf("Walkthrough FAILED: the run ended (frame or time limit) during step %zu\n",
                      w.driver->stepIndex() + 1);
          return 1;
        },
});

}  // namespace
