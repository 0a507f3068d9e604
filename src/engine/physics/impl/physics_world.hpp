// The physics world over Bullet: owns the Bullet objects of every registered collider and body,
// steps them in the fixed step and reports triggers and collisions. Engine-internal.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/world.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace np {

// What a Bullet object's user pointer names (its user index tells which).
enum ProxyKind { kColliderProxy = 1, kBodyProxy = 2 };

struct ColliderProxy {
  Collider* collider = nullptr;
  BodyProxy* body = nullptr;  // set while the collider is a child of a body's compound
  int childIndex = -1;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btVector3> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btCollisionObject> object;  // when standalone (static, trigger or character)
  bool moving = false;                          // standalone but moved by a body or a controller
  bool dirty = true;
  uint32_t transformVersion = 0;
  Vec3 builtScale{1};
  Vec3 offset{0};  // the collider's centre in its object's frame (scaled)
};

struct BodyProxy {
  Rigidbody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderProxy*> children;
  bool dirty = true;
  uint32_t transformVersion = 0;
  bool hasMovePosition = false, hasMoveRotation = false;
  Vec3 movePosition{0};
  Quat moveRotation{1, 0, 0, 0};
  btVector3 velocityBeforeStep{0, 0, 0};
};

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  static PhysicsWorld& Get() { return World::Current().GetSystem<PhysicsWorld>(); }
  static PhysicsWorld* Find() {
    World* w = World::TryCurrent();
    return w ? w->FindSystem<PhysicsWorld>() : nullptr;
  }

  void PhysicsStep(float dt) override;
  int Order() const override { return -100; }

  // Registration, from the components' enable and disable hooks.
  void AddCollider(Collider& c);
  // `notify`: report trigger exits for the pairs it was in.
  void RemoveCollider(Collider& c, bool notify = true);
  void MarkDirty(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void MarkDirty(Rigidbody& b);

  // Builds pending shapes and pushes moved transforms to Bullet (skipped when nothing changed
  // since the last time, unless forced).
  void Flush(bool force = false);
  btRigidBody* RigidBodyOf(const Rigidbody& b);

  // Queries (see Physics).
  bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers, RaycastHit* hit);
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers);
  std::vector<Collider*> Overlap(btConvexShape& shape, const btTransform& pose, uint32_t mask, bool triggers,
                                 const Transform* ignoreUnder = nullptr, bool stopAtFirst = false);

  // Character controller support.
  struct SweepHit {
    bool hit = false;
    float fraction = 1;
    Vec3 normal{0};
    Vec3 point{0};
  };
  SweepHit SweepCapsule(const CharacterController& cc, float radius, float cylinder, Vec3 from, Vec3 to);
  Vec3 Depenetrate(const CharacterController& cc, float radius, float cylinder, Vec3 center);
  void SyncCharacter(CharacterController& cc);

  // Collision matrix and ignored pairs.
  bool LayersCollide(int a, int b) const { return (matrix_[a & 31] >> (b & 31)) & 1u; }
  void SetLayersCollide(int a, int b, bool collide);
  uint32_t LayerMask(int layer) const { return matrix_[layer & 31]; }
  void IgnorePair(const Collider& a, const Collider& b, bool ignore);
  bool PairIgnored(const Collider& a, const Collider& b) const;
  bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;

  btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  // Collider and body of a Bullet object (child index for compounds; -1 picks the first).
  Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
  int LayerOf(const btCollisionObject* o) const;
  static bool IsTriggerObject(const btCollisionObject* o) { return !o->hasContactResponse(); }

 private:
  void BuildCollider(ColliderProxy& p);
  void BuildBody(BodyProxy& p);
  void RemoveStandalone(ColliderProxy& p);
  void DetachFromBody(ColliderProxy& p);
  void RemoveRigidBody(BodyProxy& p);
  void SyncTransforms();
  void DetectContacts();
  void LeaveAllPairsOf(const Collider& c, bool notify);
  std::unique_ptr<btCollisionShape> MakeShape(ColliderProxy& p, Vec3 scale);
  btTransform ColliderPose(const ColliderProxy& p) const;

 public:
  static Rigidbody* RegisteredBodyOf(const Collider& c);

 private:

  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<ColliderProxy>> colliders_;
  std::vector<std::unique_ptr<BodyProxy>> bodies_;
  std::vector<ColliderProxy*> dirtyColliders_;
  std::vector<BodyProxy*> dirtyBodies_;
  uint32_t matrix_[32];
  std::set<std::pair<int, int>> ignoredPairs_;  // instance ids, smaller first

  struct Pair {
    Ref<Collider> a, b;
    bool trigger = false;
  };
  std::map<std::pair<int, int>, Pair> touching_;  // instance ids, smaller first
  uint64_t step_ = 0;
  uint64_t syncedChangeCount_ = ~0ull;
  int addedSinceOptimize_ = 0;
};

}  // namespace np
