// Crafting: components carried to the craft table, the vice that makes a product out of what lies
// on the table, the recipes, and the spawners that put the components into the house.
//
// A component kind has an identifier: its index among the initor's keepers. A recipe names its
// components (and its craft tool) by class; on the initor's first frame each recipe turns those
// names into identifiers, so the table only compares numbers.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item_interfaces.hpp"
#include "items/core/pick_up_item.hpp"
#include "ui/ui_group.hpp"

namespace np {
class Animator;
class AudioSource;
class ParticleSystem;
}  // namespace np

namespace nightpaw {

class CraftOtherSpawnerComponent;
class CreatorCanvasUIGroup;
class DayCycle;
class PromptCanvasUIGroup;

class CraftComponentItem : public PickUpTaskerItem, public ICraftComponent {
 public:
  np::Event<> ItemNotCraftTable;  // taken from the table into the hand
  bool _itemOnTable = false;
  int _id = -1;
  np::Vec3 _quaternionOnTable{0};  // Euler degrees, local to the place

  int Id() const { return _id; }
  const np::Vec3& QuaternionOnTable() const { return _quaternionOnTable; }
  bool ItemOnTable() const { return _itemOnTable; }

  virtual bool IsTool() const { return false; }
  void SetItemInHand(HandPlayer& hand) override;
  void SetData(int id) { _id = id; }
  void SetItemOnCraftTable() { _itemOnTable = true; }
  // Lets the hand go of the component (it is laid on a place).
  void InPlace();
};

class CraftComponentTool : public CraftComponentItem {
 public:
  bool IsTool() const override { return true; }
};
class PliersItem : public CraftComponentTool {};
class SmallHammerItem : public CraftComponentTool {};

class FireWorksItem : public CraftComponentItem {};
class InsulatingTapeItem : public CraftComponentItem {};
class IronPartCraftItem : public CraftComponentItem {};
class MetallicPlateCraftItem : public CraftComponentItem {};
class StickCraftItem : public CraftComponentItem {};
class WireCraftItem : public CraftComponentItem {};

// The alarm clock: a component that rings on the mornings of days 2 to 4 until it is first taken.
class ClockAlarmItem : public CraftComponentItem {
 public:
  np::Ref<DayCycle> _daysManager;
  float _durationAlarm = 10;
  bool _isPlayAlarm = false;

  void SetDaysManager(DayCycle* days);
  void UseItem() override;
  bool TryUseItem() override;
  void SetItemInHand(HandPlayer& hand) override;
  bool IsRinging() const { return _isPlayAlarm; }

 protected:
  void LateAwake() override;
  void OnDestroy() override;

 private:
  void CheckDay();
  void Unsubscribe();
  void StopAlarm();
  np::Routine Ring();
  np::Ref<np::Animator> _animator;
  np::Ref<np::AudioSource> _audioSource;
  bool _wasTaken = false;
  bool _subscribed = false;
};

// One kind of component: the component lying in the scene, or the spawner that makes its copies.
// `_componentClass` names the class a spawner makes (a recipe matches keepers by class).
struct KeeperCraftItemComponent {
  np::Ref<CraftComponentItem> _craftComponentItem;
  np::Ref<CraftOtherSpawnerComponent> _craftOtherSpawnerComponent;
  std::string _componentClass;
  int _id = -1;
  int Id() const { return _id; }
  // The class recipes match: the lying component's own, else `_componentClass`.
  std::string ComponentClass() const;
};

class CraftItemInitor : public np::Component {
 public:
  np::Event<std::vector<KeeperCraftItemComponent>&> InitComplete;
  std::vector<KeeperCraftItemComponent> _keeperCraftItemComponents;

 protected:
  void Awake() override;
  void Start() override;
};

class CraftItem;

// Holds the recipes: every CraftItem among its children, in child order.
class CraftItemSpawner : public np::Component {
 public:
  np::Ref<CraftItemInitor> _craftItemInitor;
  const std::vector<np::Ref<CraftItem>>& CraftItems() const { return _craftItems; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnInitComplete(std::vector<KeeperCraftItemComponent>& keepers);
  std::vector<np::Ref<CraftItem>> _craftItems;
};

class MainPickUpItem;
class CraftComponentTool;

// One recipe. Its object is the spot where the product appears.
class CraftItem : public np::Component {
 public:
  np::Event<const std::vector<int>&, int> InitCraftRecepieComplete;
  std::vector<std::string> _craftComponentItems;  // class names of the components and the tool
  np::TemplateRef _pickUpItemPrefab;
  np::Ref<MainPickUpItem> _mainPickUpItem;  // the main tool copies count as; the one on this object by default
  int _CraftComponentToolId = -1;
  std::vector<int> _IdsComponents;

  virtual void BeforeStart();
  virtual void InitCraftRecepie(const std::vector<KeeperCraftItemComponent>& keepers);
  virtual MainPickUpItem* GetMainPickUpItem();
  // Makes the product when the table's identifiers and the hand's tool fit the recipe.
  virtual bool TryMakeItem(const std::vector<int>& idsOnTable, CraftComponentTool* tool);

 protected:
  void Awake() override { BeforeStart(); }
  bool Matches(const std::vector<int>& idsOnTable, CraftComponentTool* tool) const;
  void MakeProduct();
};

// A second spot for the same recipe: it copies the main recipe's identifiers once they are built.
class DublerCraftItem : public CraftItem {
 public:
  np::Ref<CraftItem> _craftItemMain;
  void BeforeStart() override;
  void InitCraftRecepie(const std::vector<KeeperCraftItemComponent>&) override {}
  MainPickUpItem* GetMainPickUpItem() override;

 protected:
  void OnDestroy() override;

 private:
  void OnMainBuilt(const std::vector<int>& ids, int toolId);
};

class CraftItemPlace : public np::Component {
 public:
  bool IsFreePlace() const { return _isFreePlace; }
  CraftComponentItem* CurrentComponent() const { return _currentCraftComponentItem.Get(); }
  void SetCraftComponent(CraftComponentItem& component);
  int GetIdOnTableComponent() const;
  // Forgets the component (it was taken, or it went into a product).
  void ClearPlace();

 protected:
  void OnDestroy() override;

 private:
  void OnItemNotCraftTable();
  bool _isFreePlace = true;
  np::Ref<CraftComponentItem> _currentCraftComponentItem;
};

class ViceItem : public InteractiveItem {
 public:
  np::Event<CraftComponentTool*> ViceUsed;
  TextKey _keyImpossibleCraftMsg;
  np::Ref<HandPlayer> _handPlayer;

  void UseItem() override;
  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  std::string CheckDoneTasks() override { return _keyImpossibleCraftMsg; }
};

class CraftTableItem : public InteractiveItem {
 public:
  std::vector<np::Ref<CraftItemPlace>> _craftItemPlaces;
  np::Ref<ViceItem> _viceItem;
  np::Ref<CraftItemSpawner> _craftItemSpawner;
  np::AssetRef<np::AudioClip> _craftSuccessAudio;
  np::AssetRef<np::AudioClip> _craftImpossibleAudio;
  np::AssetRef<np::AudioClip> _craftItiemAudio;
  np::Ref<PromptCanvasUIGroup> _promptCanvasUIGroup;
  np::Ref<nightpaw::GameController> _gameController;
  np::Ref<np::ParticleSystem> _particleSystem;

  void UseItem() override {}
  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  bool TryCraft(const std::vector<int>& ids, CraftComponentTool* tool);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnViceUsed(CraftComponentTool* tool);
  void Play(const np::AssetRef<np::AudioClip>& clip);
};

// The panel of the craft book (its pages are texts of the panel's template).
class CraftBookContent : public DynamicContent {
 public:
  void ClosePanel();
};

class CraftBookItem : public InteractiveItem {
 public:
  np::Event<> BookOpenFirstTime;
  np::Ref<CreatorCanvasUIGroup> _craftBookUiGroup;
  np::TemplateRef _craftBookPrefab;
  np::Ref<nightpaw::GameController> _gameController;
  np::AssetRef<np::AudioClip> _audioClipOpenBook;
  int _savedId = 0;

  void UseItem() override;
  void CloseBook();
};

// The second book's corner of the player's room: hidden until a book is first opened.
class PlayerCraftBookRoom : public np::Component {
 public:
  std::vector<np::Ref<CraftBookItem>> _craftBookItems;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnBookOpenFirstTime();
  void Unsubscribe();
};

// ---- Spawners ------------------------------------------------------------------------------

class CraftOtherSpawnerComponent : public np::Component {
 public:
  np::Event<> RemoveSpawner;
  np::TemplateRef _craftComponentPrefab;  // what the spawner copies
  KeeperCraftItemComponent* Keeper() const { return _keeper; }

  virtual ICraftSpawnTrigger* GetCraftSpawnTrigger();
  virtual void Spawn(np::Transform& positionHolder);
  virtual CraftComponentItem* CreateCraftComponentItem(np::Transform& positionHolder, np::Transform* parent);
  virtual void SetData(KeeperCraftItemComponent& keeper);
  bool TryRemove();

 protected:
  void OnDestroy() override;
  KeeperCraftItemComponent* _keeper = nullptr;  // lives in the initor's list for the scene
  ICraftSpawnTrigger* _craftSpawnTrigger = nullptr;

 private:
  void OnMustDoSpawn();
};

class CraftOtherSpawnerItSelf : public CraftOtherSpawnerComponent, public ICraftSpawnTrigger {
 public:
  ICraftSpawnTrigger* GetCraftSpawnTrigger() override { return this; }
  void SetData(KeeperCraftItemComponent& keeper) override;
  bool CanRemove() override { return true; }
  np::Transform& GetTransform() override;
};

class ClockAlarmCraftOtherSpawner : public CraftOtherSpawnerItSelf {
 public:
  np::Ref<DayCycle> _daysManager;
  CraftComponentItem* CreateCraftComponentItem(np::Transform& positionHolder, np::Transform* parent) override;
};

// Several copies of one kind: it hands its keeper to each of its spawners, which spawn on their own triggers.
class ParentForClonesCraftOtherComponents : public CraftOtherSpawnerComponent {
 public:
  std::vector<np::Ref<CraftOtherSpawnerComponent>> _childrencraftOtherSpawnerComponents;
  ICraftSpawnTrigger* GetCraftSpawnTrigger() override { return nullptr; }
  void SetData(KeeperCraftItemComponent& keeper) override;
};

// A pallet broken up with energy: its spawner drops the iron part where it stood.
class PalletItem : public RequireInteractiveItem, public ICraftSpawnTrigger {
 public:
  np::AssetRef<np::AudioClip> _breakSound;
  float _energyForDraging = 0;
  np::Ref<IEnergySpender> _energyController;

  void UseItem() override;
  bool CanRemove() override { return true; }
  np::Transform& GetTransform() override;
};

}  // namespace nightpaw

NP_DECLARE_RECORD(nightpaw::KeeperCraftItemComponent)
