/*
 * Runs the opening scene as a timed coroutine: starting it enables the animator and launches a
 * loop that adds up frame times until the duration has passed or the stop flag is seen, then
 * raises the end event. Stopping sets that flag; breaking disables the animator and leaves the
 * timer running.
 */
#include "cutscenes/shower_cut_scene.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/registry.hpp"

namespace nightpaw {

void ShowerStartCutScene::RunCutScene() {
  _durationCutScene = kDurationCutScene;
  // Cleared before the routine starts, or a stop left over from an earlier run would end this one
  // at once.
  _stopFlag = false;
  if (auto* animator = GetComponent<np::Animator>()) animator->SetEnabled(true);
  StartRoutine(Showing());
}

np::Routine ShowerStartCutScene::Showing() {
  _isRunning = true;
  co_await np::NextFrame();
  float elapsed = 0;
  while (elapsed < _durationCutScene && !_stopFlag) {
    co_await np::NextFrame();
    elapsed += np::Time::deltaTime();
  }
  _isRunning = false;
  EndShowingStartCutScene.Raise();
}

void ShowerStartCutScene::StopCutScene() { _stopFlag = true; }

void ShowerStartCutScene::Break() {
  if (auto* animator = GetComponent<np::Animator>()) animator->SetEnabled(false);
}

}  // namespace nightpaw

using nightpaw::ShowerCutScene;
using nightpaw::ShowerStartCutScene;
NP_REGISTER_ABSTRACT(ShowerCutScene, Component) {}
NP_REGISTER(ShowerStartCutScene, ShowerCutScene) {
  type.Operation("StopCutScene", &ShowerStartCutScene::StopCutScene).Operation("Break", &ShowerStartCutScene::Break);
}
