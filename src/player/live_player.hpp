// Lives, death and respawn: the lives counter, the respawn place, the death camera with its blood
// overlay, the blood left at the bed after the first death, and the lives display.
#pragma once
#include <memory>

#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "player/brain_player.hpp"

namespace np {
class Animator;
class AudioClip;
class Text;
}  // namespace np

namespace nightpaw {

class SceneController;

class LivePlayer : public Player {
 public:
  np::Event<int> ChangeLive;    // the number of lives left changed
  np::Event<bool> ChangeAlive;  // alive state changed

  int _liveCount = 3;  // lives of a full run; the difficulty profile replaces it

  bool IsAlivePlayer() const { return _isAlive; }
  int CurrentLiveCount() const { return _currentLiveCount; }
  // Ghost mode, or a life left.
  bool CanRespawn() const;
  // Gives back one life; false (and no change) at full lives or in ghost mode.
  bool TryTreatPlayer();
  void ChangeIsAlive(bool state);

  void PlayerAwake() override;
  void SetDifficultyParams(const DifficultyScriptableObj& mode) override;
  void OnPlayerReload() override;

 private:
  void OnPlayerDied();

  bool _isAlive = true;
  int _currentLiveCount = 3;
};

class RespawnerPlayer : public Player {
 public:
  // Where the player is put after a death and when going to bed.
  np::Ref<np::GameObject> _respawnPosition;

  void SetNewRespawnPoint(np::GameObject* point) { _respawnPosition = point; }
  np::GameObject* RespawnPosition() const { return _respawnPosition.Get(); }

  void OnPlayerReload() override;
  void ActionSleepTimePlayer() override;

 private:
  void Respawn();
  void OnGameOverUnsubscribe();
  void MoveToRespawnPlace();

  bool _isSignedEventOnReloadPlayer = false;
};

// The death camera: it tumbles as its body falls, plays the death sounds, then its animation;
// the animation's last key frame calls EndAnimation().
class DiedCamera : public np::Component {
 public:
  np::Event<> EndDiedShow;

  np::AssetRef<np::AudioClip> _audioClip;
  float _delayAnimation = 0.5f;

  void EndAnimation();

 protected:
  void Awake() override;
  void Start() override;

 private:
  np::Routine ShowDeath();

  np::Ref<np::Animator> _animator;
  np::Ref<np::AudioSource> _audioSource;
  bool _ended = false;
};

// Blood sliding into view on the death camera.
class BloodDeadCam : public np::Component {
 public:
  float _targetYPosition = 0.05f;
  float _speed = 0.07f;

 protected:
  void Start() override;

 private:
  np::Routine Slide();
  np::Vec3 _startPosition{0};
  np::Vec3 _targetPosition{0};
};

// Leaves blood at the bed on the first death of the scene.
class BloodSpawner : public np::Component {
 public:
  np::TemplateRef _bloodTemplate;
  np::Ref<np::GameObject> _spawnPointAndParent;
  np::Ref<BrainPlayer> _brainPlayer;

 protected:
  void Awake() override;

 private:
  void OnPlayerDied();
};

// Marks the blood template.
class BloodAtBed : public np::Component {};

class LivesUI : public np::Component {
 public:
  np::Ref<np::Text> _countLiveDisplay;
  np::Ref<LivePlayer> _livePlayer;
  np::Ref<SceneController> _sceneController;

 protected:
  void Awake() override;

 private:
  void OnChangeLive(int count);
  void OnBeforeCloseScene();
};

}  // namespace nightpaw
