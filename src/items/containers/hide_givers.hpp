// Containers that hold one hidden item and hand it out when searched: drawers, bins, cupboards,
// the mouse hole, and the ones smashed to get at it (wooden boxes, piggy banks, the vase, the
// teddy), with their fragments and the clean-up trigger; and the spawner that hides an item in
// one container picked at random.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item.hpp"
#include "items/core/item_interfaces.hpp"

namespace np {
class Collider;
class Rigidbody;
}  // namespace np

namespace nightpaw {

class PickUpItem;
class NervousSystemPlayer;

class HideGiverItem : public RequireInteractiveItem {
 public:
  np::Ref<Item> _Item;  // the hidden item; none for an empty container
  np::AssetRef<np::AudioClip> _AudioClipCheckContainer;
  TextKey _EmptyStatusMsg;
  bool _canReUse = false;

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  void UseItem() override;
  void FallUse() override;
  std::string CheckDoneTasks() override;

  virtual void InitItem();
  virtual void AfterGivenAction();
  virtual void AddGiftItem(Item& item);
  virtual void GiveItem();

  bool GiverIsEmpty() const { return !_Item; }
  HandPlayer* RememberedHand() const { return _HandPlayer.Get(); }

 protected:
  void Start() override;

  np::Ref<HandPlayer> _HandPlayer;
  bool _isInitItem = false;

 private:
  np::Routine StopBeingItem();
};

class HideGiverPicableItem : public HideGiverItem {
 public:
  bool _CanDisableRigitBody = false;
  bool _NeedPicableItemGiveInHand = true;

  void InitItem() override;
  void GiveItem() override;
  virtual void ActionForEmptyItem() {}
  virtual void ChooseWayGivePicableItem();

 protected:
  np::Ref<PickUpItem> _pickUpItem;
};

// A fragment of a smashed container.
class ClearnerTrigger : public np::Component {
 public:
  np::Event<> Clear;  // any body entered the volume
  void OnTriggerEnter(np::Collider& other) override;
};

class FragmetsOfItem : public np::Component {
 public:
  np::Ref<ClearnerTrigger> _clearnerTrigger;
  float _liveTime = 5;
  bool _isTemporaryFragment = true;

  void ActivateFragment();
  void Remove();

 protected:
  void OnDestroy() override;
};

class HideGiverBrokeItem : public HideGiverPicableItem {
 public:
  std::vector<np::Ref<FragmetsOfItem>> _FragmetsOfItems;
  float _LiveTime = 5;  // seconds before the smashed container's object is destroyed

  // An empty breakable container is smashed all the same: only its tasks can refuse it.
  std::string CheckDoneTasks() override { return RequireInteractiveItem::CheckDoneTasks(IsGetAllTask); }
  void GiveItem() override;
  virtual void InitFragments();
  virtual void LateAwake() {}
  virtual void Broke() = 0;

 protected:
  void Awake() override;
  // Hides the container's own mesh.
  void HideMesh();
  std::vector<np::Ref<np::Rigidbody>> _RigidbodiesFragments;
};

// A wooden box broken open with a striking tool; the enemy cat may break it too.
class BoxHideGiverBrokenItem : public HideGiverBrokeItem, public ICatItem {
 public:
  float _force = 1;
  int _countKick = 2;  // tool power needed
  float _energyForCrash = 0;
  np::Ref<IEnergySpender> _energyController;
  bool _IsCatEnemyCanBrokenBox = false;

  void UseItem() override;
  void Broke() override;
  int KicksLeft() const { return _kicksLeft; }

  bool CanUseCatEnemy() override { return _IsCatEnemyCanBrokenBox && !IsBlocked(); }
  void UseCatEnemy(np::Transform& marker) override;
  bool IsObstacleForCatEnemy() override { return false; }

 protected:
  void LateAwake() override { _kicksLeft = _countKick; }

 private:
  int _kicksLeft = 2;
};

class PigHideGiverBrokeItem : public HideGiverBrokeItem {
 public:
  float _force = 1;
  float _radius = 1;
  void Broke() override;
};

// A piggy bank that may turn out empty.
class PigWithRandomGiverForItem : public PigHideGiverBrokeItem {
 public:
  float _energyForDraging = 0;
  np::Ref<IEnergySpender> _energyController;
  bool _needAddRandomForItem = true;
  int _randomChanceCreateIndex = 2;  // a draw of 0 in [0, this) leaves it empty

  void UseItem() override;
  void GiveItem() override;
};

class TeddyHideGiverBrokenItem : public HideGiverBrokeItem {
 public:
  void InitFragments() override;
  void Broke() override;
};

class VaseHideGiverBrokenItem : public HideGiverBrokeItem {
 public:
  float _force = 1;
  float _radius = 1;
  void Broke() override;
};

// The stick animation that searches a mouse hole.
class StickShowerAnimation : public np::Component {
 public:
  np::Event<> EndAnimation;
  void ShowAnimation();
  // Called from the animation's last key frame.
  void StickAnimationEnd() { EndAnimation.Raise(); }
};

class StickAnimationController : public np::Component {
 public:
  np::Ref<StickShowerAnimation> _stickShowerAnimation;
  StickShowerAnimation* GetStickShowerAnimation() const { return _stickShowerAnimation.Get(); }
  void Remove();
};

// A mouse hole searched with the stick held in the hand.
class MouseHollHideGiverItem : public HideGiverPicableItem {
 public:
  np::TemplateRef _stickAnimationControllerPrefab;
  np::Ref<NervousSystemPlayer> _nervousSystemPlayer;
  np::Ref<PromptCanvasUIGroup> _prompt;
  np::Ref<np::GameObject> _pointForStartAnimation;

  void GiveItem() override;
  void AfterGivenAction() override;
  void ActionForEmptyItem() override;
  std::string CheckDoneTasks() override;

 private:
  void OnEndAnimation();
  void AfterSearch();
  np::Ref<StickAnimationController> _animation;
  np::Ref<np::GameObject> _hiddenHeld;
  bool _isEmptyStatus = false;
  bool _isSearching = false;
};

// Put on an item hidden in a random container: it moves there and the container holds it.
class InsideHideGiverSpawner : public np::Component {
 public:
  // The places it may go; each lies under a container (HideGiverItem among its parents).
  std::vector<np::Ref<np::GameObject>> _points;
  bool _canUseDefaultPosition = false;  // staying where it is counts as one more choice

 protected:
  void Start() override;
};

}  // namespace nightpaw
