// The player's state, head and pause components.
//
// StatePlayer    what the world may know: visible, may hide, inside a shelter, in game.
// HeadPlayer     opens and closes the eyes and plays the death camera.
// NervousSystemPlayer  the pause and control block: hides the interface groups and stops the
//                controller while the player is in a scripted moment, asleep or dead.
#pragma once
#include <vector>

#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "player/brain_player.hpp"
#include "player/hiding.hpp"
#include "ui/ui_interfaces.hpp"

namespace nightpaw {

class DiedCamera;
class EnergyController;
class UIGroup;

class StatePlayer : public Player {
 public:
  // Raised whenever the alive or pause state changes, with PlayerInGame().
  np::Event<bool> ChangeStateChasePlayer;

  bool _isVisible = true;
  bool _canHide = true;
  // The hiding places whose HidePlayer this state follows.
  std::vector<np::Ref<HiderPlayer>> _hiderPlayer;

  bool IsVisiblePlayer() const { return _isVisible; }
  bool CanHidePlayer() const { return _canHide; }
  bool PlayerInsideShelter() const { return _playerInsideShelter; }
  // Alive and not paused.
  bool PlayerInGame();
  bool PlayerIsDied();
  void SetCanHidePlayer(bool canHide) { _canHide = canHide; }
  // Blocks the controls without setting the pause flag or raising PausePlayer (an enemy attack).
  void PauseOnlyPlayer();
  // A hiding place reports the player going in (true) or out (false).
  void OnHidePlayer(bool inside);
  // Follows one more hiding place (once, however often it is added).
  void AddHider(HiderPlayer& hider);

  void PlayerAwake() override;
  void OnPlayerReload() override;
  void ActionSleepTimePlayer() override;
  void ActionSleepAfterPlayer() override;

 private:
  void OnPlayerDied();
  void OnChangeAlive(bool alive);
  void OnPausePlayer(bool pause);

  bool _playerInsideShelter = false;
  np::Ref<LivePlayer> _livePlayer;
  np::Ref<NervousSystemPlayer> _nervousSystemPlayer;
};

class HeadPlayer : public Player {
 public:
  // The death camera has finished: the body has fallen. Once per death.
  np::Event<> FellPlayer;

  np::TemplateRef _diedCameraTemplate;
  np::Ref<PlayerEyes> _eyesPlayer;

  void OpenEyes();
  void CloseEyes();
  DiedCamera* CurrentDiedCamera() const { return _diedCamera.Get(); }

  void PlayerAwake() override;
  void GameOver() override;
  void OnPlayerReload() override;
  void ActionSleepTimePlayer() override;
  void ActionSleepAfterPlayer() override;

 private:
  void OnPlayerDied();
  void OnStartDayAnimation();
  void OnEndDiedShow();

  np::Ref<DiedCamera> _diedCamera;
  np::Ref<nightpaw::DreamPlayer> _dreamPlayer;
};

class NervousSystemPlayer : public Player, public IPlayerPauser {
 public:
  np::Event<bool> PausePlayer;

  // Interface groups hidden while the controls are blocked.
  std::vector<np::Ref<UIGroup>> _uiGroups;

  bool IsPausePlayer() const { return _isPausePlayer; }
  bool IsBlockedPlayer() const { return _isBlockedPlayer; }
  void SetPausePlayerState(bool state) override { SetPausePlayerState(state, false); }
  // Does nothing when `state` is the pause flag already. Otherwise blocks or unblocks the
  // controls and, unless onlyBlockPlayer, stores the flag and raises PausePlayer.
  void SetPausePlayerState(bool state, bool onlyBlockPlayer);
  void BlockPlayer();
  void UnBlockPlayer();

  void PlayerAwake() override;
  void OnPlayerReload() override;
  void ActionSleepTimePlayer() override;
  void ActionSleepAfterPlayer() override;

 protected:
  void Start() override;

 private:
  void OnPlayerDied();

  bool _isPausePlayer = false;
  bool _isBlockedPlayer = false;
  np::Ref<EnergyController> _energyController;
};

}  // namespace nightpaw
