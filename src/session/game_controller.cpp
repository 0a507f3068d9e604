/*
 * Serves the scene's shared sound source and plays the interface click through it; the scene's
 * references are registered as fields at the end.
 */
#include "session/game_controller.hpp"

#include "engine/scene/registry.hpp"
#include "session/difficulty.hpp"
#include "session/scene_controller.hpp"
#include "shop/in_app_shop_manager.hpp"

namespace nightpaw {

// A configured source wins. Otherwise the one found on this object is remembered, and while none
// is found the search is repeated on the next call.
np::AudioSource* GameController::GetAudio() {
  if (!_audioSource) _audioSource = GetComponent<np::AudioSource>();
  return _audioSource.Get();
}

// A missing source or clip makes the click silent, not an error.
void GameController::PlayUIClick() {
  np::AudioSource* source = GetAudio();
  auto clip = _audioClipClick.Get();
  if (source && clip) source->PlayOneShot(clip);
}

}  // namespace nightpaw

using nightpaw::GameController;
NP_REGISTER(GameController, Component) {
  type.Operation("PlayUIClick", &GameController::PlayUIClick);
  type.Field("_gameSceneController", &GameController::_gameSceneController)
      .Field("_difficultyManager", &GameController::_difficultyManager)
      .Field("_inAppShopManager", &GameController::_inAppShopManager)
      .Field("_audioClipClick", &GameController::_audioClipClick)
      .Field("_audioSource", &GameController::_audioSource);
}
