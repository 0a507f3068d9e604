/*
 * Keeps the availability of patrol points and steps an index through a route of them. A point's
 * state changes through its component being disabled and enabled again, and the controller reads
 * that state afresh on every step. Stepping moves the index first, then skips closed points, and
 * records whether the chosen one is an end of the route. That record describes the latest step
 * only, so it has to be read before the next one.
 */
#include "enemies/patrol.hpp"

#include "engine/core/transform.hpp"
#include "engine/scene/registry.hpp"

namespace nightpaw {

// ---- PatrolPoint ----

void PatrolPoint::Awake() {
  // Taken once: moving the object afterwards does not move the patrol point.
  _coord = transform().position();
  if (!_pointIsAvailable) {
    // Enabling the component later is what makes the point available.
    _isActivatorCanPointEnabled = true;
    SetEnabled(false);
  }
}

void PatrolPoint::OnEnable() {
  // An enable with no closing before it, such as the ordinary first one, changes nothing.
  if (!_isActivatorCanPointEnabled) return;
  _isActivatorCanPointEnabled = false;
  _pointIsAvailable = true;
}

void PatrolPoint::DisablePoint() {
  _isActivatorCanPointEnabled = true;
  _pointIsAvailable = false;
  SetEnabled(false);
}

// ---- CatEnemyPatrolPointController ----

bool CatEnemyPatrolPointController::IsEmpty() const {
  // Null entries don't count, but a closed point does: a route with every point closed is not
  // empty.
  for (const auto& p : _patrolPoints)
    if (p.Get()) return false;
  return true;
}

bool CatEnemyPatrolPointController::Available(int index) const {
  if (index < 0 || index >= static_cast<int>(_patrolPoints.size())) return false;
  const PatrolPoint* p = _patrolPoints[static_cast<size_t>(index)].Get();
  return p && p->PointIsAvailable();
}

int CatEnemyPatrolPointController::GetIndexFirstAvailablePatrolPoint() { return 0; }

int PatrolByFirstAvailablePointController::GetIndexFirstAvailablePatrolPoint() {
  for (int i = 0; i < static_cast<int>(_patrolPoints.size()); ++i)
    if (Available(i)) return i;
  return 0;
}

void CatEnemyPatrolPointController::FindLastAvailablePoint() {
  _lastAvailablePoint = 0;
  // Stops at 1, so a result of 0 can also mean that no point is available.
  for (int i = static_cast<int>(_patrolPoints.size()) - 1; i >= 1; --i) {
    if (Available(i)) {
      _lastAvailablePoint = i;
      return;
    }
  }
}

PatrolPoint* CatEnemyPatrolPointController::GetNextPatrolPoint() {
  const int count = static_cast<int>(_patrolPoints.size());
  if (count == 0) return nullptr;
  _isFirstOrLastCurrentPointInPath = false;
  // A last point that has been taken away since is no end of the route any more: the end is the
  // highest available point below it (a point above it only counts once it has been reached).
  if (_lastAvailablePoint > 0 && !Available(_lastAvailablePoint)) {
    // With the end at 4 and points 4 and 3 closed, an open point 2 becomes the end.
    int lowered = 0;
    for (int i = _lastAvailablePoint - 1; i >= 1; --i) {
      if (Available(i)) {
        lowered = i;
        break;
      }
    }
    _lastAvailablePoint = lowered;
  }
  // Starts from -1, so the first call tries index 0.
  ++_currentPoint;
  if (_currentPoint >= count) {
    _currentPoint = GetIndexFirstAvailablePatrolPoint();
    // Returns before the end test, leaving the flag false.
    return _patrolPoints[static_cast<size_t>(_currentPoint)].Get();
  }
  for (int i = _currentPoint; i < count; ++i) {
    if (Available(i)) {
      _currentPoint = i;
      if (i > _lastAvailablePoint) _lastAvailablePoint = i;
      break;
    }
  }
  // Nothing open from here to the end of the list. Unlike the wrap above, this one goes through
  // the end test, so index 0 reached this way is flagged.
  if (!Available(_currentPoint)) _currentPoint = GetIndexFirstAvailablePatrolPoint();
  _isFirstOrLastCurrentPointInPath = _currentPoint == 0 || _currentPoint == _lastAvailablePoint;
  return _patrolPoints[static_cast<size_t>(_currentPoint)].Get();
}

// Leaves _currentPoint alone: the next step carries on from where the route stood.
PatrolPoint* CatEnemyPatrolPointController::GetSpawnPatrolPoint() {
  if (_patrolPoints.empty()) return nullptr;
  const int index = GetIndexFirstAvailablePatrolPoint();
  if (index < 0 || index >= static_cast<int>(_patrolPoints.size())) return nullptr;
  return _patrolPoints[static_cast<size_t>(index)].Get();
}

}  // namespace nightpaw

using nightpaw::CatEnemyPatrolPointController;
using nightpaw::PatrolByFirstAvailablePointController;
using nightpaw::PatrolPoint;
using nightpaw::PatrolPointWithSpeed;

NP_REGISTER(PatrolPoint, Component) {
  type.Field("_pointIsAvailable", &PatrolPoint::_pointIsAvailable);
  type.Operation("DisablePoint", &PatrolPoint::DisablePoint);
}
NP_REGISTER(PatrolPointWithSpeed, PatrolPoint) { type.Field("_speed", &PatrolPointWithSpeed::_speed); }
NP_REGISTER(CatEnemyPatrolPointController, Component) {
  type.Field("_patrolPoints", &CatEnemyPatrolPointController::_patrolPoints);
}
NP_REGISTER(PatrolByFirstAvailablePointController, CatEnemyPatrolPointController) {}
