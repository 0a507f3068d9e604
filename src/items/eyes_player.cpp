/*
 * Switches the view by setting the ray flag and the object's active state together; the camera
 * reference is cached, and the search repeats while it is empty.
 */
#include "items/eyes_player.hpp"

#include "engine/render/camera.hpp"
#include "engine/scene/registry.hpp"

namespace nightpaw {

void EyesPlayer::Awake() { GetCamera(); }

np::Camera* EyesPlayer::GetCamera() {
  if (!_camera) _camera = GetComponentInChildren<np::Camera>(true);
  return _camera.Get();
}

void EyesPlayer::OpenEyes() {
  _disableRaycast = false;
  gameObject().SetActive(true);
}

void EyesPlayer::CloseEyes() {
  _disableRaycast = true;
  gameObject().SetActive(false);
}

}  // namespace nightpaw

using nightpaw::EyesPlayer;
NP_REGISTER(EyesPlayer, Component) {}
