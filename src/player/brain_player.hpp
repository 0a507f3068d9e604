// The player hub and the base of the player's components.
//
// The player is a set of cooperating components on one scene object (and its children). The hub,
// BrainPlayer, owns the six life-cycle events; every Player component subscribes to them at
// creation and reacts in its own way. Everything outside the player talks to it through the hub.
//
// Orders the rest of the game relies on:
//   wake-up: StartDayAnimation -> (wake-up animation ends) -> PlayerReload, or PlayerAfterSleep
//            when the wake-up follows a night.
//   sleep:   StartSleepAnimation -> PlayerTimeSleep -> (sleep animation ends) -> CreateNewDay.
//   death:   KillPlayer -> PlayerDied -> (death camera has fallen) -> ContinueDay, PlayerRespawn
//            while a life is left; otherwise PlayerGameOver, DayOver.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace np {
class AudioSource;
class Camera;
class GameObject;
}  // namespace np

namespace nightpaw {

class BedCutSceneAnimations;
class BrainPlayer;
class DayCycle;
class DifficultyManager;
class DreamPlayer;
class PlayerEyes;
class FPSControllerPlayer;
class HeadPlayer;
class IDreamChanger;
class LivePlayer;
class NervousSystemPlayer;
struct DifficultyScriptableObj;

// Marks a living body: pressure plates and similar triggers count the bodies that carry it.
class ILive {
 public:
  virtual ~ILive() = default;
};

// Base of the player's components. At creation it joins the hub's reload, sleep and game-over
// events and the one-shot difficulty hand-out, then calls PlayerAwake().
class Player : public np::Component {
 public:
  // The hub: on this object, else the nearest one among the parents (cached).
  BrainPlayer* GetBrainPlayer();
  // A component of type T on the hub's object, or none.
  template <class T>
  T* TryGetPlayerComponent();

  virtual void SetDifficultyParams(const DifficultyScriptableObj& /*mode*/) {}
  virtual void PlayerAwake() {}
  virtual void GameOver() {}
  // The player (re)enters the game after a wake-up that did not follow sleep. Components re-arm
  // their one-shot death handlers here.
  virtual void OnPlayerReload() = 0;
  virtual void ActionSleepTimePlayer() {}
  virtual void ActionSleepAfterPlayer() {}

  nightpaw::DifficultyManager* DifficultyManager() const { return _difficultyManager.Get(); }

 protected:
  // Final: derived components set themselves up in PlayerAwake().
  void Awake() final;

  np::Ref<nightpaw::DifficultyManager> _difficultyManager;

 private:
  void OnCreatingSetting(const DifficultyScriptableObj& mode);
  void OnPlayerTimeSleep();
  void OnPlayerAfterSleep();
  void OnPlayerGameOver();
  void ReloadHandler() { OnPlayerReload(); }

  np::Ref<BrainPlayer> _brainPlayer;
};

class BrainPlayer : public np::Component, public ILive {
 public:
  // The rendering layer of enemies: the only layer the eyes see while an enemy attacks.
  static constexpr const char* ENEMY_LAYER = "Enemy";
  // Ghost-mode deaths ask for an advert at most this often (seconds of real time).
  static constexpr double GhostAdInterval = 20.0;

  np::Event<> PlayerReload;
  np::Event<> PlayerDied;
  np::Event<> PlayerRespawn;
  np::Event<> PlayerGameOver;
  np::Event<> PlayerAfterSleep;
  np::Event<> PlayerTimeSleep;

  // Configuration.
  np::Ref<np::AudioSource> AudioSource;  // the player's shared sound source
  np::Ref<HeadPlayer> _headPlayer;
  np::Ref<DayCycle> _daysManager;
  np::Ref<nightpaw::DreamPlayer> _dreamPlayer;
  np::Ref<nightpaw::DifficultyManager> _difficultyManager;
  np::Ref<PlayerEyes> _eyesPlayer;

  // A fatal hit: the death sequence, or in ghost mode only an advert request.
  void KillPlayer();
  // An enemy attack begins: the eye camera flies to the point and sees only enemies.
  void EnemyAttackPlayer(np::GameObject* lookAtEnemy);
  // The underground portal: moves the player, changes the wake-up and the respawn place.
  void SetNewPlayerLocation(np::GameObject* portingPoint, IDreamChanger* dreamChanger,
                            np::GameObject* newPlayerSpawnPoint);

  DayCycle* DaysManager() const { return _daysManager.Get(); }
  nightpaw::DifficultyManager* DifficultyManager() const { return _difficultyManager.Get(); }
  nightpaw::LivePlayer* LivePlayer() const { return _livePlayer.Get(); }
  nightpaw::DreamPlayer* DreamPlayer() const { return _dreamPlayer.Get(); }
  nightpaw::DreamPlayer* GetDream() const { return _dreamPlayer.Get(); }
  FPSControllerPlayer* GetFPSControllerPlayer();
  NervousSystemPlayer* GetNervousSystemPlayer();
  np::Camera* EyeCamera() const { return _cameraEye.Get(); }

  bool IsSleeping() const { return _playerIsSleep; }
  bool IsEnemyAttackState() const { return _isEnemyAttackState; }

 protected:
  void Awake() override;

 private:
  void OnStartNewDayAnimation();
  void OnStartSleepAnimation();
  void ActivateGame();
  void SleepPlayer();
  void ChooseActionForPlayer();
  np::Routine TeleportRoutine(np::Ref<np::GameObject> portingPoint, std::string wakeUpTrigger,
                              np::Ref<np::GameObject> spawnPoint);

  uint32_t _cameraEyeMask = 0xFFFFFFFFu;
  np::Ref<np::Camera> _cameraEye;
  np::Ref<FPSControllerPlayer> _fps;
  np::Ref<nightpaw::LivePlayer> _livePlayer;
  np::Ref<NervousSystemPlayer> _nervousSystemPlayer;
  np::Ref<BedCutSceneAnimations> _currentBedScene;  // the bed scene whose end we wait for
  bool _playerIsSleep = false;
  bool _isEnemyAttackState = false;
  double _totalTime = 0;
};

template <class T>
T* Player::TryGetPlayerComponent() {
  BrainPlayer* brain = GetBrainPlayer();
  return brain ? brain->GetComponent<T>() : nullptr;
}

}  // namespace nightpaw
