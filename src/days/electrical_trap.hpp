// The laundry's live puddle: the panel held by its screws, the power switch behind it, and the
// puddle that kills on its day until the switch is turned off.
#pragma once
#include <vector>

#include "days/follow_day.hpp"
#include "days/zone_executor.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item.hpp"

namespace np {
class ParticleSystem;
struct Collision;
}  // namespace np

namespace nightpaw {

class BrainPlayer;
class ScrewItem;

// The cover over the switch: it falls once the last of its screws (its children) is out.
class ElectricalPanel : public np::Component {
 public:
  np::Event<> Open;
  np::AssetRef<np::AudioClip> _audioClipFall;
  np::Ref<nightpaw::GameController> _gameController;

  int CountScrews() const { return _countScrews; }
  bool IsOpen() const { return _isOpen; }
  void OnCollisionEnter(const np::Collision& collision) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnUnScrew();
  void Unsubscribe();
  np::Routine RemoveAfter(float seconds);
  std::vector<np::Ref<ScrewItem>> _screwItems;
  int _countScrews = 0;
  bool _isOpen = false;
  bool _landed = false;
};

// The power switch: blocked behind its panel, turned once about its own X axis, and then the
// puddle is safe.
class ElectricalHandler : public InteractiveItem {
 public:
  np::Event<> Switch;
  np::Ref<ElectricalPanel> _electricalPanel;
  np::AssetRef<np::AudioClip> _audioClipSwitch;
  np::AssetRef<np::AudioClip> _audioClipGlitch;
  np::Ref<nightpaw::GameController> _gameController;
  float _rotateAngle = 90;
  float _rotateAngleOneStep = 180;  // degrees per second
  np::Ref<np::ParticleSystem> _particleSystem;

  void UseItem() override;
  bool IsSwitched() const { return _switched; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnPanelOpen();
  np::Routine Turn();
  np::Quat _targetRotate{1, 0, 0, 0};
  bool _subscribed = false;
  bool _switched = false;
};

// The puddle: on its day it shocks and kills a player who steps in, until the switch is turned.
// As a client of the laundry's zone it sparks while the player is in the room.
class ElectricalTrap : public FollowDay, public IClientTrigger {
 public:
  np::Event<IClientTrigger&> UnSignTriggers;
  np::Ref<ElectricalHandler> _electricalHandler;
  np::Ref<nightpaw::GameController> _gameController;
  np::AssetRef<np::AudioClip> _audioClipShock;
  float _shockPush = 1.5f;  // metres per second along the player's facing while the shock lasts

  bool IsShoked() const { return _isShoked; }

  void BeforeAwake() override {}
  void WaitActivate() override;
  void RunActiveActionDay() override;
  void RunRemoveActionDay() override;

  np::Event<IClientTrigger&>& UnSignTriggersEvent() override { return UnSignTriggers; }
  int ClientIndex() const override { return _clientIndex; }
  void SetClientIndex(int index) override { _clientIndex = index; }
  void PlayerOnEnterTrigger() override;
  void PlayerOnExitTrigger() override;
  void OnTriggerEnter(np::Collider& other) override;

 protected:
  void OnDestroy() override;

 private:
  void OnSwitch();
  void Unsubscribe();
  np::ParticleSystem* Sparks();
  np::Routine Shock(np::Ref<BrainPlayer> brain);
  np::Ref<np::ParticleSystem> _particleSystem;
  bool _particleLookedUp = false;
  bool _subscribed = false;
  bool _isShoked = false;
  int _clientIndex = 0;
};

}  // namespace nightpaw
