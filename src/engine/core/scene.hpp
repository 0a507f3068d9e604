// A loaded scene: its name, build index and root objects.
#pragma once
#include <string>
#include <vector>

namespace np {

class GameObject;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& path() const { return path_; }
  void SetPath(std::string p) { path_ = std::move(p); }
  const std::vector<GameObject*>& roots() const { return roots_; }
  // A live scene wakes its objects; a staged one (still loading) holds them asleep.
  bool isLive() const { return live_; }

  GameObject* FindRoot(std::string_view name) const;
  // Finds an object by a '/'-separated path from a root.
  GameObject* Find(std::string_view path) const;

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  int buildIndex_;
  std::string path_;
  std::vector<GameObject*> roots_;
  bool live_ = false;
};

}  // namespace np
