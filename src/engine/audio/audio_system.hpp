// The sound system of a world: voices of every AudioSource, the listener, group volumes and
// pausing. Gameplay code uses AudioSource; the window and the advert code use SetPaused.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/room_acoustics.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace np {

// Why sound is held; it plays again when no reason is left.
enum class AudioPauseReason { Background, Advert, Menu };

class AudioSystem final : public EngineSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  static AudioSystem& Get() { return World::Current().GetSystem<AudioSystem>(); }

  // Replaces the device (stopping every voice). Tests install a RecordingAudioBackend.
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  RecordingAudioBackend& UseRecordingBackend();
  AudioBackend& backend() { return *backend_; }

  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume) { listenerVolume_ = std::clamp(volume, 0.0f, 1.0f); }
  float groupVolume(AudioGroup group) const { return groupVolumes_[static_cast<size_t>(group)]; }
  void SetGroupVolume(AudioGroup group, float volume);

  // Holds or releases every sound for one reason (the game in the background, an advert).
  void SetPaused(AudioPauseReason reason, bool paused);
  bool IsPaused() const { return pauseReasons_ != 0; }
  bool IsPausedFor(AudioPauseReason reason) const { return pauseReasons_ & (1u << static_cast<unsigned>(reason)); }

  // The gain and listener-relative position a source's voice gets now.
  VoiceParams ParamsFor(const AudioSource& source, float volumeScale) const;

  void AfterLateUpdate() override;

  // Through a closed door a source keeps this much of its gain, and of its highs.
  static constexpr float kOccludedGain = 0.5f;
  static constexpr float kOccludedGainHF = 0.15f;
  int Order() const override { return 100; }

 private:
  friend class AudioSource;
  friend class AudioListener;
  friend class ReverbZone;
  struct Voice {
    VoiceId id = 0;
    Ref<AudioSource> source;
    const AudioSource* owner = nullptr;  // identity only, never dereferenced
    float volumeScale = 1;
    bool oneShot = false;
    bool sourcePaused = false;
  };
  VoiceId StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot);
  void StopVoicesOf(const AudioSource& source, bool oneShotsToo);
  void PauseVoicesOf(const AudioSource& source, bool paused);
  bool AnyPlaying(const AudioSource& source) const;
  void ApplyPause(Voice& v);
  void AddListener(AudioListener& l);
  void RemoveListener(AudioListener& l);
  void UpdateReverb();
  void UpdateOcclusion();

  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  std::vector<Ref<AudioListener>> listeners_;  // the newest enabled one hears
  std::vector<Ref<ReverbZone>> zones_;
  double nextOcclusionCheck_ = 0;
  float listenerVolume_ = 1;
  float groupVolumes_[2] = {1, 1};
  unsigned pauseReasons_ = 0;
  Vec3 listenerPosition_{0};
  Quat listenerRotation_{1, 0, 0, 0};
};

// The device backend for a world: OpenAL Soft, or a silent clock when no device can be opened.
std::unique_ptr<AudioBackend> CreateDeviceBackend();

}  // namespace np
