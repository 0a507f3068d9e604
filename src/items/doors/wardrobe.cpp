/*
 * Moves the player in and out of a wardrobe by reacting each time its door stops turning. The wing
 * stores the player's hand and state on first use, and PlayerDrawerHiderItem takes the player's
 * parts from that wing. The door's open state and _playerIsInnerHider together choose the step:
 * walk in, resume control, or step out. The hider itself calls UseItem to close the door, which
 * leads to another stop event, so the flag must be right before each closing turn.
 */
#include "items/doors/wardrobe.hpp"

#include "engine/scene/registry.hpp"
#include "items/hand/hand_player.hpp"
#include "player/fps_controller_player.hpp"
#include "player/player_parts.hpp"

namespace nightpaw {

// ---- TwinDoorHiderWardrobe ----

void TwinDoorHiderWardrobe::SetHandPlayer(HandPlayer* hand, StatePlayer* state) {
  _handPlayer = hand;
  _statePlayer = state;
}

bool TwinDoorHiderWardrobe::TryUseItemHandPlayer(HandPlayer* hand) {
  if (!_handPlayer && hand) {
    StatePlayer* state = hand->TryGetPlayerComponent<StatePlayer>();
    SetHandPlayer(hand, state);
    // The hider follows one wing only. Passing the player on to the twin lets it find them even
    // when they first use the other wing.
    if (auto* twin = dynamic_cast<TwinDoorHiderWardrobe*>(_TwinDoor.Get()))
      if (!twin->GetHandPlayer()) twin->SetHandPlayer(hand, state);
  }
  StatePlayer* state = _statePlayer.Get();
  // A player already inside is let through even with the enemy near, so they can get out. Without
  // a stored state nothing is refused here.
  if (state && !state->CanHidePlayer() && !state->PlayerInsideShelter()) return false;
  return TwinDoor::TryUseItemHandPlayer(hand);
}

std::string TwinDoorHiderWardrobe::CheckDoneTasks(bool isGetAllTask) {
  // The same test as in TryUseItemHandPlayer, so the message matches the refusal. Until a first
  // use has stored the state, the base class answers.
  StatePlayer* state = _statePlayer.Get();
  if (!state || state->CanHidePlayer() || state->PlayerInsideShelter()) return TwinDoor::CheckDoneTasks(isGetAllTask);
  return _enemyNearMsg.key;
}

// ---- PlayerDrawerHiderItem ----

void PlayerDrawerHiderItem::Awake() {
  HiderPlayer::Awake();
  if (auto* door = _twinDoorHiderWardrobe.Get()) door->RotateDoorEnd.Subscribe(this, &PlayerDrawerHiderItem::OnRotateDoorEnd);
}

void PlayerDrawerHiderItem::OnDestroy() {
  if (auto* door = _twinDoorHiderWardrobe.Get()) door->RotateDoorEnd.Unsubscribe(this, &PlayerDrawerHiderItem::OnRotateDoorEnd);
  if (auto* fps = _fps.Get()) fps->AutomaticMoveComplete.Unsubscribe(this, &PlayerDrawerHiderItem::OnAutomaticMoveComplete);
}

// Succeeds only once both parts are found; until a hand has been stored on the door, its stops are
// ignored.
bool PlayerDrawerHiderItem::FindPlayer() {
  if (_fps && _nervousSystemPlayer) return true;
  auto* door = _twinDoorHiderWardrobe.Get();
  HandPlayer* hand = door ? door->GetHandPlayer() : nullptr;
  if (!hand) return false;
  _fps = hand->TryGetPlayerComponent<FPSControllerPlayer>();
  _nervousSystemPlayer = hand->TryGetPlayerComponent<NervousSystemPlayer>();
  return _fps && _nervousSystemPlayer;
}

void PlayerDrawerHiderItem::OnRotateDoorEnd() {
  auto* door = _twinDoorHiderWardrobe.Get();
  if (!door || !FindPlayer()) return;
  FPSControllerPlayer* fps = _fps.Get();
  NervousSystemPlayer* nervous = _nervousSystemPlayer.Get();
  const bool open = door->DoorIsOpenState();
  if (open && !_playerIsInnerHider) {
    // Just opened from outside: walk in.
    nervous->SetPausePlayerState(true);
    _playerIsInnerHider = true;
    OnHidePlayer(true);
    // Subscribed before the walk starts, so that its completion cannot be missed.
    fps->AutomaticMoveComplete.Subscribe(this, &PlayerDrawerHiderItem::OnAutomaticMoveComplete);
    fps->MoveAutomaticly(_pointToLook.Get(), _pointInnerToLook.Get(), true, _pointToLook.Get());
  } else if (!open && _playerIsInnerHider) {
    // Closed behind the player: free to look around inside.
    nervous->SetPausePlayerState(false);
  } else if (open && _playerIsInnerHider) {
    // Opened from inside: step out.
    nervous->SetPausePlayerState(true);
    // Cleared before the door is told to close: that turn then ends closed with the player
    // outside, which matches no branch and ends the cycle.
    _playerIsInnerHider = false;
    if (auto* outside = _pointToLook.Get()) fps->PortingPlayer(outside, true);
    door->UseItem();
    nervous->SetPausePlayerState(false);
    OnHidePlayer(false);
  }
}

void PlayerDrawerHiderItem::OnAutomaticMoveComplete() {
  if (auto* fps = _fps.Get()) fps->AutomaticMoveComplete.Unsubscribe(this, &PlayerDrawerHiderItem::OnAutomaticMoveComplete);
  // Calls UseItem directly, past the enemy check in TryUseItemHandPlayer. When this closing turn
  // ends, OnRotateDoorEnd lifts the pause.
  if (auto* door = _twinDoorHiderWardrobe.Get()) door->UseItem();
}

}  // namespace nightpaw

using nightpaw::PlayerDrawerHiderItem;
using nightpaw::TwinDoorHiderWardrobe;
NP_REGISTER(TwinDoorHiderWardrobe, TwinDoor) { type.Field("_enemyNearMsg", &TwinDoorHiderWardrobe::_enemyNearMsg); }
NP_REGISTER(PlayerDrawerHiderItem, HiderPlayer) {
  type.Field("_pointToLook", &PlayerDrawerHiderItem::_pointToLook)
      .Field("_pointInnerToLook", &PlayerDrawerHiderItem::_pointInnerToLook)
      .Field("_twinDoorHiderWardrobe", &PlayerDrawerHiderItem::_twinDoorHiderWardrobe);
}
