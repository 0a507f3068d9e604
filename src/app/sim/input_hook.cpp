// --input FILE: drives the run with a scripted input file (format in engine/input/scripted_input.hpp).
// A script with a bad line is refused before the run (a run that skipped a line proves nothing),
// and a run that ends before the script's last event fails: the script did not play out.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/input/application.hpp"
#include "engine/input/scripted_input.hpp"
#include "sim/runner_hooks.hpp"

namespace {

np::ScriptedInput* g_script = nullptr;  // owned by the input system

const bool registered = np::sim::AddHook({
    .option = "--input",
    .help = "feed the timed touches, keys and axes of this input script",
    .beforeLoad =
        [](np::World& world, const std::string& path) {
          std::ifstream in(path, std::ios::binary);
          std::stringstream text;
          if (in) text << in.rdbuf();
          if (!in) {
            std::fprintf(stderr, "nightpaw-sim: the input script %s cannot be read\n", path.c_str());
            return false;
          }
          std::vector<std::string> errors;
          auto script = np::ScriptedInput::Parse(text.str(), errors, path);
          for (const auto& e : errors) std::fprintf(stderr, "nightpaw-sim: input script %s\n", e.c_str());
          if (!script || !errors.empty()) return false;
          g_script = script.get();
          world.GetSystem<np::InputSystem>().AddSource(std::move(script));
          return true;
        },
    // A script may end the run early with "quit".
    .afterFrame = [](np::World& world) { return !world.GetSystem<np::ApplicationState>().quitRequested; },
    .atEnd =
        [](np::World& world) {
          if (!g_script || g_script->finished() || world.GetSystem<np::ApplicationState>().quitRequested) return 0;
          std::printf("Input script FAILED: the run ended at frame %llu before the script's last event\n",
                      static_cast<unsigned long long>(world.frame()));
          return 1;
        },
});
}  // namespace
