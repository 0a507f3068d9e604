/*
 * Carries the behaviour of held tools, product places and the daily note. A hit asks ApplyPower
 * for its strength and is heard through the game controller's audio, while the pick axe's visible
 * swing is a routine that ShowUseEffect starts and Update cuts short. A placer lets its base class
 * do the use, then runs the concrete placer's ActivateItem. The note writes itself in Start and
 * again on NextDay, and stops listening once the last day is reached. The parts share no state
 * beyond the current day in GameSessionData.
 */
#include "items/core/tools.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/registry.hpp"
#include "items/doors/code_safe.hpp"
#include "localization/text_manager.hpp"
#include "player/day_cycle.hpp"
#include "session/game_controller.hpp"
#include "session/game_session_data.hpp"
#include "ui/prompts.hpp"

namespace nightpaw {

// A cost of zero or less succeeds without asking the spender, and so does any cost when there is
// no spender. Only a positive cost with a spender present can be refused.
bool SpendEnergyOnce(IEnergySpender* spender, float amount) {
  if (amount <= 0) return true;
  return !spender || spender->TryOneTimeSpendEnergy(amount);
}

// ---- Power ---------------------------------------------------------------------------------

void PowerForItem::PlaySoundApply() {
  auto* hub = _gameController.Get();
  np::AudioSource* audio = hub ? hub->GetAudio() : nullptr;
  if (audio && _audioForPowerWhenUsed) audio->PlayOneShot(_audioForPowerWhenUsed.Get());
}

// The sound is part of the call, so call this once per hit; reading the number twice would also
// play the hit twice.
int PowerForItem::ApplyPower() {
  PlaySoundApply();
  return _power;
}

// The flag is kept apart from the reference so that a failed search is remembered too: without a
// PowerForItem the answer stays null, and one added after the first call is not found.
PowerForItem* PowerTool::FindPower(np::Component& self) {
  if (!_lookedUp) {
    _lookedUp = true;
    _power = self.GetComponent<PowerForItem>();
  }
  return _power.Get();
}

// ---- The place for a purchased product -----------------------------------------------------

bool ItemPlacer::TryUseItem() {
  if (taskers.empty()) return false;
  return TakingAwayItem::TryUseItem();
}

// ActivateItem comes last, so a concrete placer acts on the state the base use leaves behind.
void ItemPlacer::UseItem() {
  TakingAwayItem::UseItem();
  ActivateItem();
}

void ItemPlacer::TakingAwayUseItem() {
  if (auto* item = GetMovedPickUpTaskItem()) item->InPlace();
  RemovePlaceMarker();
  if (auto* audio = EffectsAudio(); audio && _audioClipSetPlace) audio->PlayOneShot(_audioClipSetPlace.Get());
}

// Looks at direct children only and destroys the whole object of the first one with a particle
// system. The break ends the walk before the child list is read again after that destruction.
void ItemPlacer::RemovePlaceMarker() {
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(box);
  for (np::Transform* child : transform().children()) {
    if (child->gameObject().GetComponent<np::ParticleSystem>()) {
      np::Destroy(&child->gameObject());
      break;
    }
  }
}

// As a trigger the box no longer blocks bodies, yet it stays until RemovePlaceMarker destroys it.
void ItemPlacer::SuccessSpawnedProduct(IProductParcel&) {
  if (auto* box = GetComponent<np::BoxCollider>()) box->SetTrigger(true);
}

void ItemPlacer::RestoreSpawnedProduct() { RemovePlaceMarker(); }

// ---- Notes ---------------------------------------------------------------------------------

void TaskInformer::Awake() {
  _noteItem = GetComponent<NoteItem>();
  if (!_noteItem) np::Log::Error("TaskInformer on \"", gameObject().name(), "\": no NoteItem on its object");
  DayCycle* days = _daysManager.Get();
  // Listens only while a later day can still come: with 5 days in total, day 4 subscribes and day
  // 5 does not.
  if (days && GameSessionData::CurrentDay < days->TotalDays()) {
    days->NextDay.Subscribe(this, &TaskInformer::OnNextDay);
    _subscribed = true;
  }
}

void TaskInformer::Start() { WriteToday(); }

void TaskInformer::OnDestroy() {
  if (auto* days = _daysManager.Get(); days && _subscribed) days->NextDay.Unsubscribe(this, &TaskInformer::OnNextDay);
}

// Today's text is written before the last-day check, so the last day still gets its note. Clearing
// the flag keeps OnDestroy from unsubscribing a second time.
void TaskInformer::OnNextDay() {
  WriteToday();
  DayCycle* days = _daysManager.Get();
  if (days && GameSessionData::CurrentDay >= days->TotalDays()) {
    days->NextDay.Unsubscribe(this, &TaskInformer::OnNextDay);
    _subscribed = false;
  }
}

void TaskInformer::WriteToday() {
  // Day 1 reads entry 0. A day of 0 gives -1, which must be rejected while still signed; a day
  // beyond the list leaves the note as it is.
  const int index = GameSessionData::CurrentDay - 1;
  NoteItem* note = _noteItem.Get();
  if (!note || index < 0 || index >= static_cast<int>(_keyTasks.size())) return;
  note->AddNote(TextManager::GetTextByKey(_keyTasks[static_cast<size_t>(index)]));
}

// ---- Pick axe ------------------------------------------------------------------------------

void PickAxeItem::ShowUseEffect() {
  if (!InHand) return;
  // The resting rotation is taken once, before the first swing. Taken at each hit, it could pick
  // up a half-turned pose from an interrupted swing.
  if (!_isInitHitRotation) {
    _isInitHitRotation = true;
    _defaultState = transform().localRotation();
    _hitState = _defaultState * np::QuatFromEuler(np::Vec3(0, 0, _angleHit));
  }
  // A hit during a swing replaces the running routine, so two routines never turn the tool at
  // once.
  StopRoutine(_swing);
  _swing = StartRoutine(Swing());
}

np::Routine PickAxeItem::Swing() {
  _swinging = true;
  // The floor keeps the loop below finite when the speed is zero or negative. With the defaults,
  // 60 degrees at 480 per second takes about 0.125 s each way.
  const float speed = std::max(_speedHit, 1e-3f);
  for (const np::Quat target : {_hitState, _defaultState}) {
    while (np::AngleBetween(transform().localRotation(), target) > 0.01f) {
      transform().SetLocalRotation(np::RotateTowards(transform().localRotation(), target, speed * np::Time::deltaTime()));
      co_await np::NextFrame();
    }
    transform().SetLocalRotation(target);
  }
  _swinging = false;
}

// A stopped routine does not reach its own last lines, so the flag and the resting rotation are
// restored here.
void PickAxeItem::Update() {
  if (!_swinging || InHand) return;
  StopRoutine(_swing);
  _swinging = false;
  transform().SetLocalRotation(_defaultState);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_INTERFACE(IHavingPower) {}
NP_REGISTER_INTERFACE(IDistractible) {}
NP_REGISTER_INTERFACE(ICatItem) {}
NP_REGISTER_INTERFACE(ICraftSpawnTrigger) {}
NP_REGISTER_INTERFACE(IEffectorUser) {}
NP_REGISTER_INTERFACE(IMissionTypeDepender) {}
NP_REGISTER_INTERFACE(IBoxEntry) {}
NP_REGISTER_INTERFACE(IExecuterObserver) {}
NP_REGISTER_INTERFACE(ICheeseUser) {}
NP_REGISTER_INTERFACE(IToyForCat) {}
NP_REGISTER_INTERFACE(ICraftComponent) {}
NP_REGISTER_INTERFACE(IEnergySpender) {}
NP_REGISTER_INTERFACE(IPlayerRoomTrigger) {}

NP_REGISTER(PowerForItem, Component) {
  type.Field("_gameController", &PowerForItem::_gameController)
      .Field("_audioForPowerWhenUsed", &PowerForItem::_audioForPowerWhenUsed)
      .Field("_power", &PowerForItem::_power);
}
NP_REGISTER(AxeItem, PickUpTaskerItem) {}
NP_REGISTER(PickAxeItem, PickUpTaskerItem) {
  type.Field("_angleHit", &PickAxeItem::_angleHit).Field("_speedHit", &PickAxeItem::_speedHit);
}
NP_REGISTER(MainAxeItem, MainPickUpItem) {}
NP_REGISTER(MainBigHammerItem, MainPickUpItem) {}
NP_REGISTER(MainBombItem, MainPickUpItem) {}
NP_REGISTER(MainPickLockItem, MainPickUpItem) {}
NP_REGISTER(MainScrewdriverItem, MainPickUpItem) {}
NP_REGISTER(MainStickWireItem, MainPickUpItem) {}
// Registered as abstract because ProductInHome and ActivateItem are left to the concrete placers.
NP_REGISTER_ABSTRACT(ItemPlacer, TakingAwayItem) { type.Field("_audioClipSetPlace", &ItemPlacer::_audioClipSetPlace); }
NP_REGISTER(TaskInformer, Component) {
  type.Field("_keyTasks", &TaskInformer::_keyTasks)
      .Field("_daysManager", &TaskInformer::_daysManager)
      .Field("_textManager", &TaskInformer::_textManager);
}
NP_REGISTER_INTERFACE(IProductCategory) {}
NP_REGISTER_INTERFACE(IProductParcel) {}
NP_REGISTER_INTERFACE(IDayNumber) {}
