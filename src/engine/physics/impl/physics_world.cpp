/*
 * Keeps a Bullet dynamics world in step with the scene's colliders and rigid bodies. Adding or
 * changing a component only queues its proxy; Flush later builds the Bullet shapes and bodies, and
 * SyncTransforms copies moved transforms in. Solid colliders below a body become children of its
 * compound shape, while triggers, characters and colliders without a body get a collision object
 * of their own. PhysicsStep flushes, steps Bullet, writes poses back and compares the contacts
 * with the pairs that touched before. Callbacks run last, because they may add or remove
 * components.
 */
#include "engine/physics/impl/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/impl/bullet_convert.hpp"

namespace np {

namespace {

// Further than this in one physics step, a scripted body jumped rather than moved (25 m/s).
constexpr float kCarriedJump = 0.5f;

// Pairs are only worth testing when something moves and the layers meet.
struct LayerFilter : btOverlapFilterCallback {
  explicit LayerFilter(const PhysicsWorld& w) : world(w) {}
  // Replaces Bullet's own group and mask test. Bullet asks when two bounding boxes start to
  // overlap and then keeps the pair, so a change of the rules needs refreshBroadphaseProxy to be
  // asked again.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return world.ShouldCollide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
  const PhysicsWorld& world;
};

// The smaller id goes first, so a pair has one key whichever way round it is reported: ids 9 and 4
// give (4, 9) both ways.
std::pair<int, int> PairKey(const Collider& a, const Collider& b) {
  const int x = a.GetInstanceID(), y = b.GetInstanceID();
  return x < y ? std::pair{x, y} : std::pair{y, x};
}

bool IsDynamic(const btCollisionObject* o) {
  // Plain collision objects, such as triggers and static colliders, are not rigid bodies; upcast
  // answers null for them.
  const btRigidBody* rb = btRigidBody::upcast(o);
  return rb && !rb->isStaticOrKinematicObject();
}

// Unity-style drag (v /= 1 + drag·dt per step) as Bullet's per-second damping.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  // Bullet multiplies the velocity by (1 - damping)^dt in a step, so this solves for the damping
  // that gives 1 / (1 + drag * dt). With drag 1 and dt 0.02 the damping is about 0.63, and each
  // step keeps about 0.98 of the speed.
  return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  // The pools start small (a house's worth of contacts); a pool that runs out falls back to the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 512;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  // Each part below is handed pointers to the ones it needs, so they are made in this order.
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  filter_ = std::make_unique<LayerFilter>(*this);
  // Set before anything is added, so that every pair goes through the filter.
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  dynamics_->setGravity(btVector3(0, -9.81f, 0));
  // Bullet now refreshes the bounding boxes of active objects only; whatever SyncTransforms moves
  // must therefore be updated by hand.
  dynamics_->setForceUpdateAllAabbs(false);
  // Bit b of row a says whether layers a and b collide; at the start all do.
  for (uint32_t& row : matrix_) row = 0xFFFFFFFFu;
}

PhysicsWorld::~PhysicsWorld() {
  // Everything leaves Bullet's world before the proxies that own it are freed. Clearing proxy_
  // tells components that outlive this world that they are no longer registered.
  for (auto& b : bodies_) {
    if (b->rb) dynamics_->removeRigidBody(b->rb.get());
    if (detail::Resolve(b->body->Id())) b->body->proxy_ = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->object) dynamics_->removeCollisionObject(c->object.get());
    if (detail::Resolve(c->collider->Id())) c->collider->proxy_ = nullptr;
  }
  bodies_.clear();
  colliders_.clear();
}

// ---- Registration ----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
  // Registering twice changes nothing. Otherwise the proxy is only queued here, and its Bullet
  // side appears at the next Flush.
  if (c.proxy_) return;
  auto p = std::make_unique<ColliderProxy>();
  p->collider = &c;
  c.proxy_ = p.get();
  dirtyColliders_.push_back(p.get());
  colliders_.push_back(std::move(p));
}

// Takes the collider out of Bullet, out of its body and out of the dirty list before the proxy is
// freed, as each of them points at it. The pairs come last: their callbacks may register or remove
// colliders, and by then this one is fully gone.
void PhysicsWorld::RemoveCollider(Collider& c, bool notify) {
  ColliderProxy* p = c.proxy_;
  if (!p) return;
  RemoveStandalone(*p);
  DetachFromBody(*p);
  std::erase(dirtyColliders_, p);
  c.proxy_ = nullptr;
  std::erase_if(colliders_, [p](const std::unique_ptr<ColliderProxy>& x) { return x.get() == p; });
  LeaveAllPairsOf(c, notify);
}

void PhysicsWorld::MarkDirty(Collider& c) {
  // The flag keeps a proxy from being queued twice.
  if (!c.proxy_ || c.proxy_->dirty) return;
  c.proxy_->dirty = true;
  dirtyColliders_.push_back(c.proxy_);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (b.proxy_) return;
  auto p = std::make_unique<BodyProxy>();
  p->body = &b;
  b.proxy_ = p.get();
  dirtyBodies_.push_back(p.get());
  bodies_.push_back(std::move(p));
  // Colliders below it may have been static until now.
  for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>()) MarkDirty(*c);
}

// The proxy has to be gone before the next Flush, because RegisteredBodyOf goes by proxy_ and
// would otherwise give the colliders back to this body.
void PhysicsWorld::RemoveBody(Rigidbody& b) {
  BodyProxy* p = b.proxy_;
  if (!p) return;
  RemoveRigidBody(*p);
  // These proxies live on and must not point at the freed body. Until the rebuild they have
  // neither a body nor an object.
  for (ColliderProxy* child : p->children) {
    child->body = nullptr;
    child->childIndex = -1;
  }
  std::erase(dirtyBodies_, p);
  b.proxy_ = nullptr;
  std::erase_if(bodies_, [p](const std::unique_ptr<BodyProxy>& x) { return x.get() == p; });
  // Its colliders stay behind as static ones (or move to a body further up).
  for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>(true)) MarkDirty(*c);
}

void PhysicsWorld::MarkDirty(Rigidbody& b) {
  if (!b.proxy_ || b.proxy_->dirty) return;
  b.proxy_->dirty = true;
  dirtyBodies_.push_back(b.proxy_);
}

// Builds on demand, so a body can be used right after it was enabled or changed. The pointer is
// good until the next rebuild, which makes a new Bullet body.
btRigidBody* PhysicsWorld::RigidBodyOf(const Rigidbody& b) {
  if (!b.proxy_) return nullptr;
  if (b.proxy_->dirty || !b.proxy_->rb) Flush();
  return b.proxy_ ? b.proxy_->rb.get() : nullptr;
}

// ---- Building ----------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::RegisteredBodyOf(const Collider& c) {
  // The nearest body upwards that has a proxy. Unlike attachedRigidbody it goes by registration,
  // so it agrees with what the world simulates.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (Rigidbody* b : t->gameObject().GetComponents<Rigidbody>())
      if (b->proxy_) return b;
  return nullptr;
}

// Makes the shape with the scale built in and leaves the scaled centre in p.offset for
// ColliderPose. Sizes use the absolute scale, but the offset keeps the sign, so a mirrored object
// has its centre on the mirrored side. Answers null for a mesh without a usable triangle.
std::unique_ptr<btCollisionShape> PhysicsWorld::MakeShape(ColliderProxy& p, Vec3 scale) {
  const Collider& c = *p.collider;
  const Vec3 s = glm::abs(scale);
  switch (c.shape()) {
    case ColliderShape::Box: {
      auto& box = static_cast<const BoxCollider&>(c);
      p.offset = box._center * scale;
      // A flat box still gets a little thickness.
      const Vec3 h = glm::max(glm::abs(box._size) * s * 0.5f, Vec3(0.001f));
      auto shape = std::make_unique<btBoxShape>(ToBt(h));
      // The margin must stay below the half size, or the box inside it would turn inside out. A
      // half thickness of 0.02 gets a margin of 0.01, while a large box keeps 0.04.
      shape->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
      return shape;
    }
    case ColliderShape::Sphere: {
      auto& sph = static_cast<const SphereCollider&>(c);
      p.offset = sph._center * scale;
      return std::make_unique<btSphereShape>(std::max(0.001f, std::abs(sph._radius) * MaxAbs(s)));
    }
    case ColliderShape::Capsule: {
      auto& cap = static_cast<const CapsuleCollider&>(c);
      p.offset = cap._center * scale;
      const int axis = std::clamp(cap._direction, 0, 2);
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
      const float r = std::max(0.001f, std::abs(cap._radius) * across);
      // Bullet counts the cylinder without the caps: height 2 and radius 0.5 give 1. Where the
      // caps take up the whole height it is 0 and the shape is a sphere.
      const float cyl = std::max(0.0f, std::abs(cap._height) * s[axis] - 2 * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
      return std::make_unique<btCapsuleShape>(r, cyl);
    }
    case ColliderShape::Character: {
      auto& cc = static_cast<const CharacterController&>(c);
      // Neither the centre nor the size takes the object's scale.
      p.offset = cc._center;
      const float r = std::max(0.01f, cc._radius);
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, cc._height - 2 * r));
    }
    case ColliderShape::Mesh: {
      auto& mesh = static_cast<const MeshCollider&>(c);
      p.offset = Vec3(0);
      // The previous mesh shape reads these lists, so both callers remove the collision object
      // that uses it before they come here.
      p.meshVertices.clear();
      p.meshIndices.clear();
      const int n = static_cast<int>(mesh._vertices.size());
      for (const Vec3& v : mesh._vertices) p.meshVertices.push_back(ToBt(v * scale));
      if (mesh._indices.size() % 3 != 0)
        Log::Error("MeshCollider on \"", c.gameObject().name(), "\": ", mesh._indices.size(),
                   " indices is not a whole number of triangles; the rest is ignored");
      // Stops before an incomplete triangle: of 7 indices, the triangles at 0 and 3 are read and
      // the last index is left.
      for (size_t i = 0; i + 2 < mesh._indices.size(); i += 3) {
        const int a = mesh._indices[i], b = mesh._indices[i + 1], d = mesh._indices[i + 2];
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) {
          Log::Error("MeshCollider on \"", c.gameObject().name(), "\": triangle ", i / 3,
                     " names a vertex that does not exist; it is ignored");
          continue;
        }
        p.meshIndices.insert(p.meshIndices.end(), {a, b, d});
      }
      if (p.meshIndices.empty()) return nullptr;
      // Bullet reads the vertices and indices in place and copies neither. They live in the proxy
      // and must not change while the shape is in use. The stride of a whole btVector3 skips its
      // unused fourth number.
      p.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(p.meshIndices.size() / 3), p.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(p.meshVertices.size()), reinterpret_cast<btScalar*>(p.meshVertices.data()),
          static_cast<int>(sizeof(btVector3)));
      return std::make_unique<btBvhTriangleMeshShape>(p.meshArray.get(), true);
    }
  }
  return nullptr;
}

btTransform PhysicsWorld::ColliderPose(const ColliderProxy& p) const {
  const Transform& t = p.collider->transform();
  const Quat r = t.rotation();
  // A character never tilts or turns, so its offset is not rotated either.
  if (p.collider->shape() == ColliderShape::Character) return btTransform(btQuaternion::getIdentity(), ToBt(t.position() + p.offset));
  return btTransform(ToBt(r), ToBt(t.position() + r * p.offset));
}

void PhysicsWorld::RemoveStandalone(ColliderProxy& p) {
  if (!p.object) return;
  // Bullet keeps a plain pointer, so the object leaves the world before it is freed.
  dynamics_->removeCollisionObject(p.object.get());
  p.object.reset();
}

// Undoes the link on both sides and queues the body, whose mass distribution has to be worked out
// again without this collider.
void PhysicsWorld::DetachFromBody(ColliderProxy& p) {
  if (!p.body) return;
  BodyProxy* b = p.body;
  p.body = nullptr;
  p.childIndex = -1;
  std::erase(b->children, &p);
  if (b->compound) {
    // The compound still points at this shape: take it out now, rebuild properly later.
    for (int i = b->compound->getNumChildShapes() - 1; i >= 0; --i)
      if (b->compound->getChildShape(i) == p.shape.get()) b->compound->removeChildShapeByIndex(i);
    // Bullet fills the gap with the last child, so the old numbers no longer fit; BuildBody gives
    // out new ones.
    for (size_t i = 0; i < b->children.size(); ++i) b->children[i]->childIndex = -1;
  }
  MarkDirty(*b->body);
}

// Decides which of two forms a collider takes. A solid one below a registered body is only linked
// and left to BuildBody; any other gets a collision object here. It may change from one form to
// the other, so the old one is taken down first.
void PhysicsWorld::BuildCollider(ColliderProxy& p) {
  Collider& c = *p.collider;
  Rigidbody* rb = RegisteredBodyOf(c);
  BodyProxy* bp = rb ? rb->proxy_ : nullptr;
  // Triggers and characters keep their own object even below a body.
  const bool child = bp && !c._isTrigger && c.shape() != ColliderShape::Character;
  RemoveStandalone(p);
  if (child) {
    // The collider may have been moved to another parent since it was last built.
    if (p.body != bp) DetachFromBody(p);
    p.body = bp;
    if (std::find(bp->children.begin(), bp->children.end(), &p) == bp->children.end()) bp->children.push_back(&p);
    MarkDirty(*rb);
    return;
  }
  // Must come before MakeShape, which replaces p.shape while the old body's compound may still
  // point at it.
  DetachFromBody(p);
  p.builtScale = c.transform().lossyScale();
  p.shape = MakeShape(p, p.builtScale);
  // A mesh without usable triangles stays registered but takes no part in collisions.
  if (!p.shape) return;
  // A trigger below a body follows it and so counts as moving; ShouldCollide drops pairs in which
  // neither side moves.
  p.moving = bp != nullptr || c.shape() == ColliderShape::Character;
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(p.shape.get());
  obj->setWorldTransform(ColliderPose(p));
  int flags = p.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Overlaps still produce contact points for DetectContacts, but nothing is pushed.
  if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  // Bullet skips pairs in which both sides sleep, so a moving object is kept awake.
  if (p.moving) obj->setActivationState(DISABLE_DEACTIVATION);
  // The index says which proxy type the pointer leads to. Both are set before the object is added,
  // because adding can already call the filter that reads them.
  obj->setUserPointer(&p);
  obj->setUserIndex(kColliderProxy);
  obj->setFriction(0.6f);
  // The groups let everything through, as LayerFilter makes the choice.
  dynamics_->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  p.object = std::move(obj);
  ++addedSinceOptimize_;
  // Remembers the pose just used, so that SyncTransforms does not copy it again.
  p.transformVersion = c.transform().version();
}

void PhysicsWorld::RemoveRigidBody(BodyProxy& p) {
  if (!p.rb) return;
  dynamics_->removeRigidBody(p.rb.get());
  p.rb.reset();
}

// Makes a new Bullet body from the component and the colliders below it. The old body goes first,
// since it points at the compound replaced here, and its velocity moves on to the new one.
void PhysicsWorld::BuildBody(BodyProxy& p) {
  Rigidbody& body = *p.body;
  // The pending velocities serve a body that has none in Bullet yet; on a rebuild the running
  // velocity wins, so a changed setting does not stop it.
  btVector3 linear = ToBt(body.pendingVelocity_), angular = ToBt(body.pendingAngularVelocity_);
  if (p.rb) {
    linear = p.rb->getLinearVelocity();
    angular = p.rb->getAngularVelocity();
  }
  RemoveRigidBody(p);

  // The colliders this body moves: solid ones below it that have no nearer body.
  std::vector<ColliderProxy*> kids;
  for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>()) {
    ColliderProxy* cp = c->proxy_;
    // Skips unregistered colliders, those that stand alone and those whose nearest body is another
    // one.
    if (!cp || c->_isTrigger || c->shape() == ColliderShape::Character || RegisteredBodyOf(*c) != &body) continue;
    kids.push_back(cp);
  }
  // Colliders that left this body must not keep pointing at it.
  for (ColliderProxy* old : p.children)
    if (std::find(kids.begin(), kids.end(), old) == kids.end()) {
      old->body = nullptr;
      old->childIndex = -1;
    }
  p.children = kids;

  const Transform& bt = body.transform();
  const btTransform bodyPose(ToBt(bt.rotation()), ToBt(bt.position()));
  // Children are placed relative to the body: with the body at (5, 0, 0) and a collider at (5, 1,
  // 0), both unrotated, the child sits at (0, 1, 0).
  const btTransform inv = bodyPose.inverse();
  // This also frees the old compound, so the child shapes replaced below are no longer pointed at.
  // The argument switches off Bullet's tree over the children.
  p.compound = std::make_unique<btCompoundShape>(false);
  std::vector<ColliderProxy*> placed;
  for (ColliderProxy* cp : p.children) {
    // The collider may have been static until now; left in place, its old object would collide
    // with the new body.
    RemoveStandalone(*cp);
    cp->body = &p;
    cp->builtScale = cp->collider->transform().lossyScale();
    cp->shape = MakeShape(*cp, cp->builtScale);
    if (!cp->shape || cp->collider->shape() == ColliderShape::Mesh) {
      cp->childIndex = -1;  // triangle meshes cannot move
      continue;
    }
    // The number must equal the position in p.children, because ColliderOf looks up a contact's
    // child index there. Both lists therefore grow together, and colliders that were skipped are
    // dropped from p.children.
    cp->childIndex = p.compound->getNumChildShapes();
    p.compound->addChildShape(inv * ColliderPose(*cp), cp->shape.get());
    placed.push_back(cp);
  }
  p.children = placed;

  // Mass 0 tells Bullet that forces and contacts cannot move the body.
  const float mass = body._isKinematic ? 0.0f : std::max(1e-4f, body._mass);
  btVector3 inertia(0, 0, 0);
  if (!body._isKinematic) {
    // A body without shapes has nothing to work its inertia out from, and with zero inertia
    // torques could not turn it. The fallback is proportional to the mass: 2 gives 0.2 about each
    // axis.
    if (p.compound->getNumChildShapes() > 0)
      p.compound->calculateLocalInertia(mass, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
  }
  // There is no motion state (nullptr); poses go in and out through SyncTransforms and
  // PhysicsStep.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, p.compound.get(), inertia);
  info.m_startWorldTransform = bodyPose;
  info.m_friction = 0.6f;
  p.rb = std::make_unique<btRigidBody>(info);
  p.rb->setUserPointer(&p);
  p.rb->setUserIndex(kBodyProxy);
  const float dt = world_.time().fixedDeltaTime;
  // The damping is worked out for the current fixed step, so another step length takes effect when
  // the body is next rebuilt.
  p.rb->setDamping(DampingFor(body._drag, dt), DampingFor(body._angularDrag, dt));
  if (body._freezeRotation) p.rb->setAngularFactor(0);
  if (body._isKinematic) {
    p.rb->setCollisionFlags(p.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    p.rb->setActivationState(DISABLE_DEACTIVATION);
  }
  // Set before the body is added, because addRigidBody gives the world's gravity to bodies without
  // this flag.
  if (!body._useGravity) p.rb->setFlags(p.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  dynamics_->addRigidBody(p.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (!body._useGravity) p.rb->setGravity(btVector3(0, 0, 0));
  // A kinematic body is not given a velocity; Bullet works it out from how the body is moved.
  if (!body._isKinematic) {
    p.rb->setLinearVelocity(linear);
    p.rb->setAngularVelocity(angular);
  }
  p.transformVersion = bt.version();
}

// Brings Bullet up to date before a step or query. Builds run until both queues are empty,
// colliders before bodies, because building a collider can queue its body. Transforms are copied
// afterwards, onto objects that then exist.
void PhysicsWorld::Flush(bool force) {
  // Keeps repeated queries cheap: with nothing queued and no transform changed since the last sync
  // there is nothing to do.
  if (!force && dirtyColliders_.empty() && dirtyBodies_.empty() && Transform::changeCount() == syncedChangeCount_) return;
  while (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
    // Works on a copy of the list, because the build functions add to the member lists while the
    // loop runs.
    auto cs = std::move(dirtyColliders_);
    dirtyColliders_.clear();
    for (ColliderProxy* p : cs)
      if (p->dirty) {
        // Cleared before the build, so that a mark made during it queues the proxy again.
        p->dirty = false;
        BuildCollider(*p);
      }
    auto bs = std::move(dirtyBodies_);
    dirtyBodies_.clear();
    for (BodyProxy* b : bs)
      if (b->dirty) {
        b->dirty = false;
        BuildBody(*b);
      }
  }
  // Trees grown one object at a time answer rays slowly: rebuild them after a scene's worth.
  if (addedSinceOptimize_ >= 32) {
    static_cast<btDbvtBroadphase*>(broadphase_.get())->optimize();
    addedSinceOptimize_ = 0;
  }
  SyncTransforms();
}

// Copies transforms that changed since the last sync, told by their version number, into Bullet. A
// new pose is set directly, while a new scale needs another shape and queues a rebuild. Positions
// asked for through MovePosition and MoveRotation are applied to the transform first and then take
// the same way.
void PhysicsWorld::SyncTransforms() {
  for (auto& up : colliders_) {
    ColliderProxy& p = *up;
    // Children of a compound have no object of their own and move with the body.
    if (!p.object) continue;
    const Transform& t = p.collider->transform();
    if (t.version() == p.transformVersion) continue;
    p.transformVersion = t.version();
    // The scale is built into the shape; tiny rounding differences are not worth a rebuild.
    if (glm::any(glm::greaterThan(glm::abs(t.lossyScale() - p.builtScale), Vec3(1e-4f)))) {
      MarkDirty(*p.collider);
      continue;
    }
    p.object->setWorldTransform(ColliderPose(p));
    dynamics_->updateSingleAabb(p.object.get());
  }
  for (auto& up : bodies_) {
    BodyProxy& p = *up;
    if (!p.rb) continue;
    Transform& t = p.body->transform();
    const bool kinematic = p.body->_isKinematic;
    if (p.hasMovePosition || p.hasMoveRotation) {
      if (kinematic) {
        t.SetPositionAndRotation(p.hasMovePosition ? p.movePosition : t.position(),
                                 p.hasMoveRotation ? p.moveRotation : t.rotation());
      } else {
        if (p.hasMovePosition) t.SetPosition(p.movePosition);
        if (p.hasMoveRotation) t.SetRotation(p.moveRotation);
      }
      // A request counts once; after that the transform is free to change again.
      p.hasMovePosition = p.hasMoveRotation = false;
    }
    // Poses written by PhysicsStep carry their version along, so they are not taken for moves made
    // from outside.
    if (t.version() == p.transformVersion) continue;
    p.transformVersion = t.version();
    const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
    // A carried body's velocity is measured from its moves, so a thing let go from a walking hand
    // keeps the hand's speed. A jump (taken from a shelf into the hand, put back in place) is no
    // motion: read as one it would give 100 m/s to the next thing it touches, or to itself when it
    // is let go, and fling it through the walls.
    const bool jumped = kinematic && (pose.getOrigin() - p.rb->getInterpolationWorldTransform().getOrigin()).length2() >
                                         kCarriedJump * kCarriedJump;
    // For a kinematic body moved by less than the limit the interpolation pose stays at the old
    // place, and Bullet takes the velocity from the difference: 0.1 in a step of 0.02 s is 5 m/s.
    p.rb->setWorldTransform(pose);
    if (jumped) {
      // With both poses equal the next step measures no motion. A move of 0.6 ends up here, one of
      // 0.4 does not.
      p.rb->setInterpolationWorldTransform(pose);
      p.rb->setLinearVelocity(btVector3(0, 0, 0));
      p.rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (!kinematic) {
      // A dynamic body that was put somewhere else keeps its velocity, but is woken so that it
      // reacts to its new surroundings.
      p.rb->setInterpolationWorldTransform(pose);
      p.rb->activate(true);
    }
    dynamics_->updateSingleAabb(p.rb.get());
  }
  // A moved or resized collider may have asked for a rebuild.
  if (!dirtyColliders_.empty()) Flush(true);
  // Noted last, because applying the requested moves above changes transforms too, and the next
  // Flush would take those for new changes.
  syncedChangeCount_ = Transform::changeCount();
}

// ---- Stepping ----------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
  ++step_;
  // Forced, because a waiting MovePosition changes neither the queues nor the change count.
  Flush(true);
  // The solver changes velocities when things hit; contact reports need the speed of approach, so
  // it is kept here.
  for (auto& b : bodies_)
    if (b->rb) b->velocityBeforeStep = b->rb->getLinearVelocity();
  // With 0 substeps Bullet does one step of exactly dt and keeps no left-over time.
  dynamics_->stepSimulation(dt, 0, dt);
  for (auto& b : bodies_) {
    // Kinematic bodies take their pose from the transform and not the other way round, and
    // sleeping ones have not moved.
    if (!b->rb || b->body->_isKinematic || !b->rb->isActive()) continue;
    const btTransform& pose = b->rb->getWorldTransform();
    Transform& t = b->body->transform();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    b->transformVersion = t.version();
  }
  // Runs after all poses are written, so that callbacks find every object at its new place.
  DetectContacts();
}

namespace {

// One report for a pair. The colliders are held as Ref because an earlier callback may destroy
// them before this event's turn; forA is what a's side receives and forB what b's side receives.
struct ContactEvent {
  enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
  Ref<Collider> a, b;
  Collision forA, forB;
};

// Components that hear about a collider: those on its object and on its body's object.
std::vector<Ref<Component>> ReceiversOf(Collider& c) {
  // A list made beforehand, since callbacks may add or remove components. A body on the collider's
  // own object is not listed a second time.
  std::vector<Ref<Component>> out;
  for (auto& comp : c.gameObject().components()) out.emplace_back(comp.get());
  if (Rigidbody* rb = PhysicsWorld::RegisteredBodyOf(c); rb && &rb->gameObject() != &c.gameObject())
    for (auto& comp : rb->gameObject().components()) out.emplace_back(comp.get());
  return out;
}

template <class F>
void DeliverTo(Collider& c, F&& call) {
  for (const Ref<Component>& r : ReceiversOf(c)) {
    Component* comp = r.Get();
    // Checked just before each call, as an earlier receiver may have destroyed or disabled this
    // one.
    if (comp && !comp->IsDestroyRequested() && comp->isActiveAndEnabled()) call(*comp);
  }
}

void Deliver(std::vector<ContactEvent>& events) {
  for (ContactEvent& e : events) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    switch (e.kind) {
      case ContactEvent::TriggerEnter:
        // Both must be enabled to enter. An exit is delivered without this check, since being
        // disabled is itself a way to leave.
        if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) break;
        DeliverTo(*a, [&](Component& c) { c.OnTriggerEnter(*b); });
        // The callbacks on a's side may have disabled either collider, so the other side is told
        // only if both are still on.
        if (a->isActiveAndEnabled() && b->isActiveAndEnabled()) DeliverTo(*b, [&](Component& c) { c.OnTriggerEnter(*a); });
        break;
      case ContactEvent::TriggerExit:
        DeliverTo(*a, [&](Component& c) { c.OnTriggerExit(*b); });
        if (e.b.Get() && e.a.Get()) DeliverTo(*b, [&](Component& c) { c.OnTriggerExit(*a); });
        break;
      case ContactEvent::CollisionEnter:
        if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) break;
        // The pointers are filled in at delivery, when both colliders are known to exist.
        e.forA.collider = b;
        e.forA.gameObject = &b->gameObject();
        e.forA.rigidbody = b->attachedRigidbody();
        DeliverTo(*a, [&](Component& c) { c.OnCollisionEnter(e.forA); });
        if (!e.a.Get() || !e.b.Get() || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) break;
        e.forB.collider = a;
        e.forB.gameObject = &a->gameObject();
        e.forB.rigidbody = a->attachedRigidbody();
        DeliverTo(*b, [&](Component& c) { c.OnCollisionEnter(e.forB); });
        break;
    }
  }
}

// Only rigid bodies carry a velocity here; static colliders, triggers and characters count as
// standing still.
btVector3 VelocityBefore(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyProxy) return static_cast<const BodyProxy*>(o->getUserPointer())->velocityBeforeStep;
  return btVector3(0, 0, 0);
}

}  // namespace

// Reduces Bullet's contact points to one entry per pair of colliders and compares them with the
// last step. New pairs give an enter event, and trigger pairs that are gone give an exit; the end
// of a solid contact is not reported.
void PhysicsWorld::DetectContacts() {
  std::map<std::pair<int, int>, Pair> now;
  std::vector<ContactEvent> events;
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int contacts = m->getNumContacts();
    if (contacts == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const bool trigger = IsTriggerObject(o0) || IsTriggerObject(o1);
    // Solid contacts without a dynamic body, such as a carried item against a wall, are not
    // reported.
    if (!trigger && !IsDynamic(o0) && !IsDynamic(o1)) continue;
    for (int j = 0; j < contacts; ++j) {
      const btManifoldPoint& cp = m->getContactPoint(j);
      // A contact index names the child of a compound, so two colliders on one body give separate
      // pairs.
      Collider* a = ColliderOf(o0, cp.m_index0);
      Collider* b = ColliderOf(o1, cp.m_index1);
      if (!a || !b || a == b) continue;
      const auto key = PairKey(*a, *b);
      // A pair can have several points, even in several manifolds; the first one that counts is
      // enough.
      if (now.count(key)) continue;
      // A pair that already touched stays while Bullet still keeps a contact point, whatever its
      // distance. A new one must come within 0.001, so a gap of 0.01 keeps a contact but does not
      // start one, which prevents flicker.
      if (touching_.count(key)) {
        now[key] = touching_[key];
        continue;
      }
      if (cp.getDistance() > 0.001f) continue;
      now[key] = Pair{a, b, trigger};
      ContactEvent e{trigger ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter, a, b, {}, {}};
      if (!trigger) {
        // Bullet's normal points from B to A.
        const Vec3 normal = FromBt(cp.m_normalWorldOnB);
        const Vec3 point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
        // Example: a falls at (0, -5, 0) onto a still floor b. Then forA gets (0, 5, 0) and forB
        // gets (0, -5, 0).
        const Vec3 va = FromBt(VelocityBefore(o0)), vb = FromBt(VelocityBefore(o1));
        e.forA.point = e.forB.point = point;
        e.forA.normal = normal;
        e.forB.normal = -normal;
        e.forA.relativeVelocity = vb - va;
        e.forB.relativeVelocity = va - vb;
      }
      events.push_back(std::move(e));
    }
  }
  for (auto& [key, pair] : touching_) {
    if (now.count(key) || !pair.trigger) continue;
    if (pair.a.Get() && pair.b.Get()) events.push_back({ContactEvent::TriggerExit, pair.a, pair.b, {}, {}});
  }
  // Stored before delivery: a callback may disable a collider, and LeaveAllPairsOf must then find
  // the current pairs.
  touching_ = std::move(now);
  Deliver(events);
}

// Forgets every pair with this collider, so that touching it again counts as a new contact. With
// notify, trigger pairs send their exit now, because the next step no longer knows about them.
void PhysicsWorld::LeaveAllPairsOf(const Collider& c, bool notify) {
  std::vector<ContactEvent> events;
  const int id = c.GetInstanceID();
  for (auto it = touching_.begin(); it != touching_.end();) {
    if (it->first.first != id && it->first.second != id) {
      ++it;
      continue;
    }
    if (notify && it->second.trigger && it->second.a.Get() && it->second.b.Get())
      events.push_back({ContactEvent::TriggerExit, it->second.a, it->second.b, {}, {}});
    it = touching_.erase(it);
  }
  // Delivered after the loop, since callbacks can change touching_ and make the iterator invalid.
  Deliver(events);
}

// ---- Filtering -----------------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == kColliderProxy) return static_cast<const ColliderProxy*>(o->getUserPointer())->collider;
  if (o->getUserIndex() == kBodyProxy) {
    auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    // An index that names no child, such as -1, stands for the first collider of the body.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) childIndex = 0;
    return b->children[static_cast<size_t>(childIndex)]->collider;
  }
  return nullptr;
}

int PhysicsWorld::LayerOf(const btCollisionObject* o) const {
  if (o->getUserIndex() == kColliderProxy)
    return static_cast<const ColliderProxy*>(o->getUserPointer())->collider->gameObject().layer();
  // A body has the layer of its own object, whatever the layers of the colliders below it.
  if (o->getUserIndex() == kBodyProxy) return static_cast<const BodyProxy*>(o->getUserPointer())->body->gameObject().layer();
  return 0;
}

// The rule for which pairs Bullet tests at all, cheapest checks first: something must be able to
// move, the layers must meet, and the pair must not be ignored.
bool PhysicsWorld::ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const {
  if (a->getUserIndex() == 0 || b->getUserIndex() == 0) return true;  // query probes
  auto moving = [](const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyProxy) return true;
    return static_cast<const ColliderProxy*>(o->getUserPointer())->moving;
  };
  if (!moving(a) && !moving(b)) return false;
  if (!LayersCollide(LayerOf(a), LayerOf(b))) return false;
  if (!ignoredPairs_.empty() && a->getUserIndex() == kColliderProxy && b->getUserIndex() == kColliderProxy &&
      PairIgnored(*ColliderOf(a, -1), *ColliderOf(b, -1)))
    return false;
  if (!ignoredPairs_.empty() && (a->getUserIndex() == kBodyProxy || b->getUserIndex() == kBodyProxy)) {
    // A body ignores a collider only when all its colliders do; close enough for carried items.
    const Collider* other = a->getUserIndex() == kColliderProxy ? ColliderOf(a, -1) : nullptr;
    const btCollisionObject* body = a->getUserIndex() == kBodyProxy ? a : b;
    if (!other && b->getUserIndex() == kColliderProxy) other = ColliderOf(b, -1);
    if (other) {
      auto* bp = static_cast<const BodyProxy*>(body->getUserPointer());
      // Starts false for a body without colliders, which would otherwise count as ignoring
      // everything.
      bool all = !bp->children.empty();
      for (ColliderProxy* cp : bp->children) all = all && PairIgnored(*cp->collider, *other);
      if (all) return false;
    }
  }
  return true;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  // Keeps layer numbers within 0 to 31, the bits of a row. Both rows are written so that the order
  // of the layers does not matter: for 3 and 8 these are bit 8 of row 3 and bit 3 of row 8.
  a &= 31;
  b &= 31;
  if (collide) {
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  } else {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  }
  // Pairs that already overlap were let in under the old rule; refreshing makes Bullet drop them
  // and ask the filter again.
  for (auto& c : colliders_)
    if (c->object) dynamics_->refreshBroadphaseProxy(c->object.get());
  for (auto& b2 : bodies_)
    if (b2->rb) dynamics_->refreshBroadphaseProxy(b2->rb.get());
}

// Stored by instance id and not by proxy, so the entry outlasts disabling and enabling either
// collider.
void PhysicsWorld::IgnorePair(const Collider& a, const Collider& b, bool ignore) {
  const auto key = PairKey(a, b);
  if (ignore)
    ignoredPairs_.insert(key);
  else
    ignoredPairs_.erase(key);
  for (const Collider* c : {&a, &b}) {
    if (!c->proxy_) continue;
    // The object that stands for the collider in Bullet: its own, or the body it is part of.
    // Before the first build there is none, and the filter sees the new rule when it is added.
    btCollisionObject* o = c->proxy_->object ? c->proxy_->object.get()
                                             : (c->proxy_->body && c->proxy_->body->rb ? c->proxy_->body->rb.get() : nullptr);
    if (o) dynamics_->refreshBroadphaseProxy(o);
  }
}

bool PhysicsWorld::PairIgnored(const Collider& a, const Collider& b) const {
  return ignoredPairs_.count(PairKey(a, b)) != 0;
}

Vec3 PhysicsWorld::gravity() const { return FromBt(dynamics_->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  dynamics_->setGravity(ToBt(g));
  // Bodies that do not use gravity keep zero whatever the world's value is.
  for (auto& b : bodies_)
    if (b->rb && !b->body->_useGravity) b->rb->setGravity(btVector3(0, 0, 0));
}

}  // namespace np
