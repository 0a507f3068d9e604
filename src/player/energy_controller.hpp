// Energy: a whole number that running and heavy actions spend, that slowly comes back on its own
// (never on hard), from food and drinks, and fully after a night. Each death lowers the ceiling
// recovery and refills reach, down to the profile's floor; eating anything heals it again.
//
// The food and drink items and the drink store sit above the player; the controller sees them
// through the two small interfaces below.
#pragma once
#include <cmath>

#include "player/energy_spender.hpp"
#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "player/brain_player.hpp"

namespace np {
class AudioClip;
}

namespace nightpaw {

// A food or drink as the energy controller reads it.
class IEnergyItem {
 public:
  virtual ~IEnergyItem() = default;
  virtual int EnergyValue() const = 0;
  // A drink that can be carried: at full energy it goes to the drink store instead.
  virtual bool CanAccumulate() const = 0;
  virtual std::shared_ptr<np::AudioClip> AudioClipEnergy() const = 0;
};

// The drinks carried in the backpack.
class IEnergyDrinkStorage {
 public:
  virtual ~IEnergyDrinkStorage() = default;
  virtual bool TryAddDrinkInBackPack() = 0;
};

class EnergyController : public Player, public IEnergySpender {
 public:
  np::Event<int> EnergyChanged;   // the new energy
  np::Event<bool> EnergyActive;   // running switched on (true) or off
  np::Event<> NotEnoghEnergy;     // a heavy action was refused

  // Configuration.
  int _maxEnergy = 100;             // the absolute maximum and the bar's full scale
  float _speedSpendEnergy = 0.5f;   // seconds per point while running
  np::Ref<IEnergyDrinkStorage> _drinkStorage;

  void ToggleRunEnergy();
  void StopSpendEnergyRunning();
  // A heavy action's cost; false (and NotEnoghEnergy) when there is not enough.
  bool TryOneTimeSpendEnergy(int needEnergy);
  bool TryOneTimeSpendEnergy(float amount) override {
    return TryOneTimeSpendEnergy(static_cast<int>(std::ceil(amount)));
  }
  // Eats or drinks `item`; false when it was not used (it stays in the world).
  bool TryAddEnergy(const IEnergyItem& item);
  // Energy without an item, up to the current ceiling. Answers the points used: 0 when energy is
  // at the ceiling already, so the caller keeps its drink.
  int TryAddEnergyOnlyPlayer(int valueEnergy);
  int GetMaxValueEnergy() const { return _maxEnergy; }
  void SetEnergyLocalMax();
  FPSControllerPlayer* GetFps();

  int CurrentEnergy() const { return _currentEnergy; }
  int CurrentMaxEnergy() const { return _currentMaxEnergy; }
  bool IsRunning() const { return _energyIsSpend; }
  bool IsRecovering() const { return _energyAddedProcess; }
  float DurationAddEnergy() const { return _durationdAddEnergy; }
  FPSControllerPlayer* FPS() { return GetFps(); }

  void PlayerAwake() override;
  void SetDifficultyParams(const DifficultyScriptableObj& mode) override;
  void OnPlayerReload() override;
  void ActionSleepAfterPlayer() override;
  void GameOver() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void SetRunning(bool on);
  void CheckAlwaysAddEnergy();
  void OnPlayerCrunch(bool crouching);
  void OnPlayerDied();
  void Unsubscribe();
  void SetEnergy(int value);
  np::Routine SpendEnergy();
  np::Routine AddEnergy();

  int _minEnergy = 0;
  int _reducedEnergy = 0;
  float _spendTick = 0.5f;  // _speedSpendEnergy, or 0.5 when the scene gave none above 0
  float _durationdAddEnergy = 0.5f;
  int _currentEnergy = 100;
  int _currentMaxEnergy = 100;
  bool _energyIsSpend = false;
  bool _energyAddedProcess = false;
  bool _spendProcess = false;  // the spending routine is alive (waiting for its next tick)
  bool _subscribed = false;
  np::Ref<np::AudioSource> _audioSource;
  np::Ref<FPSControllerPlayer> _fPS;
};

}  // namespace nightpaw
