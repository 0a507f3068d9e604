/*
 * All alarm kinds end in CallEnemy, which does nothing without a cat and otherwise passes itself
 * along as the source, so the cat can tell a repeated call. The trigger kind calls on each entry;
 * the effect kind subscribes in Awake, and its first run ends the subscription and starts a
 * routine that calls one frame later.
 */
#include "enemies/alarms.hpp"

#include "enemies/cat_enemy.hpp"
#include "engine/core/transform.hpp"
#include "engine/scene/registry.hpp"

namespace nightpaw {

void CatAlarmer::CallEnemy() {
  CatEmemy* cat = _catEmemy.Get();
  if (!cat) return;
  if (np::GameObject* point = _alarmPosition.Get())
    cat->Alarm(point->transform().position(), this);
  else
    cat->AlarmPlayerPosition(this);
}

void CatAlarmer::SetCatEnemy(CatEmemy* enemy) {
  if (!_catEmemy) _catEmemy = enemy;
}

void TriggerCatAlarmer::OnTriggerEnter(np::Collider&) { CallEnemy(); }

void EffectorCatAlarmer::Awake() {
  if (auto* user = _effectorUser.Get()) {
    user->EffectorRun.Subscribe(this, &EffectorCatAlarmer::OnEffectorRun);
    _subscribed = true;
  }
}

void EffectorCatAlarmer::OnDestroy() {
  // After the first run _subscribed is false and there is nothing left to undo.
  if (auto* user = _effectorUser.Get(); user && _subscribed) user->EffectorRun.Unsubscribe(this, &EffectorCatAlarmer::OnEffectorRun);
}

void EffectorCatAlarmer::OnEffectorRun() {
  // Unsubscribing before the routine starts keeps a second run in the same frame from queuing
  // another call.
  if (auto* user = _effectorUser.Get()) user->EffectorRun.Unsubscribe(this, &EffectorCatAlarmer::OnEffectorRun);
  _subscribed = false;
  StartRoutine(CallEnemyNextFrame());
}

np::Routine EffectorCatAlarmer::CallEnemyNextFrame() {
  co_await np::NextFrame();
  CallEnemy();
}

}  // namespace nightpaw

using nightpaw::CatAlarmer;
using nightpaw::EffectorCatAlarmer;
using nightpaw::TriggerCatAlarmer;
NP_REGISTER(CatAlarmer, Component) {
  type.Field("_catEmemy", &CatAlarmer::_catEmemy).Field("_alarmPosition", &CatAlarmer::_alarmPosition);
  type.Operation("CallEnemy", &CatAlarmer::CallEnemy);
}
NP_REGISTER(TriggerCatAlarmer, CatAlarmer) {}
NP_REGISTER(EffectorCatAlarmer, CatAlarmer) { type.Field("_effectorUser", &EffectorCatAlarmer::_effectorUser); }
using nightpaw::IRopeTautNotifier;
NP_REGISTER_INTERFACE(IRopeTautNotifier) {}
