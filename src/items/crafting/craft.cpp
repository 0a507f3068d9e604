/*
 * Turns components laid on the craft table into products. CraftItemInitor numbers the component
 * kinds in Awake, and its Start raises InitComplete, on which CraftItemSpawner has each recipe
 * translate class names into those numbers. At play time CraftTableItem lays the held component on
 * a free place; using the vice raises ViceUsed with the held tool, and the table tries the recipes
 * in order until one fits. Spawners wait for a trigger, copy their template and stamp the copy
 * with its kind's number. Events link the parts, so listeners must subscribe in Awake, before that
 * Start.
 */
#include "items/crafting/craft.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/field_codecs.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/hand/hand_player.hpp"
#include "player/day_cycle.hpp"
#include "session/game_controller.hpp"
#include "session/game_session_data.hpp"
#include "ui/prompts.hpp"

namespace nightpaw {

namespace {
// Looks up the object's real class, not the declared one, since typeid on a polymorphic reference
// gives the most derived type. A class missing from the registry yields an empty string.
std::string ClassOf(const np::Component& c) {
  const np::TypeInfo* type = np::TypeRegistry::Get().FindExact(typeid(c));
  return type ? type->name : std::string();
}
}  // namespace

// ---- Components ----------------------------------------------------------------------------

void CraftComponentItem::SetItemInHand(HandPlayer& hand) {
  PickUpTaskerItem::SetItemInHand(hand);
  // Only a component that lay on the table raises the event, which makes its place free again; one
  // picked up elsewhere passes through silently. The flag drops before the raise, so listeners
  // already see the component as off the table.
  if (_itemOnTable) {
    _itemOnTable = false;
    ItemNotCraftTable.Raise();
  }
}

// HasUsed is true only while EndUseItemInHand is being raised: listeners see a finished use, and
// afterwards the component counts as unused again. Outside the hand nothing happens.
void CraftComponentItem::InPlace() {
  if (!InHand) return;
  HasUsed = true;
  EndUseItemInHand.Raise(true);
  HasUsed = false;
}

// ---- The alarm clock -----------------------------------------------------------------------

void ClockAlarmItem::LateAwake() {
  _animator = GetComponentInChildren<np::Animator>(true);
  _audioSource = GetComponent<np::AudioSource>();
  // SetDaysManager refuses when a day cycle is already set, so the one from the scene is taken out
  // first and passed back in. Without the reset the clock would never subscribe.
  if (_daysManager) {
    DayCycle* days = _daysManager.Get();
    _daysManager.Reset();
    SetDaysManager(days);
  }
}

// The first day cycle given wins, and later calls are ignored, which prevents a double
// subscription. CheckDay runs at once, so a clock that appears on day 3 rings without waiting for
// NextDay.
void ClockAlarmItem::SetDaysManager(DayCycle* days) {
  if (_daysManager || !days) return;
  _daysManager = days;
  days->NextDay.Subscribe(this, &ClockAlarmItem::CheckDay);
  _subscribed = true;
  CheckDay();
}

// May be called repeatedly: the day limit, the first taking and the destruction all come here. The
// day cycle reference is kept, so SetDaysManager will not subscribe the clock again later.
void ClockAlarmItem::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  if (DayCycle* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &ClockAlarmItem::CheckDay);
}

void ClockAlarmItem::OnDestroy() { Unsubscribe(); }

void ClockAlarmItem::CheckDay() {
  const int day = GameSessionData::CurrentDay;
  // From day 5 on, or once taken, the clock has no more mornings to ring and stops listening. Day
  // 1 falls through both tests: it stays silent but keeps the subscription for day 2.
  if (_wasTaken || day >= 5) {
    Unsubscribe();
    return;
  }
  if (day >= 2) StartRoutine(Ring());
}

// While it rings CanPickUp is false, so the first use silences the clock and a later one can take
// it.
np::Routine ClockAlarmItem::Ring() {
  _isPlayAlarm = true;
  CanPickUp = false;
  if (auto* source = _audioSource.Get()) source->Play();
  if (auto* animator = _animator.Get()) {
    animator->SetEnabled(true);
    animator->SetBool("Alarm", true);
  }
  float elapsed = 0;
  // Ends after `_durationAlarm` seconds of summed frame times, or on the frame after a use has
  // cleared the flag. In the second case StopAlarm has already run and simply runs again.
  while (_isPlayAlarm && elapsed < _durationAlarm) {
    co_await np::NextFrame();
    elapsed += np::Time::deltaTime();
  }
  StopAlarm();
}

void ClockAlarmItem::StopAlarm() {
  _isPlayAlarm = false;
  CanPickUp = true;
  if (auto* animator = _animator.Get()) animator->SetBool("Alarm", false);
  if (auto* source = _audioSource.Get()) source->Stop();
}

bool ClockAlarmItem::TryUseItem() {
  // Ringing, it cannot be taken: the eyes use it in place, which silences it.
  if (_isPlayAlarm) {
    StopAlarm();
    return true;
  }
  return CraftComponentItem::TryUseItem();
}

// A use that arrives here directly while the clock rings also only silences it and skips the base
// use.
void ClockAlarmItem::UseItem() {
  if (_isPlayAlarm) {
    StopAlarm();
    return;
  }
  CraftComponentItem::UseItem();
}

void ClockAlarmItem::SetItemInHand(HandPlayer& hand) {
  CraftComponentItem::SetItemInHand(hand);
  // Only the first taking goes further. It removes the animator for good and ends the day
  // subscription; the reference is reset so that StopAlarm no longer reaches for the destroyed
  // animator.
  if (_wasTaken) return;
  _wasTaken = true;
  if (auto* animator = _animator.Get()) np::Destroy(animator);
  _animator.Reset();
  Unsubscribe();
}

// ---- Keepers and recipes -------------------------------------------------------------------

std::string KeeperCraftItemComponent::ComponentClass() const {
  if (CraftComponentItem* c = _craftComponentItem.Get()) return ClassOf(*c);
  return _componentClass;
}

void CraftItemInitor::Awake() {
  for (size_t i = 0; i < _keeperCraftItemComponents.size(); ++i) {
    KeeperCraftItemComponent& keeper = _keeperCraftItemComponents[i];
    // An id already set in the data is kept, and only a negative one becomes the index: -1, 7, -1
    // turn into 0, 7, 2. Preset ids must therefore not collide with the index of another keeper.
    // The id has to be fixed before SetData below, because a spawner that triggers itself stamps
    // its copy during that call.
    if (keeper._id < 0) keeper._id = static_cast<int>(i);
    // A spawner takes precedence over a lying component when both are set. It stores the keeper's
    // address, so the list must not grow or be reordered after this.
    if (CraftOtherSpawnerComponent* spawner = keeper._craftOtherSpawnerComponent.Get())
      spawner->SetData(keeper);
    else if (CraftComponentItem* component = keeper._craftComponentItem.Get())
      component->SetData(keeper._id);
  }
}

// Raised once, after the Awake calls in which the recipe holders subscribe; a later subscriber
// would miss it.
void CraftItemInitor::Start() { InitComplete.Raise(_keeperCraftItemComponents); }

void CraftItemSpawner::Awake() {
  // The order gathered here is the order in which TryCraft tries the recipes, so when two of them
  // fit the same table, the earlier child wins.
  for (CraftItem* recipe : GetComponentsInChildren<CraftItem>(true)) _craftItems.emplace_back(recipe);
  if (CraftItemInitor* initor = _craftItemInitor.Get()) initor->InitComplete.Subscribe(this, &CraftItemSpawner::OnInitComplete);
}

void CraftItemSpawner::OnDestroy() {
  if (CraftItemInitor* initor = _craftItemInitor.Get()) initor->InitComplete.Unsubscribe(this, &CraftItemSpawner::OnInitComplete);
}

void CraftItemSpawner::OnInitComplete(std::vector<KeeperCraftItemComponent>& keepers) {
  // Leaves the event before building, because InitCraftRecepie appends to the id list without
  // clearing it, and a second pass would double the entries.
  if (CraftItemInitor* initor = _craftItemInitor.Get()) initor->InitComplete.Unsubscribe(this, &CraftItemSpawner::OnInitComplete);
  for (auto& ref : _craftItems)
    if (CraftItem* recipe = ref.Get()) recipe->InitCraftRecepie(keepers);
}

// An empty id list marks a recipe that is not built yet, and Matches refuses it.
void CraftItem::BeforeStart() {
  _CraftComponentToolId = -1;
  _IdsComponents.clear();
}

// Each class name is matched to the first keeper of exactly that class. A craft tool's id goes to
// its own field and the others into the list, padded with -1 to three entries. With wire as id 4,
// stick as 2 and pliers as 6, the recipe becomes {4, 2, -1} with tool 6.
void CraftItem::InitCraftRecepie(const std::vector<KeeperCraftItemComponent>& keepers) {
  for (const std::string& entry : _craftComponentItems) {
    const KeeperCraftItemComponent* found = nullptr;
    for (const auto& keeper : keepers)
      if (keeper.ComponentClass() == entry) {
        found = &keeper;
        break;
      }
    if (!found) continue;  // no kind of that class in the scene: the recipe is shorter
    const np::TypeInfo* type = np::TypeRegistry::Get().Find(entry);
    const np::TypeInfo* toolType = np::TypeRegistry::Get().Find("CraftComponentTool");
    // The registry's inheritance decides what a tool is, so new tool classes need no change here.
    // There is room for one tool per recipe: a second tool name would overwrite the first.
    if (type && toolType && type->IsA(*toolType))
      _CraftComponentToolId = found->Id();
    else
      _IdsComponents.push_back(found->Id());
  }
  while (_IdsComponents.size() < 3) _IdsComponents.push_back(-1);
  // Comes after the padding, so that a doubler copies the finished list.
  InitCraftRecepieComplete.Raise(_IdsComponents, _CraftComponentToolId);
}

MainPickUpItem* CraftItem::GetMainPickUpItem() {
  if (!_mainPickUpItem) _mainPickUpItem = GetComponent<MainPickUpItem>();
  return _mainPickUpItem.Get();
}

bool CraftItem::Matches(const std::vector<int>& idsOnTable, CraftComponentTool* tool) const {
  // A recipe without a tool id accepts any tool as well as an empty hand.
  if (_CraftComponentToolId >= 0 && (!tool || tool->Id() != _CraftComponentToolId)) return false;
  if (_IdsComponents.empty()) return false;  // never built
  // Occurrence, not multiplicity: each entry (the -1 padding too) must occur among the places.
  size_t count = 0;
  // The order of the places does not matter: {4, 2, -1} fits a table holding 2, nothing, 4. On a
  // table of three places the padding also demands a free one, so 4, 2, 5 fails on the -1.
  for (int id : _IdsComponents)
    if (std::find(idsOnTable.begin(), idsOnTable.end(), id) != idsOnTable.end()) ++count;
  return count == _IdsComponents.size();
}

bool CraftItem::TryMakeItem(const std::vector<int>& idsOnTable, CraftComponentTool* tool) {
  if (!Matches(idsOnTable, tool)) return false;
  MakeProduct();
  return true;
}

void CraftItem::MakeProduct() {
  if (!_pickUpItemPrefab) {
    np::Log::Error("CraftItem on \"", gameObject().name(), "\": no _pickUpItemPrefab to make");
    return;
  }
  np::GameObject* made = np::Instantiate(_pickUpItemPrefab, transform().position(), transform().rotation());
  if (!made) return;
  // The copy is linked to the main specimen, so that tasks naming that specimen can be met by it.
  // The getter is virtual: a doubler links its copies to the main recipe's specimen. Without a
  // specimen the product is still made.
  if (MainPickUpItem* main = GetMainPickUpItem()) main->CreateSimilarItem(made->GetComponent<PickUpItem>());
}

void DublerCraftItem::BeforeStart() {
  CraftItem::BeforeStart();
  // Runs from Awake, ahead of the Start that builds the main recipe, so the one announcement is
  // not missed. A doubler with no main recipe keeps an empty list and therefore never matches.
  if (CraftItem* main = _craftItemMain.Get()) main->InitCraftRecepieComplete.Subscribe(this, &DublerCraftItem::OnMainBuilt);
}

void DublerCraftItem::OnDestroy() {
  if (CraftItem* main = _craftItemMain.Get()) main->InitCraftRecepieComplete.Unsubscribe(this, &DublerCraftItem::OnMainBuilt);
}

// The only source of a doubler's ids, since its own InitCraftRecepie does nothing. The list is
// copied, not shared with the main recipe.
void DublerCraftItem::OnMainBuilt(const std::vector<int>& ids, int toolId) {
  _IdsComponents = ids;
  _CraftComponentToolId = toolId;
}

MainPickUpItem* DublerCraftItem::GetMainPickUpItem() {
  CraftItem* main = _craftItemMain.Get();
  return main ? main->GetMainPickUpItem() : CraftItem::GetMainPickUpItem();
}

// ---- The table, its places and the vice ----------------------------------------------------

void CraftItemPlace::SetCraftComponent(CraftComponentItem& component) {
  _isFreePlace = false;
  _currentCraftComponentItem = &component;
  component.ItemNotCraftTable.Subscribe(this, &CraftItemPlace::OnItemNotCraftTable);
  component.SetItemOnCraftTable();
  component.InPlace();
  np::Rigidbody* body = component.rigidbody();
  if (body) body->SetKinematic(true);
  component.transform().SetParent(&transform(), false);
  component.transform().SetLocalEulerAngles(component.QuaternionOnTable());
  component.transform().SetLocalPosition(np::Vec3(0));
  // It stays kinematic: a dynamic body under a moving parent would fight the place's pose, and
  // the hand makes it kinematic again anyway when it is taken back.
}

// A free place answers -1, the same value that pads the recipes, which is how Matches can ask for
// an empty place. A lost component also counts as free.
int CraftItemPlace::GetIdOnTableComponent() const {
  CraftComponentItem* c = _currentCraftComponentItem.Get();
  return _isFreePlace || !c ? -1 : c->Id();
}

// Serves a component that was taken, one used up by crafting, and the place's own end. It
// unsubscribes while the reference is still set and leaves the component's object alone; removing
// that is up to the caller.
void CraftItemPlace::ClearPlace() {
  if (CraftComponentItem* c = _currentCraftComponentItem.Get()) c->ItemNotCraftTable.Unsubscribe(this, &CraftItemPlace::OnItemNotCraftTable);
  _currentCraftComponentItem.Reset();
  _isFreePlace = true;
}

void CraftItemPlace::OnItemNotCraftTable() { ClearPlace(); }

void CraftItemPlace::OnDestroy() { ClearPlace(); }

bool ViceItem::TryUseItemHandPlayer(HandPlayer* hand) {
  // UseItem receives no hand, so the one that tries the vice is remembered for it. A null hand
  // leaves the earlier one in force.
  if (hand) _handPlayer = hand;
  return TryUseItem();
}

void ViceItem::UseItem() {
  HandPlayer* hand = _handPlayer.Get();
  // An empty hand or one holding something other than a craft tool gives null. The event is raised
  // all the same, as some recipes need no tool.
  CraftComponentTool* tool = hand ? dynamic_cast<CraftComponentTool*>(hand->GetItemInHand()) : nullptr;
  ViceUsed.Raise(tool);
}

void CraftTableItem::Awake() {
  if (ViceItem* vice = _viceItem.Get()) vice->ViceUsed.Subscribe(this, &CraftTableItem::OnViceUsed);
}

void CraftTableItem::OnDestroy() {
  if (ViceItem* vice = _viceItem.Get()) vice->ViceUsed.Unsubscribe(this, &CraftTableItem::OnViceUsed);
}

// Does the table's whole work, as its UseItem is empty. Tools are refused because they have to
// stay in the hand for the vice. With all places taken the answer is false and the component stays
// in the hand.
bool CraftTableItem::TryUseItemHandPlayer(HandPlayer* hand) {
  auto* component = hand ? dynamic_cast<CraftComponentItem*>(hand->GetItemInHand()) : nullptr;
  if (!component || component->IsTool()) return false;
  for (auto& ref : _craftItemPlaces) {
    CraftItemPlace* place = ref.Get();
    if (!place || !place->IsFreePlace()) continue;
    place->SetCraftComponent(*component);
    return true;
  }
  return false;
}

void CraftTableItem::Play(const np::AssetRef<np::AudioClip>& clip) {
  auto* hub = _gameController.Get();
  np::AudioSource* audio = hub ? hub->GetAudio() : nullptr;
  if (audio && clip) audio->PlayOneShot(clip.Get());
}

void CraftTableItem::OnViceUsed(CraftComponentTool* tool) {
  std::vector<int> ids;
  // A missing place is entered as -1, just like a free one.
  for (auto& ref : _craftItemPlaces) ids.push_back(ref ? ref->GetIdOnTableComponent() : -1);
  // When no recipe fits, the components stay where they lie and the player gets only the message
  // and the sound.
  if (TryCraft(ids, tool)) return;
  if (auto* prompt = _promptCanvasUIGroup.Get())
    if (ViceItem* vice = _viceItem.Get()) prompt->ShowMessage(*vice);
  Play(_craftImpossibleAudio);
}

bool CraftTableItem::TryCraft(const std::vector<int>& ids, CraftComponentTool* tool) {
  CraftItemSpawner* spawner = _craftItemSpawner.Get();
  if (!spawner) return false;
  for (const auto& ref : spawner->CraftItems()) {
    CraftItem* recipe = ref.Get();
    if (!recipe || !recipe->TryMakeItem(ids, tool)) continue;
    // The first fitting recipe uses up everything on the table. The tool is in the hand, not on a
    // place, so it is not consumed.
    for (auto& placeRef : _craftItemPlaces) {
      CraftItemPlace* place = placeRef.Get();
      if (!place) continue;
      // Read before ClearPlace, which forgets it. Clearing comes before Remove so that the place
      // no longer listens to a component that is going away.
      CraftComponentItem* used = place->CurrentComponent();
      place->ClearPlace();
      if (used) used->Remove(used->gameObject());
    }
    Play(_craftSuccessAudio);
    if (auto* particles = _particleSystem.Get()) particles->Play();
    Play(_craftItiemAudio);
    return true;
  }
  return false;
}

// ---- The craft book ------------------------------------------------------------------------

void CraftBookContent::ClosePanel() {
  // Inside a host group the whole group is hidden; only a panel standing alone hides itself.
  if (auto* host = GetComponentInParent<CreatorCanvasUIGroup>())
    host->HideGroup();
  else
    HideGroup();
}

void CraftBookItem::UseItem() {
  CreatorCanvasUIGroup* host = _craftBookUiGroup.Get();
  if (!host) {
    np::Log::Error("CraftBookItem on \"", gameObject().name(), "\": no _craftBookUiGroup to show the book in");
    // No panel can open, so the use ends here and the book is released for another try.
    UnBlock();
    return;
  }
  // HasUsed makes the first opening unique: later openings do not raise the event again.
  if (!HasUsed) {
    HasUsed = true;
    BookOpenFirstTime.Raise();
  }
  // Removing before adding leaves exactly one subscription, even if the book is opened again
  // without CloseBook in between.
  host->CanvasHideGroup.Unsubscribe(this, &CraftBookItem::CloseBook);
  host->CanvasHideGroup.Subscribe(this, &CraftBookItem::CloseBook);
  // The panel's instance id is handed back to the host at the next opening. If no panel comes
  // back, the earlier id is kept.
  if (DynamicContent* panel = host->ShowGroup(_craftBookPrefab, _savedId)) _savedId = panel->GetInstanceID();
  auto* hub = _gameController.Get();
  if (np::AudioSource* audio = hub ? hub->GetAudio() : nullptr; audio && _audioClipOpenBook) audio->PlayOneShot(_audioClipOpenBook.Get());
}

void CraftBookItem::CloseBook() {
  if (CreatorCanvasUIGroup* host = _craftBookUiGroup.Get()) host->CanvasHideGroup.Unsubscribe(this, &CraftBookItem::CloseBook);
}

void PlayerCraftBookRoom::Awake() {
  for (auto& ref : _craftBookItems)
    if (CraftBookItem* book = ref.Get()) book->BookOpenFirstTime.Subscribe(this, &PlayerCraftBookRoom::OnBookOpenFirstTime);
  // Hiding the object does not cut the subscriptions: the event calls the method directly, so an
  // inactive corner can still be woken.
  gameObject().SetActive(false);
}

void PlayerCraftBookRoom::Unsubscribe() {
  for (auto& ref : _craftBookItems)
    if (CraftBookItem* book = ref.Get()) book->BookOpenFirstTime.Unsubscribe(this, &PlayerCraftBookRoom::OnBookOpenFirstTime);
}

void PlayerCraftBookRoom::OnDestroy() { Unsubscribe(); }

// The first book opened settles it for all of them, so every subscription goes before the
// component destroys itself. Only the component is destroyed; the object stays, now visible.
void PlayerCraftBookRoom::OnBookOpenFirstTime() {
  Unsubscribe();
  gameObject().SetActive(true);
  np::Destroy(this);
}

// ---- Spawners ------------------------------------------------------------------------------

ICraftSpawnTrigger* CraftOtherSpawnerComponent::GetCraftSpawnTrigger() { return GetComponent<ICraftSpawnTrigger>(); }

// The trigger is looked for on the spawner's own object unless a subclass names another. Without
// one the keeper is still stored, but no event will start a spawn.
void CraftOtherSpawnerComponent::SetData(KeeperCraftItemComponent& keeper) {
  _keeper = &keeper;
  _craftSpawnTrigger = GetCraftSpawnTrigger();
  if (_craftSpawnTrigger) _craftSpawnTrigger->MustDoSpawn.Subscribe(this, &CraftOtherSpawnerComponent::OnMustDoSpawn);
}

void CraftOtherSpawnerComponent::OnDestroy() {
  if (_craftSpawnTrigger) _craftSpawnTrigger->MustDoSpawn.Unsubscribe(this, &CraftOtherSpawnerComponent::OnMustDoSpawn);
}

void CraftOtherSpawnerComponent::OnMustDoSpawn() {
  ICraftSpawnTrigger* trigger = _craftSpawnTrigger;
  if (!trigger) return;
  // A spawner fires once. The subscription and the member are cleared before the spawn, so another
  // raise makes no second copy and OnDestroy has nothing left to undo; the local pointer serves
  // the remaining steps.
  trigger->MustDoSpawn.Unsubscribe(this, &CraftOtherSpawnerComponent::OnMustDoSpawn);
  _craftSpawnTrigger = nullptr;
  Spawn(trigger->GetTransform());
  // Removal waits until after the spawn, because the trigger's transform, often on this same
  // object, gives the position of the copy.
  if (trigger->CanRemove()) TryRemove();
}

bool CraftOtherSpawnerComponent::TryRemove() {
  RemoveSpawner.Raise();
  // Switched off first, so the object is out of play from here on, whenever the destruction itself
  // takes effect.
  gameObject().SetActive(false);
  np::Destroy(&gameObject());
  return true;
}

void CraftOtherSpawnerComponent::Spawn(np::Transform& positionHolder) { CreateCraftComponentItem(positionHolder, nullptr); }

CraftComponentItem* CraftOtherSpawnerComponent::CreateCraftComponentItem(np::Transform& positionHolder, np::Transform* parent) {
  if (!_craftComponentPrefab) {
    np::Log::Error("craft spawner on \"", gameObject().name(), "\": no _craftComponentPrefab to copy");
    return nullptr;
  }
  np::GameObject* made = np::Instantiate(_craftComponentPrefab, positionHolder.position(), positionHolder.rotation(), parent);
  auto* component = made ? made->GetComponent<CraftComponentItem>() : nullptr;
  if (!component) {
    np::Log::Error("craft spawner on \"", gameObject().name(), "\": its template holds no craft component");
    return nullptr;
  }
  // The stamp is what the table compares. A copy left at the default -1 would look like an empty
  // place.
  if (_keeper) component->SetData(_keeper->Id());
  // Copies of one kind lie in several places: each is called after the spawner that made it.
  made->SetName(gameObject().name());
  return component;
}

void CraftOtherSpawnerItSelf::SetData(KeeperCraftItemComponent& keeper) {
  CraftOtherSpawnerComponent::SetData(keeper);
  // Spawns at once, within the initor's Awake, and then removes itself. The base call must come
  // first: it subscribes this spawner to its own event, and without it nobody would hear the
  // raise.
  MustDoSpawn.Raise();
}

np::Transform& CraftOtherSpawnerItSelf::GetTransform() { return transform(); }

CraftComponentItem* ClockAlarmCraftOtherSpawner::CreateCraftComponentItem(np::Transform& positionHolder, np::Transform* parent) {
  CraftComponentItem* made = CraftOtherSpawnerItSelf::CreateCraftComponentItem(positionHolder, parent);
  // The copy gets its day cycle from the spawner. When the copy failed or is no clock, the cast
  // gives null and the step is skipped.
  if (auto* clock = dynamic_cast<ClockAlarmItem*>(made)) clock->SetDaysManager(_daysManager.Get());
  return made;
}

// The base version is not called, since this parent waits for no trigger. All children receive the
// same keeper, so with id 3 each of their copies carries 3 and serves the same recipes. Skipping
// itself avoids endless recursion if the list contains the parent.
void ParentForClonesCraftOtherComponents::SetData(KeeperCraftItemComponent& keeper) {
  _keeper = &keeper;
  for (auto& ref : _childrencraftOtherSpawnerComponents)
    if (CraftOtherSpawnerComponent* spawner = ref.Get(); spawner && spawner != this) spawner->SetData(keeper);
}

void PalletItem::UseItem() {
  // Energy is paid before anything breaks; a refusal leaves the pallet whole and releases it for a
  // later try.
  if (!SpendEnergyOnce(_energyController.Get(), _energyForDraging)) {
    UnBlock();
    return;
  }
  MustDoSpawn.Raise();
  if (auto* audio = EffectsAudio(); audio && _breakSound) audio->PlayOneShot(_breakSound.Get());
}

np::Transform& PalletItem::GetTransform() { return transform(); }

}  // namespace nightpaw

using namespace nightpaw;

NP_RECORD(KeeperCraftItemComponent) {
  type.Field("_craftComponentItem", &KeeperCraftItemComponent::_craftComponentItem)
      .Field("_craftOtherSpawnerComponent", &KeeperCraftItemComponent::_craftOtherSpawnerComponent)
      .Field("_componentClass", &KeeperCraftItemComponent::_componentClass)
      .Field("_id", &KeeperCraftItemComponent::_id);
}

NP_REGISTER_ABSTRACT(CraftComponentItem, PickUpTaskerItem) {
  type.Field("_id", &CraftComponentItem::_id).Field("_quaternionOnTable", &CraftComponentItem::_quaternionOnTable);
}
// The base class named in a registration is what InitCraftRecepie tests with IsA. A tool
// registered under another base would be expected on the table instead of in the hand.
NP_REGISTER_ABSTRACT(CraftComponentTool, CraftComponentItem) {}
NP_REGISTER(PliersItem, CraftComponentTool) {}
NP_REGISTER(SmallHammerItem, CraftComponentTool) {}
NP_REGISTER(FireWorksItem, CraftComponentItem) {}
NP_REGISTER(InsulatingTapeItem, CraftComponentItem) {}
NP_REGISTER(IronPartCraftItem, CraftComponentItem) {}
NP_REGISTER(MetallicPlateCraftItem, CraftComponentItem) {}
NP_REGISTER(StickCraftItem, CraftComponentItem) {}
NP_REGISTER(WireCraftItem, CraftComponentItem) {}
NP_REGISTER(ClockAlarmItem, CraftComponentItem) {
  type.Field("_daysManager", &ClockAlarmItem::_daysManager)
      .Field("_durationAlarm", &ClockAlarmItem::_durationAlarm)
      .Field("_isPlayAlarm", &ClockAlarmItem::_isPlayAlarm);
}
NP_REGISTER(CraftItemInitor, Component) { type.Field("_keeperCraftItemComponents", &CraftItemInitor::_keeperCraftItemComponents); }
NP_REGISTER(CraftItemSpawner, Component) { type.Field("_craftItemInitor", &CraftItemSpawner::_craftItemInitor); }
// The built ids are left out on purpose of the field list: they are worked out afresh from the
// class names at each start.
NP_REGISTER(CraftItem, Component) {
  type.Field("_craftComponentItems", &CraftItem::_craftComponentItems)
      .Field("_pickUpItemPrefab", &CraftItem::_pickUpItemPrefab)
      .Field("_mainPickUpItem", &CraftItem::_mainPickUpItem);
}
NP_REGISTER(DublerCraftItem, CraftItem) { type.Field("_craftItemMain", &DublerCraftItem::_craftItemMain); }
NP_REGISTER(CraftItemPlace, Component) {}
NP_REGISTER(ViceItem, InteractiveItem) {
  type.Field("_keyImpossibleCraftMsg", &ViceItem::_keyImpossibleCraftMsg).Field("_handPlayer", &ViceItem::_handPlayer);
}
NP_REGISTER(CraftTableItem, InteractiveItem) {
  type.Field("_craftItemPlaces", &CraftTableItem::_craftItemPlaces)
      .Field("_viceItem", &CraftTableItem::_viceItem)
      .Field("_craftItemSpawner", &CraftTableItem::_craftItemSpawner)
      .Field("_craftSuccessAudio", &CraftTableItem::_craftSuccessAudio)
      .Field("_craftImpossibleAudio", &CraftTableItem::_craftImpossibleAudio)
      .Field("_craftItiemAudio", &CraftTableItem::_craftItiemAudio)
      .Field("_promptCanvasUIGroup", &CraftTableItem::_promptCanvasUIGroup)
      .Field("_gameController", &CraftTableItem::_gameController)
      .Field("_particleSystem", &CraftTableItem::_particleSystem);
}
// Registered as an operation, so the panel's close action can be bound by name.
NP_REGISTER(CraftBookContent, DynamicContent) { type.Operation("ClosePanel", &CraftBookContent::ClosePanel); }
NP_REGISTER(CraftBookItem, InteractiveItem) {
  type.Field("_craftBookUiGroup", &CraftBookItem::_craftBookUiGroup)
      .Field("_craftBookPrefab", &CraftBookItem::_craftBookPrefab)
      .Field("_gameController", &CraftBookItem::_gameController)
      .Field("_audioClipOpenBook", &CraftBookItem::_audioClipOpenBook);
}
NP_REGISTER(PlayerCraftBookRoom, Component) { type.Field("_craftBookItems", &PlayerCraftBookRoom::_craftBookItems); }
NP_REGISTER(CraftOtherSpawnerComponent, Component) {
  type.Field("_craftComponentPrefab", &CraftOtherSpawnerComponent::_craftComponentPrefab);
}
NP_REGISTER(CraftOtherSpawnerItSelf, CraftOtherSpawnerComponent) {}
NP_REGISTER(ClockAlarmCraftOtherSpawner, CraftOtherSpawnerItSelf) {
  type.Field("_daysManager", &ClockAlarmCraftOtherSpawner::_daysManager);
}
NP_REGISTER(ParentForClonesCraftOtherComponents, CraftOtherSpawnerComponent) {
  type.Field("_childrencraftOtherSpawnerComponents", &ParentForClonesCraftOtherComponents::_childrencraftOtherSpawnerComponents);
}
NP_REGISTER(PalletItem, RequireInteractiveItem) {
  type.Field("_breakSound", &PalletItem::_breakSound)
      .Field("_energyForDraging", &PalletItem::_energyForDraging)
      .Field("_energyController", &PalletItem::_energyController);
}
