/*
 * Turns collider contacts into events about the player. RunActionTrigger sends a player through
 * PlayerInTrigger, where RunAction is raised and AfterRunAction follows, and hands other colliders
 * to AnotherEntityEnter. The one-shot kinds differ in what AfterRunAction removes and share
 * _isSpent, which closes OnTriggerEnter. Presence triggers stand apart with an event of their own.
 */
#include "days/triggers.hpp"

#include "enemies/picture_screamer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/registry.hpp"
#include "player/brain_player.hpp"

namespace nightpaw {

BrainPlayer* FindBrainPlayer(np::Collider& collider) {
  if (auto* brain = collider.GetComponentInParent<BrainPlayer>()) return brain;
  // A collider moved by the player's body counts as the player too.
  if (auto* body = collider.attachedRigidbody()) return body->GetComponentInParent<BrainPlayer>();
  return nullptr;
}

// ---- RunActionTrigger

np::Collider* RunActionTrigger::GetCollider() {
  // The first trigger collider is preferred over a solid one on the same object, and the choice is
  // remembered. Without any collider the result is null, and enabling or disabling does nothing.
  if (!_collider) {
    for (auto* c : GetComponents<np::Collider>())
      if (c->isTrigger()) {
        _collider = c;
        break;
      }
    if (!_collider) _collider = GetComponent<np::Collider>();
  }
  return _collider.Get();
}

void RunActionTrigger::DisableTrigger() {
  if (auto* c = GetCollider()) c->SetEnabled(false);
}

void RunActionTrigger::EnableTrigger() {
  if (auto* c = GetCollider()) c->SetEnabled(true);
}

void RunActionTrigger::OnTriggerEnter(np::Collider& other) {
  // A one-shot kind stays in the scene until the end of the frame; later steps of the same frame
  // (or a second collider of the player) must not fire it again.
  if (_isSpent) return;
  if (nightpaw::BrainPlayer* brain = FindBrainPlayer(other)) {
    // Stored before the events, so it is already set when listeners run.
    _brainPlayer = brain;
    PlayerInTrigger(*brain);
  } else {
    AnotherEntityEnter.Raise(other);
  }
}

// Drops the player and goes on to the plain form, which is the one ScreamTrigger replaces.
void RunActionTrigger::PlayerInTrigger(nightpaw::BrainPlayer& /*brainPlayer*/) { PlayerInTrigger(); }

void RunActionTrigger::PlayerInTrigger() {
  RunAction.Raise();
  AfterRunAction();
}

// ---- one-shot kinds

void DisposableRunActionTrigger::AfterRunAction() {
  _isSpent = true;
  // A listener of RunAction may already have asked for the object's destruction.
  if (!gameObject().IsDestroyRequested()) np::Destroy(gameObject());
}

// The game object and its other components stay; the body, the box and the trigger itself go.
void DisposableOnlyComponentTrigger::AfterRunAction() {
  _isSpent = true;
  if (auto* body = GetComponent<np::Rigidbody>()) np::Destroy(*body);
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(*box);
  np::Destroy(*this);
}

void ScreamTrigger::PlayerInTrigger() {
  auto& random = np::Random::Global();
  // Each picture gets its own even draw, 0 or 1, so some may run with true and others with false.
  // They start before RunAction is raised.
  for (auto& picture : _pictureScreamers)
    if (auto* p = picture.Get()) p->ScreamerRun(random.Range(0, 2) == 1);
  RunAction.Raise();
  AfterRunAction();
}

// ---- presence triggers

void PresenceTrigger::ActionTriggerEnter(np::Collider& other) {
  // The player is announced only while IsActive is false; other colliders are ignored.
  if (!IsActive && FindBrainPlayer(other)) PresenceTriggerWork.Raise();
}

}  // namespace nightpaw

using nightpaw::DisposableOnlyComponentTrigger;
using nightpaw::DisposableRunActionTrigger;
using nightpaw::EnterTrigger;
using nightpaw::ExitTrigger;
using nightpaw::PlayerTeleportatorTrigger;
using nightpaw::PresenceTrigger;
using nightpaw::RunActionTrigger;
using nightpaw::ScreamTrigger;
using nightpaw::ITriggerEventer;
using nightpaw::TriggerEventer;

NP_REGISTER_INTERFACE(ITriggerEventer) {}
NP_REGISTER_ABSTRACT(TriggerEventer, Component) {}
NP_REGISTER(RunActionTrigger, TriggerEventer) {}
NP_REGISTER(DisposableRunActionTrigger, RunActionTrigger) {}
NP_REGISTER(DisposableOnlyComponentTrigger, DisposableRunActionTrigger) {}
NP_REGISTER(ScreamTrigger, DisposableRunActionTrigger) {
  type.Field("_pictureScreamers", &ScreamTrigger::_pictureScreamers);
}
NP_REGISTER(PlayerTeleportatorTrigger, DisposableRunActionTrigger) {}
NP_REGISTER_ABSTRACT(PresenceTrigger, Component) {}
NP_REGISTER(EnterTrigger, PresenceTrigger) {}
NP_REGISTER(ExitTrigger, PresenceTrigger) {}
