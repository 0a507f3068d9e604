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

// Checks one scene or template file, including every registered extra check.
LoadResult CheckDataFile(const std::string& assetPath);

// A further check that a subsystem adds (animation events, for example). It sees every object of
// the checked file after the file has loaded without errors, and adds its own errors.
using ObjectCheck = std::function<void(const GameObject& object, const std::string& file, const std::string& objectPath,
                                       std::vector<std::string>& errors)>;
void AddObjectCheck(ObjectCheck check);

}  // namespace np
