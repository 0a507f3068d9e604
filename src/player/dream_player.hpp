// Sleep, dream and waking: the short animated camera scenes in the player's bed that start every
// day and end every completed day. DreamPlayer creates them on the day cycle's events; each scene
// calls EndAnimation() from the last key frame of its animation.
#pragma once
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "localization/text_key.hpp"
#include "player/brain_player.hpp"

namespace np {
class Animator;
class AudioClip;
}  // namespace np

namespace nightpaw {

class BedCutSceneAnimations;

// Changes the wake-up animation (the underground portal).
class IDreamChanger {
 public:
  virtual ~IDreamChanger() = default;
  virtual std::string GetWakeUpTriggerAnimationName() = 0;
};

class DreamPlayer : public np::Component {
 public:
  static constexpr const char* TriggerNewGame = "NewGame";
  static constexpr const char* TriggerTypicalDay = "TypicalDay";
  static constexpr const char* TriggerTypicalDayUnderground = "TypicalDayUnderground";

  np::Event<> StartDayAnimation;    // a wake-up scene has just been created
  np::Event<> StartSleepAnimation;  // a sleep scene has just been created

  np::Ref<nightpaw::BrainPlayer> _brainPlayer;
  np::TemplateRef _sleepBedCutScene;
  np::TemplateRef _awakeBedCutScene;
  std::string _triggerForAnimationUsualDay;

  void Create(const np::TemplateRef& bedCutScene, bool isWakeUp);
  void ResetCutScene();
  void SetNewParams(IDreamChanger* dreamChanger);
  // A non-empty text switches every later ordinary wake-up to the underground one.
  void SetConstantAnimationWakeUpTrigger(const std::string& wakeUpTrigger);
  std::string GetTriggerName() const;
  void UnSignAll();

  BedCutSceneAnimations* CurrentBedCutScene() const { return _currentBedCutScene.Get(); }
  nightpaw::BrainPlayer* BrainPlayer() const { return _brainPlayer.Get(); }
  DayCycle* DaysManager() const;

 protected:
  void Awake() override;

 private:
  void OnNewGame();
  void OnWakeUp();
  void OnEndDay();

  std::string _defaultTriggerAnimationWakeUp;
  np::Ref<BedCutSceneAnimations> _currentBedCutScene;
  np::Ref<DayCycle> _daysManager;  // the one we subscribed to
};

class BedCutSceneAnimations : public np::Component {
 public:
  np::Event<> EndAnimationBed;
  np::Event<> DestroyAnimationBed;

  void PlayCutScene(DreamPlayer* dreamPlayer);
  // Called from the last key frame of the scene's animation.
  virtual void EndAnimation();
  virtual void LateAwake() {}
  virtual void Play() = 0;

  nightpaw::DreamPlayer* DreamPlayer() const { return _dreamPlayer.Get(); }
  np::Animator* GetAnimator() const { return _animator.Get(); }

 protected:
  void Awake() final;

  np::Ref<np::Animator> _animator;
  np::Ref<nightpaw::DreamPlayer> _dreamPlayer;

 private:
  bool _ended = false;
};

class AwakeBed : public BedCutSceneAnimations {
 public:
  np::Event<> Look;  // the player looks around the room

  np::Ref<np::AudioSource> _audioSource;
  np::AssetRef<np::AudioClip> _audioClipBedSpin;
  np::AssetRef<np::AudioClip> _audioClipBreksVase;
  np::AssetRef<np::AudioClip> _audioClipAwake;
  // Captions of the sounds (text keys; empty: the sound has none): the alarm clock (the source's
  // own clip), the bed's creak, the vase breaking, the cat waking the player.
  TextKey _captionAlarm;
  TextKey _captionBedSpin;
  TextKey _captionBreksVase;
  TextKey _captionAwake;

  void Play() override;
  void LookAround() { Look.Raise(); }
  void PlaySpinDefaultSound();
  void PlaySpinSound();
  void PlayAwakeSound();
  void PlayBreakVaseSound();
  bool IsFirstDay() const;
  // The trigger Play() set (for tests and the debug view).
  const std::string& PlayedTrigger() const { return _playedTrigger; }

 private:
  void PlayOnce(const np::AssetRef<np::AudioClip>& clip, const TextKey& caption);
  std::string _playedTrigger;
};

// The sleep scene: its animation starts by itself.
class SleepBedAnimationCamera : public BedCutSceneAnimations {
 public:
  void Play() override {}
};

}  // namespace nightpaw
