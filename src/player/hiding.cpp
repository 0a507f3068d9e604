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

namespace {

FPSControllerPlayer* ControllerOfBody(np::Collider& other) {
  np::GameObject& g = other.gameObject();
  auto* fps = g.GetComponent<FPSControllerPlayer>();
  return fps ? fps : g.GetComponentInParent<FPSControllerPlayer>();
}

}  // namespace

FPSControllerPlayer* UnCrounchTrigger::ControllerOf(np::Collider& other) { return ControllerOfBody(other); }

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

void LieDownTrigger::OnTriggerEnter(np::Collider& other) {
  FPSControllerPlayer* fps = ControllerOfBody(other);
  if (!fps) return;
  _fps = fps;
  ++_inside;
}

void LieDownTrigger::OnTriggerExit(np::Collider& other) {
  FPSControllerPlayer* fps = ControllerOfBody(other);
  if (!fps || _inside == 0) return;
  if (--_inside > 0) return;
  fps->GetUpFromLying();
}

void LieDownTrigger::Update() {
  FPSControllerPlayer* fps = _inside > 0 ? _fps.Get() : nullptr;
  if (!fps || fps->IsLying() || !fps->IsCrounch()) return;
  // Lying down once the middle of the body is inside, not at the first touch of the capsule's
  // edge: the smaller lying capsule still overlaps the volume then, so it does not slip out of it
  // and get straight back up.
  auto* volume = GetComponent<np::Collider>();
  if (!volume) return;
  const np::Bounds b = volume->bounds();
  const np::Vec3 at = fps->transform().position();
  if (at.x < b.min().x || at.x > b.max().x || at.z < b.min().z || at.z > b.max().z) return;
  fps->LieDown();
}

void LieDownTrigger::OnDestroy() {
  if (_inside > 0)
    if (auto* fps = _fps.Get()) fps->GetUpFromLying();
}

}  // namespace nightpaw

using nightpaw::HiderPlayer;
using nightpaw::LieDownTrigger;
using nightpaw::UnCrounchTrigger;
NP_REGISTER(HiderPlayer, Component) { type.Field("_statePlayer", &HiderPlayer::_statePlayer); }
NP_REGISTER(UnCrounchTrigger, HiderPlayer) {}
NP_REGISTER(LieDownTrigger, Component) {}
