/*
 * Carries out activation, component attachment, reparenting and subtree search for scene objects.
 * Effective activity is cached in activeInHierarchy_; SetActive recomputes it from the object's
 * own flag and its parent, or the scene's live flag for a root, and a change recurses into the
 * children. Attach and SetActive share one wake order: Awake once, then the live mark and the
 * world's notice, then OnEnable. Those callbacks can re-enter this code, so flags are set before
 * each call and read again after it.
 */
#include "engine/core/game_object.hpp"

#include <algorithm>

#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

namespace np {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

GameObject::~GameObject() = default;

int GameObject::SceneRootIndex() const {
  if (!scene_) return 0;
  auto& r = scene_->roots_;
  return static_cast<int>(std::find(r.begin(), r.end(), this) - r.begin());
}

void GameObject::OnParentChanged(bool wasRoot) {
  Transform* p = transform_.parent();
  // Runs while scene_ still names the old scene, whose list holds this object; a root that stays a
  // root is thereby moved to the end.
  if (wasRoot && scene_) std::erase(scene_->roots_, this);
  if (p) {
    Scene* s = p->gameObject().scene_;
    if (s != scene_) {
      // Each object stores its own scene pointer, so changing scenes rewrites the whole subtree.
      std::function<void(GameObject&)> setScene = [&](GameObject& g) {
        g.scene_ = s;
        for (Transform* c : g.transform_.children()) setScene(c->gameObject());
      };
      setScene(*this);
    }
  } else if (scene_) {
    scene_->roots_.push_back(this);
  }
  // Activation may change with the new parent.
  SetActive(activeSelf_);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c, uint8_t hooks, const TypeInfo* type) {
  Component* raw = c.get();
  Attach(std::move(c), hooks, type);
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c, uint8_t hooks, const TypeInfo* type) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->hooks_ = hooks;
  raw->typeInfo_ = type;
  components_.push_back(std::move(c));
  if (!activeInHierarchy_) return;
  raw->awoken_ = true;
  raw->Awake();
  // Awake may have deactivated the object, disabled or destroyed the component, or made it live
  // through a nested SetActive; without these checks OnEnable could run twice.
  if (activeInHierarchy_ && raw->enabled_ && !raw->live_ && !raw->IsDestroyRequested()) {
    raw->live_ = true;
    World::Current().OnComponentLive(*raw, true);
    raw->OnEnable();
  }
}

Component* GameObject::GetComponentByType(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->typeInfo_ == &type) return c.get();
  return nullptr;
}

void GameObject::VisitDepthFirst(bool includeInactive, const std::function<bool(const GameObject&)>& f) const {
  VisitImpl(includeInactive, f);
}

bool GameObject::VisitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& f) const {
  // An inactive object hides its whole subtree, and a true result ends the walk at every level.
  if (!includeInactive && !activeInHierarchy_) return false;
  if (f(*this)) return true;
  for (Transform* c : transform_.children())
    if (c->gameObject().VisitImpl(includeInactive, f)) return true;
  return false;
}

void GameObject::SetActive(bool active) {
  activeSelf_ = active;
  const Transform* p = transform_.parent();
  const bool parentActive = p ? p->gameObject().activeInHierarchy_ : (scene_ && scene_->live_);
  const bool now = active && parentActive;
  // Ends the recursion where nothing changes: an object with activeSelf_ true under an inactive
  // parent stays inactive.
  if (now == activeInHierarchy_) return;
  World& world = World::Current();
  activeInHierarchy_ = now;
  if (now) {
    // Wake, then enable, component by component; an Awake may deactivate us again.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
      Component* c = components_[i].get();
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (activeInHierarchy_ && c->enabled_ && !c->live_) {
        c->live_ = true;
        world.OnComponentLive(*c, true);
        c->OnEnable();
      }
    }
    if (!activeInHierarchy_) return;
    awoken_ = true;
    // Iterates over a copy because callbacks may reparent children; the parent check below skips
    // those that have left.
    const std::vector<Transform*> kids = transform_.children();
    for (Transform* k : kids) {
      if (!activeInHierarchy_) break;
      GameObject& g = k->gameObject();
      if (k->parent() == &transform_) g.SetActive(g.activeSelf_);
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->live_) {
        c->live_ = false;
        world.OnComponentLive(*c, false);
        c->OnDisable();
      }
    }
    const std::vector<Transform*> kids = transform_.children();
    for (Transform* k : kids) {
      GameObject& g = k->gameObject();
      if (k->parent() == &transform_) g.SetActive(g.activeSelf_);
    }
  }
}

}  // namespace np
