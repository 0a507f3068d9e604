// Trigger volumes that script the house: the contract everything that waits for the player to
// reach a place subscribes to (TriggerEventer and its RunAction), the standard player trigger and
// its one-shot kinds, and the paired enter/exit presence triggers of a zone.
//
// A trigger notices a body when the collider that entered carries the player hub (BrainPlayer on
// the collider's object or one of its parents); other bodies are "another entity".
#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "session/trigger_eventer.hpp"

namespace np {
class Collider;
}

namespace nightpaw {

class BrainPlayer;
class PictureScreamer;

// The hub carried by the body that owns `collider`, or none.
BrainPlayer* FindBrainPlayer(np::Collider& collider);


class TriggerEventer : public np::Component, public ITriggerEventer {
 public:
  np::Event<> RunAction;

  np::Event<>& RunActionEvent() override { return RunAction; }
};

// Raises RunAction on every entry of the player into its volume (on its own scene object).
class RunActionTrigger : public TriggerEventer {
 public:
  // A body that is not the player entered.
  np::Event<np::Collider&> AnotherEntityEnter;

  // The hub that entered last, or none.
  nightpaw::BrainPlayer* BrainPlayer() const { return _brainPlayer.Get(); }
  // The trigger volume on this scene object (looked up on first use).
  np::Collider* GetCollider();
  // A disabled trigger notices nothing.
  void DisableTrigger();
  void EnableTrigger();
  // True once a one-shot kind has fired; it notices nothing more.
  bool IsSpent() const { return _isSpent; }

  virtual void PlayerInTrigger(nightpaw::BrainPlayer& brainPlayer);
  virtual void PlayerInTrigger();
  virtual void AfterRunAction() {}

  void OnTriggerEnter(np::Collider& other) override;

 protected:
  np::Ref<nightpaw::BrainPlayer> _brainPlayer;
  np::Ref<np::Collider> _collider;
  bool _isSpent = false;
};

// Fires once, then destroys its own scene object.
class DisposableRunActionTrigger : public RunActionTrigger {
 public:
  void AfterRunAction() override;
};

// Fires once, then removes only its physics body, its box volume and itself; the scene object
// and everything else on it stay.
class DisposableOnlyComponentTrigger : public DisposableRunActionTrigger {
 public:
  void AfterRunAction() override;
};

// Fires once; each of its pictures independently either falls or is fixed for good (even odds).
class ScreamTrigger : public DisposableRunActionTrigger {
 public:
  std::vector<np::Ref<PictureScreamer>> _pictureScreamers;

  void PlayerInTrigger() override;
};

// A one-shot trigger that the teleport scripts hold; no behaviour of its own.
class PlayerTeleportatorTrigger : public DisposableRunActionTrigger {};

// One half of a zone's enter/exit pair. It raises PresenceTriggerWork when the player enters
// while it is not blocked (IsActive is false); the zone executor flips the pair's flags.
class PresenceTrigger : public np::Component {
 public:
  np::Event<> PresenceTriggerWork;
  bool IsActive = false;

  virtual void ActionTriggerEnter(np::Collider& other);

  void OnTriggerEnter(np::Collider& other) override { ActionTriggerEnter(other); }
};

class EnterTrigger : public PresenceTrigger {};

class ExitTrigger : public PresenceTrigger {
 public:
  ExitTrigger() { IsActive = true; }
};

}  // namespace nightpaw
