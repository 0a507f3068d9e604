// Position, rotation and scale of a scene object, and its place in the hierarchy.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/types.hpp"

namespace np {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat r);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat r);
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat r);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

  void Translate(Vec3 delta) { SetPosition(position() + delta); }
  // Rotates by Euler degrees about the object's own axes.
  void Rotate(Vec3 degrees) { SetLocalRotation(localRotation_ * QuatFromEuler(degrees)); }
  void LookAt(Vec3 target, Vec3 up = kUp);

  Transform* parent() const { return parent_; }
  Transform& root();
  // Keeps the world pose when worldPositionStays is true.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;
  // Finds a descendant by a '/'-separated path of names.
  Transform* Find(std::string_view path) const;

  // Bumped whenever the world pose of this transform may have changed.
  uint32_t version() const { return version_; }
  // Bumped whenever any transform changes: lets a system skip re-reading poses when nothing moved.
  static uint64_t changeCount() { return changeCount_; }

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  void DetachFromParent();

  GameObject& owner_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_{1};
  mutable bool dirty_ = true;
  uint32_t version_ = 1;
  static inline uint64_t changeCount_ = 0;
};

}  // namespace np
