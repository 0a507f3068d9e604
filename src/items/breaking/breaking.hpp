// Obstacles broken by striking tools, walls broken through, world buttons and levers, the key
// assembled from pieces on a board, the door handle fitted to its door, and the cat-eye picture.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item_interfaces.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/doors/locks.hpp"

namespace np {
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace np

namespace nightpaw {

// An obstacle with a strength: each hit costs energy and takes away the held tool's power.
class DestructbleItem : public RequireInteractiveItem, public IDistractible {
 public:
  float _energyForCrash = 0;
  np::Ref<IEnergySpender> _energyController;
  int _countKick = 1;

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  void UseItem() override;
  int AmountLifes() override { return _countKick; }
  virtual void Destructed();

 private:
  np::Ref<HandPlayer> _HandPlayer;
};

// A wall broken through in one go; its effectors (bricks, dust) answer EffectorRun.
class WallBrokenItem : public RequireInteractiveItem, public IEffectorUser {
 public:
  np::AssetRef<np::AudioClip> _audioClipBrokenWall;
  np::Ref<IEnergySpender> _energyController;
  float _energyForUsing = 0;

  void UseItem() override;
};

// A button in a wall that drops another wall: the floor part under the falling wall gives way
// until the wall is gone (3 s), the cap sinks in, and the button stays where it is, used.
class DisposibleButtonWallOpenerItem : public DisposableItem {
 public:
  np::Ref<np::Rigidbody> _rigidbodyWall;
  np::Ref<nightpaw::GameController> _gameController;
  np::AssetRef<np::AudioClip> _audioClipClick;
  np::AssetRef<np::AudioClip> _wallOpen;
  np::Ref<np::GameObject> _floorPart;    // its collider is off while the wall falls
  np::Ref<np::GameObject> _pointButton;  // the cap; the first child by default
  np::Ref<np::Collider> _collider;       // the button's own box

  void ExecuteAction() override;
  void EndUsedItem() override {}
  bool IsPressed() const { return _pressed; }

 private:
  np::Routine ClearAfter(float seconds);
  bool _pressed = false;
};

// A button in the world: every use clicks and raises ButtonPressed.
class Game3DButton : public InteractiveItem {
 public:
  np::Event<> ButtonPressed;
  np::AssetRef<np::AudioClip> _pressSound;
  np::Ref<nightpaw::GameController> _gameController;

  void UseItem() override;

 protected:
  void Press();
};

// A lever: it turns once about its local X axis, then acts as the button and stays down.
class HadlerUpDownButton : public Game3DButton {
 public:
  float _rotateAngle = 90;
  float _rotateAngleOneStep = 180;

  void UseItem() override;
  bool IsTurned() const { return _turned; }

 protected:
  void Start() override;

 private:
  np::Routine Turn();
  np::Quat _targetRotate{1, 0, 0, 0};
  bool _targetReady = false;
  bool _turned = false;
};

// A piece of the key: it goes into its own cell on the board.
class KeyPuzzleItem : public MovedPickUpTaskItem {
 public:
  np::Event<> InPuzzlePlace;  // for listeners of a single piece; the board raises its own event
  np::Ref<np::GameObject> _keyPlace;
  np::GameObject* ParentInPlace() const { return _keyPlace.Get(); }
};

// A tree toy: its sibling toys on the tree show once it is hung in its place.
class XMasTreeToyKeyPuzzleItem : public KeyPuzzleItem {
 public:
  std::vector<np::Ref<np::GameObject>> SiblingXMasToysOnTree;
  void ActivatePlaceFunctionally() override;

 protected:
  void LateAwake() override;
};

// A cell of a key board: the place one piece goes.
class KeyPuzzleCell : public np::Component {};

// The board that collects the key's pieces, one per cell (its child KeyPuzzleCells), in any order.
class PuzzleBoardOfKey : public TakingAwayItem {
 public:
  np::Event<> PuzzlesWasCollected;
  int _currentCount = 0;

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  bool TryUseItem() override;
  void UseItem() override;
  int GetTotalCount();
  int GetEmptyCellForPuzzles() { return GetTotalCount() - _currentCount; }
  bool IsCollected() const { return _totalCount >= 0 && _currentCount >= _totalCount; }

 private:
  KeyPuzzleItem* PieceInHand() const;
  np::Ref<HandPlayer> _handPlayer;
  np::Ref<KeyPuzzleItem> _puzzleBoardOfKeyInHand;
  int _totalCount = -1;
};

// The sewer door's lock: the door stays shut while a cell of its key board is empty.
class SewerLockDoorSystem : public LockDoorSystem {
 public:
  np::Ref<PuzzleBoardOfKey> _puzzleBoardOfKey;
  int GetLockers() override;
};

// The cat-eye picture in front of the safe: a hit breaks it into its fragments.
class PictureEyeCat : public RequireInteractiveItem {
 public:
  np::AssetRef<np::AudioClip> _audioClipBroken;
  std::vector<np::TemplateRef> _fragmetsOfItems;

  void UseItem() override;
};

}  // namespace nightpaw
