/*
 * Plays the opening scene and then loads the main menu. Start subscribes to the scene's end before
 * running it. Skip only asks the scene to stop and loads nothing itself, since the menu is loaded
 * from OnEndShowing. A missing opening scene goes straight to the menu.
 */
#include "session/start_cut_scene_manager.hpp"

#include "cutscenes/shower_cut_scene.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

void StartCutSceneManager::Start() {
  ShowerStartCutScene* scene = _showerStartCutScene.Get();
  if (!scene) {
    np::Log::Error("StartCutSceneManager on \"", gameObject().name(), "\": no opening scene; going to the menu");
    OnEndShowing();
    return;
  }
  // Subscribed before RunCutScene, so an end raised during that call is not missed.
  scene->EndShowingStartCutScene.Subscribe(this, &StartCutSceneManager::OnEndShowing);
  scene->RunCutScene();
}

void StartCutSceneManager::Skip() {
  if (auto* scene = _showerStartCutScene.Get()) scene->StopCutScene();
}

void StartCutSceneManager::OnEndShowing() {
  if (auto* scene = _showerStartCutScene.Get())
    scene->EndShowingStartCutScene.Unsubscribe(this, &StartCutSceneManager::OnEndShowing);
  if (auto* controller = _sceneController.Get()) controller->LoadMainMenuScene();
}

}  // namespace nightpaw

using nightpaw::StartCutSceneManager;
NP_REGISTER(StartCutSceneManager, Component) {
  type.Field("_showerStartCutScene", &StartCutSceneManager::_showerStartCutScene)
      .Field("_sceneController", &StartCutSceneManager::_sceneController);
  type.Operation("Skip", &StartCutSceneManager::Skip);
}
