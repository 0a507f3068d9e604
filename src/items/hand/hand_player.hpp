// The player's hand: holds at most one pick-up item in front of the camera, drops it on request or
// on death, and the two on-screen buttons that drive the eyes and the hand.
#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "engine/scene/layers.hpp"
#include "player/brain_player.hpp"
#include "ui/dinamic_ui.hpp"

namespace nightpaw {

class EyesPlayer;
class PickUpItem;
class StatePlayer;

// The backpack as the hand sees it (the backpack itself builds on this).
class IStorageBackPack {
 public:
  virtual ~IStorageBackPack() = default;
  np::Event<PickUpItem&> GiveAway;
  virtual bool IsPutOn() = 0;
  virtual bool TryAddItem(PickUpItem& item) = 0;
};

class HandPlayer : public Player {
 public:
  // True when an item enters the hand, false when the hand becomes empty.
  np::Event<bool> HandActionWithItem;

  np::Ref<EyesPlayer> _eyesPlayer;
  np::LayerMask _layerMaskItem;
  np::AssetRef<np::AudioClip> _throwSound;
  np::AssetRef<np::AudioClip> _putInBagSound;
  np::Ref<IStorageBackPack> _storageBackPack;
  np::Ref<np::GameObject> _hand;            // where a held item sits; this object by default

  void PickUp(PickUpItem& item);
  void PlayerGetsItem(PickUpItem& item);
  // The player's drop request.
  void ThrowItem();
  PickUpItem* GetItemInHand() const { return _currentPickUpItem.Get(); }
  void ClearHand();
  void PlayerHandMakingNoise(const std::shared_ptr<np::AudioClip>& sound);
  void PickUpItemFromBackpack(PickUpItem& item);
  np::Transform& HandTransform();

  void PlayerAwake() override;
  void OnPlayerReload() override;

 protected:
  void OnDestroy() override;

 private:
  void Drop();
  void OnEndUseItemInHand(bool canThrowItem);
  void OnPlayerDied();
  void SetLayer(PickUpItem& item, int layer);
  IStorageBackPack* BackPack() const;
  np::AudioSource* PlayerAudio();

  np::Ref<PickUpItem> _currentPickUpItem;
  int _layerIdItemDefault = 0;
  int _layerIdItem = -1;
  np::Ref<StatePlayer> _statePlayer;
};

// Use / take: shown exactly while an unblocked item is in reach.
class HandButton : public DinamicUIButton {
 public:
  np::Ref<EyesPlayer> _eyesPlayer;
  void OnKeyPressed() override;
  // Bound to the on-screen control: asks the eyes whatever the button shows.
  void TakeItem();
  void SignActionInAwake() override;
  void UnsignAction() override;
  void HideButtonForever() override;
};

// Drop: shown exactly while the hand holds an item.
class ThrowButton : public DinamicUIButton {
 public:
  np::Ref<HandPlayer> _handPlayer;
  void OnKeyPressed() override;
  void SignActionInAwake() override;
  void UnsignAction() override;
};

}  // namespace nightpaw
