/*
 * Moves voices forward by arithmetic alone, without a sound device, and lets a second class log
 * what became of them. Voices sit in one vector in starting order; Advance shifts their positions
 * and removes those that finish, while Stop removes one at once. Both routes report through
 * OnEnded, which the recording class uses to complete the log entry its Start opened. An ended
 * voice leaves the vector, so its id then reads as not playing, at position 0.
 */
#include "engine/audio/audio_backend.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/world.hpp"

namespace np {

const ClockAudioBackend::ClockVoice* ClockAudioBackend::Find(VoiceId voice) const {
  for (const auto& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

ClockAudioBackend::ClockVoice* ClockAudioBackend::Find(VoiceId voice) {
  return const_cast<ClockVoice*>(static_cast<const ClockAudioBackend*>(this)->Find(voice));
}

VoiceId ClockAudioBackend::Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, const std::string&,
                                 bool) {
  if (!clip) return 0;
  ClockVoice v;
  v.id = next_++;
  v.clip = clip;
  v.params = params;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void ClockAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
  if (ClockVoice* v = Find(voice)) v->params = params;
}

void ClockAudioBackend::Stop(VoiceId voice) {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].id == voice) {
      // Advance reports a voice as it marks it ended, so one already marked is not reported a
      // second time here.
      const bool wasPlaying = !voices_[i].ended;
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
      if (wasPlaying) OnEnded(voice, true);
      return;
    }
}

void ClockAudioBackend::SetPaused(VoiceId voice, bool paused) {
  if (ClockVoice* v = Find(voice)) v->paused = paused;
}

bool ClockAudioBackend::IsPlaying(VoiceId voice) const {
  const ClockVoice* v = Find(voice);
  return v && !v->ended;
}

float ClockAudioBackend::Time(VoiceId voice) const {
  const ClockVoice* v = Find(voice);
  return v ? static_cast<float>(v->position) : 0.0f;
}

void ClockAudioBackend::Advance(float dt) {
  for (auto& v : voices_) {
    if (v.ended || v.paused) continue;
    const double length = v.clip->length();
    // A negative pitch counts as 0 and holds the voice still instead of running it backwards.
    v.position += static_cast<double>(dt) * std::max(0.0f, v.params.pitch);
    // The remainder keeps the overshoot of a loop: a 2 s clip at 1.9 s that moves 0.3 s lands on
    // 0.2 s. A looping clip of length 0 takes the other branch and ends, since fmod by 0 gives
    // NaN.
    if (v.params.loop && length > 0) {
      v.position = std::fmod(v.position, length);
    } else if (v.position >= length - 1e-9) {
      v.position = length;
      v.ended = true;
      OnEnded(v.id, false);
    }
  }
  // Removal waits until the loop is over, because erasing inside it would invalidate its
  // iterators. For the same reason OnEnded must not start or stop voices when called from there.
  std::erase_if(voices_, [](const ClockVoice& v) { return v.ended; });
}

VoiceId RecordingAudioBackend::Start(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params,
                                     const std::string& sourceName, bool oneShot) {
  const VoiceId id = ClockAudioBackend::Start(clip, params, sourceName, oneShot);
  if (!id) return 0;
  PlayedSound p;
  p.clip = clip->name();
  p.source = sourceName;
  p.oneShot = oneShot;
  p.loop = params.loop;
  p.gain = params.gain;
  p.pitch = params.pitch;
  if (World* w = World::TryCurrent()) {
    p.startTime = w->time().time;
    p.startFrame = w->time().frameCount;
  }
  // The size before the push is the index of the entry about to be added.
  index_.emplace_back(id, played_.size());
  played_.push_back(std::move(p));
  return id;
}

void RecordingAudioBackend::Update(VoiceId voice, const VoiceParams& params) { ClockAudioBackend::Update(voice, params); }

void RecordingAudioBackend::OnEnded(VoiceId voice, bool stopped) {
  // Clear empties the index too, so a voice that outlives it finds no entry and leaves the new log
  // alone.
  for (size_t i = 0; i < index_.size(); ++i)
    if (index_[i].first == voice) {
      if (index_[i].second < played_.size()) {
        PlayedSound& p = played_[index_[i].second];
        if (World* w = World::TryCurrent()) p.endTime = w->time().time;
        p.stopped = stopped;
      }
      index_.erase(index_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

int RecordingAudioBackend::CountStarts(const std::string& clip) const {
  int n = 0;
  for (const auto& p : played_) n += p.clip == clip;
  return n;
}

bool RecordingAudioBackend::IsClipPlaying(const std::string& clip) const {
  for (const auto& v : voices_)
    if (!v.ended && v.clip->name() == clip) return true;
  return false;
}

float RecordingAudioBackend::CurrentGain(const std::string& clip) const {
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it)
    if (!it->ended && it->clip->name() == clip) return it->params.gain;
  return 0;
}

float RecordingAudioBackend::CurrentGainHF(const std::string& clip) const {
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it)
    if (!it->ended && it->clip->name() == clip) return it->params.gainHF;
  return 0;
}

float RecordingAudioBackend::MixLevel(double seconds) const {
  double sum = 0;
  for (const auto& v : voices_) {
    if (v.ended || v.paused || !v.clip || v.clip->frames() == 0) continue;
    const auto& s = v.clip->samples();
    const size_t channels = static_cast<size_t>(std::max(1, v.clip->channels()));
    const size_t frames = v.clip->frames();
    const auto from = static_cast<size_t>(v.position * v.clip->frequency());
    // Pitch stretches the part of the clip that is read: 0.5 s at 48000 Hz and pitch 2 covers
    // 48000 frames.
    const auto count = std::max<size_t>(1, static_cast<size_t>(seconds * v.clip->frequency() * std::max(0.0f, v.params.pitch)));
    double squares = 0;
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
      size_t f = from + i;
      if (f >= frames) {
        if (!v.params.loop) break;
        f %= frames;
      }
      const double x = s[f * channels] / 32768.0;
      squares += x * x;
      ++n;
    }
    // Dividing by count rather than n makes the time after a clip's end count as silence.
    if (n) sum += (squares / static_cast<double>(count)) * v.params.gain * v.params.gain;
  }
  return static_cast<float>(std::sqrt(sum));
}

}  // namespace np
