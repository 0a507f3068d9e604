// Loads scenes by name, at once or in the background, and keeps objects across scene changes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/event.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_loader.hpp"

namespace np {

// The project file (assets/project.json): the scenes in build order, layer names and tags.
struct ProjectSettings {
  std::vector<std::string> scenes;
  std::vector<std::string> tags;
  // Reads the file and applies its layer names; logs and answers false on bad data.
  static bool Load(const std::string& assetPath = "project.json");
  static ProjectSettings& Get();
};

// A background load. Progress stays at or below 0.9 until activation is allowed.
class SceneLoadOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  std::string path_;
  int buildIndex_ = -1;
  int stage_ = 0;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::unique_ptr<Scene> staged_;
};

class SceneManager final : public EngineSystem {
 public:
  explicit SceneManager(World& world);
  ~SceneManager() override;

  static SceneManager& Get() { return World::Current().GetSystem<SceneManager>(); }

  // Loads a scene of the build list by name; it replaces the current one at the end of this frame
  // (or right away between frames). Answers false, logging why, when the scene cannot load: the
  // current scene keeps running.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  // Loads a scene file outside the build list (tests, the headless runner).
  bool LoadSceneFile(const std::string& assetPath, const std::string& name = "", int buildIndex = -1);
  // One background load at a time; a second request while one runs answers none.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);

  int activeBuildIndex() const;
  const std::string& activeSceneName() const;
  int BuildIndexOf(const std::string& name) const;
  bool IsLoading() const { return static_cast<bool>(async_); }

  // Raised after a new scene has been made live.
  Event<Scene&> SceneLoaded;

  void BeginFrame() override;
  void EndFrame() override;
  int Order() const override { return 100; }

 private:
  bool Stage(const std::string& name, const std::string& path, int buildIndex, std::unique_ptr<Scene>& out);
  void Activate(std::unique_ptr<Scene> scene);
  void AdvanceAsync();

  World& world_;
  bool inFrame_ = false;
  std::unique_ptr<Scene> pending_;
  std::shared_ptr<SceneLoadOperation> async_;
};

}  // namespace np
