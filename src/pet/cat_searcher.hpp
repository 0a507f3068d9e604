// The searchers: one component per kind of need on the pet's object. When the pet starts a want,
// every searcher is asked whether it serves the need; the one that does watches what the player
// provides once the pet has arrived, and reports its verdict through DoneResult.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "pet/cat_points.hpp"

namespace nightpaw {

class CatPet;

class CatSearcher : public np::Component {
 public:
  np::Event<bool> DoneResult;
  int DayRemove = 0;  // from this day on the searcher is gone (0: never)

  Need* ActiveNeed() const { return _activeNeed.Get(); }
  bool LastResult() const { return _lastResult; }
  CatPet* Pet() const { return _catPet.Get(); }

  virtual void DestroySearcher();
  virtual void OnCatEndDay() {}
  virtual void RegistryNeedMet(Need* need);
  virtual void UnSignAction();
  virtual void Unsign() {}
  virtual bool TryCheckTarget(Need* need) = 0;
  virtual void TryNeedMet() = 0;
  virtual void OnCatSpawned();
  virtual void SaveResult(bool res) { _lastResult = res; }
  virtual void ResetResult();
  virtual void LateAwake() {}

  void OnComeToTargetNeedPosition();
  WantCatPetPoint* GetWantCatPetPoint();

 protected:
  void Awake() override;
  void OnDestroy() override;
  // Plays an animation of the want point on the pet; none plays nothing.
  void PlayOnPet(CatAnimation* animation);
  static int CurrentDay();

 private:
  void UnsubscribeAll();
  np::Ref<CatPet> _catPet;
  np::Ref<Need> _activeNeed;
  np::Ref<WantCatPetPoint> _wantCatPetPoint;
  bool _lastResult = false;
  bool _removed = false;
};

}  // namespace nightpaw
