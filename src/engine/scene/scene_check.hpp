// The scene checker: finds every scene and template file and checks it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/scene_loader.hpp"

namespace np {

// Asset-relative paths of every scene and template file under the asset roots.
std::vector<std::string> ListDataFiles();

// What checking one file found. A file that is still a shell says so with a top-level
// "unbuilt": "what is missing"; that is reported as a warning, never an error.
struct CheckResult : LoadResult {
  std::string unbuilt;  // what the file says it still lacks; empty when it claims to be built
};

// Checks one scene or template file, including every registered extra check.
CheckResult CheckDataFile(const std::string& assetPath);

// A further check that a subsystem adds (animation events, for example). It sees every object of
// the checked file after the file has loaded without errors, and adds its own errors.
using ObjectCheck = std::function<void(const GameObject& object, const std::string& file, const std::string& objectPath,
                                       std::vector<std::string>& errors)>;
void AddObjectCheck(ObjectCheck check);

}  // namespace np
