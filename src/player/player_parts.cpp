/*
 * Turns reloads, deaths and sleep into visibility, open or closed eyes, and blocked controls.
 * StatePlayer merges the alive and pause events into one in-game signal, HeadPlayer runs the death
 * camera and raises FellPlayer when it ends, and NervousSystemPlayer keeps the pause flag apart
 * from the control block. Each of the three subscribes to PlayerDied on a reload and unsubscribes
 * as it handles the death, so another reload must come before the next death is handled.
 */
#include "player/player_parts.hpp"

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "player/player_eyes.hpp"
#include "player/dream_player.hpp"
#include "player/energy_controller.hpp"
#include "player/fps_controller_player.hpp"
#include "player/live_player.hpp"
#include "ui/ui_group.hpp"

namespace nightpaw {

// ---- StatePlayer ----

void StatePlayer::PlayerAwake() {
  _nervousSystemPlayer = GetComponent<NervousSystemPlayer>();
  _livePlayer = GetComponent<LivePlayer>();
  if (auto* live = _livePlayer.Get()) live->ChangeAlive.Subscribe(this, &StatePlayer::OnChangeAlive);
  if (auto* nervous = _nervousSystemPlayer.Get()) nervous->PausePlayer.Subscribe(this, &StatePlayer::OnPausePlayer);
  // AddHider skips places already in the list, so the listed ones would never be subscribed if
  // they stayed there. The list is copied, emptied and rebuilt, which also drops empty and
  // repeated entries: A, A, empty ends as just A.
  const auto hiders = _hiderPlayer;
  _hiderPlayer.clear();
  for (const auto& hider : hiders)
    if (auto* h = hider.Get()) AddHider(*h);
}

void StatePlayer::AddHider(HiderPlayer& hider) {
  // Being in the list stands for being subscribed, so a known place returns before a second
  // Subscribe. HiderPlayer::Awake calls this too, for places that name this state.
  for (const auto& known : _hiderPlayer)
    if (known.Get() == &hider) return;
  _hiderPlayer.push_back(&hider);
  hider.HidePlayer.Subscribe(this, &StatePlayer::OnHidePlayer);
}

bool StatePlayer::PlayerInGame() {
  auto* live = _livePlayer.Get();
  auto* nervous = _nervousSystemPlayer.Get();
  // A missing LivePlayer counts as not in game, while a missing NervousSystemPlayer counts as not
  // paused.
  return (live && live->IsAlivePlayer()) && !(nervous && nervous->IsPausePlayer());
}

bool StatePlayer::PlayerIsDied() {
  BrainPlayer* brain = GetBrainPlayer();
  auto* live = brain ? brain->LivePlayer() : nullptr;
  // Not the opposite of PlayerInGame(): for a living but paused player both are false, as they are
  // when no LivePlayer is found.
  return live && !live->IsAlivePlayer();
}

void StatePlayer::PauseOnlyPlayer() {
  auto* nervous = _nervousSystemPlayer.Get();
  // The pause flag stays false, so PlayerInGame() does not change. For the same reason
  // SetPausePlayerState(false) returns early and does not lift this block; UnBlockPlayer() does,
  // or a full pause followed by an unpause.
  if (nervous && !nervous->IsPausePlayer()) nervous->BlockPlayer();
}

void StatePlayer::OnHidePlayer(bool inside) {
  _isVisible = !inside;
  _playerInsideShelter = inside;
}

// The argument is ignored because the signal combines both states: coming alive while still paused
// raises false, and the unpause then raises true. A death followed by its pause raises false
// twice, so listeners must accept repeats.
void StatePlayer::OnChangeAlive(bool) { ChangeStateChasePlayer.Raise(PlayerInGame()); }
void StatePlayer::OnPausePlayer(bool) { ChangeStateChasePlayer.Raise(PlayerInGame()); }

void StatePlayer::OnPlayerReload() {
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Subscribe(this, &StatePlayer::OnPlayerDied);
  _isVisible = true;
  _canHide = true;
}

void StatePlayer::OnPlayerDied() {
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Unsubscribe(this, &StatePlayer::OnPlayerDied);
  _isVisible = false;
  // Cleared here because OnPlayerReload does not touch it; otherwise a player who died in a
  // shelter would come back still marked as inside.
  _playerInsideShelter = false;
}

// Sleep hides the player without a shelter, so an invisible player is not necessarily inside one.
void StatePlayer::ActionSleepTimePlayer() { _isVisible = false; }
void StatePlayer::ActionSleepAfterPlayer() { _isVisible = true; }

// ---- HeadPlayer ----

void HeadPlayer::PlayerAwake() {
  if (BrainPlayer* brain = GetBrainPlayer()) _dreamPlayer = brain->DreamPlayer();
  // Armed once: the first wake-up closes the eyes so that the cut-scene camera is shown; later
  // wake-ups find them closed already (by sleep or death).
  if (auto* dream = _dreamPlayer.Get()) dream->StartDayAnimation.Subscribe(this, &HeadPlayer::OnStartDayAnimation);
}

void HeadPlayer::OnStartDayAnimation() {
  if (auto* dream = _dreamPlayer.Get()) dream->StartDayAnimation.Unsubscribe(this, &HeadPlayer::OnStartDayAnimation);
  CloseEyes();
}

void HeadPlayer::OpenEyes() {
  if (auto* eyes = _eyesPlayer.Get()) eyes->OpenEyes();
}

void HeadPlayer::CloseEyes() {
  if (auto* eyes = _eyesPlayer.Get()) eyes->CloseEyes();
}

void HeadPlayer::OnPlayerReload() {
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Subscribe(this, &HeadPlayer::OnPlayerDied);
  OpenEyes();
}

void HeadPlayer::OnPlayerDied() {
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Unsubscribe(this, &HeadPlayer::OnPlayerDied);
  // The death camera starts from the pose of the eyes, so the view carries on from where the
  // player was looking. The head's own pose serves when no eyes are set.
  np::Vec3 position = transform().position();
  np::Quat rotation = transform().rotation();
  if (auto* eyes = _eyesPlayer.Get()) {
    position = eyes->transform().position();
    rotation = eyes->transform().rotation();
  }
  BrainPlayer* brain = GetBrainPlayer();
  np::Transform* parent = brain ? &brain->transform() : &transform();
  // An unset template leaves the camera null, which ends in the same fallback as a template
  // without a DiedCamera.
  np::GameObject* camera = _diedCameraTemplate ? np::Instantiate(_diedCameraTemplate, position, rotation, parent) : nullptr;
  _diedCamera = camera ? camera->GetComponent<DiedCamera>() : nullptr;
  if (auto* died = _diedCamera.Get()) {
    died->EndDiedShow.Subscribe(this, &HeadPlayer::OnEndDiedShow);
  } else {
    // Without a death camera the body falls at once, so the run never hangs on a dead player.
    np::Log::Error("HeadPlayer on \"", gameObject().name(), "\": the death camera template \"",
                   _diedCameraTemplate.path, "\" has no DiedCamera");
    // The spawned object has no DiedCamera to remove it later, so it is destroyed here.
    if (camera) np::Destroy(camera);
    // The eyes close before FellPlayer is raised; the other way round, a listener that reloads the
    // player would have its opened eyes shut again.
    CloseEyes();
    FellPlayer.Raise();
    return;
  }
  CloseEyes();
}

void HeadPlayer::OnEndDiedShow() {
  if (auto* died = _diedCamera.Get()) died->EndDiedShow.Unsubscribe(this, &HeadPlayer::OnEndDiedShow);
  // Reset before the event, so FellPlayer listeners already get null from CurrentDiedCamera().
  _diedCamera.Reset();
  FellPlayer.Raise();
}

void HeadPlayer::GameOver() {
  // After a handled death this subscription is already gone; the call matters when the game ends
  // without one.
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Unsubscribe(this, &HeadPlayer::OnPlayerDied);
  OpenEyes();
}

void HeadPlayer::ActionSleepTimePlayer() { CloseEyes(); }
void HeadPlayer::ActionSleepAfterPlayer() { OpenEyes(); }

// ---- NervousSystemPlayer ----

void NervousSystemPlayer::PlayerAwake() {}

void NervousSystemPlayer::Start() {
  // Found before the pause below, since BlockPlayer uses it to stop the running cost.
  _energyController = GetComponent<EnergyController>();
  // The player begins paused, and the first reload lifts it.
  SetPausePlayerState(true);
}

void NervousSystemPlayer::SetPausePlayerState(bool state, bool onlyBlockPlayer) {
  if (state == _isPausePlayer) return;
  if (state)
    BlockPlayer();
  else
    UnBlockPlayer();
  if (onlyBlockPlayer) return;
  // Stored before the event because StatePlayer answers PausePlayer by reading IsPausePlayer().
  _isPausePlayer = state;
  PausePlayer.Raise(state);
}

void NervousSystemPlayer::BlockPlayer() {
  if (_isBlockedPlayer) return;
  // Blocked controls cannot reach the run button, so running must not go on spending.
  if (auto* energy = _energyController.Get()) energy->StopSpendEnergyRunning();
  // Set before the groups and the controller change, and cleared last in UnBlockPlayer, so
  // IsBlockedPlayer() is true throughout both switches.
  _isBlockedPlayer = true;
  for (auto& group : _uiGroups)
    if (auto* g = group.Get()) g->HideGroup();
  if (BrainPlayer* brain = GetBrainPlayer())
    if (auto* fps = brain->GetFPSControllerPlayer()) fps->BlockPlayer();
}

void NervousSystemPlayer::UnBlockPlayer() {
  if (!_isBlockedPlayer) return;
  for (auto& group : _uiGroups)
    if (auto* g = group.Get()) g->ShowGroup();
  if (BrainPlayer* brain = GetBrainPlayer())
    if (auto* fps = brain->GetFPSControllerPlayer()) fps->UnBlockPlayer();
  _isBlockedPlayer = false;
}

void NervousSystemPlayer::OnPlayerReload() {
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Subscribe(this, &NervousSystemPlayer::OnPlayerDied);
  SetPausePlayerState(false);
}

void NervousSystemPlayer::OnPlayerDied() {
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Unsubscribe(this, &NervousSystemPlayer::OnPlayerDied);
  // If PauseOnlyPlayer had already blocked the controls, BlockPlayer returns early, but the flag
  // is still set and the event raised. The unpause on the next reload therefore lifts that block
  // as well.
  SetPausePlayerState(true);
}

void NervousSystemPlayer::ActionSleepTimePlayer() { SetPausePlayerState(true); }
void NervousSystemPlayer::ActionSleepAfterPlayer() { SetPausePlayerState(false); }

}  // namespace nightpaw

using nightpaw::HeadPlayer;
using nightpaw::NervousSystemPlayer;
using nightpaw::StatePlayer;
NP_REGISTER(StatePlayer, Player) {
  type.Field("_isVisible", &StatePlayer::_isVisible)
      .Field("_canHide", &StatePlayer::_canHide)
      .Field("_hiderPlayer", &StatePlayer::_hiderPlayer);
}
NP_REGISTER(HeadPlayer, Player) {
  type.Field("_diedCameraTemplate", &HeadPlayer::_diedCameraTemplate).Field("_eyesPlayer", &HeadPlayer::_eyesPlayer);
}
NP_REGISTER(NervousSystemPlayer, Player) { type.Field("_uiGroups", &NervousSystemPlayer::_uiGroups); }
