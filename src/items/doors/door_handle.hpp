// A door that lacks its handle: the handle is found elsewhere and fitted on the door, which is
// then used like any other door.
#pragma once
#include <string>

#include "items/core/pick_up_item.hpp"

namespace nightpaw {

// Once fitted it loses its body, its collider and its item component: it is part of the door.
class DoorHandleItem : public MovedPickUpTaskItem {
 public:
  void ActivatePlaceFunctionally() override;
};

// The bare spot on the door leaf. As a task (for the door itself) it is done once the handle is on.
class DoorHandleTaker : public TakingAwayItem, public Tasker {
 public:
  TextKey _taskKey;  // what the door says while the handle is missing

  bool IsDoneForUse() override { return IsTaking; }
  std::string GetTask() override { return _taskKey; }
  void TakingAwayUseItem() override;
};

}  // namespace nightpaw
