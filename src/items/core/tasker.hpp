// The task contract: a condition that must hold before something can be used. Items hold task
// adapters rather than taskers, so that any component type can be a condition.
#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace nightpaw {

class Tasker {
 public:
  virtual ~Tasker() = default;
  virtual bool IsDoneForUse() = 0;
  // Text key of the prompt that names what is missing.
  virtual std::string GetTask() = 0;
};

// Points at the Tasker on its own scene object.
class TaskAdapter : public np::Component {
 public:
  // The Tasker component on this object, looked up once; none when there is none (or it is gone).
  nightpaw::Tasker* GetTasker();

 protected:
  void Awake() override;

 private:
  np::Ref<nightpaw::Tasker> _tasker;
  bool _lookedUp = false;
};

}  // namespace nightpaw
