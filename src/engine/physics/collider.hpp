// Colliders: the shapes that the physics world collides, ray casts and reports triggers for.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/bounds.hpp"
#include "engine/core/component.hpp"
#include "engine/core/types.hpp"

namespace np {

class Rigidbody;
class PhysicsWorld;
struct ColliderProxy;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Character };

// The base of every collider. Configuration fields are read when the collider is enabled; change
// them at run time through the setters so the physics world rebuilds the shape.
class Collider : public Component {
 public:
  ~Collider() override;

  bool _isTrigger = false;

  bool isTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  // World-space bounds of the shape (also valid before the first physics step).
  Bounds bounds() const;
  // The rigid body that moves this collider (on this object or a parent), or none.
  Rigidbody* attachedRigidbody() const;
  virtual ColliderShape shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // Tells the physics world that the shape must be rebuilt before the next step or query.
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;
  ColliderProxy* proxy_ = nullptr;  // owned by the physics world while registered
};

class BoxCollider : public Collider {
 public:
  Vec3 _size{1};
  Vec3 _center{0};

  Vec3 size() const { return _size; }
  Vec3 center() const { return _center; }
  void SetSize(Vec3 size);
  void SetCenter(Vec3 center);
  ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
 public:
  float _radius = 0.5f;
  Vec3 _center{0};

  float radius() const { return _radius; }
  Vec3 center() const { return _center; }
  void SetRadius(float radius);
  void SetCenter(Vec3 center);
  ColliderShape shape() const override { return ColliderShape::Sphere; }
};

// A capsule along one local axis (0 = X, 1 = Y, 2 = Z); height includes both caps.
class CapsuleCollider : public Collider {
 public:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
  Vec3 _center{0};

  float radius() const { return _radius; }
  float height() const { return _height; }
  int direction() const { return _direction; }
  Vec3 center() const { return _center; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(int axis);
  void SetCenter(Vec3 center);
  ColliderShape shape() const override { return ColliderShape::Capsule; }
};

// Static geometry from authored data: a triangle list (local space) and/or a set of boxes.
// Meant for immovable scenery; on a dynamic rigid body its triangles are ignored.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> _vertices;
  std::vector<int> _indices;  // three per triangle

  struct Box {
    Vec3 center{0};
    Vec3 size{1};
    Quat rotation{1, 0, 0, 0};
  };

  void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  // Adds the twelve triangles of each box to the mesh.
  void AddBoxes(const std::vector<Box>& boxes);
  const std::vector<Vec3>& vertices() const { return _vertices; }
  const std::vector<int>& indices() const { return _indices; }
  ColliderShape shape() const override { return ColliderShape::Mesh; }
};

// One point of a contact, in world space.
struct Collision {
  Collider* collider = nullptr;     // the other collider
  Rigidbody* rigidbody = nullptr;   // the other collider's body, or none
  GameObject* gameObject = nullptr; // the other collider's object
  Vec3 point{0};                    // contact point
  Vec3 normal{0};                   // from the other collider towards the receiver
  Vec3 relativeVelocity{0};         // the other's velocity minus the receiver's at first contact
};

}  // namespace np
