// The scene's background music, which follows the music-volume setting and switches to the chase
// clip while an enemy chases the player, and the one-shot sound of a trigger or a scripted event.
#pragma once
#include <memory>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "localization/text_key.hpp"
#include "session/trigger_eventer.hpp"

namespace nightpaw {

class CanvasUIGroup;
class GameController;

// An enemy that can chase the player, as the music sees it: it raises EndOfChaseEnemy when the
// chase is over.
class IChaseEnemy {
 public:
  virtual ~IChaseEnemy() = default;
  np::Event<IChaseEnemy&> EndOfChaseEnemy;
};

class MusicController : public np::Component {
 public:
  np::Ref<CanvasUIGroup> _canvasUIGroupWithMusicSetting;  // the group that holds the settings window
  np::AssetRef<np::AudioClip> _chaseMusic;

  // Source volume = the authored volume × MusicVolume ÷ 100.
  void SetVolume();
  void PlayEnemyChaseMusic(IChaseEnemy& enemy);
  bool IsPlayChaseMusic() const { return _isPlayChaseMusic; }
  np::AudioSource* Source() const { return _audioSource.Get(); }
  float FullVolume() const { return _fullVolume; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void EndOfChaseEnemy(IChaseEnemy& enemy);
  np::Routine BackToDefaultMusic();
  np::Ref<np::AudioSource> _audioSource;
  std::shared_ptr<np::AudioClip> _deafaultMusic;
  float _fullVolume = 1;
  float _lenghtChaseMusic = 0;
  bool _isPlayChaseMusic = false;
  bool _waiting = false;
};

// Plays its clip once on the scene's shared sound source, then removes itself.
class FastPlaySound : public np::Component {
 public:
  np::Ref<GameController> _gameController;
  np::Ref<ITriggerEventer> _triggerEventer;  // optional
  np::AssetRef<np::AudioClip> _audioClip;
  TextKey _caption;  // raised when it plays (captions, ui/captions.hpp); may be empty

  void SetGameController(GameController* gameController);
  void Play();
  void Play(std::shared_ptr<np::AudioClip> clip);
  virtual void OnRunAction();
  virtual void Remove();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  np::Ref<np::AudioSource> _audioSource;
  bool _subscribed = false;
};

}  // namespace nightpaw
