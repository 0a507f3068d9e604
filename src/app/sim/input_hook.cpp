// --input FILE: drives the run with a scripted input file (format in engine/input/scripted_input.hpp).
#include <cstdio>

#include "engine/input/application.hpp"
#include "engine/input/scripted_input.hpp"
#include "sim/runner_hooks.hpp"

namespace {
const bool registered = np::sim::AddHook({
    .option = "--input",
    .help = "feed the timed touches, keys and axes of this input script",
    .beforeLoad =
        [](np::World& world, const std::string& path) {
          auto script = np::ScriptedInput::LoadFile(path);
          if (!script) {
            std::fprintf(stderr, "nightpaw-sim: the input script %s cannot be read\n", path.c_str());
            return false;
          }
          world.GetSystem<np::InputSystem>().AddSource(std::move(script));
          return true;
        },
    // A script may end the run early with "quit".
    .afterFrame = [](np::World& world) { return !world.GetSystem<np::ApplicationState>().quitRequested; },
});
}  // namespace
