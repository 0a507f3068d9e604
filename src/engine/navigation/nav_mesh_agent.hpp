// An agent that walks its object across the navigation mesh, steering around other agents.
#pragma once
#include "engine/core/component.hpp"
#include "engine/navigation/nav_mesh.hpp"

namespace np {

class NavigationSystem;

// Every operation on a disabled agent, or before any mesh exists, is a safe no-op that answers
// false, zero or Invalid.
class NavMeshAgent : public Component {
 public:
  ~NavMeshAgent() override;

  float _speed = 3.5f;
  float _angularSpeed = 120.0f;  // degrees per second
  float _acceleration = 8.0f;
  float _stoppingDistance = 0.0f;
  float _radius = 0.3f;
  float _height = 1.0f;
  float _baseOffset = 0.0f;      // the object's position above the mesh surface
  bool _autoBraking = true;
  bool _updatePosition = true;
  bool _updateRotation = true;
  int _avoidancePriority = 50;   // 0 most important .. 99 least
  // Steering around walls and other agents. The steering works on the floor plan, so where a
  // flight of stairs turns back over the floor below it an agent can stall at its foot: one that
  // has made no headway for half a second, with no other agent near, follows its path alone for
  // a moment and steers again once past. Off, the agent always follows its path alone (it still
  // keeps apart from other agents).
  bool _obstacleAvoidance = true;

  // Plans a path to the target (snapped to the mesh within about 1 m vertically) and starts
  // walking; answers false when no path can be planned. A partial path walks as far as it goes.
  bool SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  void ResetPath();
  // Moves the agent to a point on the mesh at once; answers false when it is off the mesh.
  bool Warp(Vec3 position);
  bool CalculatePath(Vec3 target, NavMeshPath& path) const;
  // Follows a path computed earlier.
  bool SetPath(const NavMeshPath& path);

  bool hasPath() const;
  bool pathPending() const { return false; }  // paths are planned at once
  NavMeshPathStatus pathStatus() const;
  // Length of the rest of the path (0 without a path).
  float remainingDistance() const;
  Vec3 velocity() const;
  Vec3 desiredVelocity() const;
  // The next corner the agent walks to.
  Vec3 steeringTarget() const;
  bool isOnNavMesh() const;
  bool isStopped() const { return stopped_; }
  void SetStopped(bool stopped);

  float speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  float angularSpeed() const { return _angularSpeed; }
  void SetAngularSpeed(float degrees) { _angularSpeed = degrees; }
  float acceleration() const { return _acceleration; }
  void SetAcceleration(float a) { _acceleration = a; }
  float stoppingDistance() const { return _stoppingDistance; }
  void SetStoppingDistance(float d) { _stoppingDistance = d; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  int slot_ = -1;  // the agent's index in the crowd, -1 when not placed
  Vec3 destination_{0};
  bool stopped_ = false;
};

enum class NavMeshObstacleShape { Capsule, Box };  // a capsule carves as an upright cylinder

// Cuts its shape out of the navigation mesh while enabled, following its object when it moves
// (a door leaf). Disabling or destroying it restores the mesh at once.
class NavMeshObstacle : public Component {
 public:
  ~NavMeshObstacle() override;

  NavMeshObstacleShape _shape = NavMeshObstacleShape::Box;
  Vec3 _size{1};        // box
  Vec3 _center{0};
  float _radius = 0.5f;  // cylinder
  float _height = 2.0f;
  bool _carving = true;
  float _carvingMoveThreshold = 0.1f;  // re-carve when moved farther than this (or turned 5°)

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  unsigned int ref_ = 0;  // the carved obstacle, 0 when none
  bool carveFailed_ = false;  // no room in the cache: not retried until it moves
  Vec3 carvedPosition_{0};
  Quat carvedRotation_{1, 0, 0, 0};
};

}  // namespace np
