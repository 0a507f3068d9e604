// The character capsule: an upright kinematic capsule moved by collide-and-slide. It is a
// collider, so other bodies collide with it and it enters trigger volumes like any body.
#pragma once
#include <cstdint>

#include "engine/physics/collider.hpp"

namespace np {

enum CollisionFlags : uint8_t { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

class CharacterController : public Collider {
 public:
  float _height = 2.0f;       // includes both caps
  float _radius = 0.5f;
  Vec3 _center{0};            // of the capsule, relative to the object's position
  float _stepOffset = 0.3f;   // highest step climbed without jumping
  float _slopeLimit = 45.0f;  // steepest walkable slope, degrees
  float _skinWidth = 0.02f;   // gap kept to other colliders
  float _minMoveDistance = 0.0f;

  // Moves by `motion` (world space), sliding along walls, climbing steps up to stepOffset and
  // following the ground down slopes. Answers which sides touched something during the move.
  CollisionFlags Move(Vec3 motion);
  // Moves at `speed` (per second, horizontal) for this frame with gravity; answers isGrounded.
  bool SimpleMove(Vec3 speed);

  bool isGrounded() const { return grounded_; }
  CollisionFlags collisionFlags() const { return flags_; }
  // Actual velocity of the last Move.
  Vec3 velocity() const { return velocity_; }

  float height() const { return _height; }
  float radius() const { return _radius; }
  Vec3 center() const { return _center; }
  float stepOffset() const { return _stepOffset; }
  float slopeLimit() const { return _slopeLimit; }
  void SetHeight(float height);
  void SetRadius(float radius);
  void SetCenter(Vec3 center);
  void SetStepOffset(float offset) { _stepOffset = offset; }
  void SetSlopeLimit(float degrees) { _slopeLimit = degrees; }

  // Whether a capsule of the given height (and centre, keeping the bottom where it is now when
  // the centre is not given) would fit here without touching solid colliders: the stand-up test.
  bool CanStandUp(float height) const;
  bool CanStandUp(float height, Vec3 center) const;

  // World-space centre of the bottom and top cap spheres.
  Vec3 bottomSphere() const;
  Vec3 topSphere() const;

  ColliderShape shape() const override { return ColliderShape::Character; }

 private:
  bool grounded_ = false;
  CollisionFlags flags_ = CollidedNone;
  Vec3 velocity_{0};
  float fallSpeed_ = 0;  // SimpleMove's gravity
};

}  // namespace np
