/*
 * Turns scene names, build indices or file paths into staged scenes and makes them live between
 * frames. Both immediate and background requests build through Stage and go live through Activate.
 * They differ in where the staged scene waits: an immediate one sits in pending_ until EndFrame, a
 * background one inside its operation while EndFrame moves it on a step at a time. The name and
 * index lookups depend on the project settings having been loaded first.
 */
#include "engine/scene/scene_manager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/scene/layers.hpp"

namespace np {
using json = nlohmann::json;

ProjectSettings& ProjectSettings::Get() {
  static ProjectSettings s;
  return s;
}

bool ProjectSettings::Load(const std::string& assetPath) {
  const std::string full = Assets::Resolve(assetPath);
  json data;
  std::string err;
  if (full.empty() || !SceneLoader::ReadJsonFile(full, data, err)) {
    Log::Error("Project settings ", assetPath, ": ", full.empty() ? "file not found" : err);
    return false;
  }
  auto& s = Get();
  // A key that is absent or of the wrong kind leaves the current list as it was; the list is
  // cleared only once a replacement array is known to exist.
  if (data.contains("scenes") && data["scenes"].is_array()) {
    s.scenes.clear();
    for (auto& n : data["scenes"])
      if (n.is_string()) s.scenes.push_back(n.get<std::string>());
  }
  if (data.contains("layers") && data["layers"].is_object())
    for (auto& [k, v] : data["layers"].items()) {
      char* end = nullptr;
      const long idx = std::strtol(k.c_str(), &end, 10);
      // The whole key must be a number from 0 to 31: "8" is taken, while "8x" stops at the x and
      // "32" is out of range. A bad entry is logged and skipped, and the rest still apply.
      if (*end || idx < 0 || idx > 31 || !v.is_string())
        Log::Error("Project settings ", assetPath, ": bad layer entry \"", k, "\"");
      else
        Layers::SetName(static_cast<int>(idx), v.get<std::string>());
    }
  if (data.contains("tags") && data["tags"].is_array())
    for (auto& t : data["tags"])
      if (t.is_string()) s.tags.push_back(t.get<std::string>());
  return true;
}

SceneManager::SceneManager(World& world) : world_(world) {}
// Staged scenes go back through the world, so it must outlive this manager. The operation's scene
// is moved out because a caller may still hold the operation afterwards.
SceneManager::~SceneManager() {
  if (pending_) world_.DiscardScene(std::move(pending_));
  if (async_ && async_->staged_) world_.DiscardScene(std::move(async_->staged_));
}

int SceneManager::BuildIndexOf(const std::string& name) const {
  const auto& scenes = ProjectSettings::Get().scenes;
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == name) return static_cast<int>(i);
  return -1;
}

int SceneManager::activeBuildIndex() const { return world_.activeScene().buildIndex(); }
const std::string& SceneManager::activeSceneName() const { return world_.activeScene().name(); }

// Writes `out` only on success; on failure the half-built scene is discarded, so callers have
// nothing to undo.
bool SceneManager::Stage(const std::string& name, const std::string& path, int buildIndex, std::unique_ptr<Scene>& out) {
  auto staged = world_.CreateStagedScene(name, buildIndex);
  LoadResult r = SceneLoader::LoadInto(world_, *staged, path);
  if (!r.ok()) {
    Log::Error("Scene \"", name, "\" did not load:");
    for (auto& e : r.errors) Log::Error("  ", e);
    world_.DiscardScene(std::move(staged));
    return false;
  }
  out = std::move(staged);
  return true;
}

bool SceneManager::LoadScene(const std::string& name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene \"", name, "\" is not in the build list");
    return false;
  }
  return LoadSceneFile("scenes/" + name + ".json", name, index);
}

bool SceneManager::LoadScene(int buildIndex) {
  const auto& scenes = ProjectSettings::Get().scenes;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
    Log::Error("No scene with build index ", buildIndex);
    return false;
  }
  return LoadScene(scenes[static_cast<size_t>(buildIndex)]);
}

bool SceneManager::LoadSceneFile(const std::string& path, const std::string& name, int buildIndex) {
  std::unique_ptr<Scene> staged;
  std::string sceneName = name;
  if (sceneName.empty()) {
    // Without a name, the file's base name serves: "scenes/intro.json" becomes "intro".
    sceneName = path;
    if (auto slash = sceneName.find_last_of('/'); slash != std::string::npos) sceneName = sceneName.substr(slash + 1);
    if (auto dot = sceneName.rfind(".json"); dot != std::string::npos) sceneName = sceneName.substr(0, dot);
  }
  // Staging comes before the waiting scene is dropped, so a failed request leaves an earlier one
  // in place. Of several good requests in one frame, the last wins.
  if (!Stage(sceneName, path, buildIndex, staged)) return false;
  if (pending_) world_.DiscardScene(std::move(pending_));
  pending_ = std::move(staged);
  if (!inFrame_) Activate(std::move(pending_));
  return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (async_) {
    Log::Warning("Scene \"", name, "\" requested while \"", async_->name_, "\" is loading: ignored");
    return nullptr;
  }
  const int index = BuildIndexOf(name);
  auto op = std::make_shared<SceneLoadOperation>();
  op->name_ = name;
  op->buildIndex_ = index;
  op->path_ = "scenes/" + name + ".json";
  // An unknown name yields an operation already done and failed. It is never stored in async_, so
  // it does not block the next request.
  if (index < 0) {
    Log::Error("Scene \"", name, "\" is not in the build list");
    op->failed_ = op->done_ = true;
    return op;
  }
  async_ = op;
  return op;
}

// Takes one step per EndFrame, so a load needs at least three: build, report 0.9, activate. The
// build itself runs whole within the first step.
void SceneManager::AdvanceAsync() {
  if (!async_) return;
  auto& op = *async_;
  switch (op.stage_) {
    case 0:  // read and build, held asleep
      op.progress_ = 0.3f;
      if (!Stage(op.name_, op.path_, op.buildIndex_, op.staged_)) {
        // The flags are set before the reset, which may free the operation that `op` refers to.
        op.failed_ = op.done_ = true;
        async_.reset();
        return;
      }
      op.stage_ = 1;
      op.progress_ = 0.6f;
      break;
    case 1:
      op.progress_ = 0.9f;
      op.stage_ = 2;
      break;
    case 2:
      if (op.allowSceneActivation) {
        // The local pointer keeps the operation alive, and async_ is cleared first so that a
        // SceneLoaded handler can already start another background load.
        auto done = async_;
        async_.reset();
        Activate(std::move(done->staged_));
        done->progress_ = 1.0f;
        done->done_ = true;
      }
      break;
  }
}

void SceneManager::BeginFrame() { inFrame_ = true; }

void SceneManager::EndFrame() {
  inFrame_ = false;
  if (pending_) Activate(std::move(pending_));
  AdvanceAsync();
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
  // Kept because ownership moves to the world on the next line, while the log and the event still
  // need the scene.
  Scene* raw = scene.get();
  world_.ActivateScene(std::move(scene));
  SceneLoader::TrimTemplateCache();
  Log::Info("Scene \"", raw->name(), "\" loaded");
  SceneLoaded.Raise(*raw);
}

}  // namespace np
