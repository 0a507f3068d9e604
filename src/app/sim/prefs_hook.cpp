// --prefs PATH: the run reads and writes this preference file instead of the player's own.
#include "engine/prefs/prefs.hpp"
#include "sim/runner_hooks.hpp"

namespace {
const bool registered = np::sim::AddHook({
    .option = "--prefs",
    .help = "use this preference file instead of the player's own",
    .beforeLoad =
        [](np::World&, const std::string& path) {
          if (path.empty()) return false;
          np::Prefs::Open(path);
          return true;
        },
    .atEnd = [](np::World&) {
      np::Prefs::Get().Save();
      return np::Prefs::Get().dirty() ? 1 : 0;
    },
});
}  // namespace
