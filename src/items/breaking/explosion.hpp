// The bomb, the place it is set at, and what a blast (or a wall broken through) leaves behind:
// flying bricks and dust, a push on the bodies around, a short death zone and an alarm that
// enemies within earshot can answer.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "engine/scene/layers.hpp"
#include "items/core/item_interfaces.hpp"
#include "items/core/pick_up_item.hpp"

namespace nightpaw {

// Placing a bomb does nothing by itself: its place counts down from its placing sound.
class BombItem : public MovedPickUpTaskItem {
 public:
  float GetDelayBeforeExplosion();
};

// The place a bomb is set at: it takes the bomb (a crafted copy of the main bomb) from the hand and
// blows `_additionalDelay` seconds after the bomb's placing sound has ended.
class ExplosionPlaceItem : public TakingAwayItem, public IEffectorUser {
 public:
  float _additionalDelay = 0;
  np::AssetRef<np::AudioClip> _audioClipBoom;

  nightpaw::MovedPickUpTaskItem* GetMovedPickUpTaskItem() override;
  void TakingAwayUseItem() override;
  bool HasExploded() const { return _exploded; }

 private:
  np::Routine CountDown(float seconds);
  bool _exploded = false;
};

// Something that hears a blast: an enemy answers by going to see. The blast calls every listener
// its scene data names, and raises BlastEffects::AlarmRaised for anyone subscribed in code.
class IBlastAlarmListener {
 public:
  virtual ~IBlastAlarmListener() = default;
  // `point` is where the noise came from (the blast's alarm point).
  virtual void HearBlastAlarm(np::Vec3 point) = 0;
};

// What an effect user's EffectorRun leaves at this object's position: the bricks and dust
// templates, an explosion push on every body within `_radius`, a death zone of `_deathZoneRadius`
// for `_deathZoneTime` seconds (none when the radius is 0), and the alarm.
class BlastEffects : public np::Component {
 public:
  np::Event<np::Vec3> AlarmRaised;
  np::Ref<IEffectorUser> _effectorUser;
  np::TemplateRef _bricks;
  np::TemplateRef _dust;
  float _force = 600;
  float _radius = 4;
  float _upwardsModifier = 0.5f;
  float _deathZoneRadius = 0;
  float _deathZoneTime = 1;
  np::LayerMask _pushLayers{np::Layers::kAll};       // what the push looks through (not the walls)
  np::LayerMask _deathZoneLayers{np::Layers::kAll};  // where the player is looked for
  np::Ref<np::GameObject> _alarmPoint;  // where enemies are sent; the blast itself by default
  std::vector<np::Ref<IBlastAlarmListener>> _alarmListeners;
  std::vector<np::Ref<np::GameObject>> _blownAway;  // removed by the blast (the bricked wall)

  // The blast itself (also what EffectorRun calls).
  void RunBlast();
  bool DeathZoneActive() const { return _deathZoneLeft > 0; }
  void Update() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void KillInZone();
  np::GameObject* Prepared(const np::TemplateRef& templ, np::Ref<np::GameObject>& slot);
  // The debris is made (hidden) when the blast is set up, so the blast's own frame only shows it.
  np::Ref<np::GameObject> _preparedBricks;
  np::Ref<np::GameObject> _preparedDust;
  float _deathZoneLeft = 0;
  bool _subscribed = false;
  bool _killed = false;
};

}  // namespace nightpaw
