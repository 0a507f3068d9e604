#include "days/crystals.hpp"

#include "days/triggers.hpp"
#include "days/world_utilities.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/registry.hpp"
#include "items/hand/hand_player.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

// ---- crystals ----

void CrystalItem::PlayHighlight() {
  if (auto* effect = GetComponentInChildren<np::ParticleSystem>(true)) {
    effect->gameObject().SetActive(true);
    effect->Play();
  }
}

void CrysralPartItem::LateAwake() {
  Block();
  gameObject().SetActive(false);
}

void CrysralPartItem::ShowCrystal() {
  UnBlock();
  transform().SetParent(nullptr, true);
  gameObject().SetActive(true);
  PlayHighlight();
}

ObjectMover* BlueCrystalItem::Mover() {
  if (!_mover) _mover = GetComponent<ObjectMover>();
  return _mover.Get();
}

void BlueCrystalItem::GrowCrystal() {
  ObjectMover* mover = Mover();
  if (!mover || _growing) {
    if (!mover) np::Log::Error("BlueCrystalItem on \"", gameObject().name(), "\": no ObjectMover to grow with");
    return;
  }
  _growing = true;
  mover->MovingEnded.Subscribe(this, &BlueCrystalItem::OnGrown);
  auto* hub = _gameController.Get();
  mover->ActivateMover(hub ? hub->GetAudio() : nullptr);
  mover->Move();
}

void BlueCrystalItem::OnGrown() {
  _growing = false;
  if (ObjectMover* mover = Mover()) {
    mover->MovingEnded.Unsubscribe(this, &BlueCrystalItem::OnGrown);
    np::Destroy(mover);
  }
  _mover.Reset();
  PlayHighlight();
  UnBlock();
}

void BlueCrystalItem::OnDestroy() {
  if (auto* mover = _mover.Get()) mover->MovingEnded.Unsubscribe(this, &BlueCrystalItem::OnGrown);
}

void DistractibleCrystalItem::Destructed() {
  if (auto* part = _crysralPartItem.Get()) part->ShowCrystal();
  DestructbleItem::Destructed();
}

// ---- part pedestals ----

bool PartCrystalPedestalTaker::TryUseItemHandPlayer(HandPlayer* hand) {
  if (hand) _handPlayer = hand;
  HandPlayer* h = _handPlayer.Get();
  PickUpItem* held = h ? h->GetItemInHand() : nullptr;
  if (!held || _isBlocked) return false;
  auto* part = dynamic_cast<CrysralPartItem*>(held);
  if (!part) {
    FallUse();
    return false;
  }
  _crysralPartItem = part;
  Block();
  UseItem();
  return true;
}

void PartCrystalPedestalTaker::TakingAwayUseItem() {
  if (auto* effect = _particleSystemEffect.Get()) {
    effect->gameObject().SetActive(true);
    effect->Play();
  }
  TakingAwayItem::TakingAwayUseItem();
  CrystalOnPlace.Raise(*this);
}

void PartCrystalPedestalTaker::CastBlueRay() {
  if (auto* ray = _particleSystemRayEffect.Get()) {
    ray->gameObject().SetActive(true);
    ray->Play();
  }
}

void PartCrystalPedestalTaker::StopToCastBlueRay() {
  if (auto* effect = _particleSystemEffect.Get()) np::Destroy(&effect->gameObject());
  if (auto* ray = _particleSystemRayEffect.Get()) np::Destroy(&ray->gameObject());
  np::Destroy(this);
}

// ---- the ritual ----

void CrystalRitualController::Awake() {
  if (auto* trigger = _disposableRunActionTrigger.Get())
    trigger->RunAction.Subscribe(this, &CrystalRitualController::OnRunAction);
  else
    np::Log::Error("CrystalRitualController on \"", gameObject().name(), "\": no _disposableRunActionTrigger; the ritual never starts");
}

void CrystalRitualController::OnDestroy() {
  if (auto* trigger = _disposableRunActionTrigger.Get())
    trigger->RunAction.Unsubscribe(this, &CrystalRitualController::OnRunAction);
  for (auto& ref : _partCrystalPedestalTakers)
    if (auto* pedestal = ref.Get()) pedestal->CrystalOnPlace.Unsubscribe(this, &CrystalRitualController::OnCrystalOnPlace);
  if (auto* blue = _blueCrystalItem.Get())
    if (auto* mover = blue->Mover()) mover->MovingEnded.Unsubscribe(this, &CrystalRitualController::OnGrowthEnded);
}

void CrystalRitualController::OnRunAction() {
  if (auto* trigger = _disposableRunActionTrigger.Get())
    trigger->RunAction.Unsubscribe(this, &CrystalRitualController::OnRunAction);
  if (_armed) return;
  _armed = true;
  // A pedestal can be reached from outside the trigger: a part set there before the ritual woke
  // counts as well, or the ritual would wait for ever.
  for (auto& ref : _partCrystalPedestalTakers)
    if (auto* pedestal = ref.Get()) {
      if (pedestal->IsTakingItem())
        ++_amountCrystalsOnPlace;
      else
        pedestal->CrystalOnPlace.Subscribe(this, &CrystalRitualController::OnCrystalOnPlace);
    }
  TryGrow();
}

void CrystalRitualController::OnCrystalOnPlace(PartCrystalPedestalTaker& pedestal) {
  pedestal.CrystalOnPlace.Unsubscribe(this, &CrystalRitualController::OnCrystalOnPlace);
  ++_amountCrystalsOnPlace;
  TryGrow();
}

void CrystalRitualController::TryGrow() {
  if (_growing || _partCrystalPedestalTakers.empty() ||
      _amountCrystalsOnPlace < static_cast<int>(_partCrystalPedestalTakers.size()))
    return;
  for (auto& ref : _partCrystalPedestalTakers)
    if (auto* p = ref.Get()) p->CastBlueRay();
  BlueCrystalItem* blue = _blueCrystalItem.Get();
  ObjectMover* mover = blue ? blue->Mover() : nullptr;
  if (!mover) {
    np::Log::Error("CrystalRitualController on \"", gameObject().name(), "\": no blue crystal with a mover to grow");
    return;
  }
  _growing = true;
  mover->MovingEnded.Subscribe(this, &CrystalRitualController::OnGrowthEnded);
  blue->GrowCrystal();
}

void CrystalRitualController::OnGrowthEnded() {
  if (auto* blue = _blueCrystalItem.Get())
    if (auto* mover = blue->Mover()) mover->MovingEnded.Unsubscribe(this, &CrystalRitualController::OnGrowthEnded);
  for (auto& ref : _partCrystalPedestalTakers)
    if (auto* p = ref.Get()) p->StopToCastBlueRay();
  np::Destroy(this);
}

// ---- the blue crystal's pedestal ----

void CrystalPedestalTaker::TakingAwayUseItem() {
  TakingAwayItem::TakingAwayUseItem();
  if (_automaticGridDoor) ObserveAutomaticDoor();
}

void CrystalPedestalTaker::ObserveAutomaticDoor() {
  ObjectMover* door = _automaticGridDoor.Get();
  if (!door) return;
  door->ActivateMover(EffectsAudio());
  door->Move();
}

void CrystalPedestalTaker::OnMovingEnded() {
  ObjectMover* door = _automaticGridDoor.Get();
  if (!door) return;
  door->MovingEnded.Unsubscribe(this, &CrystalPedestalTaker::OnMovingEnded);
  _doorSubscribed = false;
  np::Destroy(door);
}

void CrystalPedestalTaker::OnDestroy() {
  if (auto* door = _automaticGridDoor.Get(); door && _doorSubscribed)
    door->MovingEnded.Unsubscribe(this, &CrystalPedestalTaker::OnMovingEnded);
}

}  // namespace nightpaw

using namespace nightpaw;  // NOLINT: registrations only

NP_REGISTER(CrystalItem, MovedPickUpTaskItem) {}
NP_REGISTER(CrysralPartItem, CrystalItem) {}
NP_REGISTER(BlueCrystalItem, CrystalItem) { type.Field("_gameController", &BlueCrystalItem::_gameController); }
NP_REGISTER(DistractibleCrystalItem, DestructbleItem) {
  type.Field("_crysralPartItem", &DistractibleCrystalItem::_crysralPartItem);
}
NP_REGISTER(PartCrystalPedestalTaker, TakingAwayItem) {
  type.Field("_particleSystemEffect", &PartCrystalPedestalTaker::_particleSystemEffect)
      .Field("_particleSystemRayEffect", &PartCrystalPedestalTaker::_particleSystemRayEffect)
      .Field("_handPlayer", &PartCrystalPedestalTaker::_handPlayer);
}
NP_REGISTER(CrystalRitualController, Component) {
  type.Field("_blueCrystalItem", &CrystalRitualController::_blueCrystalItem)
      .Field("_partCrystalPedestalTakers", &CrystalRitualController::_partCrystalPedestalTakers)
      .Field("_disposableRunActionTrigger", &CrystalRitualController::_disposableRunActionTrigger);
}
NP_REGISTER(CrystalPedestalTaker, TakingAwayItem) {
  type.Field("_automaticGridDoor", &CrystalPedestalTaker::_automaticGridDoor);
}
