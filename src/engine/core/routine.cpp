/*
 * Passes control along a chain of nested routines, with the task's leaf naming the one to resume.
 * Awaiting moves the leaf to the child, finishing moves it back, and the outermost end marks the
 * task finished.
 */
#include "engine/core/routine.hpp"

#include "engine/core/log.hpp"
#include "engine/core/routine_task.hpp"
#include "engine/core/world.hpp"

namespace np {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.task) p.task->leaf = p.continuation;
    return p.continuation;
  }
  if (p.task) p.task->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  // Kept for Awaiter::await_resume, which rethrows it once the awaiting routine continues.
  if (continuation) {
    error = std::current_exception();
    return;
  }
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Routine stopped by an exception: ", e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  auto& cp = child.promise();
  cp.continuation = parent;
  // The child shares its parent's task, so a wait inside it parks the whole chain.
  cp.task = parent.promise().task;
  if (cp.task) cp.task->leaf = child;
  return child;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  if (!task) return;  // not started by a scheduler: it simply stays suspended
  World::Current().Park(*task, kind, seconds, std::move(condition));
}

}  // namespace np
