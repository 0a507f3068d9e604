// How the rooms sound: reverb zones (a box with a reverb preset, applied while the listener is
// inside it; the smallest zone wins where zones overlap) and sounds that play at random
// intervals (the creaks of an old house).
//
//   { "type": "ReverbZone", "_preset": "Bathroom", "_size": [9, 2.8, 3] }
//   { "type": "AudioSource", "_spatialBlend": 1 },
//   { "type": "RandomSoundPlayer", "_clips": ["sounds/house/creak_1.ogg"], "_minInterval": 8, "_maxInterval": 20 }
#pragma once
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace np {

class ReverbZone : public Component {
 public:
  ReverbPreset _preset = ReverbPreset::Room;
  Vec3 _size{4, 3, 4};  // the box, centred on the object, along its axes

  ReverbPreset preset() const { return _preset; }
  bool Contains(Vec3 worldPoint) const;
  float volume() const { return _size.x * _size.y * _size.z; }

  void OnEnable() override;
  void OnDisable() override;
};

class RandomSoundPlayer : public Component {
 public:
  std::vector<AssetRef<AudioClip>> _clips;
  float _minInterval = 10;  // seconds between two sounds, at least
  float _maxInterval = 30;  // and at most
  float _volume = 1;

  void Start() override;
  void Update() override;

 private:
  void ScheduleNext();
  float wait_ = 0;
  int last_ = -1;
};

}  // namespace np

NP_ENUM(np::ReverbPreset, None, Room, Bathroom, Bedroom, LivingRoom, Hallway, Stairwell, Cellar, Attic)
