// The world: owns the scenes, runs the frame loop and hosts the engine's systems.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace np {

struct RoutineTask;

// A subsystem driven by the frame loop (input, physics, animation, drawing, scene loading...).
// Created on first use through World::GetSystem<T>() and destroyed after every scene object.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}             // 1. read input
  virtual void PhysicsStep(float /*dt*/) {} // 2. after FixedUpdate, once per fixed step
  virtual void AfterUpdate() {}            // 3. after every Update
  virtual void Animate(float /*dt*/) {}    // 5. advance animation, fire key-frame events
  virtual void AfterLateUpdate() {}        // 6. after LateUpdate
  virtual void Render() {}                 // 7. draw
  virtual void EndFrame() {}               // 8. after pending destroys
  // Lower runs first within each phase.
  virtual int Order() const { return 0; }
};

struct WorldConfig {
  bool deterministic = false;
  float frameDelta = 1.0f / 60.0f;  // frame time in deterministic mode
  float fixedDelta = 0.02f;         // 50 Hz physics
  int maxFixedStepsPerFrame = 8;
  float maxFrameDelta = 0.1f;       // real frames longer than this are clamped
  uint64_t seed = 0x5eed;
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* TryCurrent();

  const WorldConfig& config() const { return config_; }
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  Random& random() { return random_; }
  void SetFixedDelta(float dt) { time_.fixedDeltaTime = config_.fixedDelta = dt; }

  // Runs one frame; in deterministic mode it lasts exactly config().frameDelta.
  void Step();
  void Step(float dt);
  void StepFrames(int frames);
  void StepSeconds(double seconds);
  // Steps until the predicate holds or maxFrames have run; answers whether it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 100000);
  uint64_t frame() const { return time_.frameCount; }

  // Objects. New objects go to the active scene (or the parent's scene) and wake at once.
  GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // An object in a staged scene: it wakes when the scene is made live.
  GameObject* CreateObjectIn(Scene& scene, std::string name, Transform* parent = nullptr);
  void Destroy(Object* target, float delay = 0);
  void DontDestroyOnLoad(GameObject& root);

  // Scenes.
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  std::unique_ptr<Scene> CreateStagedScene(std::string name, int buildIndex);
  // Replaces the active scene: destroys its objects (OnDestroy), then wakes the new one.
  void ActivateScene(std::unique_ptr<Scene> scene);
  // Frees a staged scene that was never made live (its objects never woke).
  void DiscardScene(std::unique_ptr<Scene> scene);
  // Wakes every root of a staged scene that has been made live.
  void MakeLive(Scene& scene);
  // Moves a root from a staged scene into the active scene and wakes it (Instantiate).
  void AdoptRoot(GameObject& root, Transform* parent);
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  GameObject* FindObject(std::string_view name) const;

  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : {active_.get(), persistent_.get()})
      for (GameObject* r : s->roots()) {
        auto found = r->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
      }
    return out;
  }

  // Systems.
  template <class T>
  T& GetSystem() {
    auto it = systems_.find(typeid(T));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    AddSystem(typeid(T), std::move(sys));
    return ref;
  }
  template <class T>
  T* FindSystem() {
    auto it = systems_.find(typeid(T));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Routines.
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Component& owner);
  size_t RoutineCount() const;
  // Called by waits: parks the task of the awaiting routine.
  void Park(RoutineTask& task, WaitKind kind, double seconds, std::function<bool()> condition);

  // Counts and per-frame lists (for statistics and tests).
  size_t ObjectCount() const { return objectCount_; }
  size_t UpdateCount() const;

  // Lifecycle plumbing used by GameObject and Component.
  void OnComponentLive(Component& c, bool live);
  void QueueStart(Component& c);

 private:
  friend class GameObject;
  void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> sys);
  void RunPendingStarts();
  void RunFixedSteps(float dt);
  void ResumeRoutines(WaitKind phase);
  void ProcessDestroys();
  void DestroyNow(Object* target);
  void DestroyObjectTree(GameObject& obj);
  void DeleteObjectTree(GameObject* obj);
  void CompactLists();
  template <class F>
  void ForSystems(F&& f) {
    // A hook may create a system (first use inside the frame loop); it joins from the next phase.
    const std::vector<EngineSystem*> systems = ordered_;
    for (auto* s : systems) f(*s);
  }

  WorldConfig config_;
  TimeState time_;
  Random random_;
  World* previous_ = nullptr;
  std::chrono::steady_clock::time_point startClock_, lastClock_;
  double fixedAccumulator_ = 0;
  uint64_t fixedStepCount_ = 0;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  size_t objectCount_ = 0;

  std::vector<Component*> lists_[3];  // Update, LateUpdate, FixedUpdate
  bool listsDirty_ = false;
  std::vector<Ref<Component>> pendingStarts_;

  struct PendingDestroy {
    ObjectId id;
    Object* target;
    double at;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingDestroy> delayedDestroys_;

  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  uint64_t nextRoutineId_ = 1;
  bool tasksDirty_ = false;

  std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> ordered_;
  std::vector<std::type_index> creationOrder_;
};

// Shorthands for gameplay code: they act on the current world.
inline void Destroy(Object* target, float delay = 0) { World::Current().Destroy(target, delay); }
inline void Destroy(Object& target, float delay = 0) { World::Current().Destroy(&target, delay); }
inline void DontDestroyOnLoad(GameObject& root) { World::Current().DontDestroyOnLoad(root); }

}  // namespace np
