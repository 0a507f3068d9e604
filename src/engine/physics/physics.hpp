// Physics queries and settings for gameplay code. Every query acts on the current world and sees
// the poses of this moment (transforms moved since the last step are taken into account).
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/types.hpp"

namespace np {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;

  Rigidbody* rigidbody() const;
  GameObject* gameObject() const;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  // Every layer but "Ignore Raycast" (layer 2).
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

  // Nearest hit along the ray within maxDistance, on colliders whose object's layer is in the
  // mask. Trigger colliders are skipped unless `triggers` is Collide. A ray that starts inside a
  // collider does not hit that collider. `direction` need not be normalised.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Every hit along the ray (one per collider), nearest first.
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                            uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Nearest hit on the segment from start to end.
  static bool Linecast(Vec3 start, Vec3 end, RaycastHit* hit = nullptr, uint32_t layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  // Colliders touching or inside the sphere (each once, in no particular order).
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0),
                                           uint32_t layerMask = kAllLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Capsule between the centres of its two end spheres.
  static std::vector<Collider*> OverlapCapsule(Vec3 point0, Vec3 point1, float radius,
                                               uint32_t layerMask = kAllLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool CheckSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool CheckCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  // The collision matrix: whether objects on two layers collide and meet as triggers.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Layers that collide with the given layer.
  static uint32_t CollisionMask(int layer);
  // Two particular colliders never collide (a carried item and its carrier).
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

  static Vec3 gravity();
  static void SetGravity(Vec3 g);
  // Pushes transform changes to the physics world now (queries and steps do this themselves).
  static void SyncTransforms();
};

}  // namespace np
