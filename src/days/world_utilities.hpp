// Small utilities the scene scripts share: the object mover that slides an object between two
// positions, the timed remover, the start-hidden switch, the button cooldown, the build-only
// navigation volume and the layer-number helper.
#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"

namespace np {
class AudioSource;
class Button;
}  // namespace np

namespace nightpaw {

class Point;

// Slides its object between the closed position it has when activated and the target point's.
class ObjectMover : public np::Component {
 public:
  np::Event<> MovingEnded;  // raised once per movement, after IsOpen has flipped

  np::Ref<Point> _targetPoint;  // marks the open position; removed on activation
  float _speed = 1.0f;          // units per second
  np::AssetRef<np::AudioClip> _audioClipMechanism;

  // Takes the two positions and the sound source; later calls change nothing.
  void ActivateMover(np::AudioSource* audioSource);
  // Starts a movement to the other end; false before activation or while moving.
  virtual bool Move();
  virtual void ActionAfterMove() { _targetPoint.Reset(); }

  bool IsOpen() const { return _isOpen; }
  bool IsProcess() const { return _isProcess; }
  bool IsActivate() const { return _isActivate; }

 private:
  np::Routine Moving();

  np::Vec3 _closePoint{0};
  np::Vec3 _openPoint{0};
  np::Ref<np::AudioSource> _audioSource;
  bool _isActivate = false;
  bool _isOpen = false;
  bool _isProcess = false;
};

class AutomaticGridDoor : public ObjectMover {};

// Deactivates its object after _timeLive seconds (a negative time: only when asked).
class RemoverAtTime : public np::Component {
 public:
  float _timeLive = 1.0f;
  void Remove();

 protected:
  void Start() override;

 private:
  np::Routine RemoveLater();
  bool _removed = false;
};

// Hides its object on its first frame until shown.
class StartHider : public np::Component {
 public:
  void Show() { gameObject().SetActive(true); }
  void Hide() { gameObject().SetActive(false); }

 protected:
  void Start() override { Hide(); }
};

// Bound to a button's click: the button rests for _duration seconds.
class BlockerButton : public np::Component {
 public:
  float _duration = 1.0f;
  void BlockButtonInterval();

 protected:
  void Awake() override;

 private:
  np::Routine Unblock();
  np::Ref<np::Button> _button;
};

// Shapes the navigation data only when the scenes are built.
class NavVolumeCustom : public np::Component {
 protected:
  void Awake() override;
};

class LayerInverter {
 public:
  // The highest set bit of a positive layer value (1 -> 0, 12 -> 3); -1 for 0 or less.
  static int GetIDLayer(int layerValue);
};

}  // namespace nightpaw
