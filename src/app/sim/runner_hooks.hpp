// Extensions of the headless runner: subsystems add options (scripted input, screenshots...)
// without the runner knowing them.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace np {
class World;
}

namespace np::sim {

struct RunnerHook {
  std::string option;      // e.g. "--input"
  std::string help;        // one line for the usage text
  bool takesValue = true;
  // The run goes on until this hook ends it, when no length is given.
  bool endsTheRun = false;
  // Called before the scene loads with the option's value; answers false to stop with an error.
  std::function<bool(World&, const std::string& value)> beforeLoad;
  // Called after every frame; answers false to end the run early.
  std::function<bool(World&)> afterFrame;
  // Called at the end; answers the exit status (0 for success).
  std::function<int(World&)> atEnd;
};

// Registers a hook (from a static initialiser in the runner's own source files).
bool AddHook(RunnerHook hook);

std::string HookUsage();
bool HookTakesValue(const std::string& option);
bool HookIsFlag(const std::string& option);
// Whether a hook in use ends the run itself (see RunnerHook::endsTheRun).
bool HookEndsTheRun();
bool RunHooksBeforeLoad(World& world, const std::vector<std::string>& args);
bool RunHooksAfterFrame(World& world);
int RunHooksAtEnd(World& world);

}  // namespace np::sim
