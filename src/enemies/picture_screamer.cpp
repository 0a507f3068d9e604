/*
 * Looks up its body and box when called and accepts that either may be absent, so the one call can
 * release the picture or strip it; the component destroys itself last, after its final use of
 * _fastPlaySound.
 */
#include "enemies/picture_screamer.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/registry.hpp"

namespace nightpaw {

void PictureScreamer::ScreamerRun(bool needRun) {
  auto* body = GetComponent<np::Rigidbody>();
  if (needRun) {
    if (body) {
      body->SetKinematic(false);
      body->SetUseGravity(true);
      body->WakeUp();
    }
    return;
  }
  if (body) np::Destroy(*body);
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(*box);
  if (auto* sound = _fastPlaySound.Get()) np::Destroy(*sound);
  np::Destroy(*this);
}

}  // namespace nightpaw

using nightpaw::PictureScreamer;
NP_REGISTER(PictureScreamer, Component) { type.Field("_fastPlaySound", &PictureScreamer::_fastPlaySound); }
