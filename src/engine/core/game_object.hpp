// A scene object: name, tag, layer, activation, a transform and an ordered list of components.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace np {

class Scene;
struct TypeInfo;

// Owns its components, so the pointers it hands out are borrowed. The private constructor leaves
// creation to the friend classes.
class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // Keeps the low five bits, so the result is 0 to 31: 32 becomes 0 and -1 becomes 31.
  void SetLayer(int layer) { layer_ = layer & 31; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::unique_ptr<T>(new T(std::forward<A>(args)...));
    T* raw = c.get();
    // On an active object this runs Awake, and OnEnable if still allowed, before the caller
    // receives the pointer. It records no type info, which GetComponentByType matches by address.
    Attach(std::move(c), detail::HooksOf<T>(), nullptr);
    return raw;
  }
  // Adds a component created elsewhere (the registry's factories use this).
  Component* AddComponent(std::unique_ptr<Component> c, uint8_t hooks, const TypeInfo* type);

  template <class T>
  T* GetComponent() const {
    // The first match in attachment order wins; the dynamic cast lets T be a base class or an
    // interface.
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, in sibling order, starting with this object.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    // Returning true on the first hit stops the walk, so later objects are not searched.
    VisitDepthFirst(includeInactive, [&](const GameObject& g) {
      found = g.GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitDepthFirst(includeInactive, [&](const GameObject& g) {
      for (auto& c : g.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      // Answering false keeps the walk going, so every visited object contributes, parents before
      // their children.
      return false;
    });
    return out;
  }
  // This object first, then its parents, nearest first.
  template <class T>
  T* GetComponentInParent() const {
    // Inactive parents are searched too, unlike the default in the child searches.
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* GetComponentByType(const TypeInfo& type) const;

  // Index among the scene's roots (for root objects), used for sibling order.
  int SceneRootIndex() const;

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  GameObject(std::string name, Scene* scene);

  void Attach(std::unique_ptr<Component> c, uint8_t hooks, const TypeInfo* type);
  void OnParentChanged(bool wasRoot);
  void VisitDepthFirst(bool includeInactive, const std::function<bool(const GameObject&)>& f) const;
  bool VisitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& f) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  // The object's own setting, kept while a parent is inactive so that it applies again when the
  // parent wakes.
  bool activeSelf_ = true;
  // Starts false so that the first SetActive(true) under an active parent or in a live scene
  // counts as a change and wakes the components.
  bool activeInHierarchy_ = false;
  // Set when a wake pass over the components ends with the object still active.
  bool awoken_ = false;
  Scene* scene_ = nullptr;
  Transform transform_{*this};
  // Declared after transform_, so components are destroyed first and the transform still exists
  // while their destructors run.
  std::vector<std::unique_ptr<Component>> components_;
};

// Defined here because they need the complete GameObject. Attach sets owner_ after construction,
// so a component's constructor must not call them.
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inactive) const { return owner_->GetComponentInChildren<T>(inactive); }
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return owner_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inactive) const {
  return owner_->GetComponentsInChildren<T>(inactive);
}
inline Transform& Component::transform() const { return owner_->transform(); }

}  // namespace np
