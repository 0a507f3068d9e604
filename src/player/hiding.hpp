// Hiding places: each raises HidePlayer(true) when the player is inside and HidePlayer(false) when
// they come out. The player's state listens to every one it lists (and to those that name it),
// and a hidden player is invisible to the enemy.
//
// UnCrounchTrigger is a low space (under a bed): a crouching player who crawls into its volume
// cannot stand up until they crawl out, and is hidden while inside. Walking in upright does not count.
// A space too low even for a crouch has a LieDownTrigger around it and its way in: a crouching
// player whose body comes inside that volume lies flat to crawl, and gets back up to a crouch
// once out of it.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace np {
class Collider;
}

namespace nightpaw {

class FPSControllerPlayer;
class StatePlayer;

class HiderPlayer : public np::Component {
 public:
  np::Event<bool> HidePlayer;
  // Optional: the player's state, which then listens to this place without listing it.
  np::Ref<StatePlayer> _statePlayer;

  void OnHidePlayer(bool playerInsideShelter) { HidePlayer.Raise(playerInsideShelter); }

 protected:
  void Awake() override;
};

class UnCrounchTrigger : public HiderPlayer {
 public:
  bool PlayerInside() const { return _inside > 0; }

  void OnTriggerEnter(np::Collider& other) override;
  void OnTriggerExit(np::Collider& other) override;

 protected:
  void OnDestroy() override;

 private:
  static FPSControllerPlayer* ControllerOf(np::Collider& other);
  np::Ref<FPSControllerPlayer> _fps;
  int _inside = 0;
};

class LieDownTrigger : public np::Component {
 public:
  bool PlayerInside() const { return _inside > 0; }

  void OnTriggerEnter(np::Collider& other) override;
  void OnTriggerExit(np::Collider& other) override;
  void Update() override;

 protected:
  void OnDestroy() override;

 private:
  np::Ref<FPSControllerPlayer> _fps;
  int _inside = 0;
};

}  // namespace nightpaw
