/*
 * Runs the feeding of a pet, from food in the player's hand to the filled bowl, and settles
 * delivered bowls and loungers in their places. A placed bowl raises FoodCommon with the held
 * food; its contents listen, and one whose type matches and whose container is free takes it, then
 * reports back to the bowl and the container. The bowl counts its filled parts from 0 to 2, and
 * EatFood takes one off again. Placers finish a delivery either at once or after the player has
 * carried the item over.
 */
#include "pet/bowl.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/registry.hpp"
#include "items/hand/hand_player.hpp"
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

void DryCatFoodItem::Start() {
  InActiveItem = true;
  TypeFoodItem = TypesFood::DryFood;
}

void BirdCatFoodItem::Start() {
  InActiveItem = true;
  TypeFoodItem = TypesFood::BirdFood;
  // A _daySpawn of -1 means no fixed day. With 5, the item destroys itself on day 6, stays as it
  // is on day 5, and on day 4 hides until NextDay comes with CurrentDay at 5.
  if (_daySpawn == -1) return;
  const int today = GameSessionData::CurrentDay;
  if (today > _daySpawn) {
    gameObject().SetActive(false);
    np::Destroy(gameObject());
    return;
  }
  if (today < _daySpawn) {
    if (auto* days = _daysManager.Get()) days->NextDay.Subscribe(this, &BirdCatFoodItem::OnNextDay);
    gameObject().SetActive(false);
  }
}

void BirdCatFoodItem::OnDestroy() {
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &BirdCatFoodItem::OnNextDay);
}

void BirdCatFoodItem::OnNextDay() {
  if (GameSessionData::CurrentDay != _daySpawn) return;
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &BirdCatFoodItem::OnNextDay);
  gameObject().SetActive(true);
}

void BirdCatFoodItem::BirdInBowl() {
  InActiveItem = false;
  if (InHand) EndUseItem(false, true);  // the hand lets go of it for good
}

void WaterCatFoodItem::Awake() {
  CatFoodItem::Awake();
  TypeFoodItem = TypesFood::Water;
  // The authored name has to be saved before ShowWater runs, because ShowWater overwrites NameKey.
  if (NameEmptyBottle.empty()) NameEmptyBottle = NameKey;
  ShowWater(_startFull);
}

// InActiveItem doubles as the water level, true meaning full. Fill and Empty test it before they
// call this, so their events are raised only on a real change. Without a name for the full bottle,
// the empty one's name is shown in both states.
void WaterCatFoodItem::ShowWater(bool full) {
  InActiveItem = full;
  NameKey = full && !NameFullyBottle.empty() ? NameFullyBottle : NameEmptyBottle;
  if (np::Transform* water = transform().Find("Water")) water->gameObject().SetActive(full);
}

void WaterCatFoodItem::Fill() {
  if (InActiveItem) return;
  ShowWater(true);
  ContainerFully.Raise();
}

void WaterCatFoodItem::Empty() {
  if (!InActiveItem) return;
  ShowWater(false);
  ContainerEmpty.Raise();
}

bool TapWaterFiller::TryUseItemHandPlayer(HandPlayer* hand) {
  auto* bottle = hand ? dynamic_cast<WaterCatFoodItem*>(hand->GetItemInHand()) : nullptr;
  // Each attempt rewrites _refusal, so CheckDoneTasks speaks for the latest one: the bottle key
  // when no bottle is in hand, otherwise empty until the tasks are checked.
  _refusal = bottle ? std::string() : std::string("task_bottle");
  if (!bottle) return false;
  // Whether the tasks hold decides; their text only names what is missing, and a task without a
  // text (the water not yet on, say) refuses as well.
  if (_isBlocked || !FastCheckDoneAllTasks()) {
    _refusal = RequireInteractiveItem::CheckDoneTasks(IsGetAllTask);
    return false;
  }
  if (_audioClipFill)
    if (auto* source = EffectsAudio()) source->PlayOneShot(_audioClipFill.Get());
  bottle->Fill();
  return true;
}

// A stored refusal wins over the base class's answer. It is empty after a successful fill and also
// when the failing task has no text, and then the base class is asked afresh.
std::string TapWaterFiller::CheckDoneTasks(bool isGetAllTask) {
  if (!_refusal.empty()) return _refusal;
  return RequireInteractiveItem::CheckDoneTasks(isGetAllTask);
}

// The state is set before the event, so listeners of FullyContainer already find the container
// full and its content known. Clear raises no event.
void BowlContainer::Fill(FoodInBowl& content) {
  _isFully = true;
  _currentInBowl = &content;
  FullyContainer.Raise();
}

void BowlContainer::Clear() {
  _isFully = false;
  _currentInBowl.Reset();
}

void FoodInBowl::Awake() {
  _typeFood = InitTypeFood();
  gameObject().SetActive(false);
}

// Contents that share a container shut each other out: as soon as one has filled it, the others
// stop at this test. A content with no container takes no food this way.
void FoodInBowl::OnFoodCommon(CatFoodItem* food) {
  nightpaw::BowlContainer* container = BowlContainer.Get();
  if (!container || container->IsFullyBowlContainer()) return;
  CheckFood(food);
}

bool FoodInBowl::CheckFood(CatFoodItem* food) {
  // All tests come before FoodGiven, so a refused item is not used up.
  if (!food || food->TypeFood() != _typeFood || !food->ItemIsActive()) return false;
  food->FoodGiven();  // the bottle runs empty, the bird is used up; the dry-food bag stays
  FillWith();
  return true;
}

void FoodInBowl::FillWith() {
  IsFully = true;
  gameObject().SetActive(true);
  // The bowl counts the new part before the container raises FullyContainer, so listeners of that
  // event see the count already raised.
  BowlItemSpawned* bowl = _bowl.Get();
  if (bowl) {
    if (auto* source = bowl->GetAudioSource(); source && BowlTakeAudio) source->PlayOneShot(BowlTakeAudio.Get());
    bowl->ContainerFilled();
  }
  if (auto* container = BowlContainer.Get()) container->Fill(*this);
}

void FoodInBowl::EatFood() {
  // Without this guard, eating twice would lower the bowl's count twice for one filling.
  if (!IsFully) return;
  IsFully = false;
  gameObject().SetActive(false);
  if (auto* container = BowlContainer.Get()) container->Clear();
  if (auto* bowl = _bowl.Get()) bowl->ContainerEmptied();
}

// The placed component joins the same object and copies what it needs, because ActivateItem
// destroys the BowlItem afterwards. The contents are linked and subscribed before
// BowlItemSpawnedActive is raised, so its listeners get a bowl that can already be filled.
BowlItemSpawned* BowlItem::SetPlacer(BowlPlacer& placer) {
  auto* placed = gameObject().AddComponent<BowlItemSpawned>();
  placed->_bowlPlacer = &placer;
  placed->GameController = placer.GameController;
  placed->NameKey = NameKey;
  placed->_taskStringDefault = _taskStringDefault;
  placed->_taskStringFull = _taskStringFull;
  for (FoodInBowl* content : GetComponentsInChildren<FoodInBowl>(true)) {
    content->SetBowl(placed);
    placed->FoodCommon.Subscribe(content, &FoodInBowl::OnFoodCommon);
  }
  BowlItemSpawnedActive.Raise(placed);
  return placed;
}

np::AudioSource* BowlItemSpawned::GetAudioSource() {
  if (!_audioSource) _audioSource = GetComponent<np::AudioSource>();
  return _audioSource.Get();
}

BowlEatContainer* BowlItemSpawned::EatContainer() const { return GetComponentInChildren<BowlEatContainer>(true); }
BowlWaterContainer* BowlItemSpawned::WaterContainer() const { return GetComponentInChildren<BowlWaterContainer>(true); }

FoodInBowl* BowlItemSpawned::WaterContent() const {
  for (FoodInBowl* content : GetComponentsInChildren<FoodInBowl>(true))
    if (content->TypeFoodInBowl() == TypesFood::Water) return content;
  return nullptr;
}

// A missing container does not stop water here, whereas in OnFoodCommon it ends the attempt.
bool BowlItemSpawned::CanTakeWater() {
  FoodInBowl* water = WaterContent();
  nightpaw::BowlContainer* container = water ? water->BowlContainer.Get() : nullptr;
  return water && !water->IsFully && !(container && container->IsFullyBowlContainer());
}

void BowlItemSpawned::TakeWater() {
  // FillWith tests neither food type nor container, so callers need to ask CanTakeWater first.
  if (FoodInBowl* water = WaterContent()) water->FillWith();
}

bool BowlItemSpawned::TryUseItemHandPlayer(HandPlayer* hand) {
  if (PourWaterFromHand(hand, *this)) {
    _currentTask.clear();
    UseItem();
    return true;
  }
  auto* food = hand ? dynamic_cast<CatFoodItem*>(hand->GetItemInHand()) : nullptr;
  if (food && food->ItemIsActive()) {
    _currentTask.clear();
    // Raised before UseItem, which decides by the count the contents have just changed: with one
    // part filled, a food that is accepted makes it 2 and the bowl blocks; otherwise it stays
    // open.
    FoodCommon.Raise(food);
    UseItem();
    return true;
  }
  // Food that is not active explains itself, and anything else in the hand, or nothing, gets the
  // default text. Two filled parts override both.
  _currentTask = food ? food->NotActiveItemMessage().key : _taskStringDefault.key;
  if (_statePlace >= 2) _currentTask = _taskStringFull.key;
  return false;
}

void BowlItemSpawned::UseItem() {
  if (_statePlace >= 2)
    Block();
  else
    UnBlock();
}

void BowlItemSpawned::ContainerFilled() {
  // Going from 0 to 1 keeps the bowl usable. Going from 1 to 2 changes only the count here, as
  // blocking is left to UseItem.
  if (_statePlace < 2) ++_statePlace;
  if (_statePlace <= 1) UnBlock();
}

void BowlItemSpawned::ContainerEmptied() {
  // One part is free again after this, so the bowl is opened whatever the count was.
  if (_statePlace > 0) --_statePlace;
  UnBlock();
}

void BowlPlacer::Start() {
  // A bowl already in the house (the day's stand-in for a delivery) makes the place ask for it.
  if (auto* bowl = _itemPurchace.Get())
    if (auto* adapter = bowl->GetComponent<TaskAdapter>(); adapter && taskers.empty()) AddTask(adapter);
}

void BowlPlacer::ProductInHome(Item* item, bool fromBox) {
  auto* bowl = item ? item->GetComponent<BowlItem>() : nullptr;
  if (!bowl) return;
  _itemPurchace = bowl;
  MovedPickUpTaskItem = bowl;
  // A boxed bowl only becomes a task here; the player carries it over, and TakingAwayUseItem
  // finishes the placing. Any other bowl is moved and activated at once. For a boxed bowl
  // BowlSpawed is raised now and again by ActivateItem, so listeners must cope with hearing it
  // twice.
  if (fromBox) {
    if (auto* adapter = bowl->GetComponent<TaskAdapter>()) AddTask(adapter);
    BowlSpawed.Raise();
    return;
  }
  MoveToPlaceTaskItem(bowl);
  bowl->InPlace();
  ActivateItem();
}

void BowlPlacer::TakingAwayUseItem() {
  TakingAwayItem::TakingAwayUseItem();
  ActivateItem();
}

void BowlPlacer::ActivateItem() {
  BowlItem* bowl = _itemPurchace.Get();
  if (!bowl) bowl = dynamic_cast<BowlItem*>(GetMovedPickUpTaskItem());
  // An _inventoryItem that is already set means the bowl was placed before, so a repeated call
  // adds no second BowlItemSpawned.
  if (!bowl || _inventoryItem) return;
  if (auto* body = bowl->rigidbody()) body->SetKinematic(true);
  _inventoryItem = bowl->SetPlacer(*this);
  // From now on the player looks at the bowl itself, not at its place.
  if (auto* box = GetComponent<np::BoxCollider>()) box->SetEnabled(false);
  // Only the BowlItem component goes, not its object: BowlItemSpawned lives on that object and
  // takes over from here.
  bowl->SetEnabled(false);
  np::Destroy(bowl);
  BowlSpawed.Raise();
}

CatLoungerItem* CatLoungerPlacer::GetInventory() const {
  CatLoungerItem* lounger = _inventoryItem.Get();
  // A lounger that is registered but not staying in its place is reported as none.
  return lounger && lounger->ItemStayInPlace() ? lounger : nullptr;
}

void CatLoungerPlacer::Start() {
  if (auto* lounger = _itemPurchace.Get())
    if (auto* adapter = lounger->GetComponent<TaskAdapter>(); adapter && taskers.empty()) AddTask(adapter);
}

void CatLoungerPlacer::ProductInHome(Item* item, bool fromBox) {
  auto* lounger = item ? item->GetComponent<CatLoungerItem>() : nullptr;
  if (!lounger) return;
  _itemPurchace = lounger;
  MovedPickUpTaskItem = lounger;
  // No event is raised for a boxed lounger yet; LoungerSpawned follows from ActivateItem once it
  // has been carried here.
  if (fromBox) {
    if (auto* adapter = lounger->GetComponent<TaskAdapter>()) AddTask(adapter);
    return;
  }
  MoveToPlaceTaskItem(lounger);
  lounger->InPlace();
  ActivateItem();
}

void CatLoungerPlacer::TakingAwayUseItem() {
  TakingAwayItem::TakingAwayUseItem();
  ActivateItem();
}

void CatLoungerPlacer::ActivateItem() {
  CatLoungerItem* lounger = _itemPurchace.Get();
  if (!lounger) lounger = dynamic_cast<CatLoungerItem*>(GetMovedPickUpTaskItem());
  if (!lounger) return;
  if (auto* body = lounger->rigidbody()) body->SetKinematic(true);
  // Unlike the bowl, the lounger keeps its item component, so picking it up has to be switched
  // off. There is no test for an earlier placing either: another call repeats these settings and
  // raises LoungerSpawned again.
  lounger->CanPickUp = false;
  _inventoryItem = lounger;
  if (auto* box = GetComponent<np::BoxCollider>()) box->SetEnabled(false);
  LoungerSpawned.Raise(lounger);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_ABSTRACT(CatFoodItem, PickUpTaskerItem) {
  type.Field("NotActiveMessage", &CatFoodItem::NotActiveMessage);
}
NP_REGISTER(DryCatFoodItem, CatFoodItem) {}
NP_REGISTER(BirdCatFoodItem, CatFoodItem) {
  type.Field("_daysManager", &BirdCatFoodItem::_daysManager).Field("_daySpawn", &BirdCatFoodItem::_daySpawn);
}
NP_REGISTER(WaterCatFoodItem, CatFoodItem) {
  type.Field("NameFullyBottle", &WaterCatFoodItem::NameFullyBottle)
      .Field("NameEmptyBottle", &WaterCatFoodItem::NameEmptyBottle)
      .Field("_startFull", &WaterCatFoodItem::_startFull)
      .Operation("Fill", &WaterCatFoodItem::Fill)
      .Operation("Empty", &WaterCatFoodItem::Empty);
}
NP_REGISTER(TapWaterFiller, RequireInteractiveItem) { type.Field("_audioClipFill", &TapWaterFiller::_audioClipFill); }
NP_REGISTER_ABSTRACT(BowlContainer, Component) {}
NP_REGISTER(BowlEatContainer, BowlContainer) {}
NP_REGISTER(BowlWaterContainer, BowlContainer) {}
NP_REGISTER_ABSTRACT(FoodInBowl, Component) {
  type.Field("BowlTakeAudio", &FoodInBowl::BowlTakeAudio).Field("BowlContainer", &FoodInBowl::BowlContainer);
}
NP_REGISTER(DryFoodInBowl, FoodInBowl) {}
NP_REGISTER(BirdInBowl, FoodInBowl) {}
NP_REGISTER(WaterInBowl, FoodInBowl) {}
NP_REGISTER(BowlItem, MovedPickUpTaskItem) {
  type.Field("_bowlPlacer", &BowlItem::_bowlPlacer)
      .Field("_taskStringDefault", &BowlItem::_taskStringDefault)
      .Field("_taskStringFull", &BowlItem::_taskStringFull);
}
// Has no fields of its own to register, since SetPlacer adds this component at run time and fills
// it from the BowlItem and the placer.
NP_REGISTER(BowlItemSpawned, RequireInteractiveItem) {}
NP_REGISTER(BowlPlacer, TakingAwayItem) { type.Field("_itemPurchace", &BowlPlacer::_itemPurchace); }
NP_REGISTER(CatLoungerItem, MovedPickUpTaskItem) {}
NP_REGISTER(CatLoungerPlacer, TakingAwayItem) { type.Field("_itemPurchace", &CatLoungerPlacer::_itemPurchace); }
