// Alarm sources: each sends the enemy cat to a place, its own alarm point or, without one, where
// the player stands. The cat ignores a second call from the source that called it first while it
// is still answering that one.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "items/core/item_interfaces.hpp"

namespace np {
class Collider;
}

namespace nightpaw {

class CatEmemy;

class CatAlarmer : public np::Component {
 public:
  np::Ref<CatEmemy> _catEmemy;
  np::Ref<np::GameObject> _alarmPosition;  // optional

  virtual void CallEnemy();
  // Only when no enemy is set yet.
  void SetCatEnemy(CatEmemy* enemy);
  void SetAlarmPosition(np::GameObject* point) { _alarmPosition = point; }
};

// Calls the enemy every time any body enters its volume.
class TriggerCatAlarmer : public CatAlarmer {
 public:
  void OnTriggerEnter(np::Collider& other) override;
};

// Calls the enemy once, on the first run of an effect (an explosion, a wall broken through). The
// call comes on the next frame, once everything else the effect does (a wall blown away) has
// taken effect, so the cat's way to the alarm runs through what the effect opened.
class EffectorCatAlarmer : public CatAlarmer {
 public:
  np::Ref<IEffectorUser> _effectorUser;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnEffectorRun();
  np::Routine CallEnemyNextFrame();
  bool _subscribed = false;
};

// What the route changer needs of the rope post: the rope has been pulled taut.
class IRopeTautNotifier {
 public:
  virtual ~IRopeTautNotifier() = default;
  np::Event<> RopeWasTaut;
};

}  // namespace nightpaw
