// Things placed at run time: a self-spawner puts its object (or another) at one of several marked
// places, spawn groups hold points one of which is drawn, and trigger points create trigger
// volumes on demand.
#pragma once
#include <vector>

#include "days/point.hpp"
#include "engine/scene/field_types.hpp"

namespace nightpaw {

class TriggerEventer;

// One candidate place of a self-spawner.
class RandomPoint : public Point {
 public:
  np::Ref<Point> _parentOfItem;  // the placed object goes under it when set
  Point* ParentOfItem() const { return _parentOfItem.Get(); }
};

// Marks the object a RandomSpawner places.
class RandomSpawnedItem : public np::Component {};

class RandomSelfSpawner : public np::Component {
 public:
  std::vector<np::Ref<RandomPoint>> _RandomPoints;
  np::Ref<Point> _ParentPointContainer;  // holds every candidate; removed as a whole when set
  bool _UseDefaultPosition = false;      // staying put is one of the outcomes

  virtual void SelectSpawnItem();
  // index -1 leaves the object where it stands; the candidates and the spawner go either way.
  virtual void SpawnItem(np::GameObject& item, int index);
  virtual void BeforeRemoveAndEndSpawnItem(RandomPoint* /*point*/) {}
  // Uniform in _MinRange .. points - 1.
  virtual int GetIndexRandomPoint();
  virtual void Remove();

 protected:
  void Start() override;
  int _MinRange = 0;
};

class RandomSpawner : public RandomSelfSpawner {
 public:
  np::Ref<RandomSpawnedItem> _randomSpawnedItem;

  void SelectSpawnItem() override;
  void Remove() override;
};

// A place a spawn group may draw; it removes itself only when allowed to.
class SpawnPoint : public Point {
 public:
  np::Ref<Point> _parentPoint;
  bool CanSelfRemove = true;
  void Remove() override;
};

class SpawnRandomPositions : public Point {
 public:
  std::vector<np::Ref<SpawnPoint>> _spawnPoints;

  // A uniformly drawn point of the group, or none when it is empty.
  SpawnPoint* GetRandomPoint();
  void Remove() override;
};

class ItemSpawnRandomPositions : public SpawnRandomPositions {
 public:
  np::Ref<np::GameObject> _item;
  void Remove() override;
};

// Moves each group's item to one of its points at creation, then goes.
class ItemSpawnPointsController : public np::Component {
 public:
  std::vector<np::Ref<ItemSpawnRandomPositions>> _spawnRandomPositions;

 protected:
  void Awake() override;
};

class TriggerPointSpawner : public Point {
 public:
  np::TemplateRef _triggerEventerPrefab;

  // A new trigger at the point's position and rotation, or none without a template.
  TriggerEventer* SpawnTrigger();
  TriggerEventer* LastTrigger() const { return _triggerEventer.Get(); }

 private:
  np::Ref<TriggerEventer> _triggerEventer;
};

}  // namespace nightpaw
