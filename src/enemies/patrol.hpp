// The enemy's route: patrol points in order, some of which become available only later (a door
// has turned, a trigger was entered), and the rule that picks the next one.
//
// Stepping walks forward over the available points and wraps round to the first-available index.
// The point reached at index 0 and at the last available point asks for a look-around, except the
// point the route wraps round to, so a cat looks around at index 0 only at the very start.
#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/types.hpp"

namespace nightpaw {

class PatrolPoint : public np::Component {
 public:
  bool _pointIsAvailable = true;

  np::Vec3 Coord() const { return _coord; }
  bool PointIsAvailable() const { return _pointIsAvailable; }
  // Makes the point unavailable until it is enabled again.
  void DisablePoint();

  void Awake() override;
  void OnEnable() override;

 private:
  np::Vec3 _coord{0};
  bool _isActivatorCanPointEnabled = false;
};

// A point of a cut-scene mover's path, with the speed to walk to it.
class PatrolPointWithSpeed : public PatrolPoint {
 public:
  float _speed = 1.0f;
  float Speed() const { return _speed; }
};

class CatEnemyPatrolPointController : public np::Component {
 public:
  std::vector<np::Ref<PatrolPoint>> _patrolPoints;

  PatrolPoint* GetNextPatrolPoint();
  PatrolPoint* GetSpawnPatrolPoint();
  bool IsFirstOrLastCurrentPointInPath() const { return _isFirstOrLastCurrentPointInPath; }
  virtual int GetIndexFirstAvailablePatrolPoint();
  bool IsEmpty() const;
  int CurrentPoint() const { return _currentPoint; }
  int LastAvailablePoint() const { return _lastAvailablePoint; }
  // Sets the last available point from the points as they stand now (the first frame does it).
  void FindLastAvailablePoint();

 protected:
  void Start() override { FindLastAvailablePoint(); }
  bool Available(int index) const;

 private:
  int _currentPoint = -1;
  bool _isFirstOrLastCurrentPointInPath = false;
  int _lastAvailablePoint = 0;
};

// After the end of the route it goes back to the lowest available point instead of index 0.
class PatrolByFirstAvailablePointController : public CatEnemyPatrolPointController {
 public:
  int GetIndexFirstAvailablePatrolPoint() override;
};

}  // namespace nightpaw
