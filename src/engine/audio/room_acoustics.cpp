/*
 * Keeps the audio system's list of enabled reverb zones and plays random clips through an
 * AudioSource on the same object. A zone enters the list when enabled and leaves it when disabled.
 * A RandomSoundPlayer counts its wait down by frame time, draws the next wait and then picks a
 * clip.
 */
#include "engine/audio/room_acoustics.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"

namespace np {

NP_REGISTER(ReverbZone, Component) { type.Field("_preset", &ReverbZone::_preset).Field("_size", &ReverbZone::_size); }

NP_REGISTER(RandomSoundPlayer, Component) {
  type.Field("_clips", &RandomSoundPlayer::_clips)
      .Field("_minInterval", &RandomSoundPlayer::_minInterval)
      .Field("_maxInterval", &RandomSoundPlayer::_maxInterval)
      .Field("_volume", &RandomSoundPlayer::_volume);
}

bool ReverbZone::Contains(Vec3 worldPoint) const {
  // Turns the offset into the box's own axes; the object's scale plays no part. With a _size.x of
  // 9, local x may run from -4.5 to 4.5, ends included.
  const Vec3 local = glm::inverse(transform().rotation()) * (worldPoint - transform().position());
  const Vec3 half = glm::abs(_size) * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

void ReverbZone::OnEnable() {
  auto& zones = World::Current().GetSystem<AudioSystem>().zones_;
  // Removing this zone first keeps it from being listed twice, and also clears references to zones
  // that are gone.
  std::erase_if(zones, [&](const Ref<ReverbZone>& z) { return !z || z.Get() == this; });
  zones.emplace_back(this);
}

void ReverbZone::OnDisable() {
  if (World* w = World::TryCurrent())
    if (auto* sys = w->FindSystem<AudioSystem>())
      std::erase_if(sys->zones_, [&](const Ref<ReverbZone>& z) { return !z || z.Get() == this; });
}

void RandomSoundPlayer::Start() {
  if (!GetComponent<AudioSource>())
    Log::Error("RandomSoundPlayer on \"", gameObject().name(), "\" needs an AudioSource on the same object: it stays quiet");
  if (_maxInterval < _minInterval)
    Log::Error("RandomSoundPlayer on \"", gameObject().name(), "\": _maxInterval ", _maxInterval, " is below _minInterval ",
               _minInterval, ": using _minInterval");
  ScheduleNext();
}

void RandomSoundPlayer::ScheduleNext() {
  // Reversed limits of 8 and 5 give a fixed wait of 8 seconds.
  const float lo = std::max(0.1f, _minInterval);
  wait_ = World::Current().random().Range(lo, std::max(lo, _maxInterval));
}

void RandomSoundPlayer::Update() {
  wait_ -= World::Current().time().deltaTime;
  if (wait_ > 0) return;
  // Drawn before the checks below, so a player without source or clips looks again after a full
  // wait, not each frame.
  ScheduleNext();
  auto* source = GetComponent<AudioSource>();
  if (!source || _clips.empty()) return;
  // Never the same sound twice in a row when there is a choice.
  const int count = static_cast<int>(_clips.size());
  int pick = World::Current().random().Range(0, count);
  // With three clips, a repeated 2 becomes 0.
  if (count > 1 && pick == last_) pick = (pick + 1) % count;
  last_ = pick;
  if (auto clip = _clips[static_cast<size_t>(pick)].Get()) source->PlayOneShot(clip, _volume);
}

}  // namespace np
