/*
 * Takes a marker out of the scene by deactivating its object before destroying it; repeated calls
 * do nothing.
 */
#include "days/point.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"

namespace nightpaw {

void Point::Remove() {
  if (gameObject().IsDestroyRequested()) return;
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

}  // namespace nightpaw

using nightpaw::Point;
NP_REGISTER(Point, Component) {}
