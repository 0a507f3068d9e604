// The player's eyes: the view that carries the player's camera. Closing the eyes deactivates the
// eye object (its camera stops drawing) and stops the view ray; opening them does the opposite.
// The item selection in the centre of view builds on this class.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace np {
class Camera;
}

namespace nightpaw {

class EyesPlayer : public np::Component {
 public:
  void OpenEyes();
  void CloseEyes();
  bool IsClosed() const { return _disableRaycast; }
  // The camera on the eye object (or below it), found once.
  np::Camera* GetCamera();

 protected:
  void Awake() override;

  bool _disableRaycast = false;

 private:
  np::Ref<np::Camera> _camera;
};

}  // namespace nightpaw
