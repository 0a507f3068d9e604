#include "session/game_controller.hpp"

#include "engine/scene/registry.hpp"
#include "session/difficulty.hpp"
#include "session/scene_controller.hpp"
#include "shop/in_app_shop_manager.hpp"

namespace nightpaw {

np::AudioSource* GameController::GetAudio() { return nullptr; }

void GameController::PlayUIClick() {}

}  // namespace nightpaw

using nightpaw::GameController;
NP_REGISTER(GameController, Component) {
  type.Field("_gameSceneController", &GameController::_gameSceneController)
      .Field("_difficultyManager", &GameController::_difficultyManager)
      .Field("_inAppShopManager", &GameController::_inAppShopManager);
}
