// Colliders, rigid bodies and the physics facade: the component side of the physics world.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/physics/impl/bullet_convert.hpp"
#include "engine/physics/impl/physics_world.hpp"
#include "engine/scene/registry.hpp"

namespace np {

namespace {

// Projects the rotated box onto the world axes: each matrix column times its half size is one half
// edge, and the absolute values add up to the extents. A box of size 2 turned 45 degrees about Y
// gets extents of about (1.41, 1, 1.41).
Bounds BoxBounds(const Transform& t, Vec3 center, Vec3 size) {
  const Mat4& m = t.localToWorldMatrix();
  const Vec3 c = Vec3(m * Vec4(center, 1));
  const Vec3 h = size * 0.5f;
  Vec3 e(0);
  for (int i = 0; i < 3; ++i) e += glm::abs(Vec3(m[i]) * h[i]);
  return {c, e};
}

// A sphere cannot become an ellipsoid, so the largest axis decides: a scale of (1, -3, 2) gives 3.
// MakeShape uses the same rule.
float MaxAbsScale(const Transform& t) {
  const Vec3 s = glm::abs(t.lossyScale());
  return std::max({s.x, s.y, s.z});
}

}  // namespace

// ---- Collider ----------------------------------------------------------------------------------

Collider::~Collider() {
  // The derived part is already destroyed here, so the pairs are dropped without telling anyone. A
  // world that went first has cleared proxy_, and then there is nothing to undo.
  if (proxy_)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveCollider(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveCollider(*this);
}

// An unregistered collider needs no mark, since its shape is built from the current fields once it
// is registered.
void Collider::MarkShapeDirty() {
  if (proxy_)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->MarkDirty(*this);
}

void Collider::SetTrigger(bool trigger) {
  // Setting the same value again must not end contacts that are still going on.
  if (trigger == _isTrigger) return;
  if (proxy_) {
    // Leaving or becoming a volume ends its current contacts.
    PhysicsWorld& w = PhysicsWorld::Get();
    w.RemoveCollider(*this);
    _isTrigger = trigger;
    // If exit callbacks ran during the removal, one of them may have disabled the collider; it
    // then stays unregistered until OnEnable.
    if (isActiveAndEnabled()) w.AddCollider(*this);
    return;
  }
  _isTrigger = trigger;
}

// Searches from the collider's own object upwards, so the nearest body wins. Disabled bodies are
// passed over, and one further up can answer instead.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    for (Rigidbody* b : t->gameObject().GetComponents<Rigidbody>())
      if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

// Works from the fields and the transform and not from the Bullet shape, so a value that was just
// set counts at once, without a Flush.
Bounds Collider::bounds() const {
  const Transform& t = transform();
  switch (shape()) {
    case ColliderShape::Box: {
      auto& b = static_cast<const BoxCollider&>(*this);
      return BoxBounds(t, b._center, b._size);
    }
    case ColliderShape::Sphere: {
      auto& s = static_cast<const SphereCollider&>(*this);
      return {t.TransformPoint(s._center), Vec3(std::abs(s._radius) * MaxAbsScale(t))};
    }
    case ColliderShape::Capsule: {
      auto& c = static_cast<const CapsuleCollider&>(*this);
      // The field can come straight from scene data, past the clamp in SetDirection.
      const int axis = std::clamp(c._direction, 0, 2);
      const Vec3 s = glm::abs(t.lossyScale());
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
      const float r = std::abs(c._radius) * across;
      // Half the distance between the cap centres. With height 2, radius 0.5 and a scale of 2
      // along the axis it is 2 * 2 * 0.5 - 0.5 = 1.5. A height below two radii gives 0, which
      // leaves a sphere.
      const float half = std::max(0.0f, std::abs(c._height) * s[axis] * 0.5f - r);
      Vec3 a(0);
      a[axis] = 1;
      const Vec3 centre = t.TransformPoint(c._center);
      const Vec3 dir = t.rotation() * a * half;
      // The bounds of a capsule are those of its inner segment grown by the radius on every side.
      return {centre, glm::abs(dir) + Vec3(r)};
    }
    case ColliderShape::Character: {
      auto& cc = static_cast<const CharacterController&>(*this);
      // The character stays upright and ignores rotation and scale, as it does in MakeShape and
      // ColliderPose.
      return {t.position() + cc._center, Vec3(cc._radius, cc._height * 0.5f, cc._radius)};
    }
    case ColliderShape::Mesh: {
      auto& m = static_cast<const MeshCollider&>(*this);
      // Without vertices the loop below would leave lo above hi, so an empty mesh answers a point
      // at the object's position.
      if (m._vertices.empty()) return {t.position(), Vec3(0)};
      Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (const Vec3& v : m._vertices) {
        const Vec3 w = t.TransformPoint(v);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      return Bounds::FromMinMax(lo, hi);
    }
  }
  return {};
}

// Like the other shape setters, this stores the value and marks the shape; the rebuild waits for
// the next Flush, so several changes in a row cost one rebuild.
void BoxCollider::SetSize(Vec3 size) {
  _size = size;
  MarkShapeDirty();
}
void BoxCollider::SetCenter(Vec3 center) {
  _center = center;
  MarkShapeDirty();
}
void SphereCollider::SetRadius(float radius) {
  _radius = radius;
  MarkShapeDirty();
}
void SphereCollider::SetCenter(Vec3 center) {
  _center = center;
  MarkShapeDirty();
}
void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  MarkShapeDirty();
}
void CapsuleCollider::SetHeight(float height) {
  _height = height;
  MarkShapeDirty();
}
void CapsuleCollider::SetDirection(int axis) {
  // An axis out of range goes to the nearest valid one: 5 becomes 2, the Z axis.
  _direction = std::clamp(axis, 0, 2);
  MarkShapeDirty();
}
void CapsuleCollider::SetCenter(Vec3 center) {
  _center = center;
  MarkShapeDirty();
}

// The indices are taken as they are. MakeShape checks them when it builds the shape, logs those
// out of range and leaves out their triangles.
void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  MarkShapeDirty();
}

// Appends to what the mesh already holds, so calling it twice with the same boxes stores them
// twice.
void MeshCollider::AddBoxes(const std::vector<Box>& boxes) {
  // Corner numbers, three per triangle, two triangles per side. Bit 0 of a corner number selects
  // +X, bit 1 +Y and bit 2 +Z, so corner 5 is (+, -, +), and the first six entries, using corners
  // 0 to 3, are the -Z side.
  static const int kFaces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  for (const Box& b : boxes) {
    // Taken before the corners are added, so the face numbers can be shifted to this box: on an
    // empty mesh the second box starts at 8.
    const int base = static_cast<int>(_vertices.size());
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1 ? 0.5f : -0.5f), (i & 2 ? 0.5f : -0.5f), (i & 4 ? 0.5f : -0.5f));
      // The size is applied before the rotation, so the box is stretched along its own axes.
      _vertices.push_back(b.center + b.rotation * (corner * b.size));
    }
    for (int f : kFaces) _indices.push_back(base + f);
  }
  MarkShapeDirty();
}

// ---- Rigidbody ---------------------------------------------------------------------------------

Rigidbody::~Rigidbody() {
  if (proxy_)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }

// Keeps the motion in the pending velocities, from which BuildBody starts the body when it is
// enabled again.
void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) {
    // Reads the proxy directly, because RigidBodyOf could flush and build a body that is about to
    // be removed.
    if (btRigidBody* rb = proxy_ ? proxy_->rb.get() : nullptr) {
      pendingVelocity_ = FromBt(rb->getLinearVelocity());
      pendingAngularVelocity_ = FromBt(rb->getAngularVelocity());
    }
    w->RemoveBody(*this);
  }
}

namespace {
// The configuration setters store their value and come here; BuildBody applies them all at the
// next Flush and carries the velocity over.
void Rebuild(Rigidbody& b) {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->MarkDirty(b);
}
// Answers null for a body that is not registered. For a dirty one it flushes first, so even a
// getter can cause a rebuild. Don't keep the pointer, since a rebuild replaces the Bullet body.
btRigidBody* BodyOf(const Rigidbody& b) {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? w->RigidBodyOf(b) : nullptr;
}
}  // namespace

void Rigidbody::SetMass(float mass) {
  // Bullet takes a mass of 0 to mean immovable, so a small positive mass is the least allowed.
  _mass = std::max(1e-4f, mass);
  Rebuild(*this);
}
void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == _isKinematic) return;
  // Must come before the flag changes: BodyOf may build the body, and BuildBody reads
  // _isKinematic.
  if (btRigidBody* rb = BodyOf(*this); rb && !_isKinematic) {
    pendingVelocity_ = FromBt(rb->getLinearVelocity());
    pendingAngularVelocity_ = FromBt(rb->getAngularVelocity());
  }
  _isKinematic = kinematic;
  Rebuild(*this);
}
void Rigidbody::SetUseGravity(bool useGravity) {
  _useGravity = useGravity;
  Rebuild(*this);
}
void Rigidbody::SetDrag(float drag) {
  _drag = std::max(0.0f, drag);
  Rebuild(*this);
}
void Rigidbody::SetAngularDrag(float drag) {
  _angularDrag = std::max(0.0f, drag);
  Rebuild(*this);
}
void Rigidbody::SetFreezeRotation(bool freeze) {
  _freezeRotation = freeze;
  Rebuild(*this);
}

Vec3 Rigidbody::velocity() const {
  const btRigidBody* rb = BodyOf(*this);
  return rb ? FromBt(rb->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
  // Stored first, so that a body which is not built yet starts with this velocity. For a kinematic
  // body the value is only stored.
  pendingVelocity_ = v;
  if (btRigidBody* rb = BodyOf(*this); rb && !_isKinematic) {
    rb->setLinearVelocity(ToBt(v));
    // A sleeping body is not moved by the step, so the new velocity would have no effect until
    // something else woke it.
    rb->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  const btRigidBody* rb = BodyOf(*this);
  return rb ? FromBt(rb->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  pendingAngularVelocity_ = w;
  if (btRigidBody* rb = BodyOf(*this); rb && !_isKinematic) {
    rb->setAngularVelocity(ToBt(w));
    rb->activate(true);
  }
}

Vec3 Rigidbody::worldCenterOfMass() const {
  const btRigidBody* rb = BodyOf(*this);
  // BuildBody places the body at the object's pose without an offset, so the centre of mass is the
  // object's origin and not the middle of its colliders.
  return rb ? FromBt(rb->getCenterOfMassPosition()) : transform().position();
}

// Force and Acceleration act over the next step, while Impulse and VelocityChange act at once.
// With mass 2, a value of 10 and a step of 0.02 s the speed changes by 0.1, 0.2, 5 and 10 in the
// order of the cases. Kinematic and unregistered bodies ignore the call.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* rb = BodyOf(*this);
  if (!rb || _isKinematic) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb->applyCentralForce(f * _mass); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + f); break;
  }
  rb->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(transform().rotation() * force, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* rb = BodyOf(*this);
  if (!rb || _isKinematic) return;
  const btVector3 t = ToBt(torque);
  // Bullet keeps the inverse tensor, so it is inverted back for Acceleration. A kinematic body has
  // a zero inverse that cannot be inverted, which is one reason to return before this.
  const btMatrix3x3 inertia = rb->getInvInertiaTensorWorld().inverse();
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Acceleration: rb->applyTorque(inertia * t); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    // setAngularVelocity does not apply the angular factor, so it is multiplied in here; with
    // frozen rotation it is 0 and the body does not start to spin.
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor()); break;
  }
  rb->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
  btRigidBody* rb = BodyOf(*this);
  if (!rb || _isKinematic) return;
  // Bullet wants the point as an offset from the centre of mass in world axes. The further the
  // force passes from the centre, the more it spins the body.
  const btVector3 rel = ToBt(position) - rb->getCenterOfMassPosition();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, rel); break;
    case ForceMode::Acceleration: rb->applyForce(f * _mass, rel); break;
    case ForceMode::Impulse: rb->applyImpulse(f, rel); break;
    // Multiplying by the mass makes the centre gain exactly f; the spin still depends on the
    // inertia.
    case ForceMode::VelocityChange: rb->applyImpulse(f * _mass, rel); break;
  }
  rb->activate(true);
}

// Finds the point of the body nearest to the blast, scales the force by its distance and applies
// it there, so an off-centre hit also turns the body. A body without placed colliders is pushed at
// its centre of mass.
void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier, ForceMode mode) {
  btRigidBody* rb = BodyOf(*this);
  if (!rb || _isKinematic) return;
  // The nearest point of the body to the blast, from its colliders' bounds.
  Vec3 nearest = FromBt(rb->getCenterOfMassPosition());
  float best = std::numeric_limits<float>::max();
  for (const ColliderProxy* p : proxy_->children) {
    const Bounds b = p->collider->bounds();
    // Clamping the blast centre into the bounds gives their nearest point; a centre inside the
    // bounds gives itself, at distance 0.
    const Vec3 q = glm::clamp(center, b.min(), b.max());
    const float d = glm::length(q - center);
    if (d < best) {
      best = d;
      nearest = q;
    }
  }
  const float distance = glm::length(nearest - center);
  if (radius > 0 && distance > radius) return;
  // Falls linearly to nothing at the edge: with radius 4 and distance 1, 0.75 of the force is
  // left. A radius of 0 or less means full force at any distance.
  const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // Lowering the origin tilts the push upwards, but the falloff still uses the real centre. With a
  // modifier of 2 and a nearest point 2 to the side at the same height, the push goes up at 45
  // degrees.
  const Vec3 origin = center - kUp * upwardsModifier;
  Vec3 dir = FromBt(rb->getCenterOfMassPosition()) - origin;
  if (glm::length(nearest - origin) > 1e-5f) dir = nearest - origin;
  // When the nearest point lies on the origin the centre of mass gives the direction, and when
  // that lies there too the push goes straight up, because a zero vector cannot be normalised.
  dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : kUp;
  AddForceAtPosition(dir * (force * falloff), nearest, mode);
}

void Rigidbody::MovePosition(Vec3 position) {
  // Without a proxy no step will pick the target up, so the object moves at once. Otherwise
  // SyncTransforms applies it, at the latest in the next PhysicsStep, and a later call before then
  // replaces it.
  if (!proxy_) {
    transform().SetPosition(position);
    return;
  }
  proxy_->movePosition = position;
  proxy_->hasMovePosition = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (!proxy_) {
    transform().SetRotation(rotation);
    return;
  }
  proxy_->moveRotation = rotation;
  proxy_->hasMoveRotation = true;
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* rb = BodyOf(*this);
  // Unregistered and kinematic bodies answer false.
  return rb && !_isKinematic && !rb->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* rb = BodyOf(*this)) rb->activate(true);
}

void Rigidbody::Sleep() {
  btRigidBody* rb = BodyOf(*this);
  if (!rb || _isKinematic) return;
  // Cleared so that the body does not go on with its old motion when it is woken.
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setActivationState(ISLAND_SLEEPING);
}

// ---- Physics -----------------------------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// The object of the collider itself, which may be a child of the object that carries rigidbody().
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask,
                                     triggers == QueryTriggerInteraction::Collide, hit);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  return Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  return PhysicsWorld::Get().RaycastAll(origin, direction, maxDistance, layerMask,
                                        triggers == QueryTriggerInteraction::Collide);
}

bool Physics::Linecast(Vec3 start, Vec3 end, RaycastHit* hit, uint32_t layerMask, QueryTriggerInteraction triggers) {
  // The length of the segment is the reach, so nothing beyond `end` is hit.
  return Raycast(start, end - start, hit, glm::length(end - start), layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  btSphereShape shape(std::max(radius, 1e-4f));
  return PhysicsWorld::Get().Overlap(shape, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask,
                                     triggers == QueryTriggerInteraction::Collide);
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  // Negative half extents count as positive, and flat ones get a small thickness.
  btBoxShape shape(ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
  // Bullet's default margin would round the edges of the box in the test.
  shape.setMargin(0);
  return PhysicsWorld::Get().Overlap(shape, btTransform(ToBt(rotation), ToBt(center)), layerMask,
                                     triggers == QueryTriggerInteraction::Collide);
}

namespace {
// A capsule between two points as a Bullet shape and pose.
btTransform CapsulePose(Vec3 a, Vec3 b) {
  // Bullet's capsule stands along Y around its middle, so it is turned from up to the line between
  // the points. Two equal points have no direction and keep the identity rotation.
  const Vec3 mid = (a + b) * 0.5f;
  const Vec3 axis = b - a;
  Quat q(1, 0, 0, 0);
  if (glm::length(axis) > 1e-6f) q = Quat(kUp, glm::normalize(axis));
  return btTransform(ToBt(q), ToBt(mid));
}
}  // namespace

std::vector<Collider*> Physics::OverlapCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
  // Bullet's height is the distance between the cap centres, without the caps: points 1 apart with
  // radius 0.5 make a capsule 2 long.
  btCapsuleShape shape(std::max(radius, 1e-4f), glm::length(point1 - point0));
  return PhysicsWorld::Get().Overlap(shape, CapsulePose(point0, point1), layerMask,
                                     triggers == QueryTriggerInteraction::Collide);
}

bool Physics::CheckSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
  btSphereShape shape(std::max(radius, 1e-4f));
  return !PhysicsWorld::Get()
              .Overlap(shape, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask,
                       triggers == QueryTriggerInteraction::Collide, nullptr, true)
              .empty();
}

bool Physics::CheckCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
  btCapsuleShape shape(std::max(radius, 1e-4f), glm::length(point1 - point0));
  return !PhysicsWorld::Get()
              .Overlap(shape, CapsulePose(point0, point1), layerMask, triggers == QueryTriggerInteraction::Collide,
                       nullptr, true)
              .empty();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // The world stores which layers do collide, so the flag is inverted here and in the getter
  // below.
  PhysicsWorld::Get().SetLayersCollide(layer1, layer2, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return !PhysicsWorld::Get().LayersCollide(layer1, layer2); }
uint32_t Physics::CollisionMask(int layer) { return PhysicsWorld::Get().LayerMask(layer); }
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::Get().IgnorePair(a, b, ignore); }
Vec3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(Vec3 g) { PhysicsWorld::Get().SetGravity(g); }
// Does more than copy transforms: waiting shape and body rebuilds are done first.
void Physics::SyncTransforms() { PhysicsWorld::Get().Flush(); }

}  // namespace np

// ---- Scene data ----------------------------------------------------------------------------------

using np::BoxCollider;
using np::CapsuleCollider;
using np::CharacterController;
using np::Collider;
using np::MeshCollider;
using np::Rigidbody;
using np::SphereCollider;

// Fields are bound directly to the members, so loaded values skip the limits in the setters. That
// is why MakeShape and BuildBody limit sizes, axis and mass again.
NP_REGISTER_ABSTRACT(Collider, Component) { type.Field("isTrigger", &Collider::_isTrigger); }
NP_REGISTER(BoxCollider, Collider) { type.Field("size", &BoxCollider::_size).Field("center", &BoxCollider::_center); }
NP_REGISTER(SphereCollider, Collider) {
  type.Field("radius", &SphereCollider::_radius).Field("center", &SphereCollider::_center);
}
NP_REGISTER(CapsuleCollider, Collider) {
  type.Field("radius", &CapsuleCollider::_radius)
      .Field("height", &CapsuleCollider::_height)
      .Field("direction", &CapsuleCollider::_direction)
      .Field("center", &CapsuleCollider::_center);
}
// Boxes from AddBoxes are already triangles, so these two lists hold the whole shape.
NP_REGISTER(MeshCollider, Collider) {
  type.Field("vertices", &MeshCollider::_vertices).Field("indices", &MeshCollider::_indices);
}
// Only configuration is registered; the velocities are left out.
NP_REGISTER(Rigidbody, Component) {
  type.Field("mass", &Rigidbody::_mass)
      .Field("drag", &Rigidbody::_drag)
      .Field("angularDrag", &Rigidbody::_angularDrag)
      .Field("useGravity", &Rigidbody::_useGravity)
      .Field("isKinematic", &Rigidbody::_isKinematic)
      .Field("freezeRotation", &Rigidbody::_freezeRotation);
}
// The results of moving (grounded, flags, velocity, fall speed) are left out, as they are worked
// out at run time.
NP_REGISTER(CharacterController, Collider) {
  type.Field("height", &CharacterController::_height)
      .Field("radius", &CharacterController::_radius)
      .Field("center", &CharacterController::_center)
      .Field("stepOffset", &CharacterController::_stepOffset)
      .Field("slopeLimit", &CharacterController::_slopeLimit)
      .Field("skinWidth", &CharacterController::_skinWidth)
      .Field("minMoveDistance", &CharacterController::_minMoveDistance);
}
