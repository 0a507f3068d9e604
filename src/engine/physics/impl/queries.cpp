// Ray casts, overlaps and sweeps against the physics world.
#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/physics/impl/bullet_convert.hpp"
#include "engine/physics/impl/physics_world.hpp"

namespace np {

namespace {

// Answers ray, overlap and capsule sweep queries against the Bullet world. Rays walk the
// broadphase trees nearest box first and hand each collider shape to closed-form box, sphere and
// capsule tests, or to Bullet's own test for other shapes. Overlaps, sweeps and push-outs give
// Bullet a temporary shape, and a collector filters objects by layer, trigger flag and hierarchy.
// The ray and overlap queries call Flush() first, while the character functions use the Bullet
// state as it stands. The constant below caps ray length, so an infinite distance still gives
// finite arithmetic.
constexpr float kFarAway = 1e5f;

struct LocalRay {
  Vec3 o, d;  // origin and unit direction in the shape's frame
};

// The basis is a pure rotation, so its transpose is its inverse. Nothing is scaled, so a distance
// found in the local frame is also the world distance.
LocalRay ToLocal(const btTransform& pose, Vec3 o, Vec3 d) {
  const btMatrix3x3 inv = pose.getBasis().transpose();
  return {FromBt(inv * (ToBt(o) - pose.getOrigin())), FromBt(inv * ToBt(d))};
}

// Entry distance of a ray into a box centred at the origin; none when it starts inside.
bool RayBox(const LocalRay& r, Vec3 h, float maxT, float& t, Vec3& n) {
  // Slab test: [tmin, tmax] is the stretch of the ray inside all slabs so far. With half extent 1
  // on x, origin x = -5 and direction +x, the slab gives 4 to 6, so the ray enters at 4 with
  // normal -x.
  float tmin = -kFarAway, tmax = kFarAway;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this slab would divide by almost zero. It misses if it starts outside the
    // slab; otherwise the axis sets no bound.
    if (std::abs(r.d[i]) < 1e-9f) {
      if (std::abs(r.o[i]) > h[i]) return false;
      continue;
    }
    const float inv = 1.0f / r.d[i];
    float t1 = (-h[i] - r.o[i]) * inv, t2 = (h[i] - r.o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    // The last slab to be entered decides both the entry distance and the face that was hit.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // A negative tmin means that the ray starts inside the box or that the box lies behind it. An
  // axis of -1 means that no direction component was usable.
  if (axis < 0 || tmin < 0 || tmin > maxT) return false;
  t = tmin;
  n = Vec3(0);
  // The face that is entered looks back against the ray, so the normal's sign is opposite to the
  // direction's.
  n[axis] = r.d[axis] > 0 ? -1.0f : 1.0f;
  return true;
}

// Solves the quadratic for a unit `d`, which makes its leading coefficient 1. From 5 units away,
// aiming at the centre of a sphere of radius 1: b = -5, cc = 24, disc = 1, so t = 4.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float radius, float& t) {
  const Vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - radius * radius;
  if (cc < 0) return false;  // inside
  const float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  // The origin is outside the sphere here, so both roots have the same sign, and a negative one
  // means the sphere is behind the ray.
  return t >= 0;
}

// A capsule along `axis` with cylinder half height hh: the first entry into any of its parts.
bool RayCapsule(const LocalRay& r, int axis, float radius, float hh, float maxT, float& t, Vec3& n) {
  Vec3 a(0);
  a[axis] = 1;
  // Clamping gives the point of the capsule's inner segment nearest to the origin; being closer to
  // it than the radius means the ray starts inside.
  const float along = std::clamp(glm::dot(r.o, a), -hh, hh);
  if (glm::length(r.o - a * along) < radius) return false;  // inside
  // Starting from maxT rejects entries beyond the range without a separate check.
  float best = maxT;
  bool found = false;
  // Both end spheres are tested whole. An entry that lies inside the cylinder does no harm,
  // because the ray entered the capsule earlier and the smallest distance wins.
  for (float side : {-1.0f, 1.0f}) {
    float ts;
    if (RaySphere(r.o, r.d, a * (side * hh), radius, ts) && ts <= best) {
      best = ts;
      found = true;
      n = glm::normalize(r.o + r.d * ts - a * (side * hh));
    }
  }
  // Dropping the part along the axis turns the cylinder into a circle in a plane. `dp` is no
  // longer unit length, so the quadratic below keeps its leading coefficient qa.
  const Vec3 op = r.o - a * glm::dot(r.o, a), dp = r.d - a * glm::dot(r.d, a);
  const float qa = glm::dot(dp, dp);
  // A ray parallel to the axis can only enter through the end spheres.
  if (qa > 1e-12f) {
    const float qb = glm::dot(op, dp), qc = glm::dot(op, op) - radius * radius;
    const float disc = qb * qb - qa * qc;
    if (disc >= 0) {
      const float tc = (-qb - std::sqrt(disc)) / qa;
      // The quadratic describes an endless cylinder, so an entry more than hh along the axis is
      // dropped and left to the end spheres.
      if (tc >= 0 && tc <= best && std::abs(glm::dot(r.o + r.d * tc, a)) <= hh) {
        best = tc;
        found = true;
        n = glm::normalize(op + dp * tc);
      }
    }
  }
  // Also written on a miss, where it is just maxT, so `t` means something only when the result is
  // true.
  t = best;
  return found;
}

// One shape in its world pose.
bool RayShape(const btCollisionObject* owner, const btCollisionShape* shape, const btTransform& pose, Vec3 o, Vec3 d,
              float maxT, float& t, Vec3& normal) {
  // Box and capsule tests fill this local normal, which is rotated to world space at the end. The
  // sphere and default cases write the world normal themselves and return early.
  Vec3 n(0);
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const LocalRay r = ToLocal(pose, o, d);
      // Bullet stores box extents shrunk by the collision margin, so the margin has to be added
      // back to get the full size.
      if (!RayBox(r, FromBt(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin()), maxT, t, n)) return false;
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      // A sphere looks the same in any rotation, so it is tested directly in world space.
      // RaySphere knows no range, hence the extra check against maxT.
      if (!RaySphere(o, d, FromBt(pose.getOrigin()), static_cast<const btSphereShape*>(shape)->getRadius(), t) || t > maxT)
        return false;
      normal = glm::normalize(o + d * t - FromBt(pose.getOrigin()));
      return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(shape);
      const LocalRay r = ToLocal(pose, o, d);
      if (!RayCapsule(r, cap->getUpAxis(), cap->getRadius(), cap->getHalfHeight(), maxT, t, n)) return false;
      break;
    }
    default: {
      // Triangle meshes and anything else: Bullet's own test.
      const btVector3 from = ToBt(o), to = ToBt(o + d * maxT);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      btCollisionObjectWrapper wrap(nullptr, shape, owner, pose, -1, -1);
      btCollisionWorld::rayTestSingleInternal(btTransform(btQuaternion::getIdentity(), from),
                                              btTransform(btQuaternion::getIdentity(), to), &wrap, cb);
      if (!cb.hasHit()) return false;
      // The fraction runs along the segment from `o` to `o + d * maxT`: 0.4 with maxT = 10 is a
      // distance of 4.
      t = cb.m_closestHitFraction * maxT;
      normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
      // Makes the normal face back along the ray, whichever side of a triangle was hit.
      if (glm::dot(normal, d) > 0) normal = -normal;
      return true;
    }
  }
  normal = FromBt(pose.getBasis() * ToBt(n));
  return true;
}

// Holds one ray's filter and results, and serves both TraverseRay and Bullet's own rayTest. `dir`
// must be unit length, since the shape tests return their `t` as a distance.
struct RayCollector : btBroadphaseRayCallback {
  RayCollector(const PhysicsWorld& w, Vec3 o, Vec3 d, float maxT, uint32_t m, bool trig, bool a)
      : world(w), origin(o), dir(d), maxDistance(maxT), mask(m), triggers(trig), all(a) {
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a huge finite inverse instead of infinity, because infinity times a
      // zero offset in the box test would give NaN.
      m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1.0f / d[i];
      // A sign of 1 marks a negative direction, for which the box's maximum side is the one
      // entered first.
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // Bullet's own walk, the fallback of TraverseRay, limits the ray with this; TraverseRay itself
    // asks Limit().
    m_lambda_max = maxT;
  }

  bool Accept(const Collider& c) const {
    return (mask >> (c.gameObject().layer() & 31) & 1u) && (triggers || !c._isTrigger);
  }

  void Test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose, Collider* c) {
    if (!c || !Accept(*c)) return;
    float t;
    Vec3 n;
    // Passing Limit() as the range lets a closest-hit ray reject shapes behind its best hit.
    if (!RayShape(o, shape, pose, origin, dir, Limit(), t, n)) return;
    RaycastHit h{origin + dir * t, n, t, c};
    if (all)
      hits.push_back(h);
    else if (!best.collider || t < best.distance)
      best = h;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kColliderProxy) {
      auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
      Test(o, p->shape.get(), o->getWorldTransform(), p->collider);
    } else if (o->getUserIndex() == kBodyProxy) {
      auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
      // A body is one broadphase object with many colliders, so each child is tested in its own
      // pose, the body's pose times the child's. The index check skips colliders that have no
      // valid place in the compound.
      for (const ColliderProxy* p : b->children)
        if (p->childIndex >= 0 && p->childIndex < b->compound->getNumChildShapes())
          Test(o, p->shape.get(), o->getWorldTransform() * b->compound->getChildTransform(p->childIndex), p->collider);
    }
    return true;
  }

  const PhysicsWorld& world;
  Vec3 origin, dir;
  float maxDistance;
  uint32_t mask;
  bool triggers, all;
  // A null collider means nothing has been hit yet.
  RaycastHit best;
  std::vector<RaycastHit> hits;

  // How far along the ray anything can still matter.
  float Limit() const { return all || !best.collider ? maxDistance : best.distance; }
};

// Entry distance of the ray into an AABB, or a negative number when it misses within `limit`.
inline float RayAabb(const btVector3& o, const btVector3& inv, const unsigned* sign, const btDbvtAabbMm& box,
                     float limit) {
  // sign[i] picks the side entered first on each axis. For a ray going towards -x, sign[0] is 1,
  // so the near plane comes from Maxs().
  const btVector3* b[2] = {&box.Mins(), &box.Maxs()};
  float t0 = ((*b[sign[0]]).x() - o.x()) * inv.x();
  float t1 = ((*b[1 - sign[0]]).x() - o.x()) * inv.x();
  const float ty0 = ((*b[sign[1]]).y() - o.y()) * inv.y();
  const float ty1 = ((*b[1 - sign[1]]).y() - o.y()) * inv.y();
  const float tz0 = ((*b[sign[2]]).z() - o.z()) * inv.z();
  const float tz1 = ((*b[1 - sign[2]]).z() - o.z()) * inv.z();
  // The 0 makes an origin inside the box give an entry of 0, which keeps negative values free to
  // mean a miss.
  t0 = std::max({t0, ty0, tz0, 0.0f});
  t1 = std::min({t1, ty1, tz1, limit});
  return t0 <= t1 ? t0 : -1.0f;
}

// Walks the broadphase trees nearest box first, so that a closest-hit ray stops as soon as
// nothing nearer than its best hit can remain.
void TraverseRay(btBroadphaseInterface& broadphase, RayCollector& cb) {
  // The cast is unchecked, so the broadphase must really be a btDbvtBroadphase.
  auto& dbvt = static_cast<btDbvtBroadphase&>(broadphase);
  const btVector3 o = ToBt(cb.origin);
  const btVector3 inv(cb.m_rayDirectionInverse[0], cb.m_rayDirectionInverse[1], cb.m_rayDirectionInverse[2]);
  const unsigned* sign = cb.m_signs;
  struct Entry {
    const btDbvtNode* node;
    float t;
  };
  Entry stack[128];
  // Bullet keeps moving and settled objects in separate trees. The best hit carries over, so a hit
  // in the first tree prunes the second.
  for (const btDbvt& tree : dbvt.m_sets) {
    if (!tree.m_root) continue;
    int top = 0;
    const float t = RayAabb(o, inv, sign, tree.m_root->volume, cb.Limit());
    if (t >= 0) stack[top++] = {tree.m_root, t};
    while (top > 0) {
      const Entry e = stack[--top];
      // The limit may have shrunk since this entry was pushed: a box entered at 7 is skipped once
      // a hit at 5 is known.
      if (e.t > cb.Limit()) continue;
      if (e.node->isleaf()) {
        cb.process(static_cast<const btBroadphaseProxy*>(e.node->data));
        continue;
      }
      const float limit = cb.Limit();
      float ta = RayAabb(o, inv, sign, e.node->childs[0]->volume, limit);
      float tb = RayAabb(o, inv, sign, e.node->childs[1]->volume, limit);
      const btDbvtNode* a = e.node->childs[0];
      const btDbvtNode* b = e.node->childs[1];
      if (ta >= 0 && tb >= 0 && tb < ta) {
        std::swap(a, b);
        std::swap(ta, tb);
      }
      // Push the farther first so the nearer is taken next.
      if (top + 2 > 128) {
        // A degenerate tree: fall back to Bullet's own walk, from the start.
        cb.hits.clear();
        // Both results are reset because the fallback visits everything again and would otherwise
        // add hits twice. Clearing `best` before the call also puts Limit() back to the full
        // distance for the new ray.
        cb.best = {};
        broadphase.rayTest(o, o + ToBt(cb.dir) * cb.Limit(), cb);
        return;
      }
      if (tb >= 0) stack[top++] = {b, tb};
      if (ta >= 0) stack[top++] = {a, ta};
    }
  }
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers, RaycastHit* hit) {
  const float len = glm::length(dir);
  // Written as a negation so that a NaN distance is rejected along with zero and negative ones.
  if (len < 1e-9f || !(maxDistance > 0)) return false;
  // After this, distances are in world units whatever the length passed in: a direction of (0, 0,
  // 2) with maxDistance 10 reaches 10 units, not 20.
  dir /= len;
  maxDistance = std::min(maxDistance, kFarAway);
  Flush();
  RayCollector cb(*this, origin, dir, maxDistance, mask, triggers, false);
  TraverseRay(*broadphase_, cb);
  if (!cb.best.collider) return false;
  if (hit) *hit = cb.best;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers) {
  const float len = glm::length(dir);
  if (len < 1e-9f || !(maxDistance > 0)) return {};
  dir /= len;
  maxDistance = std::min(maxDistance, kFarAway);
  Flush();
  RayCollector cb(*this, origin, dir, maxDistance, mask, triggers, true);
  TraverseRay(*broadphase_, cb);
  // Hits arrive in the order the trees are walked, which is not strictly by distance.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return cb.hits;
}

namespace {

// Gathers the distinct colliders that touch the probe. Standalone colliders are filtered before
// the narrow phase, and a body's children once a contact tells which child was touched.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const PhysicsWorld& w, const btCollisionObject& p, uint32_t m, bool t, const Transform* ig, bool first)
      : world(w), probe(p), mask(m), triggers(t), ignore(ig), stopAtFirst(first) {}
  bool Ignored(const Collider* c) const { return ignore && c->transform().IsChildOf(*ignore); }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Rejects the remaining objects after the first find. One compound can still report several
    // colliders before this applies, so `found` may hold more than one.
    if (stopAtFirst && !found.empty()) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kColliderProxy) {
      const Collider* c = static_cast<const ColliderProxy*>(o->getUserPointer())->collider;
      return !Ignored(c) && (triggers || !c->_isTrigger) && (mask >> (c->gameObject().layer() & 31) & 1u);
    }
    // A body's children can differ in layer and trigger flag, so the body passes here and
    // addSingleResult checks the child.
    return o->getUserIndex() == kBodyProxy;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points that are still slightly apart; a gap of up to 1e-4 counts as
    // touching.
    if (cp.getDistance() > 1e-4f) return 0;
    // The probe can be on either side of the pair, and the child index must come from the other
    // side.
    const bool probeIs0 = w0->getCollisionObject() == &probe;
    const btCollisionObject* o = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = world.ColliderOf(o, probeIs0 ? index1 : index0);
    if (!c || Ignored(c) || (!triggers && c->_isTrigger) || !(mask >> (c->gameObject().layer() & 31) & 1u)) return 0;
    // One collider can give several contact points but is listed once.
    if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }

  const PhysicsWorld& world;
  const btCollisionObject& probe;
  uint32_t mask;
  bool triggers;
  const Transform* ignore;
  bool stopAtFirst;
  std::vector<Collider*> found;
};

}  // namespace

std::vector<Collider*> PhysicsWorld::Overlap(btConvexShape& shape, const btTransform& pose, uint32_t mask, bool triggers,
                                             const Transform* ignore, bool stopAtFirst) {
  Flush();
  // The probe is never added to the world; it exists only for this contactTest call.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCollector cb(*this, probe, mask, triggers, ignore, stopAtFirst);
  dynamics_->contactTest(&probe, cb);
  return cb.found;
}

namespace {

// Keeps the nearest hit that blocks a character's sweep, leaving out its own object, triggers,
// layers that do not collide, ignored pairs and whatever is parented under it.
struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
  SweepCollector(const PhysicsWorld& w, const btCollisionObject* s, const Collider& self, btVector3 from, btVector3 to)
      : ClosestConvexResultCallback(from, to), world(w), selfObject(s), selfCollider(self), motion(to - from) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == selfObject || o->getUserIndex() == 0 || PhysicsWorld::IsTriggerObject(o)) return false;
    if (!world.LayersCollide(selfCollider.gameObject().layer(), world.LayerOf(o))) return false;
    if (o->getUserIndex() == kColliderProxy) {
      const Collider* c = world.ColliderOf(o, -1);
      if (world.PairIgnored(selfCollider, *c) || c->transform().IsChildOf(selfCollider.transform())) return false;
    }
    // What the character carries (a body parented under it, like an item in the hand) moves with
    // it and never pushes it.
    if (o->getUserIndex() == kBodyProxy) {
      const Rigidbody* body = static_cast<const BodyProxy*>(o->getUserPointer())->body;
      if (body && body->transform().IsChildOf(selfCollider.transform())) return false;
    }
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we slide along or move away from do not stop the sweep.
    if (n.dot(motion) >= -1e-6f * motion.length()) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  const PhysicsWorld& world;
  const btCollisionObject* selfObject;
  const Collider& selfCollider;
  btVector3 motion;
};

// Collects the pushes that would move the probe out of what it overlaps, with the same object
// filter as SweepCollector. Depenetrate chooses between the average and the deepest push.
struct PenetrationCollector : btCollisionWorld::ContactResultCallback {
  PenetrationCollector(const PhysicsWorld& w, const btCollisionObject& p, const btCollisionObject* s, const Collider& self)
      : world(w), probe(p), selfObject(s), selfCollider(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == selfObject || o->getUserIndex() == 0 || PhysicsWorld::IsTriggerObject(o)) return false;
    if (!world.LayersCollide(selfCollider.gameObject().layer(), world.LayerOf(o))) return false;
    if (o->getUserIndex() == kColliderProxy) {
      const Collider* c = world.ColliderOf(o, -1);
      if (world.PairIgnored(selfCollider, *c) || c->transform().IsChildOf(selfCollider.transform())) return false;
    }
    // What the character carries (a body parented under it, like an item in the hand) moves with
    // it and never pushes it.
    if (o->getUserIndex() == kBodyProxy) {
      const Rigidbody* body = static_cast<const BodyProxy*>(o->getUserPointer())->body;
      if (body && body->transform().IsChildOf(selfCollider.transform())) return false;
    }
    return true;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float depth = cp.getDistance();
    // Bullet gives overlap as a negative distance, so points that are apart or just touching need
    // no push.
    if (depth >= 0) return 0;
    // The normal points from B to A; push the probe out of the other shape.
    btVector3 dir = w0->getCollisionObject() == &probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    // A distance of -0.02 becomes a push of 0.02 along the outward direction.
    const btVector3 step = dir * -depth;
    // Keep the deepest push along each direction rather than summing overlapping contacts.
    if (step.length2() > deepest.length2()) deepest = step;
    push += step;
    ++count;
    return 0;
  }
  const PhysicsWorld& world;
  const btCollisionObject& probe;
  const btCollisionObject* selfObject;
  const Collider& selfCollider;
  btVector3 push{0, 0, 0}, deepest{0, 0, 0};
  int count = 0;
};

}  // namespace

// Sweeps an upright capsule, where `cylinder` is the full height of the middle part without the
// caps. Without a hit, the result keeps fraction 1, meaning the whole move is free.
PhysicsWorld::SweepHit PhysicsWorld::SweepCapsule(const CharacterController& cc, float radius, float cylinder, Vec3 from,
                                                  Vec3 to) {
  SweepHit out;
  if (glm::length(to - from) < 1e-7f) return out;
  btCapsuleShape shape(radius, cylinder);
  // The character's own object must be excluded or the sweep would start inside it. It may be
  // null, in which case there is nothing to exclude.
  const btCollisionObject* self = cc.proxy_ ? cc.proxy_->object.get() : nullptr;
  const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
  SweepCollector cb(*this, self, cc, a.getOrigin(), b.getOrigin());
  dynamics_->convexSweepTest(&shape, a, b, cb, 0);
  if (cb.hasHit()) {
    out.hit = true;
    out.fraction = cb.m_closestHitFraction;
    out.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    out.point = FromBt(cb.m_hitPointWorld);
  }
  return out;
}

// Moves the capsule out of overlaps in at most four passes, testing again from the new centre each
// time, since one push can lead into another shape. The returned centre may still overlap if four
// passes were not enough.
Vec3 PhysicsWorld::Depenetrate(const CharacterController& cc, float radius, float cylinder, Vec3 center) {
  btCapsuleShape shape(radius, cylinder);
  const btCollisionObject* self = cc.proxy_ ? cc.proxy_->object.get() : nullptr;
  for (int iter = 0; iter < 4; ++iter) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    PenetrationCollector cb(*this, probe, self, cc);
    dynamics_->contactTest(&probe, cb);
    if (cb.count == 0) break;
    btVector3 push = cb.count == 1 ? cb.deepest : cb.push / static_cast<float>(cb.count);
    // Opposing pushes cancel in the average: 1 and -0.9 along x average to 0.05. When the average
    // is under half the deepest push (0.25 on squared lengths), the deepest is used so that the
    // capsule still moves.
    if (push.length2() < cb.deepest.length2() * 0.25f) push = cb.deepest;
    // The extra 1% moves the capsule slightly past the surface, so that rounding does not leave it
    // still overlapping in the next pass.
    center += FromBt(push) * 1.01f;
  }
  return center;
}

// Copies the character's current pose to its Bullet object straight away, and does nothing while
// that object does not exist.
void PhysicsWorld::SyncCharacter(CharacterController& cc) {
  if (!cc.proxy_ || !cc.proxy_->object) return;
  ColliderProxy& p = *cc.proxy_;
  p.object->setWorldTransform(ColliderPose(p));
  // Refreshes the broadphase box, without which queries would still look for the character at its
  // old place.
  dynamics_->updateSingleAabb(p.object.get());
  // Records which transform version the Bullet object now matches.
  p.transformVersion = cc.transform().version();
}

}  // namespace np
