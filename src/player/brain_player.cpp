/*
 * Turns bed animations, fatal hits and portals into the life-cycle events that the player's
 * components react to. A component finds the hub in its Awake and subscribes there. The hub in
 * turn listens to the dream player and, for a bed scene or a fall, adds a handler that
 * unsubscribes itself when it runs. _playerIsSleep links two bed scenes: the sleep scene sets it,
 * and the wake-up that follows clears it.
 */
#include "player/brain_player.hpp"

#include "player/day_cycle.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/registry.hpp"
#include "player/player_eyes.hpp"
#include "player/dream_player.hpp"
#include "player/fps_controller_player.hpp"
#include "player/live_player.hpp"
#include "player/player_parts.hpp"
#include "session/difficulty.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// ---- Player ----

BrainPlayer* Player::GetBrainPlayer() {
  // Only a hub that was found is kept, so a search that fails is repeated on the next call.
  if (!_brainPlayer) _brainPlayer = GetComponentInParent<BrainPlayer>();
  return _brainPlayer.Get();
}

void Player::Awake() {
  if (BrainPlayer* brain = GetBrainPlayer()) {
    brain->PlayerReload.Subscribe(this, &Player::ReloadHandler);
    brain->PlayerGameOver.Subscribe(this, &Player::OnPlayerGameOver);
    brain->PlayerTimeSleep.Subscribe(this, &Player::OnPlayerTimeSleep);
    _difficultyManager = brain->DifficultyManager();
  } else {
    np::Log::Error("Player component on \"", gameObject().name(), "\": no BrainPlayer on it or its parents");
  }
  if (auto* manager = _difficultyManager.Get()) manager->CreatingSetting.Subscribe(this, &Player::OnCreatingSetting);
  // Runs last, so a derived component already has its event subscriptions and the difficulty
  // manager when it sets itself up.
  PlayerAwake();
}

void Player::OnCreatingSetting(const DifficultyScriptableObj& mode) {
  if (auto* manager = _difficultyManager.Get()) manager->CreatingSetting.Unsubscribe(this, &Player::OnCreatingSetting);
  SetDifficultyParams(mode);
}

void Player::OnPlayerTimeSleep() {
  // Joined only for the night in progress: OnPlayerAfterSleep leaves the event again, so the next
  // night does not add a second subscription.
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerAfterSleep.Subscribe(this, &Player::OnPlayerAfterSleep);
  ActionSleepTimePlayer();
}

void Player::OnPlayerAfterSleep() {
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerAfterSleep.Unsubscribe(this, &Player::OnPlayerAfterSleep);
  ActionSleepAfterPlayer();
}

void Player::OnPlayerGameOver() {
  if (BrainPlayer* brain = GetBrainPlayer()) {
    brain->PlayerTimeSleep.Unsubscribe(this, &Player::OnPlayerTimeSleep);
    brain->PlayerReload.Unsubscribe(this, &Player::ReloadHandler);
    brain->PlayerGameOver.Unsubscribe(this, &Player::OnPlayerGameOver);
  }
  GameOver();
}

// ---- BrainPlayer ----

void BrainPlayer::Awake() {
  _fps = GetComponent<FPSControllerPlayer>();
  _livePlayer = GetComponent<nightpaw::LivePlayer>();
  if (auto* dream = _dreamPlayer.Get()) {
    dream->StartDayAnimation.Subscribe(this, &BrainPlayer::OnStartNewDayAnimation);
    dream->StartSleepAnimation.Subscribe(this, &BrainPlayer::OnStartSleepAnimation);
  }
  if (auto* eyes = _eyesPlayer.Get()) _cameraEye = eyes->GetCamera();
  // The camera's starting mask is kept because EnemyAttackPlayer narrows it and KillPlayer has to
  // put it back.
  if (auto* camera = _cameraEye.Get()) _cameraEyeMask = camera->cullingMask();
}

FPSControllerPlayer* BrainPlayer::GetFPSControllerPlayer() {
  if (!_fps) _fps = GetComponent<FPSControllerPlayer>();
  return _fps.Get();
}

NervousSystemPlayer* BrainPlayer::GetNervousSystemPlayer() {
  if (!_nervousSystemPlayer) _nervousSystemPlayer = GetComponent<NervousSystemPlayer>();
  return _nervousSystemPlayer.Get();
}

// DreamPlayer sets its current bed scene before it raises StartDayAnimation, so the scene found
// here is the new one. It is remembered so that ActivateGame unsubscribes from that same scene,
// even if the dream player has moved on.
void BrainPlayer::OnStartNewDayAnimation() {
  if (auto* dream = _dreamPlayer.Get())
    if (auto* scene = dream->CurrentBedCutScene()) {
      scene->EndAnimationBed.Subscribe(this, &BrainPlayer::ActivateGame);
      _currentBedScene = scene;
    }
}

void BrainPlayer::OnStartSleepAnimation() {
  // Set before the event, so a listener that asks IsSleeping() gets true. It stays set through
  // SleepPlayer until the next wake-up ends.
  _playerIsSleep = true;
  PlayerTimeSleep.Raise();
  if (auto* dream = _dreamPlayer.Get())
    if (auto* scene = dream->CurrentBedCutScene()) {
      scene->EndAnimationBed.Subscribe(this, &BrainPlayer::SleepPlayer);
      _currentBedScene = scene;
    }
}

// The end of a wake-up scene. After a night the flag is still true from the sleep scene, so
// PlayerAfterSleep goes out; on the first day or after a respawn it is false and PlayerReload goes
// out instead. The flag is cleared before the event, so listeners no longer see a sleeping player.
void BrainPlayer::ActivateGame() {
  if (auto* scene = _currentBedScene.Get())
    scene->EndAnimationBed.Unsubscribe(this, &BrainPlayer::ActivateGame);
  _currentBedScene.Reset();
  if (_playerIsSleep) {
    _playerIsSleep = false;
    PlayerAfterSleep.Raise();
  } else {
    PlayerReload.Raise();
  }
}

void BrainPlayer::SleepPlayer() {
  if (auto* scene = _currentBedScene.Get())
    scene->EndAnimationBed.Unsubscribe(this, &BrainPlayer::SleepPlayer);
  _currentBedScene.Reset();
  if (auto* days = _daysManager.Get()) days->CreateNewDay();
}

void BrainPlayer::KillPlayer() {
  if (GameSessionData::CurrentValueDifficulty == GameSessionData::GhostMode) {
    const double now = np::Time::realtimeSinceStartup();
    // Zero means that no advert has been asked for yet. After a request at 50.0 s, a death at 70.0
    // s is still ignored (20 <= 20), while one at 70.1 s asks again.
    if (_totalTime != 0 && now - _totalTime <= GhostAdInterval) return;
    // Real time can be exactly 0 on the very first frame; keep "never" distinct from it.
    _totalTime = now > 0 ? now : 1e-9;
    if (auto* days = _daysManager.Get()) days->ShowAdForGhostPlayer();
    return;
  }
  auto* live = _livePlayer.Get();
  // A hit while the player counts as dead stops here, before a second fall handler is added or
  // PlayerDied is raised again. Without a LivePlayer the hit goes through.
  if (live && !live->IsAlivePlayer()) return;

  // The eyes and the camera mask go back first; otherwise the death would be shown with the enemy
  // layer alone.
  if (_isEnemyAttackState) {
    if (auto* fps = GetFPSControllerPlayer()) fps->SetEyeZeroPosition();
    if (auto* camera = _cameraEye.Get()) camera->SetCullingMask(_cameraEyeMask);
    _isEnemyAttackState = false;
  }
  // Subscribed before PlayerDied goes out, so a fall that ends while the event is being raised is
  // not missed.
  if (auto* head = _headPlayer.Get()) head->FellPlayer.Subscribe(this, &BrainPlayer::ChooseActionForPlayer);
  PlayerDied.Raise();
}

void BrainPlayer::ChooseActionForPlayer() {
  if (auto* head = _headPlayer.Get()) head->FellPlayer.Unsubscribe(this, &BrainPlayer::ChooseActionForPlayer);
  auto* live = _livePlayer.Get();
  // A missing LivePlayer counts as no life left and leads to the game over.
  if (live && live->CanRespawn()) {
    if (auto* days = _daysManager.Get()) days->ContinueDay();
    PlayerRespawn.Raise();
    return;
  }
  if (auto* dream = _dreamPlayer.Get()) {
    // After the last life the hub stops listening to bed scenes, so a later one cannot raise a
    // reload or a sleep.
    dream->StartDayAnimation.Unsubscribe(this, &BrainPlayer::OnStartNewDayAnimation);
    dream->StartSleepAnimation.Unsubscribe(this, &BrainPlayer::OnStartSleepAnimation);
  }
  PlayerGameOver.Raise();
  if (auto* days = _daysManager.Get()) days->DayOver();
}

void BrainPlayer::EnemyAttackPlayer(np::GameObject* lookAtEnemy) {
  _isEnemyAttackState = true;
  if (auto* fps = GetFPSControllerPlayer()) fps->SetEyePosition(lookAtEnemy, 5.0f, 360.0f);
  if (auto* camera = _cameraEye.Get()) camera->SetCullingMask(np::Layers::Mask({ENEMY_LAYER}));
}

void BrainPlayer::SetNewPlayerLocation(np::GameObject* portingPoint, IDreamChanger* dreamChanger,
                                       np::GameObject* newPlayerSpawnPoint) {
  if (auto* nervous = GetNervousSystemPlayer()) nervous->SetPausePlayerState(true);
  // The changer is asked now: the portal may be gone by the time the player arrives.
  std::string trigger = dreamChanger ? dreamChanger->GetWakeUpTriggerAnimationName() : std::string();
  StartRoutine(TeleportRoutine(portingPoint, std::move(trigger), newPlayerSpawnPoint));
}

// The parameters are taken by value because a coroutine keeps its own copies across the waits; a
// reference to the caller's string would dangle once SetNewPlayerLocation returns. The pause set
// there lasts until the final step here, so an early exit added in between would have to lift it
// too.
np::Routine BrainPlayer::TeleportRoutine(np::Ref<np::GameObject> portingPoint, std::string wakeUpTrigger,
                                         np::Ref<np::GameObject> spawnPoint) {
  co_await np::Seconds(0.1);
  if (auto* fps = GetFPSControllerPlayer())
    if (auto* point = portingPoint.Get()) fps->PortingPlayer(point, true, 0.0f);
  // An empty trigger, from a portal without a changer, leaves the wake-up animation as it was.
  if (auto* dream = _dreamPlayer.Get()) dream->SetConstantAnimationWakeUpTrigger(wakeUpTrigger);
  if (auto* respawner = GetComponent<RespawnerPlayer>()) respawner->SetNewRespawnPoint(spawnPoint.Get());
  co_await np::Seconds(0.1);
  if (auto* nervous = GetNervousSystemPlayer()) nervous->SetPausePlayerState(false);
}

}  // namespace nightpaw

using nightpaw::BrainPlayer;
using nightpaw::DayCycle;
using nightpaw::ILive;
using nightpaw::Player;
using nightpaw::PlayerEyes;
NP_REGISTER_INTERFACE(ILive) {}
NP_REGISTER_ABSTRACT(Player, Component) {}
NP_REGISTER_ABSTRACT(PlayerEyes, Component) {}
NP_REGISTER_ABSTRACT(DayCycle, Component) {}
NP_REGISTER(BrainPlayer, Component) {
  type.Field("AudioSource", &BrainPlayer::AudioSource)
      .Field("_headPlayer", &BrainPlayer::_headPlayer)
      .Field("_daysManager", &BrainPlayer::_daysManager)
      .Field("_dreamPlayer", &BrainPlayer::_dreamPlayer)
      .Field("_difficultyManager", &BrainPlayer::_difficultyManager)
      .Field("_eyesPlayer", &BrainPlayer::_eyesPlayer);
  type.Operation("KillPlayer", &BrainPlayer::KillPlayer);
}
