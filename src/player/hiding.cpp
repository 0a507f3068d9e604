#include "player/hiding.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "player/fps_controller_player.hpp"
#include "player/player_parts.hpp"

namespace nightpaw {

void HiderPlayer::Awake() {
  if (auto* state = _statePlayer.Get()) state->AddHider(*this);
}

FPSControllerPlayer* UnCrounchTrigger::ControllerOf(np::Collider& other) {
  np::GameObject& g = other.gameObject();
  auto* fps = g.GetComponent<FPSControllerPlayer>();
  return fps ? fps : g.GetComponentInParent<FPSControllerPlayer>();
}

void UnCrounchTrigger::OnTriggerEnter(np::Collider& other) {
  FPSControllerPlayer* fps = ControllerOf(other);
  // Only a crouching player crawls in; one walking past upright is not hidden.
  if (!fps || (_inside == 0 && !fps->IsCrounch())) return;
  _fps = fps;
  if (_inside++ > 0) return;  // a second collider of the same body
  fps->CrounchBlock(true);
  OnHidePlayer(true);
}

void UnCrounchTrigger::OnTriggerExit(np::Collider& other) {
  FPSControllerPlayer* fps = ControllerOf(other);
  if (!fps || _inside == 0) return;
  if (--_inside > 0) return;
  fps->CrounchBlock(false);
  OnHidePlayer(false);
}

void UnCrounchTrigger::OnDestroy() {
  // A volume removed with the player inside must not leave them unable to stand.
  if (_inside > 0)
    if (auto* fps = _fps.Get()) fps->CrounchBlock(false);
}

}  // namespace nightpaw

using nightpaw::HiderPlayer;
using nightpaw::UnCrounchTrigger;
NP_REGISTER(HiderPlayer, Component) { type.Field("_statePlayer", &HiderPlayer::_statePlayer); }
NP_REGISTER(UnCrounchTrigger, HiderPlayer) {}
