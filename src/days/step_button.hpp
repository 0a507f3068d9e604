// The pressure plate of the underground's east corridor: a door that stands open while somebody
// stands on its plate and shuts when he steps off, until the lever beside it keeps it open.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"

namespace nightpaw {

class GameController;
class Game3DButton;
class ObjectMover;

// Counts the living bodies (the player, a creature) standing in its box, at most _amountLimit.
// TriggerCalled(true) when the first one steps in, TriggerCalled(false) when the last one leaves.
class StepButtonTrigger : public np::Component {
 public:
  np::Event<bool> TriggerCalled;
  int _amountLimit = 2;

  int AmountPressers() const { return static_cast<int>(_pressers.size()); }
  void FixedUpdate() override;

 private:
  std::vector<np::Ref<np::GameObject>> _pressers;
  bool _limitChecked = false;
};

// The plate itself: it drives its door's mover from its trigger and sinks while pressed.
class StepButton : public np::Component {
 public:
  np::Ref<ObjectMover> _objectMover;
  np::Ref<GameController> _gameController;
  np::AssetRef<np::AudioClip> _audioClipButtonPress;
  float _pressDistanceY = 0.1f;
  np::Ref<Game3DButton> _game3DButton;  // the lever that keeps the door open
  np::Ref<StepButtonTrigger> _trigger;
  bool _isOpeningFirstTime = true;

  bool IsPressedDown() const { return _pressedDown; }
  // The lever has been pulled and the door is (or is going) open for good.
  bool IsLockedOpen() const { return !_canUse && !_isOpeningFirstTime; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnTriggerCalled(bool pressed);
  void OnMovingEnded();
  void OnLeverPressed();
  void FirstActivation();
  void TryToState(bool open);
  void Deactivate();
  void PressDown();
  void RaiseUp();
  void SetPressed(bool down);  // the click, and the plate down by _pressDistanceY or back up

  np::Vec3 _defaultStepPosition{0};
  bool _canUse = false;
  bool _wanted = false;  // somebody stands on the plate
  bool _pressedDown = false;
  bool _listensTrigger = false;
  bool _listensMover = false;
  bool _listensLever = false;
};

}  // namespace nightpaw
