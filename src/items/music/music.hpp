// The music player with its cassettes, and the television (from day 3 a scare).
#pragma once
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/pick_up_item.hpp"

namespace np {
class AudioSource;
}

namespace nightpaw {

class DayCycle;

// A cassette: its music, played `_countPlayForClip` times over.
class CassetteItem : public PickUpTaskerItem {
 public:
  np::AssetRef<np::AudioClip> _audioSetCassete;
  int _countPlayForClip = 1;

  std::shared_ptr<np::AudioClip> AudioSetCassete() const { return _audioSetCassete.Get(); }
  float GetLenghtClip() const;
  // Into the player: used, and the hand removes it.
  void Insert();
};

// The music player. Listeners (the pet's music searcher) hear MusicPlay with the playing time when
// the music starts and MusicStop when it ends; it cannot be used while it plays.
class BoomBoxItem : public RequireInteractiveItem {
 public:
  np::Event<float> MusicPlay;
  np::Event<> MusicStop;
  np::AssetRef<np::AudioClip> _audioSetCassete;
  np::AssetRef<np::AudioClip> _audioOn;
  float _clipLenght = 0;

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  bool TryUseItem() override;
  void UseItem() override;
  bool IsPlaying() const { return _playing; }
  std::shared_ptr<np::AudioClip> CurrentMusic() const { return _currentAudioClip; }

 private:
  np::AudioSource* Source();
  CassetteItem* CassetteInHand() const;
  np::Routine PlayMusic();

  np::Ref<np::AudioSource> _audioSource;
  std::shared_ptr<np::AudioClip> _currentAudioClip;
  np::Ref<HandPlayer> _handPlayer;
  bool _playing = false;
};

// The monster that rushes out of the screen, with its two screams.
class CatMonsterInTV : public np::Component {
 public:
  np::AssetRef<np::AudioClip> AudioClipScreamer1;
  np::AssetRef<np::AudioClip> AudioClipScreamer2;
};

// Switching the television on; from day 3 with the screamers on, once, the monster comes out.
class TVInteractiveItem : public InteractiveItem {
 public:
  np::Ref<DayCycle> _daysManager;
  np::Ref<nightpaw::GameController> _gameController;
  np::AssetRef<np::AudioClip> _audioClipOn;
  np::AssetRef<np::AudioClip> _audioClipCatScreamer;
  np::TemplateRef _catMonsterInTVPrefab;
  np::Ref<np::GameObject> _spawnScreamerPoint;
  np::Ref<np::GameObject> _screamerPosition;
  float _speed = 8;
  bool _isShowed = false;

  void UseItem() override;
  bool ScreamerRunning() const { return static_cast<bool>(_catMonsterInTV); }

 private:
  bool ScreamerDue() const;
  np::Routine RunScreamer();
  np::Ref<np::GameObject> _catMonsterInTV;
};

}  // namespace nightpaw
