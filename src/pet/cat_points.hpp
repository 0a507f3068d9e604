// The pieces of the pet's day script: its animations, its behaviour points, the needs of its want
// points, the scripts of each day and the variant lists a food choice switches to.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/field_types.hpp"

namespace np {
class Animator;
class AudioSource;
}  // namespace np

namespace nightpaw {

enum class PointType { AnimationAction = 0, Need = 1, Stationary = 2, Teleporting = 3, HiderPoint = 4 };
enum class NeedType { Food = 0, Sleep = 1, Toy = 2, Water = 3, Music = 4 };
enum class TypesFood { Water = 0, DryFood = 1, BirdFood = 2 };

// One animation the pet plays at a point: a trigger, or a bool of the pet's controller held while
// it plays, and an optional sound with it. It ends after `_duration`; `OverTime` is the pause that
// follows it.
class CatAnimation : public np::Component {
 public:
  np::Event<CatAnimation*> EndPlayAnimation;
  std::string _parameter;     // "Meow", "Purr", "Sulk", "Pounce", "LookUp" (triggers) or a bool
  bool _isBool = false;       // "Sit", "Lie", "Sleep", "Eat"
  bool _keepBool = false;     // the bool stays set after the end (the night's sleep)
  float _duration = 1;
  float OverTime = 0;
  np::AssetRef<np::AudioClip> _audioClip;

  void PlayAnimation(np::Animator* animator, np::AudioSource* source);
  bool IsPlaying() const { return _playing; }

 private:
  np::Routine Play(np::Ref<np::Animator> animator);
  bool _playing = false;
};

class PriorityCatPetPoint : public np::Component {
 public:
  float _prioritySpeedMove = 4;
  np::Ref<CatAnimation> _priorityMoveAnimation;
  float Speed() const { return _prioritySpeedMove; }
  CatAnimation* PlayTypeAnimation() const { return _priorityMoveAnimation.Get(); }
};

class CatPetPoint : public np::Component {
 public:
  bool PriorityMove = false;
  np::Ref<PriorityCatPetPoint> PriorityPoint;
  bool _applyPointRotation = false;
  bool _IsRun = false;
  float _DelayAfterAnimation = -1;
  std::vector<np::Ref<CatAnimation>> Animatons;

  bool IsPriorityMove() const { return PriorityMove; }
  bool IsRun() const { return _IsRun; }
  float DelayAfterAnimation() const { return _DelayAfterAnimation; }
  bool IsApplyRotationPoint() const { return _applyPointRotation; }
  float GetSpeedPriorityMover() const;

  virtual PointType GetTypePoint() const = 0;
  // The animation to play now; the first request spends a priority move (its animation is the
  // priority one).
  virtual CatAnimation* GetAnimation();
  virtual CatAnimation* SelectAnimation();

 protected:
  void Awake() override;
};

class ActionCatPetPoint : public CatPetPoint {
 public:
  PointType GetTypePoint() const override { return PointType::AnimationAction; }
  CatAnimation* GetAnimation() override;
  // A random one of the point's animations, the same for the rest of the point's life.
  CatAnimation* SelectAnimation() override;

 private:
  np::Ref<CatAnimation> _selectionTypeAnimation;
  bool _selected = false;
};

class WantCatPetPoint : public CatPetPoint {
 public:
  np::Ref<CatAnimation> _successAnimation;
  np::Ref<CatAnimation> _failAnimation;
  PointType GetTypePoint() const override { return PointType::Need; }
  CatAnimation* GetAnimation() override;
  CatAnimation* GetSuccessAnimation() const { return _successAnimation.Get(); }
  CatAnimation* GetFailAnimation() const { return _failAnimation.Get(); }
};

class StationaryCatPetPoint : public CatPetPoint {
 public:
  np::Event<> ResetStationaryPosition;
  np::Event<> ActivateStationaryPosition;
  PointType GetTypePoint() const override { return PointType::Stationary; }
  void RunHold() { _holding = true; ActivateStationaryPosition.Raise(); }
  void StopHold() { _holding = false; ResetStationaryPosition.Raise(); }
  bool IsHolding() const { return _holding; }

 private:
  bool _holding = false;
};

class TeleportCatPetPoint : public CatPetPoint {
 public:
  PointType GetTypePoint() const override { return PointType::Teleporting; }
};

// What a want point wants. The bubble template shows it above the pet's head.
class Need : public np::Component {
 public:
  np::TemplateRef _needSpriteBoard;
  const np::TemplateRef& GetNeedSpriteBoard() const { return _needSpriteBoard; }
  virtual NeedType GetNeedType() const = 0;
};
class FoodNeed : public Need {
 public:
  NeedType GetNeedType() const override { return NeedType::Food; }
};
class SleepNeed : public Need {
 public:
  NeedType GetNeedType() const override { return NeedType::Sleep; }
};
class ToyNeed : public Need {
 public:
  NeedType GetNeedType() const override { return NeedType::Toy; }
};
class WaterNeed : public Need {
 public:
  NeedType GetNeedType() const override { return NeedType::Water; }
};
class BoomBoxNeed : public Need {
 public:
  NeedType GetNeedType() const override { return NeedType::Music; }
};

// One day's script.
class CatPetDayEvents : public np::Component {
 public:
  std::vector<np::Ref<CatPetPoint>> _catPetPoints;
  int _dayNumber = 0;
  int DayNumber() const { return _dayNumber; }

  // Removes and answers the first point that still exists; none when the list has run out.
  CatPetPoint* GetCatPetFirstPointWithRemove();
  // Acts only when the list is empty: the script's object goes.
  void Delete();
  void CreateNewCatPetPoints(std::vector<np::Ref<CatPetPoint>> points);
  size_t PointsLeft() const { return _catPetPoints.size(); }
};

class CatPetDayEventsController : public np::Component {
 public:
  std::vector<np::Ref<CatPetDayEvents>> _eventsOfNumberDay;
  // Today's script, taken out of the list; the scripts of earlier days passed on the way go.
  CatPetDayEvents* GetCatPetDayEvents(int currentDay);
};

// Played when the pet starts the script of its object (the pet wakes up, say).
class CatDefaultAnimationNextDay : public np::Component {
 public:
  np::Ref<CatAnimation> _typeAnimaton;
  void PlayDefaultAnimation(np::Animator* animator, np::AudioSource* source);
};

class VariantSelector : public np::Component {
 public:
  np::Event<int> ReRange;
  virtual void SelectVariant(int typeVariant) = 0;
};

class FoodVariantSelector : public VariantSelector {
 public:
  void SelectVariant(int typeVariant) override { ReRange.Raise(typeVariant); }
};

// The rest of a day's script for one kind of food found in the bowl.
class CatPetPointsWithVariant : public np::Component {
 public:
  int TypeVariant = 0;  // TypesFood
  std::vector<np::Ref<CatPetPoint>> _catPetPoints;
};

// On a food choice, replaces the remaining points of its object's script with the list of the
// kind of food found.
class VariantDayEventCreator : public np::Component {
 public:
  np::Ref<VariantSelector> _variantSelector;
  std::vector<np::Ref<CatPetPointsWithVariant>> _catPetPointsWithVariants;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnReRange(int kind);
  np::Ref<CatPetDayEvents> _catPetDayEvents;
};

}  // namespace nightpaw
