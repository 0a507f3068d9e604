/*
 * Finds the Tasker beside an adapter at Awake or on the first request, whichever comes first, and
 * keeps it.
 */
#include "items/core/tasker.hpp"

#include "engine/scene/registry.hpp"

namespace nightpaw {

void TaskAdapter::Awake() { GetTasker(); }

Tasker* TaskAdapter::GetTasker() {
  // A miss is remembered too, so a Tasker added later is not found.
  if (!_lookedUp) {
    _lookedUp = true;
    _tasker = GetComponent<nightpaw::Tasker>();
  }
  return _tasker.Get();
}

}  // namespace nightpaw

using nightpaw::TaskAdapter;
using nightpaw::Tasker;
NP_REGISTER_INTERFACE(Tasker) {}
NP_REGISTER(TaskAdapter, Component) {}
