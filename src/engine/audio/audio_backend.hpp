// What the sound system asks of a device: start, steer and stop voices. The OpenAL device, the
// silent clock used without a sound card, and the recording backend of the tests implement it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.hpp"

namespace np {

class AudioClip;

using VoiceId = uint32_t;  // 0 is "no voice"

// Everything a voice needs, already mixed down by the sound system: the gain includes the
// source's volume, its group's volume, the listener volume and distance attenuation; the
// position is relative to the listener (zero for 2D sounds). gainHF below 1 muffles the voice
// (a low-pass: a closed door between the source and the listener).
struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  Vec3 position{0};
  float gainHF = 1;
};

// The reverb the listener's surroundings give every sound (None: dry).
enum class ReverbPreset { None, Room, Bathroom, Bedroom, LivingRoom, Hallway, Stairwell, Cellar, Attic };

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A voice that plays `clip` from its start; 0 when the device has no voice left.
  virtual VoiceId Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, const std::string& sourceName,
                        bool oneShot) = 0;
  virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  // False once a voice has ended (a non-looping clip reached its end) or was stopped.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Playback position in seconds.
  virtual float Time(VoiceId voice) const = 0;
  // Called once per frame with the unscaled frame time.
  virtual void Advance(float /*dt*/) {}
  // True when nothing can be heard (no sound card).
  virtual bool IsSilent() const { return false; }
  // The reverb every voice is sent through from now on.
  virtual void SetReverb(ReverbPreset preset) { reverb_ = preset; }
  ReverbPreset reverb() const { return reverb_; }

 protected:
  ReverbPreset reverb_ = ReverbPreset::None;
};

// A backend that keeps time for its voices without a device: voices end after their clip's
// length (divided by the pitch) of advanced time. Used when no sound card is present.
class ClockAudioBackend : public AudioBackend {
 public:
  VoiceId Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, const std::string& sourceName,
                bool oneShot) override;
  void Update(VoiceId voice, const VoiceParams& params) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  bool IsPlaying(VoiceId voice) const override;
  float Time(VoiceId voice) const override;
  void Advance(float dt) override;
  bool IsSilent() const override { return true; }

 protected:
  struct ClockVoice {
    VoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    VoiceParams params;
    double position = 0;  // seconds into the clip
    bool paused = false;
    bool ended = false;
  };
  virtual void OnEnded(VoiceId /*voice*/, bool /*stopped*/) {}
  const ClockVoice* Find(VoiceId voice) const;
  ClockVoice* Find(VoiceId voice);
  std::vector<ClockVoice> voices_;
  VoiceId next_ = 1;
};

// What a recording backend saw of one voice.
struct PlayedSound {
  std::string clip;    // the clip's name (its asset path for loaded clips)
  std::string source;  // name of the object whose AudioSource played it
  bool oneShot = false;
  bool loop = false;
  float gain = 1;      // at the start
  float pitch = 1;
  double startTime = 0;  // world time (scaled, seconds)
  uint64_t startFrame = 0;
  double endTime = -1;   // when it ended or was stopped; -1 while playing
  bool stopped = false;  // ended by Stop rather than by reaching its end
};

// Records every voice with the world time and frame it started and ended, for tests.
class RecordingAudioBackend final : public ClockAudioBackend {
 public:
  VoiceId Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, const std::string& sourceName,
                bool oneShot) override;
  void Update(VoiceId voice, const VoiceParams& params) override;

  const std::vector<PlayedSound>& played() const { return played_; }
  // How many times a clip (by name) started.
  int CountStarts(const std::string& clip) const;
  // Whether a voice of the clip is playing now.
  bool IsClipPlaying(const std::string& clip) const;
  // The current gain of the newest playing voice of the clip (0 when none).
  float CurrentGain(const std::string& clip) const;
  // The current high-frequency gain of the newest playing voice of the clip (0 when none).
  float CurrentGainHF(const std::string& clip) const;
  // How loud the mix is over the next `seconds` from where every voice is now: the root of the
  // summed squares of each voice's gain times its clip's RMS over that stretch (0..1 full scale).
  float MixLevel(double seconds) const;
  void Clear() {
    played_.clear();
    index_.clear();
  }

 private:
  void OnEnded(VoiceId voice, bool stopped) override;
  std::vector<PlayedSound> played_;
  std::vector<std::pair<VoiceId, size_t>> index_;  // voice -> entry in played_
};

}  // namespace np
