/*
 * Keeps the registered hooks and, apart from them, the ones this command line uses. Static
 * initialisers fill the first list before main(); RunHooksBeforeLoad fills the second, which the
 * later stages walk in command-line order.
 */
#include "sim/runner_hooks.hpp"

#include <algorithm>

namespace np::sim {
namespace {
// Points into the Hooks() vector, so no hook may be added once one is in use: growth would move
// the elements.
struct Active {
  RunnerHook* hook;
  std::string value;
};
std::vector<RunnerHook>& Hooks() {
  // Created on first use, so a hook in another source file can register whatever the order of
  // static initialisation.
  static std::vector<RunnerHook> hooks;
  return hooks;
}
std::vector<Active>& Used() {
  static std::vector<Active> used;
  return used;
}
RunnerHook* FindHook(const std::string& option) {
  for (auto& h : Hooks())
    if (h.option == option) return &h;
  return nullptr;
}
}  // namespace

bool AddHook(RunnerHook hook) {
  Hooks().push_back(std::move(hook));
  return true;
}

std::string HookUsage() {
  std::string s;
  for (auto& h : Hooks()) s += "\n  " + h.option + (h.takesValue ? " VALUE" : "") + "  " + h.help;
  return s;
}

bool HookTakesValue(const std::string& option) {
  auto* h = FindHook(option);
  return h && h->takesValue;
}

bool HookIsFlag(const std::string& option) {
  auto* h = FindHook(option);
  return h && !h->takesValue;
}

bool HookEndsTheRun() {
  for (auto& u : Used())
    if (u.hook->endsTheRun) return true;
  return false;
}

bool RunHooksBeforeLoad(World& world, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    RunnerHook* h = FindHook(args[i]);
    if (!h) continue;
    // Stepping over the value keeps it from being looked up as an option.
    std::string value = h->takesValue && i + 1 < args.size() ? args[++i] : "";
    Used().push_back({h, value});
    if (h->beforeLoad && !h->beforeLoad(world, value)) return false;
  }
  return true;
}

bool RunHooksAfterFrame(World& world) {
  bool go = true;
  // The hook is called before go is tested, so each one sees the frame even after another has
  // asked to stop.
  for (auto& u : Used())
    if (u.hook->afterFrame) go = u.hook->afterFrame(world) && go;
  return go;
}

int RunHooksAtEnd(World& world) {
  int status = 0;
  for (auto& u : Used())
    if (u.hook->atEnd) status = std::max(status, u.hook->atEnd(world));
  return status;
}

}  // namespace np::sim
