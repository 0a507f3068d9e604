// Items that go into the player's hand, and the places that take them out of it.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "engine/ui/sprite.hpp"
#include "items/core/item.hpp"

namespace np {
class AudioSource;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace np

namespace nightpaw {

// Makes a pick-up item storable in the backpack, with the icon its place shows.
class BackPackItem : public np::Component {
 public:
  np::Sprite _spriteIcon;
  const np::Sprite& SpriteIcon() const { return _spriteIcon; }
};

class PickUpItem : public Item {
 public:
  // Raised when the item ends its stay in the hand: true to be dropped, false to be removed.
  np::Event<bool> EndUseItemInHand;
  bool InHand = false;
  bool IsDone = false;
  np::TemplateRef _particlePrefab;
  np::Vec3 PositionInHand{0};
  np::Vec3 RotateInHand{0};
  float FallForse = 0.2f;

  bool IsDoneItem() const { return IsDone; }
  np::Rigidbody* rigidbody() const { return _rigidbody.Get(); }

  void UseItem() override;
  TextKey GetNameForTips() override;
  virtual void LateAwake() {}
  virtual void InitPartical();
  virtual void SetItemInHand(HandPlayer& hand);
  virtual void FallingItem(const std::shared_ptr<np::AudioClip>& clip, np::AudioSource* source);
  virtual void PlayThrowClip(const std::shared_ptr<np::AudioClip>& clip, np::AudioSource* source);
  virtual void BreakEffect();

  bool CanPutItemInBackPack();
  BackPackItem* GetBackPackItem() const { return _backPackItem.Get(); }
  bool IsFirstUsed() const { return _isFirstPicked; }
  void SetCanPick(bool canPick) { CanPickUp = canPick; }
  bool ItemInHand() const { return InHand; }
  void ResetState();
  void EndUseItem(bool isThrowAction, bool isFinalUse);

 protected:
  void Awake() override;

  np::Ref<np::Rigidbody> _rigidbody;
  bool _isFirstPicked = true;
  bool _isRequestBackPackStatus = false;
  bool _canPutItemInBackPack = false;
  np::Ref<BackPackItem> _backPackItem;
  np::Ref<np::GameObject> _particle;
  np::Ref<np::ParticleSystem> _ownParticle;
};

// A hand item that is also a task: that the player holds it.
class PickUpTaskerItem : public PickUpItem, public Tasker {
 public:
  TextKey _taskKey;
  std::string GetTask() override { return _taskKey; }
  bool IsDoneForUse() override { return InHand; }
};

// Plain hand tools whose only role is to fulfil tasks that ask for them in the hand.
class KeyItem : public PickUpTaskerItem {};
class CrowbarItem : public PickUpTaskerItem {};
class HammerItem : public PickUpTaskerItem {};
class HookStickItem : public PickUpTaskerItem {};
class ScrewdriverItem : public PickUpTaskerItem {};
class SimplePickUpItem : public PickUpTaskerItem {};
class WrenchItem : public PickUpTaskerItem {};

// The main specimen of a tool of which copies can be crafted.
class MainPickUpItem : public PickUpTaskerItem {
 public:
  std::vector<np::Ref<PickUpItem>> _pickUpItems;
  void CreateSimilarItem(PickUpItem* item);
  // The first copy that is in the hand, or none.
  PickUpItem* TryGetSimilarItem();
};

// Marker of items that are placed somewhere for good.
class IMovedPickUpTaskItem {
 public:
  virtual ~IMovedPickUpTaskItem() = default;
};

class MovedPickUpTaskItem : public PickUpTaskerItem, public IMovedPickUpTaskItem {
 public:
  np::AssetRef<np::AudioClip> SetPlaceAudio;
  bool ItemInPlace = false;
  bool ItemStayInPlace() const { return ItemInPlace; }

  void FallingItem(const std::shared_ptr<np::AudioClip>& clip, np::AudioSource* source) override;
  void PlayThrowClip(const std::shared_ptr<np::AudioClip>& clip, np::AudioSource* source) override;
  virtual void InPlace();
  virtual void ActivatePlaceFunctionally() {}
};

// A place that takes a moved item out of the hand.
class TakingAwayItem : public RequireInteractiveItem {
 public:
  np::Ref<np::GameObject> TransformParent;  // where the item is attached; the place itself by default
  np::Ref<nightpaw::MovedPickUpTaskItem> MovedPickUpTaskItem;
  bool IsTaking = false;
  np::Vec3 QuaternionPositionInPlace{0};  // Euler degrees of the placed item, local
  bool IsTakingItem() const { return IsTaking; }

  void UseItem() override;
  virtual np::Transform* GetParentForItem();
  virtual void TakingAwayUseItem();
  virtual void MoveToPlaceTaskItem(nightpaw::MovedPickUpTaskItem* item);
  virtual nightpaw::MovedPickUpTaskItem* GetMovedPickUpTaskItem();
};

}  // namespace nightpaw
