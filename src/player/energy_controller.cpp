/*
 * Keeps the player's energy: one routine drains it point by point during a run, another refills it
 * afterwards, and food, heavy actions, deaths and nights change it directly. PlayerAwake() sets
 * the full bar and the tick from which SetDifficultyParams() works out the recovery pace, so it
 * has to run first. The flags _energyIsSpend, _spendProcess and _energyAddedProcess tie the two
 * routines together: draining ends by asking for recovery, and recovery stops once running begins.
 */
#include "player/energy_controller.hpp"

#include <algorithm>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/scene/registry.hpp"
#include "player/fps_controller_player.hpp"
#include "session/difficulty.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

namespace {
// Below this squared step the player counts as standing still while running.
constexpr float kMovedSquared = 0.00001f * 0.00001f;
}  // namespace

void EnergyController::PlayerAwake() {
  _currentEnergy = _currentMaxEnergy = _maxEnergy;
  _spendTick = _speedSpendEnergy;
  if (_spendTick <= 0) {
    np::Log::Error("EnergyController on \"", gameObject().name(), "\": _speedSpendEnergy must be above 0 (was ",
                   _speedSpendEnergy, "); 0.5 is used");
    _spendTick = 0.5f;
  }
  _durationdAddEnergy = _spendTick;
}

// The floor stays within 0 and _maxEnergy. Recovery is a multiple of the running tick: with a tick
// of 0.5 and a PlayerSpeedRecoveryEnergy of 4 a point comes back every 2 seconds, and values below
// 1 count as 1.
void EnergyController::SetDifficultyParams(const DifficultyScriptableObj& mode) {
  _minEnergy = std::clamp(mode.MinimalEnergy, 0, _maxEnergy);
  _reducedEnergy = std::max(mode.ReducedEnergy, 0);
  _durationdAddEnergy = _spendTick * static_cast<float>(std::max(mode.PlayerSpeedRecoveryEnergy, 1));
}

void EnergyController::Start() {
  GetFps();
  if (auto* fps = _fPS.Get()) fps->PlayerCrunch.Subscribe(this, &EnergyController::OnPlayerCrunch);
  // Armed for the whole scene: every death lowers the ceiling, not only the first of a life.
  if (BrainPlayer* brain = GetBrainPlayer()) {
    brain->PlayerDied.Subscribe(this, &EnergyController::OnPlayerDied);
    _audioSource = brain->AudioSource.Get();
  }
  _subscribed = true;
}

// Looked up on first use, so another component's Start() may ask before this one's has run.
FPSControllerPlayer* EnergyController::GetFps() {
  if (!_fPS)
    if (BrainPlayer* brain = GetBrainPlayer()) _fPS = brain->GetFPSControllerPlayer();
  return _fPS.Get();
}

void EnergyController::SetEnergy(int value) {
  _currentEnergy = value;
  EnergyChanged.Raise(_currentEnergy);
}

// ---- Running ----

void EnergyController::ToggleRunEnergy() { SetRunning(!_energyIsSpend); }

void EnergyController::StopSpendEnergyRunning() {
  if (_energyIsSpend) SetRunning(false);
}

void EnergyController::SetRunning(bool on) {
  FPSControllerPlayer* fps = GetFps();
  const bool crouching = fps && fps->IsCrounch();
  if (!on) {
    _energyIsSpend = false;
    // Crouching has set its own lower speed, which Walk() would overwrite.
    if (fps && !crouching) fps->Walk();
    EnergyActive.Raise(false);
    return;
  }
  if (crouching || _currentEnergy <= 0) return;
  _energyIsSpend = true;
  // Switched off and on again before its next tick, the old routine is still waiting: it goes on
  // spending, so there is never a second one.
  if (!_spendProcess) StartRoutine(SpendEnergy());
  if (fps) fps->Run();
  EnergyActive.Raise(true);
}

np::Routine EnergyController::SpendEnergy() {
  _spendProcess = true;
  bool moved = true;
  bool check = false;
  np::Vec3 last = transform().localPosition();
  while (_energyIsSpend && _currentEnergy > 0) {
    // Movement is measured on every second tick, and the answer also holds for the tick after.
    // Standing still from the start costs one point: tick 1 spends unchecked, tick 2 finds no step
    // and clears moved, tick 3 reuses that, and tick 4 measures again.
    if (check) {
      const np::Vec3 step = transform().localPosition() - last;
      moved = glm::dot(step, step) >= kMovedSquared;
    }
    if (moved) {
      last = transform().localPosition();
      SetEnergy(_currentEnergy - 1);
    }
    check = !check;
    co_await np::Seconds(_spendTick);
  }
  _spendProcess = false;
  // Still switched on here means the energy ran out; a switch-off has already set the speed and
  // raised the event in SetRunning().
  if (_energyIsSpend) {  // ran out
    if (FPSControllerPlayer* fps = GetFps()) fps->Walk();
    _energyIsSpend = false;
    EnergyActive.Raise(false);
  }
  CheckAlwaysAddEnergy();
}

void EnergyController::OnPlayerCrunch(bool crouching) {
  if (crouching) StopSpendEnergyRunning();
}

// ---- Recovery ----

void EnergyController::CheckAlwaysAddEnergy() {
  const int mode = GameSessionData::CurrentValueDifficulty;
  if (mode < GameSessionData::GhostMode || mode > GameSessionData::NormalMode) return;  // none on hard
  // At most one recovery routine lives at a time; started during a run, it finds _energyIsSpend
  // set and ends without adding.
  if (_currentEnergy < _currentMaxEnergy && !_energyAddedProcess) StartRoutine(AddEnergy());
}

np::Routine EnergyController::AddEnergy() {
  _energyAddedProcess = true;
  while (!_energyIsSpend) {
    // The ceiling may have dropped during the wait: at energy 75 and a new ceiling of 60 this cuts
    // the energy to 60.
    if (_currentEnergy >= _currentMaxEnergy) {
      SetEnergy(_currentMaxEnergy);
      break;
    }
    SetEnergy(_currentEnergy + 1);
    co_await np::Seconds(_durationdAddEnergy);
  }
  // A running spell asks again when it ends.
  _energyAddedProcess = false;
}

// ---- Spending and eating ----

bool EnergyController::TryOneTimeSpendEnergy(int needEnergy) {
  if (_currentEnergy < needEnergy) {
    NotEnoghEnergy.Raise();
    return false;
  }
  SetEnergy(_currentEnergy - std::max(needEnergy, 0));
  CheckAlwaysAddEnergy();
  return true;
}

bool EnergyController::TryAddEnergy(const IEnergyItem& item) {
  if (_currentEnergy >= _maxEnergy && item.CanAccumulate()) {
    auto* storage = _drinkStorage.Get();
    return storage && storage->TryAddDrinkInBackPack();
  }
  // Filled against _maxEnergy, not the lowered ceiling, because the ceiling is lifted to the same
  // value just below: with a maximum of 100, energy 60 under a ceiling of 70 plus 50 gives 100.
  if (_currentEnergy != _maxEnergy) _currentEnergy = std::min(_maxEnergy, _currentEnergy + std::max(item.EnergyValue(), 0));
  // Food heals the ceiling lost through deaths.
  if (_currentMaxEnergy < _maxEnergy) {
    _currentMaxEnergy = _maxEnergy;
    CheckAlwaysAddEnergy();
  }
  if (auto* source = _audioSource.Get())
    if (auto clip = item.AudioClipEnergy()) source->PlayOneShot(clip);
  EnergyChanged.Raise(_currentEnergy);
  return true;
}

int EnergyController::TryAddEnergyOnlyPlayer(int valueEnergy) {
  // Only up to the ceiling: the recovery routine would clip anything above it away.
  if (_currentEnergy >= _currentMaxEnergy || valueEnergy <= 0) return 0;
  // With a ceiling of 80 and energy 70, an offer of 25 uses 10.
  const int used = std::min(_currentMaxEnergy, _currentEnergy + valueEnergy) - _currentEnergy;
  SetEnergy(_currentEnergy + used);
  return used;
}

void EnergyController::SetEnergyLocalMax() { SetEnergy(_currentMaxEnergy); }

// ---- Life cycle ----

void EnergyController::OnPlayerDied() {
  // Only the ceiling falls here; the energy follows in OnPlayerReload(). With a loss of 30 and a
  // floor of 50, deaths take the ceiling from 100 to 70, then 50, and no lower.
  if (_minEnergy < _currentMaxEnergy) _currentMaxEnergy = std::max(_currentMaxEnergy - _reducedEnergy, _minEnergy);
}

void EnergyController::OnPlayerReload() {
  SetEnergy(_currentMaxEnergy);
  StopSpendEnergyRunning();
}

void EnergyController::ActionSleepAfterPlayer() { SetEnergy(_currentMaxEnergy); }

void EnergyController::GameOver() { Unsubscribe(); }

void EnergyController::OnDestroy() { Unsubscribe(); }

void EnergyController::Unsubscribe() {
  // GameOver() and OnDestroy() both come here; the flag lets the second call pass without effect.
  if (!_subscribed) return;
  _subscribed = false;
  if (auto* fps = _fPS.Get()) fps->PlayerCrunch.Unsubscribe(this, &EnergyController::OnPlayerCrunch);
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Unsubscribe(this, &EnergyController::OnPlayerDied);
}

}  // namespace nightpaw

using nightpaw::EnergyController;
NP_REGISTER(EnergyController, Player) {
  type.Field("_maxEnergy", &EnergyController::_maxEnergy)
      .Field("_speedSpendEnergy", &EnergyController::_speedSpendEnergy)
      .Field("_drinkStorage", &EnergyController::_drinkStorage);
  type.Operation("ToggleRunEnergy", &EnergyController::ToggleRunEnergy)
      .Operation("StopSpendEnergyRunning", &EnergyController::StopSpendEnergyRunning)
      .Operation("SetEnergyLocalMax", &EnergyController::SetEnergyLocalMax);
}
using nightpaw::IEnergyDrinkStorage;
NP_REGISTER_INTERFACE(IEnergyDrinkStorage) {}
