// Small scene components of the application's edges: the quit button and the markers of objects
// that exist only in desktop builds.
#pragma once
#include "engine/core/component.hpp"

namespace nightpaw {

class ExitApplication : public np::Component {
 public:
  // Bound to a quit button.
  void Exit();
};

// Marks a desktop-only part of an object. At creation it removes itself (the component only).
class StandlaloneChecker : public np::Component {
 public:
  virtual void LateAwake();
  virtual void RemoveSelf();

 protected:
  void Awake() override;
};

// Marks a desktop-only object: at creation it deactivates and destroys the whole object.
class StandaloneGORemover : public StandlaloneChecker {
 public:
  void RemoveSelf() override;
};

}  // namespace nightpaw
