// Collide-and-slide movement of the character capsule: an up pass that lifts it by the step
// offset, a side pass that slides along what it meets, and a down pass that puts it back on the
// ground (or lets it fall).
#include "engine/physics/character_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/physics/impl/bullet_convert.hpp"
#include "engine/physics/impl/physics_world.hpp"

namespace np {

namespace {

struct Capsule {
  float radius, cylinder;
};

Capsule ShapeOf(const CharacterController& cc) {
  const float r = std::max(0.01f, cc._radius);
  return {r, std::max(0.0f, cc._height - 2 * r)};
}

}  // namespace

void CharacterController::SetHeight(float height) {
  _height = std::max(0.0f, height);
  MarkShapeDirty();
}
void CharacterController::SetRadius(float radius) {
  _radius = std::max(0.0f, radius);
  MarkShapeDirty();
}
void CharacterController::SetCenter(Vec3 center) {
  _center = center;
  MarkShapeDirty();
}

Vec3 CharacterController::bottomSphere() const {
  const Capsule c = ShapeOf(*this);
  return transform().position() + _center - Vec3(0, c.cylinder * 0.5f, 0);
}

Vec3 CharacterController::topSphere() const {
  const Capsule c = ShapeOf(*this);
  return transform().position() + _center + Vec3(0, c.cylinder * 0.5f, 0);
}

CollisionFlags CharacterController::Move(Vec3 motion) {
  if (!isActiveAndEnabled()) return CollidedNone;
  if (glm::length(motion) < _minMoveDistance) return flags_ = CollidedNone;
  PhysicsWorld& world = PhysicsWorld::Get();
  world.Flush();
  const Capsule shape = ShapeOf(*this);
  const float skin = std::max(0.001f, _skinWidth);
  const float walkable = std::cos(glm::radians(std::clamp(_slopeLimit, 0.0f, 90.0f))) - 1e-4f;
  Transform& t = transform();
  const Vec3 start = world.Depenetrate(*this, shape.radius, shape.cylinder, t.position() + _center);

  // Moves from `from` by `delta` until something solid is met, keeping the skin gap.
  auto sweep = [&](Vec3 from, Vec3 delta, PhysicsWorld::SweepHit& hit) {
    const float len = glm::length(delta);
    if (len < 1e-7f) {
      hit = {};
      return from;
    }
    hit = world.SweepCapsule(*this, shape.radius, shape.cylinder, from, from + delta);
    if (!hit.hit) return from + delta;
    return from + delta * (std::max(0.0f, hit.fraction * len - skin) / len);
  };

  auto slide = [&](Vec3 p, Vec3 delta, uint8_t& flags) {
    for (int i = 0; i < 4; ++i) {
      const float len = glm::length(delta);
      if (len < 1e-6f) break;
      PhysicsWorld::SweepHit hit;
      const Vec3 reached = sweep(p, delta, hit);
      if (!hit.hit) return reached;
      delta -= reached - p;
      p = reached;
      const Vec3 n = hit.normal;
      flags |= n.y > 0.7f ? CollidedBelow : n.y < -0.7f ? CollidedAbove : CollidedSides;
      // Walking, whatever is met acts as a wall: only the step-up lifts the character, so
      // ledges above the step offset and steep slopes stop it.
      Vec3 plane = n;
      if (std::abs(delta.y) < 1e-6f) {
        plane = Vec3(n.x, 0, n.z);
        const float l = glm::length(plane);
        plane = l > 1e-6f ? plane / l : n;
      }
      delta -= plane * glm::dot(delta, plane);
    }
    return p + delta;
  };

  // The cap resting on the edge of a step sees a tilted normal; what counts is the surface just
  // beyond the edge, found by a short ray down next to the contact.
  auto OnStepEdge = [&](const PhysicsWorld::SweepHit& hit, Vec3 centre) {
    const float startFeet = start.y - shape.cylinder * 0.5f - shape.radius;
    if (hit.point.y > startFeet + std::max(0.0f, _stepOffset) + 1e-3f) return false;
    Vec3 out(hit.point.x - centre.x, 0, hit.point.z - centre.z);
    const float l = glm::length(out);
    if (l < 1e-4f) return false;
    const Vec3 from = hit.point + out / l * 0.02f + Vec3(0, 0.05f, 0);
    RaycastHit ground;
    return world.Raycast(from, Vec3(0, -1, 0), 0.1f, world.LayerMask(gameObject().layer()), false, &ground) &&
           ground.normal.y >= walkable;
  };

  const float vertical = motion.y;
  const Vec3 horizontal(motion.x, 0, motion.z);
  const bool sideways = glm::length(horizontal) > 1e-6f;

  struct Result {
    Vec3 position;
    uint8_t flags = 0;
    bool grounded = false;
  };
  auto attempt = [&](float stepUp) {
    Result r;
    Vec3 p = start;
    PhysicsWorld::SweepHit hit;
    const float up = stepUp + std::max(vertical, 0.0f);
    float climbed = 0;
    if (up > 0) {
      const Vec3 reached = sweep(p, Vec3(0, up, 0), hit);
      climbed = reached.y - p.y;
      if (hit.hit && vertical > 0 && climbed < up - 1e-4f) r.flags |= CollidedAbove;
      p = reached;
    }
    const float stepClimbed = std::min(climbed, stepUp);
    p = slide(p, horizontal, r.flags);
    // Down: back by what the step lifted, plus the fall, plus a snap onto ground just below
    // while walking (down slopes and stairs).
    const float down = stepClimbed + std::max(-vertical, 0.0f);
    const float snap = grounded_ && vertical <= 0 ? std::max(_stepOffset, 0.05f) : 0.0f;
    if (down + snap > 0) {
      const Vec3 reached = sweep(p, Vec3(0, -(down + snap), 0), hit);
      if (hit.hit && (hit.normal.y >= walkable || OnStepEdge(hit, reached))) {
        p = reached;
        r.grounded = true;
        r.flags |= CollidedBelow;
      } else if (hit.hit && p.y - reached.y <= down + 1e-5f) {
        // Too steep to stand on: slide down it with what is left of the fall.
        const float left = down - (p.y - reached.y);
        p = reached;
        r.flags |= CollidedBelow;
        if (left > 1e-5f) {
          Vec3 d(0, -left, 0);
          d -= hit.normal * glm::dot(d, hit.normal);
          p = slide(p, d, r.flags);
        }
      } else {
        p -= Vec3(0, down, 0);
        if (down > 0) p = sweep(p + Vec3(0, down, 0), Vec3(0, -down, 0), hit);
      }
    }
    r.position = p;
    return r;
  };

  const float stepUp = sideways && grounded_ ? std::max(0.0f, _stepOffset) : 0.0f;
  Result result = attempt(stepUp);
  // Stepping up must not carry the character onto a surface it could not stand on.
  if (stepUp > 0 && !result.grounded && result.position.y > start.y + 1e-3f) result = attempt(0);

  grounded_ = result.grounded;
  flags_ = static_cast<CollisionFlags>(result.flags);
  const float dt = Time::deltaTime();
  velocity_ = dt > 0 ? (result.position - (t.position() + _center)) / dt : Vec3(0);
  t.SetPosition(result.position - _center);
  world.SyncCharacter(*this);
  return flags_;
}

bool CharacterController::SimpleMove(Vec3 speed) {
  const float dt = Time::deltaTime();
  if (!isActiveAndEnabled() || dt <= 0) return grounded_;
  const float g = std::abs(PhysicsWorld::Get().gravity().y);
  fallSpeed_ = grounded_ ? g * dt : fallSpeed_ + g * dt;
  Move(Vec3(speed.x, 0, speed.z) * dt - Vec3(0, fallSpeed_ * dt, 0));
  return grounded_;
}

bool CharacterController::CanStandUp(float height) const {
  const float bottom = transform().position().y + _center.y - _height * 0.5f;
  const Vec3 base = transform().position();
  return CanStandUp(height, Vec3(_center.x, bottom - base.y + height * 0.5f, _center.z));
}

bool CharacterController::CanStandUp(float height, Vec3 center) const {
  PhysicsWorld& world = PhysicsWorld::Get();
  const float skin = std::max(0.001f, _skinWidth);
  const float r = std::max(0.01f, _radius - skin * 0.5f);
  // Lifted by the skin so the floor it stands on does not count.
  const Vec3 c = transform().position() + center + Vec3(0, skin, 0);
  btCapsuleShape shape(r, std::max(0.0f, height - 2 * r - skin));
  const btTransform pose(btQuaternion::getIdentity(), ToBt(c));
  return world.Overlap(shape, pose, world.LayerMask(gameObject().layer()), false, &transform(), true).empty();
}

}  // namespace np
