/*
 * Creates the bed scenes in which the player wakes up or falls asleep, and announces their start
 * and end. Day events lead to Create, which instantiates a template below this object, makes it
 * the current scene, raises the start event and then plays it. EndAnimation raises the scene's end
 * event and removes the scene. The wake-up trigger is chosen when the scene plays, so a change
 * made by a portal shows at the next wake-up.
 */
#include "player/dream_player.hpp"

#include "player/day_cycle.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "session/game_session_data.hpp"
#include "ui/captions.hpp"

namespace nightpaw {

// ---- DreamPlayer ----

void DreamPlayer::Awake() {
  _defaultTriggerAnimationWakeUp = TriggerTypicalDay;
  if (auto* brain = _brainPlayer.Get()) {
    // Read once from the hub, so the hub's _daysManager has to be set before this Awake; without
    // it no day event creates a bed scene.
    _daysManager = brain->DaysManager();
    brain->PlayerGameOver.Subscribe(this, &DreamPlayer::UnSignAll);
  }
  if (auto* days = _daysManager.Get()) {
    days->NewGame.Subscribe(this, &DreamPlayer::OnNewGame);
    days->GoesOnDay.Subscribe(this, &DreamPlayer::OnWakeUp);
    days->NextDay.Subscribe(this, &DreamPlayer::OnWakeUp);
    days->EndDay.Subscribe(this, &DreamPlayer::OnEndDay);
  } else {
    np::Log::Error("DreamPlayer on \"", gameObject().name(), "\": no days manager (set _brainPlayer and its _daysManager)");
  }
}

DayCycle* DreamPlayer::DaysManager() const { return _daysManager.Get(); }

void DreamPlayer::OnNewGame() {
  // The starting panel's event is used once; later wake-ups come through GoesOnDay and NextDay.
  if (auto* days = _daysManager.Get()) days->NewGame.Unsubscribe(this, &DreamPlayer::OnNewGame);
  Create(_awakeBedCutScene, true);
}

void DreamPlayer::OnWakeUp() { Create(_awakeBedCutScene, true); }
void DreamPlayer::OnEndDay() { Create(_sleepBedCutScene, false); }

void DreamPlayer::Create(const np::TemplateRef& bedCutScene, bool isWakeUp) {
  // One bed scene at a time: a scene still playing is replaced rather than left running.
  if (_currentBedCutScene) ResetCutScene();
  // An unset template gives no object and ends in the error branch below, where no start event is
  // raised.
  np::GameObject* created = bedCutScene ? np::Instantiate(bedCutScene, &transform()) : nullptr;
  auto* scene = created ? created->GetComponent<BedCutSceneAnimations>() : nullptr;
  if (!scene) {
    np::Log::Error("DreamPlayer on \"", gameObject().name(), "\": the ", isWakeUp ? "wake-up" : "sleep",
                   " scene template \"", bedCutScene.path, "\" has no bed scene component");
    // An instance without the bed component could not report its end, so it is not left in the
    // scene.
    if (created) np::Destroy(created);
    return;
  }
  _currentBedCutScene = scene;
  if (isWakeUp)
    StartDayAnimation.Raise();
  else
    StartSleepAnimation.Raise();
  // Played last because the hub subscribes to EndAnimationBed during the start event; an animation
  // that ended at once would otherwise finish unheard and the day would not go on.
  scene->PlayCutScene(this);
}

// The scene disappears at once but is destroyed 0.15 s later. EndAnimation calls this from inside
// the very scene being removed, so the object has to outlive the call.
void DreamPlayer::ResetCutScene() {
  if (auto* scene = _currentBedCutScene.Get()) {
    scene->gameObject().SetActive(false);
    np::Destroy(&scene->gameObject(), 0.15f);
  }
  _currentBedCutScene.Reset();
}

void DreamPlayer::SetNewParams(IDreamChanger* dreamChanger) {
  if (dreamChanger) SetConstantAnimationWakeUpTrigger(dreamChanger->GetWakeUpTriggerAnimationName());
}

void DreamPlayer::SetConstantAnimationWakeUpTrigger(const std::string& wakeUpTrigger) {
  // The name only decides whether to switch: a non-empty one selects TriggerTypicalDayUnderground,
  // an empty one keeps the present trigger. Nothing here switches back, so the choice holds for
  // later wake-ups.
  if (!wakeUpTrigger.empty()) _triggerForAnimationUsualDay = TriggerTypicalDayUnderground;
}

// _triggerForAnimationUsualDay is also a registered field, so a value configured there takes the
// place of the default from the start.
std::string DreamPlayer::GetTriggerName() const {
  return _triggerForAnimationUsualDay.empty() ? _defaultTriggerAnimationWakeUp : _triggerForAnimationUsualDay;
}

// Runs at game over, so day events that come after the last life create no bed scene.
void DreamPlayer::UnSignAll() {
  if (auto* days = _daysManager.Get()) {
    days->NewGame.Unsubscribe(this, &DreamPlayer::OnNewGame);
    days->GoesOnDay.Unsubscribe(this, &DreamPlayer::OnWakeUp);
    days->NextDay.Unsubscribe(this, &DreamPlayer::OnWakeUp);
    days->EndDay.Unsubscribe(this, &DreamPlayer::OnEndDay);
  }
  if (auto* brain = _brainPlayer.Get()) brain->PlayerGameOver.Unsubscribe(this, &DreamPlayer::UnSignAll);
}

// ---- BedCutSceneAnimations ----

void BedCutSceneAnimations::Awake() {
  _animator = GetComponentInChildren<np::Animator>(true);
  // Called once the animator has been looked up, so a derived scene can use it in its own set-up.
  LateAwake();
}

void BedCutSceneAnimations::PlayCutScene(nightpaw::DreamPlayer* dreamPlayer) {
  _dreamPlayer = dreamPlayer;
  Play();
}

void BedCutSceneAnimations::EndAnimation() {
  if (_ended) return;  // the end event fires once per scene, whatever the animation holds
  // Set before the event is raised, so a listener that leads back here does not end the scene
  // twice.
  _ended = true;
  EndAnimationBed.Raise();
  if (auto* dream = _dreamPlayer.Get()) {
    // A listener of the end event may already have started the next scene, for example when
    // creating a new day raises NextDay at once. The current scene is then another one, and
    // resetting it would remove the new scene; this one removes only itself below.
    if (dream->CurrentBedCutScene() == this) {
      dream->ResetCutScene();
      return;
    }
  }
  gameObject().SetActive(false);
  np::Destroy(&gameObject(), 0.15f);
}

// ---- AwakeBed ----

bool AwakeBed::IsFirstDay() const { return GameSessionData::CurrentDay == GameSessionData::Day1; }

void AwakeBed::Play() {
  auto* dream = _dreamPlayer.Get();
  auto* days = dream ? dream->DaysManager() : nullptr;
  // The new-game animation needs both conditions: the scene's first day has not been left and the
  // session stands at Day1. A scene entered on a later session day therefore starts with the usual
  // trigger, as does a bed without a days manager.
  if (days && days->IsNewDay() && IsFirstDay())
    _playedTrigger = DreamPlayer::TriggerNewGame;
  else
    _playedTrigger = dream ? dream->GetTriggerName() : std::string(DreamPlayer::TriggerTypicalDay);
  if (auto* animator = _animator.Get())
    animator->SetTrigger(_playedTrigger);
  else
    np::Log::Error("AwakeBed on \"", gameObject().name(), "\": no Animator to play \"", _playedTrigger, "\"");
}

void AwakeBed::PlayOnce(const np::AssetRef<np::AudioClip>& clip, const TextKey& caption) {
  auto* source = _audioSource.Get();
  // The caption depends on both the source and the clip, so no caption appears for a sound that
  // cannot play.
  if (auto c = clip.Get(); source && c) {
    source->PlayOneShot(c);
    Captions::Raise(caption);
  }
}

void AwakeBed::PlaySpinDefaultSound() {
  if (auto* source = _audioSource.Get()) {
    // Plays the clip set on the source itself, unlike the other sounds, which pass their own clip;
    // the caption is therefore tied to the source having one.
    source->Play();
    if (source->clip()) Captions::Raise(_captionAlarm);
  }
}
void AwakeBed::PlaySpinSound() { PlayOnce(_audioClipBedSpin, _captionBedSpin); }
void AwakeBed::PlayAwakeSound() { PlayOnce(_audioClipAwake, _captionAwake); }
void AwakeBed::PlayBreakVaseSound() { PlayOnce(_audioClipBreksVase, _captionBreksVase); }

}  // namespace nightpaw

using nightpaw::AwakeBed;
using nightpaw::BedCutSceneAnimations;
using nightpaw::DreamPlayer;
using nightpaw::IDreamChanger;
using nightpaw::SleepBedAnimationCamera;
NP_REGISTER_INTERFACE(IDreamChanger) {}
NP_REGISTER(DreamPlayer, Component) {
  type.Field("_brainPlayer", &DreamPlayer::_brainPlayer)
      .Field("_sleepBedCutScene", &DreamPlayer::_sleepBedCutScene)
      .Field("_awakeBedCutScene", &DreamPlayer::_awakeBedCutScene)
      .Field("_triggerForAnimationUsualDay", &DreamPlayer::_triggerForAnimationUsualDay);
}
NP_REGISTER_ABSTRACT(BedCutSceneAnimations, Component) {
  type.Operation("EndAnimation", &BedCutSceneAnimations::EndAnimation);
}
NP_REGISTER(AwakeBed, BedCutSceneAnimations) {
  type.Field("_audioSource", &AwakeBed::_audioSource)
      .Field("_audioClipBedSpin", &AwakeBed::_audioClipBedSpin)
      .Field("_audioClipBreksVase", &AwakeBed::_audioClipBreksVase)
      .Field("_audioClipAwake", &AwakeBed::_audioClipAwake)
      .Field("_captionAlarm", &AwakeBed::_captionAlarm)
      .Field("_captionBedSpin", &AwakeBed::_captionBedSpin)
      .Field("_captionBreksVase", &AwakeBed::_captionBreksVase)
      .Field("_captionAwake", &AwakeBed::_captionAwake);
  type.Operation("EndAnimation", &AwakeBed::EndAnimation)
      .Operation("LookAround", &AwakeBed::LookAround)
      .Operation("PlaySpinDefaultSound", &AwakeBed::PlaySpinDefaultSound)
      .Operation("PlaySpinSound", &AwakeBed::PlaySpinSound)
      .Operation("PlayAwakeSound", &AwakeBed::PlayAwakeSound)
      .Operation("PlayBreakVaseSound", &AwakeBed::PlayBreakVaseSound);
}
NP_REGISTER(SleepBedAnimationCamera, BedCutSceneAnimations) {
  type.Operation("EndAnimation", &SleepBedAnimationCamera::EndAnimation);
}
