// The searchers of food and water (the bowl), of sleep (the lounger) and of music, and the food
// choice that switches the rest of the day's script by the kind of food found in the bowl.
#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/music_source.hpp"
#include "pet/cat_searcher.hpp"

namespace nightpaw {

class BowlContainer;
class BowlItemSpawned;
class BowlPlacer;
class CatLoungerItem;
class CatLoungerPlacer;
class DayCycle;
class FoodInBowl;
class FoodVariantSelector;
class GameController;

class CatBowlSearcher : public CatSearcher {
 public:
  np::Event<Need*, CatPet*, FoodVariantSelector*> ChoiseFood;
  np::Ref<BowlPlacer> _bowlPlacer;
  float _delayBeforeAction = 2;
  np::Ref<DayCycle> _daysManager;

  bool TryCheckTarget(Need* need) override;
  void TryNeedMet() override;
  void UnSignAction() override;
  void LateAwake() override;
  // The placed bowl's water half for a water need, its eat half otherwise; none before the bowl
  // is placed.
  BowlContainer* GetBowlContainer(Need* need);
  // The player has gone to sleep: whatever is in the bowl is gone by the morning.
  void OnEndDay();
  bool IsPlayingOut() const { return _isLoadindEndAction; }

 protected:
  void OnDestroy() override;

 private:
  BowlItemSpawned* Bowl();
  void OnBowlSpawed();
  void OnFullyContainer();
  void Report(bool res);
  np::Routine ReportRoutine(bool res);
  np::Routine Eating(np::Ref<FoodInBowl> content);
  np::Routine AfterPlayingOut();
  void UnsubscribeContainer();

  np::Ref<BowlItemSpawned> _bowlInventory;
  np::Ref<BowlContainer> _currentContainer;
  np::Ref<FoodInBowl> _lastFoodEating;
  bool _isLoadindEndAction = false;
  bool _waitingBowl = false;
};

// The first food want of a day with variants: the kind of food found in the bowl picks the rest of
// the day's script. Days 1 and 2 only; one choice per scene.
class CatChoiserFood : public np::Component {
 public:
  np::AssetRef<np::AudioClip> _audioClipWrongFood;
  np::Ref<nightpaw::GameController> _gameController;
  np::Ref<CatBowlSearcher> _catBowlSearcher;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnChoiseFood(Need* need, CatPet* pet, FoodVariantSelector* selector);
  void OnFullyContainer();
  void OnBowlSpawed();
  void TakeContainer();
  void ThrowSelector();
  np::Ref<CatPet> _catPet;
  np::Ref<BowlContainer> _bowlContainer;
  np::Ref<FoodVariantSelector> _foodVariantSelector;
  np::Ref<Need> _need;
  bool _waitingBowl = false;
};

class CatLoungerSearcher : public CatSearcher {
 public:
  float _durationIdleWhetWaitLounger = 3;
  np::Ref<CatLoungerPlacer> _loungerPlacer;

  bool TryCheckTarget(Need* need) override;
  void TryNeedMet() override;
  void LateAwake() override { _isQueueSleep = true; }
  // The lying-down animation has played: get up and look again.
  void CatLieOnFloor();

 protected:
  void OnDestroy() override;

 private:
  void OnLoungerSpawned(CatLoungerItem* lounger);
  void WalkToLounger();
  void OnMoveComplete(bool);
  void ReportTrue();
  void ReportFalse();
  void OnSuccessEnd(CatAnimation* animation);
  void OnFailEnd(CatAnimation* animation);
  np::Routine IdleWait();
  np::Ref<CatLoungerItem> _loungerItem;
  bool _catIsLie = false;
  bool _isQueueSleep = true;
  bool _walking = false;
};

class BoomBoxSearcher : public CatSearcher {
 public:
  np::Ref<IMusicSource> _boomBoxItem;
  float _timeWaitMusic = 20;

  bool TryCheckTarget(Need* need) override;
  void TryNeedMet() override;
  void LateAwake() override;
  bool IsPlayMusic() const { return _isPlayMusic; }
  bool IsListening() const { return _catIsListenMusic; }

 protected:
  void OnDestroy() override;

 private:
  void OnMusicPlay(float duration);
  void OnMusicStop();
  void Listen();
  void Finish();
  np::Routine WaitMusic();
  np::Routine RemoveLater();
  bool _isPlayMusic = false;
  bool _catInTargetPosition = false;
  float _currentTimeWaitMusic = 0;
  bool _catIsListenMusic = false;
  bool _finished = false;
};

}  // namespace nightpaw
