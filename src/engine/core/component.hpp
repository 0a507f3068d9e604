// The base of every behaviour attached to a scene object.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace np {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lookups on the owning object (see GameObject).
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // The registered type, when the component was created through the registry or AddComponent.
  const TypeInfo* typeInfo() const { return typeInfo_; }

  // Hooks (see the engine contract for when each is called).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  enum HookBits : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAllHooks = 7 };

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  uint8_t hooks_ = kAllHooks;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;  // enabled and active in hierarchy, OnEnable delivered
  int listIndex_[3] = {-1, -1, -1};
};

namespace detail {
// Which per-frame hooks a type overrides, so that the frame loop only calls those.
template <class T>
constexpr uint8_t HooksOf() {
  uint8_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= Component::kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= Component::kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= Component::kFixedUpdate;
  return bits;
}
}  // namespace detail

}  // namespace np
