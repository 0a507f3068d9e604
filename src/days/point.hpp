// Point: a marker whose position and rotation name a place (spawn, patrol, cut-scene and food
// points). Kinds with behaviour of their own derive from it.
#pragma once
#include "engine/core/component.hpp"

namespace nightpaw {

class Point : public np::Component {
 public:
  // Deactivates and destroys the point's scene object.
  virtual void Remove();
};

}  // namespace nightpaw
