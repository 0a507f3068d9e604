// The start scene: plays the opening scene, then goes to the main menu (also when it is skipped).
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace nightpaw {

class SceneController;
class ShowerStartCutScene;

class StartCutSceneManager : public np::Component {
 public:
  np::Ref<ShowerStartCutScene> _showerStartCutScene;
  np::Ref<SceneController> _sceneController;

  // Bound to the skip button.
  void Skip();

 protected:
  void Start() override;

 private:
  void OnEndShowing();
};

}  // namespace nightpaw
