// Side interfaces of the item families: what a family offers to the others beyond the item model.
// Each is implemented where its family lives; the markers carry no operations.
#pragma once
#include "player/energy_spender.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/box_entry.hpp"
#include "items/core/executer_observer.hpp"

namespace np {
class Transform;
}

namespace nightpaw {

class PowerForItem;
class PickUpItem;

// A striking tool: how hard it hits.
class IHavingPower {
 public:
  virtual ~IHavingPower() = default;
  virtual PowerForItem* GetPowerForItem() = 0;
};

// An obstacle broken by hits.
class IDistractible {
 public:
  virtual ~IDistractible() = default;
  np::Event<> Hited;
  virtual int AmountLifes() = 0;
};

// Things the enemy cat can use or run into.
class ICatItem {
 public:
  virtual ~ICatItem() = default;
  virtual bool CanUseCatEnemy() = 0;
  virtual void UseCatEnemy(np::Transform& marker) = 0;
  virtual bool IsObstacleForCatEnemy() = 0;
};

// A place that releases craft parts when it is broken up.
class ICraftSpawnTrigger {
 public:
  virtual ~ICraftSpawnTrigger() = default;
  np::Event<> MustDoSpawn;
  virtual bool CanRemove() = 0;
  virtual np::Transform& GetTransform() = 0;
};

// The ending's mission (which dressing the underground takes).
enum class MissionType { None = 0, Halloween = 1, XMas2 = 2 };

class IMissionTypeDepender {
 public:
  virtual ~IMissionTypeDepender() = default;
  virtual void ApplyMission(MissionType mission) = 0;
};

class ICheeseUser {
 public:
  virtual ~ICheeseUser() = default;
  virtual void SetCheese(PickUpItem& cheese) = 0;
};

// A toy that gains behaviour while the pet plays with it.
class IToyForCat {
 public:
  virtual ~IToyForCat() = default;
  virtual void AddAdditionalFunctionally() = 0;
  virtual void RemoveAdditionalFunctionally() = 0;
};

// Something whose action starts the effectors around it (an explosion, a wall broken through).
class IEffectorUser {
 public:
  virtual ~IEffectorUser() = default;
  np::Event<> EffectorRun;
};

class ICraftComponent {
 public:
  virtual ~ICraftComponent() = default;
};

// A room's trigger that tells when the player walks in (the room that locks the player inside).
class IPlayerRoomTrigger {
 public:
  virtual ~IPlayerRoomTrigger() = default;
  np::Event<> PlayerEnterRoom;
};

// The player's energy as items see it: a heavy use (breaking, dragging) spends a fixed amount once,
// and is refused when the player has not enough left.

// Spends `amount` through `spender`; without one, or for a zero amount, the use costs nothing.
bool SpendEnergyOnce(IEnergySpender* spender, float amount);

}  // namespace nightpaw

NP_ENUM(nightpaw::MissionType, None, Halloween, XMas2)
