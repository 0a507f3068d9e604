// The OpenAL Soft device. One device and context serve the whole process (tests create many
// worlds); each world's backend owns its own sources. Clips upload into buffers on first play.
// With the EFX extension every voice has a low-pass direct filter (closed doors) and a send to
// one reverb slot that takes the preset of the room the listener is in.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <type_traits>
#include <unordered_map>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"

namespace np {
namespace {

// Owns the process's device and context, opened by the first Get() and closed at exit. context_
// stays null when opening fails, which is what ok() tests. efx.ok is a separate answer, because a
// device can play sound without the effects extension.
class Device {
 public:
  static Device& Get() {
    static Device d;
    return d;
  }
  bool ok() const { return context_ != nullptr; }
  // Reads a static flag without going through Get(), so it can be asked after the Device is
  // destroyed and does not open one.
  static bool alive() { return alive_; }

  ~Device() {
    // Cleared first, so that a clip freed later during exit makes no AL call in ReleaseBuffer.
    alive_ = false;
    if (context_) {
      // A context must not be current when it is destroyed, and a device closes only once its
      // contexts are gone.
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
    // Each voice keeps mixing state for each of its sends: one send reaches the one reverb slot.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      Log::Warning("The sound device could not start: sound is off");
      // The context may exist even though it could not be made current, so both are undone here.
      // The nulls make ok() false and keep the destructor from closing them again.
      if (context_) alcDestroyContext(context_);
      context_ = nullptr;
      alcCloseDevice(device_);
      device_ = nullptr;
      return;
    }
    // The sound system attenuates and places voices relative to the listener itself.
    alDistanceModel(AL_NONE);
    alive_ = true;
    // Runs after alcMakeContextCurrent because alGetProcAddress works on the current context.
    LoadEfx();
  }

  void LoadEfx() {
    if (!alcIsExtensionPresent(device_, "ALC_EXT_EFX")) {
      Log::Warning("The sound device has no EFX: rooms have no reverb and doors do not muffle");
      return;
    }
    auto load = [](auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(alGetProcAddress(name)); };
    load(efx.GenEffects, "alGenEffects");
    load(efx.DeleteEffects, "alDeleteEffects");
    load(efx.Effecti, "alEffecti");
    load(efx.Effectf, "alEffectf");
    load(efx.Effectfv, "alEffectfv");
    load(efx.GenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots");
    load(efx.DeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots");
    load(efx.AuxiliaryEffectSloti, "alAuxiliaryEffectSloti");
    load(efx.GenFilters, "alGenFilters");
    load(efx.DeleteFilters, "alDeleteFilters");
    load(efx.Filteri, "alFilteri");
    load(efx.Filterf, "alFilterf");
    // One missing entry point turns the whole set off, so code that has checked ok can call these
    // pointers without testing them one by one.
    efx.ok = efx.GenEffects && efx.DeleteEffects && efx.Effecti && efx.Effectf && efx.Effectfv && efx.GenAuxiliaryEffectSlots &&
             efx.DeleteAuxiliaryEffectSlots && efx.AuxiliaryEffectSloti && efx.GenFilters && efx.DeleteFilters && efx.Filteri &&
             efx.Filterf;
  }

 public:
  struct Efx {
    bool ok = false;
    LPALGENEFFECTS GenEffects = nullptr;
    LPALDELETEEFFECTS DeleteEffects = nullptr;
    LPALEFFECTI Effecti = nullptr;
    LPALEFFECTF Effectf = nullptr;
    LPALEFFECTFV Effectfv = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS GenAuxiliaryEffectSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS DeleteAuxiliaryEffectSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI AuxiliaryEffectSloti = nullptr;
    LPALGENFILTERS GenFilters = nullptr;
    LPALDELETEFILTERS DeleteFilters = nullptr;
    LPALFILTERI Filteri = nullptr;
    LPALFILTERF Filterf = nullptr;
  } efx;

 private:
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  static inline bool alive_ = false;
};

// BufferOf hands this to the clip together with its buffer. A clip may outlive the Device at exit;
// the buffer has then already gone with the device.
void ReleaseBuffer(uint32_t buffer) {
  if (!Device::alive()) return;
  ALuint b = buffer;
  alDeleteBuffers(1, &b);
}

// SetReverb deals with None before calling this, so the small wooden room at the end serves Room.
EFXEAXREVERBPROPERTIES PresetProperties(ReverbPreset preset) {
  switch (preset) {
    case ReverbPreset::Bathroom: return EFX_REVERB_PRESET_BATHROOM;
    case ReverbPreset::Bedroom: return EFX_REVERB_PRESET_LIVINGROOM;  // carpet and soft furnishing: short and dull
    case ReverbPreset::LivingRoom: return EFX_REVERB_PRESET_WOODEN_MEDIUMROOM;
    case ReverbPreset::Hallway: return EFX_REVERB_PRESET_WOODEN_SHORTPASSAGE;
    case ReverbPreset::Stairwell: return EFX_REVERB_PRESET_STONECORRIDOR;
    case ReverbPreset::Cellar: return EFX_REVERB_PRESET_STONEROOM;
    case ReverbPreset::Attic: return EFX_REVERB_PRESET_WOODEN_LARGEROOM;
    case ReverbPreset::Room:
    case ReverbPreset::None: break;
  }
  return EFX_REVERB_PRESET_WOODEN_SMALLROOM;
}

// One world's voices on the shared device. A source is either in voices_ with its clip or in free_
// awaiting reuse, and its filter stays with it in both. Ids count up from 1 and are not reused, so
// the id of a stopped voice finds nothing.
class OpenALBackend final : public AudioBackend {
 public:
  OpenALBackend() {
    const auto& e = Device::Get().efx;
    if (!e.ok) return;
    // Reading the error also clears it, so the check below speaks for these two calls and not for
    // an earlier one.
    alGetError();
    e.GenAuxiliaryEffectSlots(1, &slot_);
    e.GenEffects(1, &effect_);
    if (alGetError() != AL_NO_ERROR) {
      Log::Warning("The sound device could not make a reverb: rooms have no reverb");
      // With slot_ at 0, SetReverb and Apply leave the reverb out while the low-pass filters still
      // work.
      slot_ = effect_ = 0;
    }
  }
  ~OpenALBackend() override {
    const auto& e = Device::Get().efx;
    // Sources go first: AL refuses to delete an effect slot that a source still sends to, or a
    // buffer still attached to one. The clips in voices_ are let go after this body, when no
    // source holds their buffers.
    for (auto& v : voices_) alDeleteSources(1, &v.source);
    for (ALuint s : free_) alDeleteSources(1, &s);
    if (e.ok) {
      for (auto& [source, filter] : filters_) e.DeleteFilters(1, &filter);
      if (slot_) e.DeleteAuxiliaryEffectSlots(1, &slot_);
      if (effect_) e.DeleteEffects(1, &effect_);
    }
  }

  void SetReverb(ReverbPreset preset) override {
    reverb_ = preset;
    const auto& e = Device::Get().efx;
    if (!e.ok || !slot_) return;
    if (preset == ReverbPreset::None) {
      e.AuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
      return;
    }
    const EFXEAXREVERBPROPERTIES r = PresetProperties(preset);
    // The type comes first because it decides which parameters the effect accepts.
    e.Effecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    e.Effectf(effect_, AL_EAXREVERB_DENSITY, r.flDensity);
    e.Effectf(effect_, AL_EAXREVERB_DIFFUSION, r.flDiffusion);
    e.Effectf(effect_, AL_EAXREVERB_GAIN, r.flGain);
    e.Effectf(effect_, AL_EAXREVERB_GAINHF, r.flGainHF);
    e.Effectf(effect_, AL_EAXREVERB_GAINLF, r.flGainLF);
    e.Effectf(effect_, AL_EAXREVERB_DECAY_TIME, r.flDecayTime);
    e.Effectf(effect_, AL_EAXREVERB_DECAY_HFRATIO, r.flDecayHFRatio);
    e.Effectf(effect_, AL_EAXREVERB_DECAY_LFRATIO, r.flDecayLFRatio);
    e.Effectf(effect_, AL_EAXREVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
    e.Effectf(effect_, AL_EAXREVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
    e.Effectfv(effect_, AL_EAXREVERB_REFLECTIONS_PAN, r.flReflectionsPan);
    e.Effectf(effect_, AL_EAXREVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
    e.Effectf(effect_, AL_EAXREVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
    e.Effectfv(effect_, AL_EAXREVERB_LATE_REVERB_PAN, r.flLateReverbPan);
    e.Effectf(effect_, AL_EAXREVERB_ECHO_TIME, r.flEchoTime);
    e.Effectf(effect_, AL_EAXREVERB_ECHO_DEPTH, r.flEchoDepth);
    e.Effectf(effect_, AL_EAXREVERB_MODULATION_TIME, r.flModulationTime);
    e.Effectf(effect_, AL_EAXREVERB_MODULATION_DEPTH, r.flModulationDepth);
    e.Effectf(effect_, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
    e.Effectf(effect_, AL_EAXREVERB_HFREFERENCE, r.flHFReference);
    e.Effectf(effect_, AL_EAXREVERB_LFREFERENCE, r.flLFReference);
    e.Effectf(effect_, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
    e.Effecti(effect_, AL_EAXREVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
    // The slot copies the effect's parameters at this call, so the values set above are not heard
    // until it runs. It has to stay last.
    e.AuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
  }

  // Returns 0 when there is no voice: a null or empty clip, a failed upload or no source left.
  // Stopped sources are reused before new ones are made, so their number grows only to the most
  // voices held at once.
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
    // The position in VoiceParams is already relative to the listener, so AL must not subtract a
    // listener position of its own.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Set before playing, so that the first samples mixed already have the right gain, place and
    // filter.
    Apply(source, params);
    alSourcePlay(source);
    voices_.push_back({next_, source, clip});
    return next_++;
  }

  void Update(VoiceId voice, const VoiceParams& params) override {
    if (auto* v = Find(voice)) Apply(v->source, params);
  }

  // A sound that ends by itself keeps its source and clip in voices_ until this is called for its
  // id. An unknown id does nothing.
  void Stop(VoiceId voice) override {
    for (size_t i = 0; i < voices_.size(); ++i)
      if (voices_[i].id == voice) {
        alSourceStop(voices_[i].source);
        // The source must be stopped before its buffer can change. Detaching comes before the
        // erase, which may drop the last reference to the clip, and AL does not delete an attached
        // buffer.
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
    // The state tests matter because alSourcePlay on a playing or finished source starts it from
    // the beginning. Only a paused one resumes where it was.
    if (paused && state == AL_PLAYING) alSourcePause(v->source);
    if (!paused && state == AL_PAUSED) alSourcePlay(v->source);
  }

  bool IsPlaying(VoiceId voice) const override {
    auto* v = Find(voice);
    if (!v) return false;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A paused voice counts as playing, so a held sound is not taken for a finished one.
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
    // A handle of 0 means not uploaded yet. Later plays share the buffer, from other worlds'
    // backends too, since buffers belong to the one device.
    if (clip.backendHandle()) return clip.backendHandle();
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    const auto& s = clip.samples();
    // The size is in bytes over both channels: one second of stereo at 44100 Hz is 88200 values,
    // or 176400 bytes.
    alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                 static_cast<ALsizei>(s.size() * sizeof(int16_t)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
      Log::Error("Sound \"", clip.name(), "\" could not be given to the sound device");
      if (b) alDeleteBuffers(1, &b);
      return 0;
    }
    // Reached only after a good upload. A failed one keeps the samples and a handle of 0, so the
    // next play tries again.
    clip.SetBackendHandle(b, &ReleaseBuffer);
    clip.ReleaseSamples();  // the device holds them now
    return b;
  }

  void Apply(ALuint source, const VoiceParams& p) {
    const auto& e = Device::Get().efx;
    if (e.ok) {
      // The lookup inserts 0 for a new source, and GenFilters then writes the name straight into
      // the map. A reused source finds its old filter.
      ALuint& filter = filters_[source];
      if (!filter) {
        e.GenFilters(1, &filter);
        e.Filteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
      }
      // Loudness goes through AL_GAIN, which also scales the reverb send, so the filter cuts only
      // the highs of the direct path.
      e.Filterf(filter, AL_LOWPASS_GAIN, 1.0f);
      e.Filterf(filter, AL_LOWPASS_GAINHF, std::clamp(p.gainHF, 0.0f, 1.0f));
      // AL copies the filter's values when it is attached, so it is attached again after every
      // change.
      alSourcei(source, AL_DIRECT_FILTER, static_cast<ALint>(filter));
      // The send re-reads the slot's effect, so a new room's reverb reaches voices already playing.
      if (slot_) alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot_), 0, AL_FILTER_NULL);
    }
    alSourcef(source, AL_GAIN, p.gain);
    // A pitch of 0 becomes 0.01, and 5 becomes 4, two octaves up.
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
  std::unordered_map<ALuint, ALuint> filters_;  // each source's low-pass
  ALuint slot_ = 0;
  ALuint effect_ = 0;
  VoiceId next_ = 1;
  bool warnedVoices_ = false;
};

}  // namespace

// The first call opens the device. A failure is kept in the static Device, so later worlds get the
// silent clock without another try.
std::unique_ptr<AudioBackend> CreateDeviceBackend() {
  if (!Device::Get().ok()) return std::make_unique<ClockAudioBackend>();
  return std::make_unique<OpenALBackend>();
}

}  // namespace np
