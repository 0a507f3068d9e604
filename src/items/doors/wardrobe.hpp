// The wardrobe the player hides in. Opening it walks the player in and closes the door behind
// them; opening it again from inside lets them out. The door refuses while the enemy is so close
// that it would see the player go in, and says why.
#pragma once
#include "engine/core/object.hpp"
#include "items/doors/door.hpp"
#include "localization/text_key.hpp"
#include "player/hiding.hpp"

namespace nightpaw {

class FPSControllerPlayer;
class NervousSystemPlayer;

// A wing of the wardrobe, as the player meets it.
class TwinDoorHiderWardrobe : public TwinDoor {
 public:
  TextKey _enemyNearMsg = "enemy_near_wardrobe";

  HandPlayer* GetHandPlayer() const { return _handPlayer.Get(); }
  StatePlayer* GetStatePlayer() const { return _statePlayer.Get(); }
  void SetHandPlayer(HandPlayer* hand, StatePlayer* state);

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  std::string CheckDoneTasks(bool isGetAllTask) override;

 private:
  np::Ref<HandPlayer> _handPlayer;
  np::Ref<StatePlayer> _statePlayer;
};

// The inside of the wardrobe: follows the door's stops.
class PlayerDrawerHiderItem : public HiderPlayer {
 public:
  np::Ref<np::GameObject> _pointToLook;       // just outside, facing the wardrobe
  np::Ref<np::GameObject> _pointInnerToLook;  // inside
  np::Ref<TwinDoorHiderWardrobe> _twinDoorHiderWardrobe;

  bool PlayerIsInnerHider() const { return _playerIsInnerHider; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRotateDoorEnd();
  void OnAutomaticMoveComplete();
  bool FindPlayer();

  np::Ref<FPSControllerPlayer> _fps;
  np::Ref<NervousSystemPlayer> _nervousSystemPlayer;
  bool _playerIsInnerHider = false;
};

}  // namespace nightpaw
