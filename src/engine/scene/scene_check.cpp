/*
 * Finds the data files that hold scenes or templates, and checks one at a time by loading it into
 * a throwaway world. When the load is free of errors, each registered extra check is run on each
 * object, parents before children. Last comes the file's own "unbuilt" note, which is read from
 * the JSON directly because the loader does not pass it on.
 */
#include "engine/scene/scene_check.hpp"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

namespace np {
namespace fs = std::filesystem;

namespace {
// Kept inside a function so the list exists even when a subsystem adds its check during static
// initialisation.
std::vector<ObjectCheck>& Checks() {
  static std::vector<ObjectCheck> checks;
  return checks;
}

void Visit(const GameObject& g, const std::string& file, const std::string& parentPath, std::vector<std::string>& errors) {
  const std::string path = parentPath.empty() ? g.name() : parentPath + "/" + g.name();
  for (auto& check : Checks()) check(g, file, path, errors);
  for (const Transform* c : g.transform().children()) Visit(c->gameObject(), file, path, errors);
}
}  // namespace

void AddObjectCheck(ObjectCheck check) { Checks().push_back(std::move(check)); }

std::vector<std::string> ListDataFiles() {
  std::vector<std::string> out;
  if (Assets::Roots().empty()) return out;
  const fs::path root = Assets::Roots().front();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    nlohmann::json data;
    std::string err;
    const std::string rel = fs::relative(it->path(), root).generic_string();
    if (!SceneLoader::ReadJsonFile(it->path().string(), data, err)) {
      // Malformed files are reported by the check itself when they sit with the scenes.
      if (rel.rfind("scenes/", 0) == 0 || rel.rfind("templates/", 0) == 0) out.push_back(rel);
      continue;
    }
    // "objects" marks a scene and "object" a template; other JSON files, such as records, are
    // passed over.
    if (data.is_object() && (data.contains("objects") || data.contains("object"))) out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

CheckResult CheckDataFile(const std::string& assetPath) {
  CheckResult result;
  // Assigns only the LoadResult part, so `unbuilt` stays empty until it is read below.
  static_cast<LoadResult&>(result) = SceneLoader::Check(assetPath, [&](Scene& scene, std::vector<std::string>& errors) {
    for (GameObject* r : scene.roots()) Visit(*r, assetPath, "", errors);
  });
  nlohmann::json data;
  std::string err;
  const std::string full = Assets::Resolve(assetPath);
  // A file that cannot be found or read was already reported by Check, so this second reading
  // stays quiet.
  if (full.empty() || !SceneLoader::ReadJsonFile(full, data, err) || !data.is_object() || !data.contains("unbuilt"))
    return result;
  const nlohmann::json& unbuilt = data["unbuilt"];
  if (unbuilt.is_string() && !unbuilt.get<std::string>().empty())
    result.unbuilt = unbuilt.get<std::string>();
  else
    result.errors.push_back(assetPath + ": unbuilt: expected a text saying what is still missing, got " +
                            detail::DescribeJson(unbuilt));
  return result;
}

}  // namespace np
