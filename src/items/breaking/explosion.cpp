/*
 * Times a bomb's explosion and plays out the blast. The place takes the bomb from the hand, waits
 * for its placing sound plus an extra delay, then raises EffectorRun and removes itself.
 * BlastEffects subscribes to that event in Start and prepares hidden debris there. The blast then
 * shows the debris, pushes nearby bodies, opens the death zone and sends out the alarm, while
 * Update keeps the zone going until its time is up.
 */
#include "items/breaking/explosion.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/core/tools.hpp"
#include "player/brain_player.hpp"

namespace nightpaw {

// ---- Bomb and its place --------------------------------------------------------------------

float BombItem::GetDelayBeforeExplosion() {
  // No placing sound means no wait for it, so the countdown is then the place's extra delay alone.
  auto clip = SetPlaceAudio.Get();
  return clip ? clip->length() : 0.0f;
}

// Before the base answers, the wanted item is switched to the copy that the main bomb on the first
// tasker gives. If any step of that search fails, the item set earlier stands. Later taskers are
// not looked at.
nightpaw::MovedPickUpTaskItem* ExplosionPlaceItem::GetMovedPickUpTaskItem() {
  if (!taskers.empty())
    if (TaskAdapter* first = taskers.front().Get())
      if (auto* main = first->GetComponent<MainBombItem>())
        if (auto* copy = dynamic_cast<BombItem*>(main->TryGetSimilarItem())) MovedPickUpTaskItem = copy;
  return TakingAwayItem::GetMovedPickUpTaskItem();
}

void ExplosionPlaceItem::TakingAwayUseItem() {
  auto* bomb = dynamic_cast<BombItem*>(GetMovedPickUpTaskItem());
  // The delay is read before the base call, while the bomb is still to be handed over. A 2 s sound
  // with 1 s extra explodes after 3 s; without a bomb just the extra counts.
  const float delay = bomb ? bomb->GetDelayBeforeExplosion() : 0.0f;
  TakingAwayItem::TakingAwayUseItem();  // the bomb's placing sound plays as the hand lets it go
  StartRoutine(CountDown(delay + _additionalDelay));
}

np::Routine ExplosionPlaceItem::CountDown(float seconds) {
  co_await np::Seconds(seconds);
  // Set before the event, so listeners already find HasExploded true.
  _exploded = true;
  EffectorRun.Raise();
  if (auto* audio = EffectsAudio(); audio && _audioClipBoom.Get()) audio->PlayOneShot(_audioClipBoom.Get());
  // The place disappears at once and is destroyed a second later. Both calls run in the same step,
  // with no wait after the object is switched off.
  gameObject().SetActive(false);
  np::Destroy(&gameObject(), 1.0f);
}

// ---- Blast effects -------------------------------------------------------------------------

np::GameObject* BlastEffects::Prepared(const np::TemplateRef& templ, np::Ref<np::GameObject>& slot) {
  // Fills an empty slot and otherwise returns what is there, so Start can build ahead and RunBlast
  // can call it again as a fallback. Without a template the result is null.
  if (!slot && templ) {
    if (np::GameObject* made = np::Instantiate(templ, transform().position(), transform().rotation())) {
      made->SetActive(false);
      slot = made;
    }
  }
  return slot.Get();
}

void BlastEffects::Start() {
  Prepared(_bricks, _preparedBricks);
  Prepared(_dust, _preparedDust);
  if (auto* user = _effectorUser.Get()) {
    user->EffectorRun.Subscribe(this, &BlastEffects::RunBlast);
    _subscribed = true;
  } else {
    np::Log::Warning("BlastEffects on '", gameObject().name(), "': no effect user; the blast runs only when called");
  }
}

void BlastEffects::OnDestroy() {
  if (auto* user = _effectorUser.Get(); user && _subscribed) user->EffectorRun.Unsubscribe(this, &BlastEffects::RunBlast);
  _subscribed = false;
}

void BlastEffects::RunBlast() {
  // Unsubscribing first means the event sets off one blast at most. A direct call can still run it
  // again.
  if (auto* user = _effectorUser.Get(); user && _subscribed) user->EffectorRun.Unsubscribe(this, &BlastEffects::RunBlast);
  _subscribed = false;
  const np::Vec3 at = transform().position();
  const np::Quat facing = transform().rotation();
  for (auto& ref : _blownAway)
    if (auto* g = ref.Get()) {
      // Switched off before the debris appears and the bodies around are searched for.
      g->SetActive(false);
      np::Destroy(g);
    }
  for (np::GameObject* debris : {Prepared(_bricks, _preparedBricks), Prepared(_dust, _preparedDust)}) {
    if (!debris) continue;
    // The debris was made where this object stood at setup, so it is moved in case the object has
    // moved since.
    debris->transform().SetPositionAndRotation(at, facing);
    debris->SetActive(true);
    for (auto* effect : debris->GetComponentsInChildren<np::ParticleSystem>()) effect->Play();
  }
  // The debris is let go and stays in the scene; another blast makes its own instead of pulling
  // this back.
  _preparedBricks.Reset();
  _preparedDust.Reset();
  if (_force > 0 && _radius > 0) {
    // A body with several colliders is pushed once.
    std::vector<np::Rigidbody*> pushed;
    for (np::Collider* c : np::Physics::OverlapSphere(at, _radius, _pushLayers.value)) {
      np::Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
      // Fixed colliders have no body and kinematic bodies don't answer to forces, so both are
      // passed over.
      if (!body || body->isKinematic() || std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
      pushed.push_back(body);
      body->AddExplosionForce(_force, at, _radius, _upwardsModifier, np::ForceMode::Impulse);
    }
  }
  if (_deathZoneRadius > 0 && _deathZoneTime > 0) {
    // The first check is made within the blast itself, and Update makes the rest. With 1 s and
    // frames of 0.25 s, four more follow, the last as the time reaches 0.
    _deathZoneLeft = _deathZoneTime;
    KillInZone();
  }
  const np::Vec3 alarm = _alarmPoint ? _alarmPoint->transform().position() : at;
  for (auto& ref : _alarmListeners)
    if (auto* listener = ref.Get()) listener->HearBlastAlarm(alarm);
  AlarmRaised.Raise(alarm);
}

void BlastEffects::Update() {
  if (_deathZoneLeft <= 0) return;
  _deathZoneLeft -= np::Time::deltaTime();
  KillInZone();
}

void BlastEffects::KillInZone() {
  // _killed is not reset here, so one BlastEffects kills once, even if its blast is run again.
  if (_killed) return;
  for (np::Collider* c : np::Physics::OverlapSphere(transform().position(), _deathZoneRadius, _deathZoneLayers.value)) {
    // The collider may sit on a child of the player, so the search goes up through its parents.
    auto* brain = c ? c->GetComponentInParent<BrainPlayer>() : nullptr;
    if (!brain) continue;
    _killed = true;
    brain->KillPlayer();
    return;
  }
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(BombItem, MovedPickUpTaskItem) {}
NP_REGISTER(ExplosionPlaceItem, TakingAwayItem) {
  type.Field("_additionalDelay", &ExplosionPlaceItem::_additionalDelay)
      .Field("_audioClipBoom", &ExplosionPlaceItem::_audioClipBoom);
}
NP_REGISTER_INTERFACE(IBlastAlarmListener) {}
// The prepared debris, the time left and the flags are run-time state and are not registered.
NP_REGISTER(BlastEffects, Component) {
  type.Field("_effectorUser", &BlastEffects::_effectorUser)
      .Field("_bricks", &BlastEffects::_bricks)
      .Field("_dust", &BlastEffects::_dust)
      .Field("_force", &BlastEffects::_force)
      .Field("_radius", &BlastEffects::_radius)
      .Field("_upwardsModifier", &BlastEffects::_upwardsModifier)
      .Field("_deathZoneRadius", &BlastEffects::_deathZoneRadius)
      .Field("_deathZoneTime", &BlastEffects::_deathZoneTime)
      .Field("_pushLayers", &BlastEffects::_pushLayers)
      .Field("_deathZoneLayers", &BlastEffects::_deathZoneLayers)
      .Field("_alarmPoint", &BlastEffects::_alarmPoint)
      .Field("_alarmListeners", &BlastEffects::_alarmListeners)
      .Field("_blownAway", &BlastEffects::_blownAway);
}
