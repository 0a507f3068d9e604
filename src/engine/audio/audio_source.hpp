// Sound sources and the listener, as components.
//
//   auto* audio = GetComponent<AudioSource>();
//   audio->PlayOneShot(_doorOpen.Get());      // overlaps whatever the source is playing
//   audio->SetClip(_chaseMusic.Get()); audio->Play();
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace np {

// Mixer groups, each with its own volume (AudioSystem::SetGroupVolume).
enum class AudioGroup { Effects, Music };

class AudioSource : public Component {
 public:
  AssetRef<AudioClip> _clip;
  float _volume = 1;
  float _pitch = 1;
  bool _loop = false;
  bool _playOnAwake = true;  // plays its clip whenever it becomes enabled and active
  bool _mute = false;
  // 0: 2D (heard the same everywhere); 1: fully 3D (panned and attenuated by distance).
  float _spatialBlend = 0;
  float _minDistance = 1;    // full volume up to here
  float _maxDistance = 25;   // inverse-distance fall-off up to here, silent beyond
  AudioGroup _group = AudioGroup::Effects;

  std::shared_ptr<AudioClip> clip() const { return _clip.Get(); }
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return _volume; }
  void SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }
  float pitch() const { return _pitch; }
  void SetPitch(float pitch) { _pitch = pitch; }
  bool loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  float spatialBlend() const { return _spatialBlend; }
  void SetSpatialBlend(float blend) { _spatialBlend = std::clamp(blend, 0.0f, 1.0f); }
  bool mute() const { return _mute; }
  void SetMute(bool mute) { _mute = mute; }

  // Plays the clip from its start (stopping what the clip was playing; one-shots go on).
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever this source is playing, at volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  // True while the clip or a one-shot of this source is sounding (false while paused).
  bool isPlaying() const;
  // Playback position of the clip in seconds.
  float time() const;
  // Whether a closed door stands between this (3D) source and the listener: it is heard muffled.
  bool occluded() const { return occluded_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  VoiceId voice_ = 0;  // the clip's voice
  bool paused_ = false;
  bool occluded_ = false;
};

// Hears for the player: put one on the active camera.
class AudioListener : public Component {
 public:
  // The master volume of every sound (0..1).
  static float volume();
  static void SetVolume(float volume);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace np

NP_ENUM(np::AudioGroup, Effects, Music)
