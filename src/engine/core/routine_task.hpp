// Internal: one started routine as the scheduler keeps it.
#pragma once
#include <coroutine>
#include <functional>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace np {

struct RoutineTask {
  uint64_t id = 0;
  Routine root;
  std::coroutine_handle<> leaf;  // innermost routine of a nested chain: the one to resume
  ObjectId owner;
  WaitKind wait = WaitKind::None;
  double until = 0;
  uint64_t parkedFrame = 0;
  uint64_t parkedFixedStep = 0;
  std::function<bool()> condition;
  bool finished = false;
  bool stopped = false;
  bool running = false;
};

}  // namespace np
