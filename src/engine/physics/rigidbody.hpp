// A rigid body: moves the colliders of its object and children under forces and gravity
// (dynamic), or follows its transform and pushes dynamic bodies aside (kinematic).
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/types.hpp"

namespace np {

class PhysicsWorld;
struct BodyProxy;

enum class ForceMode {
  Force,          // mass × distance / time², applied over the next step
  Acceleration,   // distance / time², over the next step, ignoring mass
  Impulse,        // mass × distance / time, at once
  VelocityChange  // distance / time, at once, ignoring mass
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  bool _freezeRotation = false;

  float mass() const { return _mass; }
  void SetMass(float mass);
  bool isKinematic() const { return _isKinematic; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  float drag() const { return _drag; }
  void SetDrag(float drag);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  bool freezeRotation() const { return _freezeRotation; }
  void SetFreezeRotation(bool freeze);

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);
  Vec3 worldCenterOfMass() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  // A push away from `center` that fades linearly to nothing at `radius`, measured to the
  // closest point of the body's colliders; upwardsModifier moves the centre that far down for
  // the direction, so the body is also thrown up. Nothing happens outside the radius.
  void AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // Kinematic bodies: move to the pose over the next step (dynamic bodies are teleported).
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  BodyProxy* proxy_ = nullptr;  // owned by the physics world while registered
  Vec3 pendingVelocity_{0};
  Vec3 pendingAngularVelocity_{0};
};

}  // namespace np
