// The per-scene hub: the scene controller, the difficulty provider, the shop flags and the shared
// sound source for one-shot sounds. Also the one-shot hand-over of that hub to a spawned item.
#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace nightpaw {

class GameSceneController;
class DifficultyManager;
class InAppShopManager;

class GameController : public np::Component {
 public:
  nightpaw::DifficultyManager* DifficultyManager() const { return _difficultyManager.Get(); }
  nightpaw::InAppShopManager* InAppShopManager() const { return _inAppShopManager.Get(); }
  GameSceneController* GetGameSceneController() const { return _gameSceneController.Get(); }
  // The shared sound source (the one on this object when none is configured); none without one.
  np::AudioSource* GetAudio();
  // Plays the interface click once on the shared source.
  void PlayUIClick();

  np::Ref<GameSceneController> _gameSceneController;
  np::Ref<nightpaw::DifficultyManager> _difficultyManager;
  np::Ref<nightpaw::InAppShopManager> _inAppShopManager;
  np::AssetRef<np::AudioClip> _audioClipClick;
  np::Ref<np::AudioSource> _audioSource;
};

// Scene data handed to an item that asks for it.
struct PackData {
  np::Ref<nightpaw::GameController> _gameController;
  nightpaw::GameController* GameController() const { return _gameController.Get(); }
};

// Implemented by items that want the scene's PackData.
class IRequsterData {
 public:
  virtual ~IRequsterData() = default;
  virtual void SetData(const PackData& data) = 0;
};

}  // namespace nightpaw
