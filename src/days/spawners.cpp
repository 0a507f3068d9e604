/*
 * Draws random places for objects and creates triggers at marked points. A self-spawner runs once
 * from Start: it draws an index, moves the object, removes the candidates and then itself;
 * RandomSpawner changes only which object moves and how the spawner goes. Spawn groups are passive
 * and are drawn from by ItemSpawnPointsController in its Awake. TriggerPointSpawner waits until
 * SpawnTrigger is called.
 */
#include "days/spawners.hpp"

#include "days/triggers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"

namespace nightpaw {

// ---- RandomSelfSpawner ----

void RandomSelfSpawner::Start() {
  // The extra index -1 stands for staying put. With three points and the default position allowed,
  // the draw runs over -1, 0, 1, 2, so staying has one chance in four; without it, over 0, 1, 2.
  _MinRange = _UseDefaultPosition ? -1 : 0;
  if (_RandomPoints.empty() && !_UseDefaultPosition) {
    np::Log::Error("RandomSelfSpawner on \"", gameObject().name(),
                   "\": no _RandomPoints and no default position; nothing is placed");
    Remove();
    return;
  }
  SelectSpawnItem();
}

void RandomSelfSpawner::SelectSpawnItem() { SpawnItem(gameObject(), GetIndexRandomPoint()); }

int RandomSelfSpawner::GetIndexRandomPoint() {
  return np::Random::Global().Range(_MinRange, static_cast<int>(_RandomPoints.size()));
}

void RandomSelfSpawner::SpawnItem(np::GameObject& item, int index) {
  // Both -1 and an empty reference in the list give null here, and the object then keeps its place
  // while the cleanup below still runs.
  RandomPoint* chosen = index >= 0 && index < static_cast<int>(_RandomPoints.size()) ? _RandomPoints[static_cast<size_t>(index)].Get() : nullptr;
  if (chosen) {
    item.transform().SetPositionAndRotation(chosen->transform().position(), chosen->transform().rotation());
    if (Point* parent = chosen->ParentOfItem()) item.transform().SetParent(&parent->transform(), true);
  }
  // A container takes its candidates with it, so the points are told one by one only when there is
  // none. A candidate sitting on the placed object itself is passed over.
  if (Point* container = _ParentPointContainer.Get()) {
    container->Remove();
  } else {
    for (auto& point : _RandomPoints)
      if (RandomPoint* p = point.Get(); p && &p->gameObject() != &item) p->Remove();
  }
  // The hook gets null when the object stayed put. It runs after the points were told to go but
  // before the spawner is.
  BeforeRemoveAndEndSpawnItem(chosen);
  Remove();
}

// Only the component goes: its game object is the one that was just placed.
void RandomSelfSpawner::Remove() { np::Destroy(this); }

// ---- RandomSpawner ----

void RandomSpawner::SelectSpawnItem() {
  RandomSpawnedItem* marker = _randomSpawnedItem.Get();
  if (!marker) {
    np::Log::Error("RandomSpawner on \"", gameObject().name(), "\": no _randomSpawnedItem; nothing is placed");
    Remove();
    return;
  }
  SpawnItem(marker->gameObject(), GetIndexRandomPoint());
}

// Here the placed object is the marker's, so the spawner's own object is switched off as well;
// only the component is destroyed.
void RandomSpawner::Remove() {
  gameObject().SetActive(false);
  np::Destroy(this);
}

// ---- Spawn groups ----

void SpawnPoint::Remove() {
  // With CanSelfRemove off, the point also outlives the Remove of its group.
  if (CanSelfRemove) Point::Remove();
}

SpawnPoint* SpawnRandomPositions::GetRandomPoint() {
  // An empty group must leave before the draw, since there is no index to take. With four points
  // the index is 0 to 3, and an empty slot drawn gives null.
  if (_spawnPoints.empty()) return nullptr;
  return _spawnPoints[static_cast<size_t>(np::Random::Global().Range(0, static_cast<int>(_spawnPoints.size())))].Get();
}

void SpawnRandomPositions::Remove() {
  for (auto& point : _spawnPoints)
    if (SpawnPoint* p = point.Get()) p->Remove();
}

// The base removes the points only; the group itself goes here.
void ItemSpawnRandomPositions::Remove() {
  SpawnRandomPositions::Remove();
  Point::Remove();
}

void ItemSpawnPointsController::Awake() {
  for (auto& group : _spawnRandomPositions) {
    ItemSpawnRandomPositions* g = group.Get();
    np::GameObject* item = g ? g->_item.Get() : nullptr;
    SpawnPoint* point = g ? g->GetRandomPoint() : nullptr;
    // A group without an item or without a drawn point is skipped, and its item stays where it
    // stands.
    if (item && point) item->transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
  }
  np::Destroy(&gameObject());
}

// ---- TriggerPointSpawner ----

TriggerEventer* TriggerPointSpawner::SpawnTrigger() {
  if (!_triggerEventerPrefab) {
    np::Log::Error("TriggerPointSpawner on \"", gameObject().name(), "\": no _triggerEventerPrefab");
    return nullptr;
  }
  np::GameObject* g = np::Instantiate(_triggerEventerPrefab, transform().position(), transform().rotation());
  // The trigger may sit on the copy's root or below it.
  TriggerEventer* trigger = g ? g->GetComponentInChildren<TriggerEventer>() : nullptr;
  if (g && !trigger) {
    // A copy nobody can listen to would only stand in the way.
    np::Log::Error("TriggerPointSpawner on \"", gameObject().name(), "\": _triggerEventerPrefab makes no trigger");
    g->SetActive(false);
    np::Destroy(g);
    return nullptr;
  }
  // Each call makes a further trigger and LastTrigger() knows just the newest; a failed call
  // leaves the earlier one remembered.
  _triggerEventer = trigger;
  return trigger;
}

}  // namespace nightpaw

using nightpaw::ItemSpawnPointsController;
using nightpaw::ItemSpawnRandomPositions;
using nightpaw::RandomPoint;
using nightpaw::RandomSelfSpawner;
using nightpaw::RandomSpawnedItem;
using nightpaw::RandomSpawner;
using nightpaw::SpawnPoint;
using nightpaw::SpawnRandomPositions;
using nightpaw::TriggerPointSpawner;
NP_REGISTER(RandomPoint, Point) { type.Field("_parentOfItem", &RandomPoint::_parentOfItem); }
NP_REGISTER(RandomSpawnedItem, Component) {}
// _MinRange is not a scene field, because Start derives it from _UseDefaultPosition.
NP_REGISTER(RandomSelfSpawner, Component) {
  type.Field("_RandomPoints", &RandomSelfSpawner::_RandomPoints)
      .Field("_ParentPointContainer", &RandomSelfSpawner::_ParentPointContainer)
      .Field("_UseDefaultPosition", &RandomSelfSpawner::_UseDefaultPosition);
}
NP_REGISTER(RandomSpawner, RandomSelfSpawner) { type.Field("_randomSpawnedItem", &RandomSpawner::_randomSpawnedItem); }
NP_REGISTER(SpawnPoint, Point) {
  type.Field("_parentPoint", &SpawnPoint::_parentPoint).Field("CanSelfRemove", &SpawnPoint::CanSelfRemove);
}
NP_REGISTER(SpawnRandomPositions, Point) { type.Field("_spawnPoints", &SpawnRandomPositions::_spawnPoints); }
NP_REGISTER(ItemSpawnRandomPositions, SpawnRandomPositions) { type.Field("_item", &ItemSpawnRandomPositions::_item); }
NP_REGISTER(ItemSpawnPointsController, Component) {
  type.Field("_spawnRandomPositions", &ItemSpawnPointsController::_spawnRandomPositions);
}
NP_REGISTER(TriggerPointSpawner, Point) { type.Field("_triggerEventerPrefab", &TriggerPointSpawner::_triggerEventerPrefab); }
