// The OpenAL Soft device. One device and context serve the whole process (tests create many
// worlds); each world's backend owns its own sources. Clips upload into buffers on first play.
#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"

namespace np {
namespace {

class Device {
 public:
  static Device& Get() {
    static Device d;
    return d;
  }
  bool ok() const { return context_ != nullptr; }
  static bool alive() { return alive_; }

  ~Device() {
    alive_ = false;
    if (context_) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
  }

 private:
  Device() {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
      Log::Warning("No sound device could be opened: sound is off");
      return;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      Log::Warning("The sound device could not start: sound is off");
      if (context_) alcDestroyContext(context_);
      context_ = nullptr;
      alcCloseDevice(device_);
      device_ = nullptr;
      return;
    }
    // The sound system attenuates and places voices relative to the listener itself.
    alDistanceModel(AL_NONE);
    alive_ = true;
  }
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  static inline bool alive_ = false;
};

void ReleaseBuffer(uint32_t buffer) {
  if (!Device::alive()) return;
  ALuint b = buffer;
  alDeleteBuffers(1, &b);
}

class OpenALBackend final : public AudioBackend {
 public:
  ~OpenALBackend() override {
    for (auto& v : voices_) alDeleteSources(1, &v.source);
    for (ALuint s : free_) alDeleteSources(1, &s);
  }

  VoiceId Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, const std::string&, bool) override {
    if (!clip || clip->frames() == 0) return 0;
    const ALuint buffer = BufferOf(*clip);
    if (!buffer) return 0;
    ALuint source = 0;
    if (!free_.empty()) {
      source = free_.back();
      free_.pop_back();
    } else {
      alGetError();
      alGenSources(1, &source);
      if (alGetError() != AL_NO_ERROR) {
        if (!warnedVoices_) Log::Warning("The sound device has no voice left: a sound is dropped");
        warnedVoices_ = true;
        return 0;
      }
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(source, params);
    alSourcePlay(source);
    voices_.push_back({next_, source, clip});
    return next_++;
  }

  void Update(VoiceId voice, const VoiceParams& params) override {
    if (auto* v = Find(voice)) Apply(v->source, params);
  }

  void Stop(VoiceId voice) override {
    for (size_t i = 0; i < voices_.size(); ++i)
      if (voices_[i].id == voice) {
        alSourceStop(voices_[i].source);
        alSourcei(voices_[i].source, AL_BUFFER, 0);
        free_.push_back(voices_[i].source);
        voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  void SetPaused(VoiceId voice, bool paused) override {
    auto* v = Find(voice);
    if (!v) return;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(v->source);
    if (!paused && state == AL_PAUSED) alSourcePlay(v->source);
  }

  bool IsPlaying(VoiceId voice) const override {
    auto* v = Find(voice);
    if (!v) return false;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  float Time(VoiceId voice) const override {
    auto* v = Find(voice);
    if (!v) return 0;
    ALfloat t = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &t);
    return t;
  }

 private:
  struct AlVoice {
    VoiceId id;
    ALuint source;
    std::shared_ptr<AudioClip> clip;  // keeps the buffer alive while it plays
  };

  static ALuint BufferOf(const AudioClip& clip) {
    if (clip.backendHandle()) return clip.backendHandle();
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    const auto& s = clip.samples();
    alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                 static_cast<ALsizei>(s.size() * sizeof(int16_t)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
      Log::Error("Sound \"", clip.name(), "\" could not be given to the sound device");
      if (b) alDeleteBuffers(1, &b);
      return 0;
    }
    clip.SetBackendHandle(b, &ReleaseBuffer);
    return b;
  }

  static void Apply(ALuint source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, p.gain);
    alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.01f, 4.0f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // OpenAL's listener faces -Z with Y up, as our transforms do.
    alSource3f(source, AL_POSITION, p.position.x, p.position.y, p.position.z);
  }

  const AlVoice* Find(VoiceId id) const {
    for (const auto& v : voices_)
      if (v.id == id) return &v;
    return nullptr;
  }
  AlVoice* Find(VoiceId id) { return const_cast<AlVoice*>(static_cast<const OpenALBackend*>(this)->Find(id)); }

  std::vector<AlVoice> voices_;
  std::vector<ALuint> free_;
  VoiceId next_ = 1;
  bool warnedVoices_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateDeviceBackend() {
  if (!Device::Get().ok()) return std::make_unique<ClockAudioBackend>();
  return std::make_unique<OpenALBackend>();
}

}  // namespace np
