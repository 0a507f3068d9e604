// What the player's hub and head need of the eyes, owned here so that the items (whose EyesPlayer
// is the eyes) can sit above the player.
#pragma once
#include "engine/core/component.hpp"

namespace np {
class Camera;
}

namespace nightpaw {

class PlayerEyes : public np::Component {
 public:
  // The camera on the eye object (or below it), found once.
  virtual np::Camera* GetCamera() = 0;
  virtual void OpenEyes() = 0;
  virtual void CloseEyes() = 0;
};

}  // namespace nightpaw
