/*
 * Keeps a tree of local poses and works out world poses from them on demand. Local setters store a
 * value and call MarkDirty, which flags the subtree; localToWorldMatrix later rebuilds the cached
 * matrices it needs. World setters convert through the parent and end in the local setters.
 * SetParent and the sibling methods edit the parent's child list, which must agree with each
 * child's parent_.
 */
#include "engine/core/transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"

namespace np {

void Transform::MarkDirty() {
  ++version_;
  ++changeCount_;
  // A dirty leaf can stop here, its version already bumped. A dirty node with children must go on,
  // or their version() would miss this change.
  if (dirty_ && children_.empty()) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat r) {
  localRotation_ = glm::normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

// Rebuilding recurses up through dirty ancestors, so a clean node has clean ancestors. With a
// parent at x = 1 and scale 2, a child at local x = 1 lands at world x = 3.
const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const { return parent_ ? Vec3(localToWorldMatrix()[3]) : localPosition_; }

Quat Transform::rotation() const { return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_; }

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p);
}

void Transform::SetRotation(Quat r) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
  SetPosition(p);
  SetRotation(r);
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }

void Transform::LookAt(Vec3 target, Vec3 up) {
  const Vec3 d = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays.
  if (glm::dot(d, d) > 1e-12f) SetRotation(LookRotation(d, up));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return owner_.SceneRootIndex();
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the erase, so the index refers to the list without this transform. In [A, B, C],
  // moving A to 2 gives [B, C, A]. SetAsLastSibling passes 3 here and gets the same result.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

// The walk starts at this transform, so a transform counts as its own child. SetParent relies on
// that to refuse parenting to itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

// Each segment matches direct children only, and the first sibling with the name wins without
// backtracking. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->owner_.name() == name) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose must be read before detaching, while the old parent chain still defines it.
  const Vec3 p = position();
  const Quat r = rotation();
  const Vec3 s = lossyScale();
  const bool wasRoot = !parent_;
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    // Written straight to the fields so that MarkDirty runs once, below. World scale 2 under a
    // parent of scale 4 becomes local 0.5.
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : r;
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    localScale_ = s / glm::max(ps, Vec3(1e-6f));
  }
  MarkDirty();
  owner_.OnParentChanged(wasRoot);
}

}  // namespace np
