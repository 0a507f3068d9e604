/*
 * Connects sound components to a backend: a source asks for a voice, and the system boils volume,
 * mute, group, distance and closed doors down to the parameters the backend takes. AfterLateUpdate
 * repeats this for the live voices, and its order matters: the listener's pose comes first, then
 * the clock, reverb and occlusion, and last the parameters that use them. A source remembers just
 * the voice of its clip; one-shots are found through voices_. A voice can be held by its source or
 * by the whole system, and runs when neither holds it.
 */
#include "engine/audio/audio_system.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/registry.hpp"

namespace np {

// Holds the settings alone; voice_, paused_ and occluded_ are run-time state and stay out.
NP_REGISTER(AudioSource, Component) {
  type.Field("_clip", &AudioSource::_clip)
      .Field("_volume", &AudioSource::_volume)
      .Field("_pitch", &AudioSource::_pitch)
      .Field("_loop", &AudioSource::_loop)
      .Field("_playOnAwake", &AudioSource::_playOnAwake)
      .Field("_mute", &AudioSource::_mute)
      .Field("_spatialBlend", &AudioSource::_spatialBlend)
      .Field("_minDistance", &AudioSource::_minDistance)
      .Field("_maxDistance", &AudioSource::_maxDistance)
      .Field("_group", &AudioSource::_group);
}

NP_REGISTER(AudioListener, Component) {}


// ---- AudioSystem ---------------------------------------------------------------------------

AudioSystem::AudioSystem(World& world) : world_(world), backend_(CreateDeviceBackend()) {}

AudioSystem::~AudioSystem() {
  for (auto& v : voices_) backend_->Stop(v.id);
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
  // The old backend has to stop its voices before it is replaced, and the sources must forget
  // their ids, which could otherwise match unrelated voices of the new one.
  for (auto& v : voices_) backend_->Stop(v.id);
  voices_.clear();
  for (AudioSource* s : world_.FindComponents<AudioSource>(true)) s->voice_ = 0;
  backend_ = backend ? std::move(backend) : std::make_unique<ClockAudioBackend>();
}

RecordingAudioBackend& AudioSystem::UseRecordingBackend() {
  auto rec = std::make_unique<RecordingAudioBackend>();
  // Taken before the move; the object stays where it is, so the reference holds until the backend
  // is replaced again.
  RecordingAudioBackend& ref = *rec;
  UseBackend(std::move(rec));
  return ref;
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
  groupVolumes_[static_cast<size_t>(group)] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::ApplyPause(Voice& v) { backend_->SetPaused(v.id, v.sourcePaused || IsPaused()); }

void AudioSystem::SetPaused(AudioPauseReason reason, bool paused) {
  // Each reason has its own bit, so lifting one leaves the others in force: with reasons 0 and 2
  // set the value is 5, and clearing reason 0 leaves 4.
  const unsigned bit = 1u << static_cast<unsigned>(reason);
  const bool was = IsPaused();
  pauseReasons_ = paused ? (pauseReasons_ | bit) : (pauseReasons_ & ~bit);
  if (was != IsPaused())
    for (auto& v : voices_) ApplyPause(v);
}

VoiceParams AudioSystem::ParamsFor(const AudioSource& source, float volumeScale) const {
  VoiceParams p;
  p.pitch = source._pitch;
  p.loop = source._loop;
  float gain = source._mute ? 0.0f : source._volume * volumeScale;
  gain *= groupVolumes_[static_cast<size_t>(source._group)] * listenerVolume_;
  const float blend = std::clamp(source._spatialBlend, 0.0f, 1.0f);
  if (blend > 0) {
    // Undoing the listener's rotation turns the world offset into the listener's own axes, which
    // panning needs.
    const Vec3 rel = glm::inverse(listenerRotation_) * (source.transform().position() - listenerPosition_);
    const float d = glm::length(rel);
    const float minD = std::max(source._minDistance, 0.01f);
    // With a minimum of 1 and a distance of 4 the attenuation is 0.25; a blend of 0.5 then scales
    // the gain by 0.5 + 0.5 × 0.25 = 0.625. The floor on minD keeps the division away from 0.
    float attenuation = d >= source._maxDistance ? 0.0f : minD / std::max(d, minD);
    gain *= 1.0f - blend + blend * attenuation;
    p.position = rel * blend;
  }
  if (blend > 0 && source.occluded_) {
    gain *= kOccludedGain;
    p.gainHF = kOccludedGainHF;
  }
  p.gain = std::max(gain, 0.0f);
  return p;
}

VoiceId AudioSystem::StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot) {
  VoiceParams p = ParamsFor(source, volumeScale);
  // The source may be set to loop for its clip, but a one-shot that looped would not end by
  // itself. The refresh in AfterLateUpdate has to repeat this.
  if (oneShot) p.loop = false;
  const VoiceId id = backend_->Start(clip, p, source.gameObject().name(), oneShot);
  if (!id) return 0;
  Voice v;
  v.id = id;
  v.source = &source;
  // source reads as null once the component is gone, while owner is a plain address used just for
  // comparing.
  v.owner = &source;
  v.volumeScale = volumeScale;
  v.oneShot = oneShot;
  voices_.push_back(v);
  // A voice started during a system pause has to be held at once, since SetPaused touches voices
  // only when the overall state changes.
  if (IsPaused()) ApplyPause(voices_.back());
  return id;
}

void AudioSystem::StopVoicesOf(const AudioSource& source, bool oneShotsToo) {
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.owner != &source || (v.oneShot && !oneShotsToo)) return false;
    backend_->Stop(v.id);
    return true;
  });
}

void AudioSystem::PauseVoicesOf(const AudioSource& source, bool paused) {
  for (auto& v : voices_)
    if (v.owner == &source) {
      v.sourcePaused = paused;
      ApplyPause(v);
    }
}

bool AudioSystem::AnyPlaying(const AudioSource& source) const {
  // Looks at the source's own pause and not at the system's.
  for (const auto& v : voices_)
    if (v.owner == &source && !v.sourcePaused && backend_->IsPlaying(v.id)) return true;
  return false;
}

void AudioSystem::AddListener(AudioListener& l) {
  // Removing first avoids duplicates and moves the listener to the back of the list, the place
  // that is heard from. When it is removed, the one added before it takes over.
  RemoveListener(l);
  listeners_.emplace_back(&l);
}

void AudioSystem::RemoveListener(AudioListener& l) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.Get() == &l; });
}

void AudioSystem::AfterLateUpdate() {
  std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
  // Without a listener the last known pose stays in use.
  if (!listeners_.empty()) {
    const Transform& t = listeners_.back()->transform();
    listenerPosition_ = t.position();
    listenerRotation_ = t.rotation();
  }
  // Unscaled time lets sounds run at normal speed while game time is slowed or stopped.
  if (!IsPaused()) backend_->Advance(world_.time().unscaledDeltaTime);
  UpdateReverb();
  UpdateOcclusion();
  std::erase_if(voices_, [&](Voice& v) {
    AudioSource* s = v.source.Get();
    if (!s || !backend_->IsPlaying(v.id)) {
      backend_->Stop(v.id);
      // The ids are compared because the voice that ended may be a one-shot, which must not make
      // the source forget its clip's voice.
      if (s && s->voice_ == v.id) s->voice_ = 0;
      return true;
    }
    // Computed afresh each frame, so setters such as SetVolume need only write their field.
    VoiceParams p = ParamsFor(*s, v.volumeScale);
    if (v.oneShot) p.loop = false;
    backend_->Update(v.id, p);
    return false;
  });
}

void AudioSystem::UpdateReverb() {
  std::erase_if(zones_, [](const Ref<ReverbZone>& z) { return !z; });
  const ReverbZone* best = nullptr;
  for (const auto& z : zones_)
    if (z->Contains(listenerPosition_) && (!best || z->volume() < best->volume())) best = z.Get();
  const ReverbPreset preset = best ? best->preset() : ReverbPreset::None;
  if (preset != backend_->reverb()) backend_->SetReverb(preset);
}

void AudioSystem::UpdateOcclusion() {
  // A few rays a second are enough: doors open and close slower than that.
  const double now = world_.time().unscaledTime;
  if (now < nextOcclusionCheck_) return;
  // Allows at most five checks a second. A voice started in between uses the source's last result.
  nextOcclusionCheck_ = now + 0.2;
  const uint32_t doors = Layers::IndexOf("Door") >= 0 ? Layers::Mask({"Door"}) : 0;
  for (const auto& v : voices_) {
    AudioSource* s = v.source.Get();
    if (!s) continue;
    bool occluded = false;
    if (s->_spatialBlend > 0 && !listeners_.empty()) {
      const Vec3 to = s->transform().position() - listenerPosition_;
      const float d = glm::length(to);
      // The lower bound also protects the division by d, and beyond the maximum distance the
      // source is silent anyway. With no "Door" layer the mask is 0 and nothing counts as
      // occluded.
      if (doors && d > 0.05f && d < s->_maxDistance) occluded = Physics::Raycast(listenerPosition_, to / d, d, doors);
    }
    s->occluded_ = occluded;
  }
}

// ---- AudioSource ---------------------------------------------------------------------------

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  _clip = {};
  // A clip loaded from a file keeps its path, so that copies of this object load it too.
  if (clip && !Assets::Resolve(clip->name()).empty()) _clip.path = clip->name();
  // Comes last because the name is read before the move. A voice already playing keeps its old
  // clip until the next Play.
  _clip.Set(std::move(clip));
}

void AudioSource::Play() {
  AudioSystem& sys = World::Current().GetSystem<AudioSystem>();
  if (voice_) sys.StopVoicesOf(*this, false);
  voice_ = 0;
  paused_ = false;
  const auto c = clip();
  if (!c) {
    Log::Warning("AudioSource on \"", gameObject().name(), "\" has no clip to play");
    return;
  }
  // Tested after the old voice was stopped, so Play on a disabled source silences its clip without
  // starting it again.
  if (!isActiveAndEnabled()) return;
  voice_ = sys.StartVoice(*this, c, 1, false);
}

void AudioSource::Stop() {
  // Stop also runs from OnDisable and OnDestroy, so it tolerates a world or system that is not
  // there, unlike Play and Pause.
  if (World* w = World::TryCurrent())
    if (auto* sys = w->FindSystem<AudioSystem>()) sys->StopVoicesOf(*this, true);
  voice_ = 0;
  paused_ = false;
}

void AudioSource::Pause() {
  paused_ = true;
  World::Current().GetSystem<AudioSystem>().PauseVoicesOf(*this, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  World::Current().GetSystem<AudioSystem>().PauseVoicesOf(*this, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    Log::Warning("AudioSource on \"", gameObject().name(), "\": PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) return;
  World::Current().GetSystem<AudioSystem>().StartVoice(*this, clip, volumeScale, true);
}

bool AudioSource::isPlaying() const {
  World* w = World::TryCurrent();
  AudioSystem* sys = w ? w->FindSystem<AudioSystem>() : nullptr;
  return sys && !paused_ && sys->AnyPlaying(*this);
}

float AudioSource::time() const {
  World* w = World::TryCurrent();
  AudioSystem* sys = w ? w->FindSystem<AudioSystem>() : nullptr;
  return sys && voice_ ? sys->backend().Time(voice_) : 0.0f;
}

void AudioSource::OnEnable() {
  // Testing the clip first spares a source that has none the warning Play would log.
  if (_playOnAwake && clip()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

// ---- AudioListener -------------------------------------------------------------------------

float AudioListener::volume() { return World::Current().GetSystem<AudioSystem>().listenerVolume(); }

void AudioListener::SetVolume(float volume) { World::Current().GetSystem<AudioSystem>().SetListenerVolume(volume); }

void AudioListener::OnEnable() { World::Current().GetSystem<AudioSystem>().AddListener(*this); }

void AudioListener::OnDisable() {
  if (World* w = World::TryCurrent())
    if (auto* sys = w->FindSystem<AudioSystem>()) sys->RemoveListener(*this);
}

}  // namespace np
